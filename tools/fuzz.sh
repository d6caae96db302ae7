#!/bin/sh
# Builds the libFuzzer targets with clang and runs each one for a while,
# starting from its seed corpus in tests/fuzz/<name>/ (fixtures, and every
# input that once found a fault). Usage: tools/fuzz.sh [seconds] [runs]
# (seconds per target, default 3; with runs, stop after that many inputs).
# A failing input is kept in build-fuzz/artifacts/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-3}
runs=${2:--1}

[ -f build-fuzz/CMakeCache.txt ] || gen="-G Ninja"
cmake -S . -B build-fuzz ${gen:-} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DVELDRIS_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)"
mkdir -p build-fuzz/artifacts

failed=0
for target in build-fuzz/fuzz/fuzz_*; do
    name=${target##*/fuzz_}
    corpus=$(mktemp -d)
    log=$(mktemp)
    if [ -d "tests/fuzz/$name" ]; then cp -r "tests/fuzz/$name/." "$corpus/"; fi
    if "$target" -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=2048 \
           -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ "$corpus" >"$log" 2>&1; then
        echo "fuzz_$name: $(grep -E 'number_of_executed_units|peak_rss_mb' "$log" | tr -s ' ' | tr '\n' ' ')"
    else
        echo "fuzz_$name FAILED:"; tail -n 40 "$log"; failed=1
    fi
    rm -rf "$corpus" "$log"
done
exit $failed
