#!/bin/sh
# Builds VELDRIS and runs every test: once with g++ (Release), once with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer, then runs each
# fuzz target briefly, then cross-builds the Windows program with mingw-w64
# and runs its tests under Wine.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh test

# Ninja for a new build directory; an existing one keeps its generator.
generator() { [ -f "$1/CMakeCache.txt" ] || echo "-G Ninja"; }

jobs=$(nproc)
results=$(mktemp)
step=$(mktemp)
trap 'rm -f "$results" "$step"' EXIT
# Runs a command, shows its output and keeps it for the summary; a failure
# ends the script with that output shown.
logged() {
    if "$@" >"$step" 2>&1; then
        cat "$step"; cat "$step" >>"$results"
    else
        cat "$step"; exit 1
    fi
}

echo "== g++, Release"
cmake -S . -B build $(generator build) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build -j "$jobs"
logged ctest --test-dir build --output-on-failure -j "$jobs" -LE wine

echo "== clang, AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize $(generator build-sanitize) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
      -DVELDRIS_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
logged ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE wine

echo "== fuzz targets, a few seconds each"
logged sh tools/fuzz.sh 3

echo "== mingw-w64, Windows (Release), tests under Wine"
cmake -S . -B build-windows $(generator build-windows) --toolchain cmake/mingw-w64.cmake \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-windows -j "$jobs"
# Wine itself now and then fails to start a program on a loaded machine
# (the test ends at once with no output at all): a test that fails under
# Wine runs once more, and fails the run when it fails again.
if sh tools/wine-run.sh cmd /c exit 0 >/dev/null 2>&1; then
    logged ctest --test-dir build-windows --output-on-failure -j "$jobs" --repeat until-pass:2
    # The program itself under Wine, driven from the native build.
    VELDRIS_WINDOWS_EXE="$PWD/build-windows/veldris.exe" \
        logged ctest --test-dir build --output-on-failure -j "$jobs" -L wine --repeat until-pass:2
else
    echo "Windows tests skipped: Wine cannot run here (tools/wine-run.sh cmd /c exit 0 failed)"
fi

# Every step above stops the script on a failure; here all have passed.
tests=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$results" | awk '{ n += $1 } END { print n + 0 }')
fuzzers=$(grep -c '^fuzz_.*number_of_executed_units' "$results" || true)
echo "all: $((tests + fuzzers)) passed, 0 failed"
