#!/usr/bin/env python3
"""scripts/deps.sh against fake dpkg, id, sudo and apt-get on PATH: which packages each set
asks for, and what happens as root, with sudo, and with neither.

    deps_test.py SOURCE_FOLDER
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else None
BASH = shutil.which("bash")

# The fakes log each call to $FAKE_LOG. dpkg knows the packages in $FAKE_INSTALLED; id prints
# $FAKE_UID; sudo runs its command unless $FAKE_SUDO is "refuse"; apt-get fails when
# $FAKE_APT is "fail".
FAKES = {
    "dpkg": 'echo "dpkg $*" >> "$FAKE_LOG"\n'
            'for p in $FAKE_INSTALLED; do [ "$p" = "$2" ] && exit 0; done\nexit 1\n',
    "id": 'echo "$FAKE_UID"\n',
    "sudo": 'echo "sudo $*" >> "$FAKE_LOG"\n[ "$FAKE_SUDO" = refuse ] && exit 1\n[ "$1" = -n ] && shift\n"$@"\n',
    "apt-get": 'echo "apt-get $*" >> "$FAKE_LOG"\n[ "$FAKE_APT" = fail ] && exit 100\nexit 0\n',
    "true": "exit 0\n",
}

RUN = ["build-essential", "cmake", "pkg-config", "libsdl2-dev", "libsdl2-image-dev", "libsdl2-ttf-dev",
       "libfontconfig-dev", "fonts-dejavu-core", "libglm-dev", "libgtk-3-dev", "libcli11-dev", "nlohmann-json3-dev"]
TEST = RUN + ["libgtest-dev", "libgmock-dev", "libbenchmark-dev", "xvfb", "xauth", "xdotool", "imagemagick",
              "x11-utils", "openbox", "python3", "desktop-file-utils", "man-db"]
FUZZ = TEST + ["clang", "libclang-rt-dev"]
PACKAGE = RUN + ["file", "dpkg-dev"]
FRESH = ["debootstrap"]
FORMAT = ["clang-format-14"]
WEB = TEST + ["emscripten", "node-acorn", "chromium", "python3-websocket", "zip"]


class DepsScript(unittest.TestCase):
    def run_deps(self, arguments, installed, uid=1000, sudo=None, apt="ok"):
        """Runs deps.sh with only the fakes on PATH; gives (status, stderr + stdout, calls)."""
        folder = pathlib.Path(tempfile.mkdtemp(prefix="walker-deps-"))
        self.addCleanup(shutil.rmtree, folder, True)
        bin_folder = folder / "bin"
        bin_folder.mkdir()
        for name, body in FAKES.items():
            if name == "sudo" and sudo is None:
                continue
            (bin_folder / name).write_text(f"#!{BASH}\n{body}")
            (bin_folder / name).chmod(0o755)
        log = folder / "log"
        log.write_text("")
        environment = {"PATH": str(bin_folder), "FAKE_LOG": str(log), "FAKE_INSTALLED": " ".join(installed),
                       "FAKE_UID": str(uid), "FAKE_SUDO": sudo or "", "FAKE_APT": apt}
        result = subprocess.run([BASH, str(SOURCE / "scripts/deps.sh"), *arguments], env=environment,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        calls = [line for line in log.read_text().splitlines() if not line.startswith("dpkg ")]
        return result.returncode, result.stderr + result.stdout, calls

    def test_each_set_checks_its_own_packages(self):
        for arguments, packages in (([], RUN), (["run"], RUN), (["test"], TEST), (["fuzz"], FUZZ),
                                    (["package"], PACKAGE), (["fresh"], FRESH),
                                    (["format"], FORMAT), (["web"], WEB)):
            with self.subTest(arguments=arguments):
                status, output, calls = self.run_deps(arguments, installed=packages)
                self.assertEqual((status, calls), (0, []), output)
                status, output, calls = self.run_deps(arguments, installed=packages[1:], uid=0)
                self.assertEqual(status, 0, output)
                self.assertEqual(calls, ["apt-get update -q",
                                         f"apt-get install -y -q --no-install-recommends {packages[0]}"])

    def test_missing_packages_by_who_runs_it(self):
        missing = ["libbenchmark-dev", "xdotool"]
        present = [p for p in TEST if p not in missing]
        install = "apt-get install -y -q --no-install-recommends libbenchmark-dev xdotool"
        line = "apt-get install -y --no-install-recommends libbenchmark-dev xdotool"
        cases = [
            # name, uid, sudo, apt, status, calls, the apt-get line printed
            ("root", 0, None, "ok", 0, ["apt-get update -q", install], False),
            ("sudo without a password", 1000, "ok", "ok", 0,
             ["sudo -n true", "sudo apt-get update -q", "apt-get update -q", f"sudo {install}", install], False),
            ("not root, no sudo", 1000, None, "ok", 1, [], True),
            ("sudo wants a password, nobody to type it", 1000, "refuse", "ok", 1, ["sudo -n true"], True),
            ("apt-get fails", 0, None, "fail", 1, ["apt-get update -q"], False),
        ]
        for name, uid, sudo, apt, status, calls, prints_line in cases:
            with self.subTest(name):
                got_status, output, got_calls = self.run_deps(["test"], present, uid=uid, sudo=sudo, apt=apt)
                self.assertEqual(got_status, status, output)
                self.assertEqual(got_calls, calls, output)
                self.assertEqual(line in output, prints_line, output)
                if status != 0:
                    self.assertIn("libbenchmark-dev xdotool", output)

    def test_an_unknown_set_is_a_usage_error(self):
        for arguments in (["play"], ["run", "test"]):
            with self.subTest(arguments=arguments):
                status, output, calls = self.run_deps(arguments, installed=[])
                self.assertEqual((status, calls), (2, []))
                self.assertIn("usage: scripts/deps.sh [run|package|test|fuzz|fresh|format|web]", output)


if __name__ == "__main__":
    if SOURCE is None:
        print("usage: deps_test.py SOURCE_FOLDER", file=sys.stderr)
        sys.exit(2)
    unittest.main(argv=sys.argv[:1], verbosity=2)
