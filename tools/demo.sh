#!/bin/sh
# Builds VELDRIS and starts it in a scratch directory that holds a copy of
# the sample contest data, so that nothing in the repository changes. The
# program alone, without the tests, in a build tree of its own: it needs
# only a compiler and CMake, and the test tree `build` keeps its tests.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh build

# Ninja for a new build directory; an existing one keeps its generator.
generator() { [ -f "$1/CMakeCache.txt" ] || echo "-G Ninja"; }
cmake -S . -B build-demo $(generator build-demo) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
      -DBUILD_TESTING=OFF >/dev/null
cmake --build build-demo -j "$(nproc)" --target veldris
mkdir -p scratch
cp data/*.DAT scratch/
cd scratch
exec ../build-demo/veldris "$@"
