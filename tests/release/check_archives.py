#!/usr/bin/env python3
"""The release archives read back as a user unpacks them.

    check_archives.py WINDOWS_ZIP MACOS_ZIP --aex FILE --bundle DIR

Each archive holds its deliverable byte for byte (the macOS bundle with its folders, its
executable still executable), an install note saying what a user must know on that system, and
the repository's docs/ (with the demo's pictures in docs/guide/) where the repository has
one; nothing else. Every failure is printed; the exit code is 1 if there was one.
"""
import argparse
import os
import stat
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# What each install note must tell its reader.
NOTES = {
    "windows": ["Pelliwog.aex", r"Support Files\Plug-ins", "Effect > Distort > Pelliwog"],
    "macos": ["Pelliwog.plugin", "Plug-ins", "Effect > Distort > Pelliwog", "signed ad hoc",
              "not notarised", "xattr -dr com.apple.quarantine"],
}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def files_under(folder, prefix):
    """{archive path: file path} for every file under folder, archived under prefix."""
    found = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            found[prefix + "/" + os.path.relpath(path, folder)] = path
    return found


def shared_files():
    expected = {}
    if os.path.isdir(os.path.join(ROOT, "docs")):
        expected.update(files_under(os.path.join(ROOT, "docs"), "docs"))
        guide_pictures = os.path.join(ROOT, "demo-output", "guide")
        if os.path.isdir(guide_pictures):
            expected.update(files_under(guide_pictures, "docs/guide"))
    return expected


def check_archive(path, kind, deliverables):
    """deliverables: {archive path: file path} besides INSTALL.txt and docs/."""
    try:
        archive = zipfile.ZipFile(path)
    except (OSError, zipfile.BadZipFile) as error:
        check(False, "%s: not a zip archive: %s" % (path, error))
        return
    with archive:
        entries = {info.filename: info for info in archive.infolist() if not info.is_dir()}
        expected = dict(deliverables)
        expected.update(shared_files())
        listed = sorted(set(entries) - {"INSTALL.txt"})
        check(listed == sorted(expected),
              "%s holds %s besides INSTALL.txt, not %s" % (path, listed, sorted(expected)))
        for name, source in expected.items():
            if name in entries:
                with open(source, "rb") as file:
                    check(archive.read(name) == file.read(), "%s: %s differs from %s" %
                          (path, name, source))
        if "INSTALL.txt" in entries:
            note = archive.read("INSTALL.txt").decode("utf-8")
            for needed in NOTES[kind]:
                check(needed in note, "%s: INSTALL.txt does not say %r" % (path, needed))
        else:
            check(False, "%s has no INSTALL.txt" % path)
        return entries


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("windows_zip")
    parser.add_argument("macos_zip")
    parser.add_argument("--aex", required=True)
    parser.add_argument("--bundle", required=True)
    arguments = parser.parse_args(argv)

    check_archive(arguments.windows_zip, "windows", {"Pelliwog.aex": arguments.aex})
    bundle = files_under(arguments.bundle, "Pelliwog.plugin")
    entries = check_archive(arguments.macos_zip, "macos", bundle)
    executable = "Pelliwog.plugin/Contents/MacOS/Pelliwog"
    if entries and executable in entries:
        mode = entries[executable].external_attr >> 16
        check(mode & stat.S_IXUSR, "%s: %s is not executable once unpacked (mode %o)" %
              (arguments.macos_zip, executable, mode))

    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("ok: %s, %s" % (arguments.windows_zip, arguments.macos_zip))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
