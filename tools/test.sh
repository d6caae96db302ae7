#!/bin/sh
# Builds VELDRIS and runs every test: once with g++ (Release), once with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer, then runs each
# fuzz target briefly.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh

# Ninja for a new build directory; an existing one keeps its generator.
generator() { [ -f "$1/CMakeCache.txt" ] || echo "-G Ninja"; }

jobs=$(nproc)

echo "== g++, Release"
cmake -S . -B build $(generator build) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== clang, AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize $(generator build-sanitize) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
      -DVELDRIS_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz targets, a few seconds each"
sh tools/fuzz.sh 3
