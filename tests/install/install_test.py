#!/usr/bin/env python3
"""Installs the build into a temporary prefix, as `cmake --install` does, and uses the
installed game from another working folder: --version, a short headless run with its data
found where the install put it (share/walker beside bin/, or share/games/walker beside games/,
as the build's prefix decides), the error without that data, the menu entry, the man page, the
icons, the documentation, and uninstalling: every file and every folder the install made goes,
a folder that was there before stays.

    install_test.py BUILD_FOLDER SOURCE_FOLDER
"""

import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

BUILD = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else None
SOURCE = pathlib.Path(sys.argv[2]).resolve() if len(sys.argv) > 2 else None
MANIFEST_NAME = "install_manifest_walker.txt"  # the component's own, not `make install`'s
FOLDER_RECORD_NAME = "install_folders_walker.txt"


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **options)


class InstalledGame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = pathlib.Path(tempfile.mkdtemp(prefix="walker-install-"))
        cls.prefix = cls.root / "prefix"
        cls.elsewhere = cls.root / "elsewhere"
        cls.elsewhere.mkdir()
        # A folder that was there before the install, with someone else's file in it.
        cls.foreign = cls.prefix / "share/applications/other.desktop"
        cls.foreign.parent.mkdir(parents=True)
        cls.foreign.write_text("[Desktop Entry]\n")
        (BUILD / FOLDER_RECORD_NAME).unlink(missing_ok=True)
        installed = run(["cmake", "--install", str(BUILD), "--prefix", str(cls.prefix), "--component", "walker"])
        if installed.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + installed.stdout + installed.stderr)
        binaries = [pathlib.Path(line) for line in (BUILD / MANIFEST_NAME).read_text().splitlines()
                    if pathlib.Path(line).name == "walker" and pathlib.Path(line).parent.name in ("bin", "games")]
        if len(binaries) != 1:
            raise AssertionError(f"the manifest lists {len(binaries)} binaries bin/walker or games/walker")
        cls.walker = binaries[0]
        cls.bindir = str(cls.walker.parent.relative_to(cls.prefix))
        cls.datadir = {"bin": "share/walker", "games": "share/games/walker"}[cls.bindir]
        cls.environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def installed(self, folders):
        if not self.prefix.exists():
            return []
        return sorted(str(p.relative_to(self.prefix)) for p in self.prefix.rglob("*") if p.is_dir() == folders)

    def installed_files(self):
        return self.installed(folders=False)

    def test_1_installs_the_binary_the_data_the_menu_entry_the_icons_the_man_page_and_the_docs(self):
        data = sorted(f"{self.datadir}/" + str(p.relative_to(SOURCE / "data")) for p in (SOURCE / "data").rglob("*")
                      if not p.is_dir())
        expected = sorted(data + [
            f"{self.bindir}/walker",
            "share/applications/other.desktop",
            "share/applications/walker.desktop",
            "share/doc/walker/changelog.gz",
            "share/doc/walker/copyright",
            "share/icons/hicolor/128x128/apps/walker.png",
            "share/icons/hicolor/256x256/apps/walker.png",
            "share/icons/hicolor/48x48/apps/walker.png",
            "share/man/man6/walker.6.gz",
        ])
        self.assertEqual(self.installed_files(), expected)
        self.assertTrue(os.access(self.walker, os.X_OK))
        for size in (48, 128, 256):
            png = (self.prefix / f"share/icons/hicolor/{size}x{size}/apps/walker.png").read_bytes()
            self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", png[16:24]), (size, size))

    def test_2_version_names_the_project_version(self):
        result = run([str(self.walker), "--version"], cwd=self.elsewhere)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, r"^walker \d+\.\d+\.\d+( \(commit [0-9a-f]{7,}(-dirty)?\))?\n$")
        self.assertEqual(result.stderr, "")

    def test_3_runs_headless_on_the_installed_data(self):
        shot = self.root / "shot.png"
        result = run([str(self.walker), "--headless", "--passes", "5", "--screenshot", str(shot)],
                     cwd=self.elsewhere, env=self.environment)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(shot.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")

    def test_4_without_the_data_the_error_names_every_place_tried(self):
        alone = self.root / "alone" / "bin"
        alone.mkdir(parents=True)
        shutil.copy2(self.walker, alone / "walker")
        result = run([str(alone / "walker"), "--headless", "--passes", "5"], cwd=self.elsewhere, env=self.environment)
        self.assertEqual(result.returncode, 1)
        self.assertIn(str(alone) + ",", result.stderr)
        self.assertIn(str(self.root / "alone" / "share" / "walker"), result.stderr)
        self.assertIn(str(self.root / "alone" / "share" / "games" / "walker"), result.stderr)

    def test_5_the_menu_entry_validates_and_starts_walker(self):
        entry = self.prefix / "share/applications/walker.desktop"
        result = run(["desktop-file-validate", str(entry)])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        text = entry.read_text()
        self.assertIn("\nExec=walker\n", text)
        self.assertIn("\nIcon=walker\n", text)

    def test_6_the_man_page_renders_without_warnings(self):
        page = self.prefix / "share/man/man6/walker.6.gz"
        self.assertEqual(page.read_bytes()[:2], b"\x1f\x8b")  # gzipped, as Debian's policy wants
        result = run(["man", "--warnings", "-l", str(page)], env=dict(self.environment, MANWIDTH="80", MANPAGER="cat",
                                                                    PAGER="cat"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertNotIn("@", result.stdout)  # the version was filled in
        text = re.sub(r".\x08", "", result.stdout)  # no overstriking
        for heading in ("NAME", "SYNOPSIS", "OPTIONS", "KEYS", "FILES", "EXIT STATUS"):
            self.assertRegex(text, rf"(?m)^{heading}$")
        for option in ("--headless", "--passes", "--fps", "--version", "Escape"):
            self.assertIn(option, text)

    def test_7_uninstalling_removes_every_file_and_folder_it_made_and_nothing_else(self):
        uninstall = run(["cmake", f"-DMANIFEST={BUILD / MANIFEST_NAME}",
                         f"-DFOLDER_RECORD={BUILD / FOLDER_RECORD_NAME}", "-P", str(SOURCE / "cmake/uninstall.cmake")])
        self.assertEqual(uninstall.returncode, 0, uninstall.stdout + uninstall.stderr)
        self.assertEqual(self.installed_files(), ["share/applications/other.desktop"])
        self.assertEqual(self.installed(folders=True), ["share", "share/applications"])
        self.assertEqual(self.foreign.read_text(), "[Desktop Entry]\n")


if __name__ == "__main__":
    if BUILD is None or SOURCE is None:
        print("usage: install_test.py BUILD_FOLDER SOURCE_FOLDER", file=sys.stderr)
        sys.exit(2)
    unittest.main(argv=sys.argv[:1], verbosity=2)
