#!/bin/sh
# Builds the Debian package in a build tree of its own: the program alone,
# without the tests, compiled by g++ and linked with the hardening flags that
# dpkg-buildflags gives, then packed by CPack. (Built by clang, the program's
# calls stay unfortified, which lintian reports.)
#
#   sh tools/package.sh [BUILD-DIR [OUT-DIR]]
#
# BUILD-DIR is build-package in the source tree unless given, OUT-DIR (where
# the .deb goes) is BUILD-DIR unless given.
set -eu
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$source/build-package}")
out=$(realpath -m "${2:-$build}")
# dpkg-buildflags maps the current directory to "." in the debug paths.
cd "$source"

# Every hardening feature: fortify, stack protector, relro and bindnow; PIE is
# the compiler's default on Debian. CMake reads no CPPFLAGS, so they go in
# front of the compiler flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# Ninja for a new build directory; an existing one keeps its generator.
generator() { [ -f "$1/CMakeCache.txt" ] || echo "-G Ninja"; }
cmake -S . -B "$build" $(generator "$build") -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out"
