#!/bin/sh
# Builds VELDRIS and starts it in a scratch directory that holds a copy of
# the sample contest data, so that nothing in the repository changes.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh

# Ninja for a new build directory; an existing one keeps its generator.
generator() { [ -f "$1/CMakeCache.txt" ] || echo "-G Ninja"; }
cmake -S . -B build $(generator build) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build -j "$(nproc)" --target veldris
mkdir -p scratch
cp data/*.DAT scratch/
cd scratch
exec ../build/veldris "$@"
