#!/bin/sh
# Installs the Debian packages of one use of the tree, where they are
# missing. Uses sudo when not run as root.
#
#   sh tools/install-deps.sh build    building and running the program
#   sh tools/install-deps.sh test     building it and running every test
set -eu

# The program needs a C++ compiler and CMake with Ninja, nothing else: it
# links only the C++ runtime.
build="cmake ninja-build g++"

# The tests need, beside these: clang and its sanitizer runtime, GoogleTest,
# libvterm (the program in a pseudo-terminal), Google Benchmark (bench/),
# dpkg-dev (dpkg-buildflags, dpkg-shlibdeps) for the package, lintian to
# check it, enscript, ghostscript (ps2pdf) and poppler-utils (pdfinfo,
# pdftotext) to run and read back the documented print command and the
# PDF the program writes, qpdf to check that PDF's structure, the
# mingw-w64 cross compiler (posix threads) for the Windows build, and Wine to
# run its tests (wine for wineserver, wine64 for the 64-bit loader).
test="$build
      clang libclang-rt-14-dev
      libgtest-dev
      libvterm-dev
      libbenchmark-dev
      dpkg-dev
      lintian
      enscript
      ghostscript
      poppler-utils
      qpdf
      g++-mingw-w64-x86-64-posix
      wine
      wine64"

case "${1:-}" in
build) packages=$build ;;
test) packages=$test ;;
*)
    echo "usage: sh tools/install-deps.sh build|test" >&2
    exit 64
    ;;
esac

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
