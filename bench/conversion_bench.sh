#!/bin/sh
# Conversion figures: both stages on generated contest data of 1 000 and
# 200 000 contacts, through the console model (conversion_bench) and through
# the program itself with piped keys; wall time, peak memory (maximum
# resident set) and, for scale, what `cat` of the data file, tmp.$$$ and the
# log takes.
#
#     sh bench/conversion_bench.sh [build directory]     (default build-bench)
#
# With VELDRIS_WINDOWS_EXE set to a cross-built veldris.exe, that program
# runs the same conversions under Wine (tools/wine-run.sh) as well.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-bench}
[ -f "$build/CMakeCache.txt" ] || gen="-G Ninja"
cmake -S . -B "$build" ${gen:-} -DCMAKE_BUILD_TYPE=Release -DVELDRIS_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target make_contest conversion_bench veldris >/dev/null
build=$(cd "$build" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Peak resident set of a command, in kB.
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
# Wall time of a command, in seconds (best of three).
wall() {
    best=
    for _ in 1 2 3; do
        t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N)
        best=$(echo "$t0 $t1 ${best:-999}" | awk '{ d = $2 - $1; print (d < $3 ? d : $3) }')
    done
    echo "$best"
}

for contacts in 1000 200000; do
    dir="$work/$contacts"
    mkdir -p "$dir"
    "$build/bench/make_contest" "$contacts" "$dir/OB960204.DAT"
    size=$(wc -c <"$dir/OB960204.DAT")
    echo "== $contacts contacts, data file $size bytes"

    echo "console model:  $("$build/bench/conversion_bench" "$dir/OB960204.DAT" "$dir" 5)"
    echo "  peak memory:  $(peak "$build/bench/conversion_bench" "$dir/OB960204.DAT" "$dir" 1) kB"
    cat_time=$(wall cat "$dir/OB960204.DAT" "$dir/tmp.\$\$\$" "$dir/BENCH.LOG")
    echo "  cat of data, tmp.\$\$\$ and log: $cat_time s"

    keys() { printf '\r3\r35\rn0'; }
    run() { cd "$dir" && keys | "$build/veldris" OB960204.DAT 04029603.LOG; }
    prog_time=$(wall run)
    prog_peak=$(cd "$dir" && keys | /usr/bin/time -f %M "$build/veldris" OB960204.DAT 04029603.LOG 2>&1 >/dev/null | tail -n 1)
    if [ ! -s "$dir/04029603.LOG" ]; then
        echo "program, piped keys: wrote no log"
        continue
    fi
    if cmp -s "$dir/04029603.LOG" "$dir/BENCH.LOG"; then same="same log as the console model"; else same="LOG DIFFERS"; fi
    echo "program, piped keys: $prog_time s, peak memory $prog_peak kB ($same)"
    echo "  ratio to cat: $(echo "$prog_time $cat_time" | awk '{ printf "%.1f", $1 / $2 }')"

    if [ -n "${VELDRIS_WINDOWS_EXE:-}" ]; then
        rm -f "$dir/04029603.LOG"
        wine_run() { cd "$dir" && keys | sh "$root/tools/wine-run.sh" "$VELDRIS_WINDOWS_EXE" OB960204.DAT 04029603.LOG; }
        wine_time=$(wall wine_run)
        if cmp -s "$dir/04029603.LOG" "$dir/BENCH.LOG"; then same="same log"; else same="LOG DIFFERS"; fi
        echo "Windows program under Wine, piped keys: $wine_time s ($same)"
        echo "  ratio to the native program: $(echo "$wine_time $prog_time" | awk '{ printf "%.1f", $1 / $2 }')"
    fi
done
