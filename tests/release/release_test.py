#!/usr/bin/env python3
"""scripts/release.sh and tests/release/check_archives.py, on stand-in modules in a copy of the
repository's release files: the release ships the whole guide or fails, and the check fails on
every archive a user could not rely on.

    release_test.py [unittest options]
"""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# What scripts/release.sh and the check read, besides the modules and pictures made here.
RELEASE_FILES = ["CMakeLists.txt", "scripts/release.sh", "docs/guide.md", "packaging",
                 "tests/release/check_archives.py", "Effect/Pelliwog/Pelliwog_Constants.h"]
PNG = b"\x89PNG\r\n\x1a\n"
VERSION = re.search(r"project\(Pelliwog VERSION ([0-9.]+)",
                    open(os.path.join(ROOT, "CMakeLists.txt")).read()).group(1)
WINDOWS_ZIP = "Pelliwog-%s-windows-x64.zip" % VERSION
MACOS_ZIP = "Pelliwog-%s-macos.zip" % VERSION
DEBUG_ZIP = "Pelliwog-%s-windows-x64-debug.zip" % VERSION


def guide_pictures():
    with open(os.path.join(ROOT, "docs/guide.md")) as file:
        return sorted(set(re.findall(r"\]\(guide/([^)]+)\)", file.read())))


class Scratch:
    """A copy of the release files with stand-in modules and the guide's pictures rendered."""

    def __init__(self, folder):
        self.root = os.path.join(folder, "repository")
        for name in RELEASE_FILES:
            source, copy = os.path.join(ROOT, name), os.path.join(self.root, name)
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            (shutil.copytree if os.path.isdir(source) else shutil.copy2)(source, copy)
        # Packing stand-ins needs zip and Python alone: a test never installs packages.
        self.write(os.path.join(self.root, "scripts/setup.sh"), b"")
        # The reference pages sit beside the guide as in the repository: packing them would show
        # in the archives' listings, which must hold the guide alone.
        shutil.copytree(os.path.join(ROOT, "docs/reference"),
                        os.path.join(self.root, "docs/reference"))
        self.modules = os.path.join(folder, "modules")
        self.aex = os.path.join(self.modules, "Pelliwog.aex")
        self.bundle = os.path.join(self.modules, "Pelliwog.plugin")
        self.write(self.aex, b"MZ stand-in module")
        self.write(self.aex + ".debug", b"stand-in debug information")
        self.write(os.path.join(self.bundle, "Contents/Info.plist"), b"<plist/>")
        executable = os.path.join(self.bundle, "Contents/MacOS/Pelliwog")
        self.write(executable, b"\xcf\xfa\xed\xfe stand-in")
        os.chmod(executable, 0o755)
        self.pictures = os.path.join(self.root, "demo-output/guide")
        for name in guide_pictures():
            self.write(os.path.join(self.pictures, name), PNG + name.encode())
        self.out = os.path.join(folder, "dist")

    @staticmethod
    def write(path, data):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.write(data)

    def release(self, *options):
        return subprocess.run(
            ["bash", os.path.join(self.root, "scripts/release.sh"), "--aex", self.aex,
             "--bundle", self.bundle, *options, self.out], capture_output=True, text=True)

    def check(self):
        return subprocess.run(
            [sys.executable, os.path.join(self.root, "tests/release/check_archives.py"),
             *(os.path.join(self.out, name) for name in (WINDOWS_ZIP, MACOS_ZIP, DEBUG_ZIP)),
             "--aex", self.aex, "--bundle", self.bundle,
             "--guide", os.path.join(self.root, "docs/guide.md"), "--pictures", self.pictures],
            capture_output=True, text=True)

    def archives(self):
        if not os.path.isdir(self.out):
            return []
        return sorted(n for n in os.listdir(self.out) if n.endswith(".zip"))


class TemporaryFolder(unittest.TestCase):
    def setUp(self):
        parent = os.environ.get("TEST_TMPDIR") or None
        if parent:
            os.makedirs(parent, exist_ok=True)
        self.folder = tempfile.mkdtemp(prefix="release_test.", dir=parent)
        self.addCleanup(shutil.rmtree, self.folder)
        self.scratch = Scratch(self.folder)


class ReleaseShipsTheWholeGuideOrFails(TemporaryFolder):
    def test_without_the_demo_a_missing_picture_fails_before_anything_is_written(self):
        missing = guide_pictures()[0]
        os.remove(os.path.join(self.scratch.pictures, missing))
        result = self.scratch.release("--no-demo")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("links pictures that demo-output/guide/ does not hold: " + missing,
                      result.stderr)
        self.assertEqual(self.scratch.archives(), [])

    def test_with_the_demo_a_picture_it_did_not_render_fails(self):
        # A demo that renders every picture but the last, as a guide ahead of its script would.
        shutil.rmtree(self.scratch.pictures)
        rendered = guide_pictures()[:-1]
        self.scratch.write(os.path.join(self.scratch.root, "scripts/demo.sh"), "".join(
            "mkdir -p demo-output/guide && printf 'picture' >demo-output/guide/%s\n" % name
            for name in rendered).encode())
        result = self.scratch.release()
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("does not hold: " + guide_pictures()[-1], result.stderr)
        self.assertEqual(self.scratch.archives(), [])

    def test_a_guide_linking_a_file_that_is_no_picture_fails(self):
        guide = os.path.join(self.scratch.root, "docs/guide.md")
        with open(guide, "a") as file:
            file.write("\nSee [the reference](reference/cli.md).\n")
        result = self.scratch.release("--no-demo")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("links reference/cli.md, which is not one of its pictures", result.stderr)

    def test_a_module_without_its_debug_file_fails(self):
        os.remove(self.scratch.aex + ".debug")
        result = self.scratch.release("--no-demo")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("Pelliwog.aex.debug beside the Windows module", result.stderr)
        self.assertEqual(self.scratch.archives(), [])

    def test_packs_the_guide_with_exactly_its_pictures_and_the_debug_file_apart(self):
        # A picture the guide no longer links stays out.
        self.scratch.write(os.path.join(self.scratch.pictures, "retired.png"), PNG)
        result = self.scratch.release("--no-demo")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("ok: ", result.stdout)
        guide = ["docs/guide.md"] + ["docs/guide/" + name for name in guide_pictures()]
        self.assertEqual(self.files_in(WINDOWS_ZIP),
                         sorted(["INSTALL.txt", "Pelliwog.aex"] + guide))
        self.assertEqual(self.files_in(MACOS_ZIP), sorted(
            ["INSTALL.txt", "Pelliwog.plugin/Contents/Info.plist",
             "Pelliwog.plugin/Contents/MacOS/Pelliwog"] + guide))
        self.assertEqual(self.files_in(DEBUG_ZIP), ["Pelliwog.aex.debug"])

    def files_in(self, archive_name):
        with zipfile.ZipFile(os.path.join(self.scratch.out, archive_name)) as archive:
            return sorted(name for name in archive.namelist() if not name.endswith("/"))


def rewrite(path, change):
    """Rewrites the zip at path with change(entries), entries {name: (ZipInfo, bytes)}."""
    with zipfile.ZipFile(path) as archive:
        entries = {info.filename: (info, archive.read(info)) for info in archive.infolist()}
    change(entries)
    with zipfile.ZipFile(path, "w") as archive:
        for info, data in entries.values():
            archive.writestr(info, data)


def drop(name):
    return lambda entries: entries.pop(name)


def replace(name, edit):
    def change(entries):
        info, data = entries[name]
        entries[name] = (info, edit(data))
    return change


def not_executable(name):
    def change(entries):
        info = entries[name][0]
        info.external_attr = (stat.S_IFREG | 0o644) << 16
    return change


def quarantine_after_copying(note):
    # The older note's order: copy, start the host, then remove the flag from the copy.
    text = note.decode()
    step = re.search(r"\n2\. Remove the quarantine flag.*?(?=\n3\. )", text, re.S).group(0)
    text = text.replace(step, "")
    return (text + "\nOnce copied: xattr -dr com.apple.quarantine "
            "\"/Library/Application Support/Adobe/Common/Plug-ins/7.0/MediaCore/"
            "Pelliwog.plugin\"\n").encode()


PICTURE = "docs/guide/" + guide_pictures()[0]
# (archive, change, what the check must say)
BROKEN_ARCHIVES = [
    (WINDOWS_ZIP, drop(PICTURE), "links guide/%s, which the archive does not hold" %
     PICTURE.split("/")[-1]),
    (MACOS_ZIP, drop(PICTURE), "which the archive does not hold"),
    (WINDOWS_ZIP, replace(PICTURE, lambda data: b"not a picture"), "is not a PNG picture"),
    (MACOS_ZIP, replace(PICTURE, lambda data: data + b"!"), "differs from"),
    (WINDOWS_ZIP, replace("Pelliwog.aex", lambda data: data + b"!"), "Pelliwog.aex differs"),
    (WINDOWS_ZIP, replace("docs/guide.md", lambda data: data.replace(b"13.29", b"13.28")),
     "docs/guide.md does not name the effect API version"),
    (WINDOWS_ZIP, replace("INSTALL.txt", lambda data: data.replace(b"13.29", b"13.28")),
     "INSTALL.txt does not name the effect API version"),
    (WINDOWS_ZIP, replace("INSTALL.txt", lambda data: data.split(b"Uninstalling")[0]),
     "INSTALL.txt does not say 'Uninstalling'"),
    (MACOS_ZIP, replace("INSTALL.txt", quarantine_after_copying),
     "removes the quarantine flag after copying"),
    (MACOS_ZIP, not_executable("Pelliwog.plugin/Contents/MacOS/Pelliwog"), "is not executable"),
    (MACOS_ZIP, drop("INSTALL.txt"), "has no INSTALL.txt"),
    (DEBUG_ZIP, replace("Pelliwog.aex.debug", lambda data: b""), "Pelliwog.aex.debug differs"),
]


class CheckFailsOnBrokenArchives(TemporaryFolder):
    def setUp(self):
        super().setUp()
        result = self.scratch.release("--no-demo")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.packed = os.path.join(self.folder, "packed")
        shutil.copytree(self.scratch.out, self.packed)

    def test_each_broken_archive_fails_the_check(self):
        for name, change, message in BROKEN_ARCHIVES:
            with self.subTest(archive=name, expect=message):
                shutil.rmtree(self.scratch.out)
                shutil.copytree(self.packed, self.scratch.out)
                rewrite(os.path.join(self.scratch.out, name), change)
                result = self.scratch.check()
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(message, result.stdout)


if __name__ == "__main__":
    unittest.main()
