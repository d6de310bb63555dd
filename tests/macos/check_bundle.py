#!/usr/bin/env python3
"""The built Pelliwog.plugin read back as macOS and the host meet it, with LLVM's Mach-O tools.

    check_bundle.py slice FILE ARCH         one slice, as built alone: a bundle for ARCH that
                                            exports the two entry points only, links libSystem
                                            only, runs on macOS 11, and (arm64) is signed and
                                            has no fused multiply-add instruction; its symbol
                                            table holds no local symbols and no debug map
    check_bundle.py universal FILE ARCH SLICE_FILE...
                                            the bundle's executable: exactly the slices given
                                            (each a file checked alone), joined unchanged
    check_bundle.py bundle BUNDLE           the folder: its files, Info.plist, PkgInfo

Every failure is printed; the exit code is 1 if there was one.
"""
import hashlib
import os
import plistlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile

EXPORTS = ["_EffectMain", "_PluginDataEntryFunction2"]
SYSTEM_LIBRARY = "/usr/lib/libSystem.B.dylib"
MINIMUM_MACOS = (11, 0)
CPU_TYPES = {"x86_64": "X86_64", "arm64": "ARM64"}
BUNDLE_FILES = ["Contents/Info.plist", "Contents/MacOS/Pelliwog", "Contents/PkgInfo",
                "Contents/Resources/Pelliwog.rsrc"]
# What `codesign` adds to a bundle it signs whole (on a Mac; the cross build signs the code only).
SEALED_RESOURCES = "Contents/_CodeSignature/CodeResources"
# arm64's fused multiply-add instructions, scalar and vector: the pixel arithmetic rounds every
# product and every sum, and the C++ runtime linked in has none either, so none may appear.
FUSED = re.compile(r"\s(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)\s")
# Load commands that make dyld load a library.
LIBRARY_COMMANDS = {"LC_LOAD_DYLIB", "LC_LOAD_WEAK_DYLIB", "LC_REEXPORT_DYLIB",
                    "LC_LAZY_LOAD_DYLIB", "LC_LOAD_UPWARD_DYLIB"}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def tool(name):
    """An LLVM tool by its plain name or Debian's versioned one."""
    for candidate in (name, name + "-14", "/usr/lib/llvm-14/bin/" + name):
        found = shutil.which(candidate)
        if found:
            return found
    sys.exit("check_bundle.py: %s not found (Debian packages llvm, lld)" % name)


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("check_bundle.py: %s failed:\n%s" % (" ".join(command), result.stderr))
    return result.stdout


def header_and_load_commands(path):
    """The Mach header's fields and each load command's fields, from llvm-objdump."""
    lines = run(tool("llvm-objdump"), "--macho", "--private-headers", path).splitlines()
    names = lines[lines.index("Mach header") + 1].split()
    header = dict(zip(names, lines[lines.index("Mach header") + 2].split()))
    commands = []
    for line in lines:
        if line.startswith("Load command "):
            commands.append({})
        elif commands and line.strip():
            key, _, value = line.strip().partition(" ")
            commands[-1].setdefault(key, value.strip())
    return header, commands


def version(text):
    return tuple(int(part) for part in text.split("."))


def code_directory_valid(data, signature_offset, signature_size):
    """Whether the signature's code directory hashes every page of the file before it."""
    blob = data[signature_offset:signature_offset + signature_size]
    magic, _, count = struct.unpack_from(">III", blob, 0)
    if magic != 0xFADE0CC0:  # embedded signature
        return "the signature is no embedded signature blob (magic %#x)" % magic
    for index in range(count):
        kind, offset = struct.unpack_from(">II", blob, 12 + 8 * index)
        if kind != 0:  # the code directory slot
            continue
        (cd_magic, _, _, flags, hash_offset, _, _, code_slots, code_limit, hash_size, hash_type,
         _, page_shift) = struct.unpack_from(">IIIIIIIIIBBBB", blob, offset)
        if cd_magic != 0xFADE0C02 or hash_type != 2 or hash_size != 32:
            return "the code directory is not one of SHA-256 page hashes"
        if not flags & 0x2:
            return "the signature is not ad hoc (flags %#x)" % flags
        if code_limit != signature_offset:
            return "the signature covers %d bytes, not the %d before it" % (code_limit,
                                                                              signature_offset)
        page = 1 << page_shift
        for slot in range(code_slots):
            stored = blob[offset + hash_offset + 32 * slot:offset + hash_offset + 32 * slot + 32]
            chunk = data[slot * page:min((slot + 1) * page, code_limit)]
            if hashlib.sha256(chunk).digest() != stored:
                return "page %d does not match its hash in the signature" % slot
        if code_slots * page < code_limit:
            return "the signature hashes %d pages, fewer than the code" % code_slots
        return None
    return "the signature has no code directory"


def check_slice(path, arch):
    header, commands = header_and_load_commands(path)
    check(header.get("cputype") == CPU_TYPES[arch],
          "%s: cpu type %s, not %s" % (path, header.get("cputype"), CPU_TYPES[arch]))
    check(header.get("filetype") == "BUNDLE",
          "%s: file type %s, not a bundle (MH_BUNDLE)" % (path, header.get("filetype")))

    trie = run(tool("llvm-objdump"), "--macho", "--exports-trie", path).splitlines()
    exported = sorted(line.split()[1] for line in trie if line.startswith("0x"))
    check(exported == EXPORTS, "%s: exports %s, not exactly %s" % (path, exported, EXPORTS))

    libraries = [c["name"].split(" (offset")[0] for c in commands if c["cmd"] in LIBRARY_COMMANDS]
    check(libraries == [SYSTEM_LIBRARY],
          "%s: links %s, not %s alone" % (path, libraries, SYSTEM_LIBRARY))

    builds = [c for c in commands if c["cmd"] == "LC_BUILD_VERSION"]
    if check(len(builds) == 1, "%s: %d LC_BUILD_VERSION commands" % (path, len(builds))):
        check(builds[0].get("platform") == "macos",
              "%s: built for platform %s" % (path, builds[0].get("platform")))
        check(version(builds[0]["minos"]) <= MINIMUM_MACOS,
              "%s: needs macOS %s, later than 11.0" % (path, builds[0]["minos"]))

    if arch == "arm64":
        code = run(tool("llvm-objdump"), "--disassemble", "--no-show-raw-insn", path)
        fused = [line.strip() for line in code.splitlines() if FUSED.search(line)]
        check(not fused, "%s: %d fused multiply-add instructions, the first: %s" %
              (path, len(fused), fused[:1]))

    signatures = [c for c in commands if c["cmd"] == "LC_CODE_SIGNATURE"]
    if arch == "arm64" and check(len(signatures) == 1,
                                 "%s: no code signature (LC_CODE_SIGNATURE)" % path):
        with open(path, "rb") as file:
            data = file.read()
        problem = code_directory_valid(data, int(signatures[0]["dataoff"]),
                                       int(signatures[0]["datasize"]))
        check(problem is None, "%s: %s" % (path, problem))


def check_symbol_table(path):
    """What dyld needs and nothing more: the exports and the functions the slice imports. No
    local symbols (the names of the module's own functions) and no debug map (STABS entries that
    name the build machine's object files)."""
    _, commands = header_and_load_commands(path)
    tables = [c for c in commands if c["cmd"] == "LC_SYMTAB"]
    if not check(len(tables) == 1, "%s: %d LC_SYMTAB commands" % (path, len(tables))):
        return
    symbols, count, strings = (int(tables[0][key]) for key in ("symoff", "nsyms", "stroff"))
    with open(path, "rb") as file:
        data = file.read()
    debug_map, local, defined = 0, [], []
    for index in range(count):
        name_at, kind = struct.unpack_from("<IB", data, symbols + 16 * index)  # nlist_64
        name = data[strings + name_at:data.index(b"\0", strings + name_at)].decode()
        if kind & 0xE0:  # N_STAB
            debug_map += 1
        elif not kind & 0x01 or kind & 0x10:  # not N_EXT, or N_PEXT
            local.append(name)
        elif kind & 0x0E:  # N_TYPE other than N_UNDF
            defined.append(name)
    check(debug_map == 0, "%s: %d debug map (STABS) entries" % (path, debug_map))
    check(not local, "%s: %d local symbols, the first %s" % (path, len(local), local[:3]))
    check(sorted(defined) == EXPORTS,
          "%s: defines %s in its symbol table, not exactly %s" % (path, sorted(defined), EXPORTS))


def check_universal(path, slices):
    archs = run(tool("llvm-lipo"), "-archs", path).split()
    expected = [arch for arch, _ in slices]
    check(sorted(archs) == sorted(expected), "%s: slices %s, not %s" % (path, archs, expected))
    with tempfile.TemporaryDirectory() as folder:
        for arch, slice_file in slices:
            if arch not in archs:
                continue
            thin = os.path.join(folder, arch)
            run(tool("llvm-lipo"), "-thin", arch, path, "-output", thin)
            with open(thin, "rb") as joined, open(slice_file, "rb") as alone:
                check(joined.read() == alone.read(),
                      "%s: its %s slice differs from %s" % (path, arch, slice_file))


def check_bundle(bundle):
    files = sorted(os.path.relpath(os.path.join(folder, name), bundle)
                   for folder, _, names in os.walk(bundle) for name in names)
    files = [name for name in files if name != SEALED_RESOURCES]
    check(files == BUNDLE_FILES, "%s holds %s, not %s" % (bundle, files, BUNDLE_FILES))
    try:
        with open(os.path.join(bundle, "Contents/Info.plist"), "rb") as file:
            info = plistlib.load(file)
    except (OSError, plistlib.InvalidFileException) as error:
        check(False, "Info.plist does not parse: %s" % error)
        return
    executable = info.get("CFBundleExecutable")
    check(executable and os.path.isfile(os.path.join(bundle, "Contents/MacOS", str(executable))),
          "CFBundleExecutable %r names no file in Contents/MacOS" % executable)
    expected = {"CFBundleName": "Pelliwog", "CFBundlePackageType": "eFKT",
                "CFBundleSignature": "FXTC", "CFBundleInfoDictionaryVersion": "6.0",
                "CFBundleShortVersionString": "1.0", "CFBundleVersion": "1.0.0"}
    for key, value in expected.items():
        check(info.get(key) == value, "Info.plist %s is %r, not %r" % (key, info.get(key), value))
    check(bool(info.get("CFBundleIdentifier")), "Info.plist has no CFBundleIdentifier")
    with open(os.path.join(bundle, "Contents/PkgInfo"), "rb") as file:
        pkg_info = file.read()
    check(pkg_info == (info.get("CFBundlePackageType", "") + info.get("CFBundleSignature", ""))
          .encode(), "PkgInfo %r is not the package type and signature of Info.plist" % pkg_info)


def main(argv):
    if len(argv) >= 3 and argv[0] == "slice" and argv[2] in CPU_TYPES and len(argv) == 3:
        check_slice(argv[1], argv[2])
        check_symbol_table(argv[1])
    elif len(argv) >= 4 and argv[0] == "universal" and len(argv) % 2 == 0:
        check_universal(argv[1], list(zip(argv[2::2], argv[3::2])))
    elif len(argv) == 2 and argv[0] == "bundle":
        check_bundle(argv[1])
    else:
        sys.exit(__doc__)
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("ok: %s %s" % (argv[0], argv[1]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
