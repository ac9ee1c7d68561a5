#!/usr/bin/env bash
# Installs the Debian packages Walker needs for one purpose:
#   run      the compiler, CMake and the libraries the game links and loads (the default);
#   package  run, plus what CPack needs to make the .deb;
#   test     run, plus GoogleTest, Google Benchmark and the tools the tests drive;
#   fuzz     test, plus clang and its runtime for the libFuzzer targets;
#   fresh    what `make fresh-check` needs on the machine it runs on (debootstrap);
#   format   the clang-format the code's style is checked with (Debian 12's, pinned);
#   web      test, plus emscripten and what emcc needs (node-acorn), headless Chromium and
#            the DevTools client for `make web-test`, zip for `make web-package`.
# Quick when everything is already there: each package is checked with dpkg -s first, and
# apt-get update runs only when something is missing. Without root, sudo installs them;
# without either, the script prints the apt-get line to run and stops with status 1.
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libfontconfig-dev fonts-dejavu-core
  libglm-dev libgtk-3-dev libcli11-dev nlohmann-json3-dev
)
# CPack finds the binary's libraries with file(1) and dpkg-shlibdeps (dpkg-dev).
package_packages=(
  "${run_packages[@]}"
  file dpkg-dev
)
test_packages=(
  "${run_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils openbox
  python3 desktop-file-utils man-db
)
# The unversioned names follow each release's default compiler.
fuzz_packages=(
  "${test_packages[@]}"
  clang libclang-rt-dev
)

fresh_packages=(
  debootstrap
)
# Pinned: another clang-format lays some lines out differently, and the check must not move.
format_packages=(
  clang-format-14
)

web_packages=(
  "${test_packages[@]}"
  emscripten node-acorn
  chromium python3-websocket zip
)

usage() {
  echo "usage: scripts/deps.sh [run|package|test|fuzz|fresh|format|web]" >&2
  exit 2
}

[ "$#" -le 1 ] || usage
case "${1:-run}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${package_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  fuzz) packages=("${fuzz_packages[@]}") ;;
  fresh) packages=("${fresh_packages[@]}") ;;
  format) packages=("${format_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  *) echo "deps.sh: unknown set '$1'" >&2; usage ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg -s "$package" >/dev/null 2>&1; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
give_up() {
  echo "deps.sh: missing packages: ${missing[*]}" >&2
  echo "deps.sh: $1; as root, run:" >&2
  echo "  apt-get update && $install_line" >&2
  exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || give_up "not root and sudo is not installed"
  # sudo may ask for a password only where someone can type it.
  if ! sudo -n true >/dev/null 2>&1 && ! [ -t 0 ]; then
    give_up "not root and sudo needs a password"
  fi
  sudo=(sudo)
fi

echo "deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update -q </dev/null ||
   ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null; then
  echo "deps.sh: apt-get could not install ${missing[*]} (see its messages above)" >&2
  exit 1
fi
