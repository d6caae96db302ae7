#!/bin/sh
# Installs the Debian packages that building and testing VELDRIS needs,
# where they are missing. Uses sudo when not run as root.
set -eu

# lintian, enscript, ghostscript and poppler-utils are for the package and
# print tests: lintian checks the package, enscript, ghostscript (ps2pdf)
# and poppler-utils (pdfinfo, pdftotext) run and read back the documented
# print command. The Windows build needs the mingw-w64 cross compiler
# (posix threads) and Wine to run its tests (wine for wineserver, wine64 for
# the 64-bit loader).
packages="cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev libvterm-dev dpkg-dev
          lintian enscript ghostscript poppler-utils g++-mingw-w64-x86-64-posix wine wine64"

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installing Debian packages:$missing"
if [ "$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
