#!/usr/bin/env python3
"""The release archives read back as a user unpacks them.

    check_archives.py WINDOWS_ZIP MACOS_ZIP DEBUG_ZIP --aex FILE --bundle DIR
                      --guide GUIDE --pictures DIR

Each user archive holds its deliverable byte for byte (the macOS bundle with its folders, its
executable still executable), an install note saying what a user must know on that system, and
the compositors' guide as docs/guide.md with every picture it links, each a PNG byte for byte as
rendered into the pictures folder; nothing else. The debug archive holds FILE.debug, the debug
information of the stripped module, and nothing else. Every failure is printed; the exit code is
1 if there was one.
"""
import argparse
import os
import posixpath
import re
import stat
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONSTANTS = os.path.join(ROOT, "Effect", "Pelliwog", "Pelliwog_Constants.h")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
MAC_SHARED_FOLDER = "/Library/Application Support/Adobe/Common/Plug-ins/7.0/MediaCore"
# What each install note must tell its reader, besides the host versions.
NOTES = {
    "windows": ["Pelliwog.aex", r"Support Files\Plug-ins",
                r"C:\Program Files\Adobe\Common\Plug-ins\7.0\MediaCore", "administrator",
                "Effect > Distort > Pelliwog", "Uninstalling"],
    "macos": ["Pelliwog.plugin", '"Plug-ins" folder', MAC_SHARED_FOLDER, "administrator",
              "Effect > Distort > Pelliwog", "signed ad hoc", "not notarised",
              "xattr -dr com.apple.quarantine", "sudo cp -R", "Uninstalling"],
}
QUARANTINE = "xattr -dr com.apple.quarantine"
COPY = "sudo cp -R"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def declared_api_version():
    """The effect API version the module declares, as the notes must name it: "13.29"."""
    with open(CONSTANTS) as file:
        text = file.read()
    parts = [re.search(r"#define EFFECT_API_VERSION_%s (\d+)" % part, text)
             for part in ("MAJOR", "MINOR")]
    if not all(parts):
        sys.exit("check_archives.py: no EFFECT_API_VERSION_MAJOR and _MINOR in " + CONSTANTS)
    return "%s.%s" % (parts[0].group(1), parts[1].group(1))


def files_under(folder, prefix):
    """{archive path: file path} for every file under folder, archived under prefix."""
    found = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            found[prefix + "/" + os.path.relpath(path, folder)] = path
    return found


def local_links(markdown):
    """The targets of the guide's links that name files of its own (no web or page anchors)."""
    targets = re.findall(r"\]\(([^)]*)\)", markdown)
    return sorted({target for target in targets
                   if "://" not in target and not target.startswith(("mailto:", "#"))})


def check_guide(path, entries, archive):
    """The archived guide, read as a user's viewer reads it: every file it links is there."""
    if not check("docs/guide.md" in entries, "%s has no docs/guide.md" % path):
        return
    guide = archive.read("docs/guide.md").decode("utf-8")
    for target in local_links(guide):
        name = posixpath.normpath(posixpath.join("docs", target))
        if not check(name in entries, "%s: docs/guide.md links %s, which the archive does not "
                     "hold" % (path, target)):
            continue
        if name.endswith(".png"):
            check(archive.read(name).startswith(PNG_SIGNATURE),
                  "%s: %s is not a PNG picture" % (path, name))
    api = declared_api_version()
    check("effect API version %s" % api in guide,
          "%s: docs/guide.md does not name the effect API version %s the module declares" %
          (path, api))


def check_note(path, kind, note):
    for needed in NOTES[kind]:
        check(needed in note, "%s: INSTALL.txt does not say %r" % (path, needed))
    api = declared_api_version()
    check("effect API version %s" % api in note,
          "%s: INSTALL.txt does not name the effect API version %s the module declares" %
          (path, api))
    if kind == "macos" and QUARANTINE in note and COPY in note:
        # The flag comes off the unpacked bundle, before it is copied: once copied, the host may
        # already have refused the bundle, and the copy needs an administrator to change.
        first = note.index(QUARANTINE)
        line = note[first:].split("\n", 1)[0]
        check(MAC_SHARED_FOLDER not in line and first < note.index(COPY),
              "%s: INSTALL.txt removes the quarantine flag after copying the bundle" % path)


def check_archive(path, kind, expected):
    """expected: {archive path: file path}. A user archive (kind "windows" or "macos") holds
    INSTALL.txt besides; the debug archive (kind None) holds nothing else."""
    try:
        archive = zipfile.ZipFile(path)
    except (OSError, zipfile.BadZipFile) as error:
        check(False, "%s: not a zip archive: %s" % (path, error))
        return None
    with archive:
        entries = {info.filename: info for info in archive.infolist() if not info.is_dir()}
        listed = sorted(set(entries) - ({"INSTALL.txt"} if kind else set()))
        check(listed == sorted(expected),
              "%s holds %s, not %s" % (path, listed, sorted(expected)))
        for name, source in expected.items():
            if name in entries:
                with open(source, "rb") as file:
                    check(archive.read(name) == file.read(), "%s: %s differs from %s" %
                          (path, name, source))
        if kind:
            if check("INSTALL.txt" in entries, "%s has no INSTALL.txt" % path):
                check_note(path, kind, archive.read("INSTALL.txt").decode("utf-8"))
            check_guide(path, entries, archive)
        return entries


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("windows_zip")
    parser.add_argument("macos_zip")
    parser.add_argument("debug_zip")
    parser.add_argument("--aex", required=True)
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--guide", required=True)
    parser.add_argument("--pictures", required=True)
    arguments = parser.parse_args(argv)

    # The guide and the pictures it links as rendered: a picture the guide links and the folder
    # lacks is a file the archive must hold and cannot match, so it fails below.
    guide = {"docs/guide.md": arguments.guide}
    with open(arguments.guide, encoding="utf-8") as file:
        for target in local_links(file.read()):
            name = posixpath.normpath(posixpath.join("docs", target))
            picture = os.path.join(arguments.pictures, posixpath.relpath(name, "docs/guide"))
            if check(name.startswith("docs/guide/"),
                     "the guide links %s, which is not one of its pictures" % target):
                if check(os.path.isfile(picture), "the guide links %s, which %s does not hold" %
                         (target, arguments.pictures)):
                    guide[name] = picture

    check_archive(arguments.windows_zip, "windows", {**guide, "Pelliwog.aex": arguments.aex})
    bundle = files_under(arguments.bundle, "Pelliwog.plugin")
    entries = check_archive(arguments.macos_zip, "macos", {**guide, **bundle})
    executable = "Pelliwog.plugin/Contents/MacOS/Pelliwog"
    if entries and executable in entries:
        mode = entries[executable].external_attr >> 16
        check(mode & stat.S_IXUSR, "%s: %s is not executable once unpacked (mode %o)" %
              (arguments.macos_zip, executable, mode))
    check_archive(arguments.debug_zip, None, {"Pelliwog.aex.debug": arguments.aex + ".debug"})

    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("ok: %s, %s, %s" % (arguments.windows_zip, arguments.macos_zip,
                                  arguments.debug_zip))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
