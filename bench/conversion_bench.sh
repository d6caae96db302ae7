#!/bin/sh
# Whole conversions of generated contests (1 000, 20 000 and 200 000
# contacts), the program beside `cat` of the same bytes, as one table:
#
# - the program with piped keys and its transcript going to a file, and in
#   an 80x25 pseudo-terminal (the painter drawing), median of 5 wall times;
# - `cat` of the data file, tmp.$$$ and the log into /dev/null, median of 5;
# - the write calls of the piped run (strace -c, when strace is there) and
#   its peak memory (maximum resident set);
# - the conversion through the console model alone (conversion_bench);
# - the same file work with no conversion (file_floor): the data file read,
#   tmp.$$$ written afresh and read back, the log written through to the
#   disk and renamed into place, the transcript written; its ratio is the
#   part of the program's ratio that the files alone take.
#
#     sh bench/conversion_bench.sh [build directory]     (default build-bench)
#
# With VELDRIS_WINDOWS_EXE set to a cross-built veldris.exe, that program
# runs the same piped conversions under Wine (tools/wine-run.sh) as well.
#
# A benchmark, not a test: it checks only that every run wrote the same log.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-bench}
[ -f "$build/CMakeCache.txt" ] || gen="-G Ninja"
cmake -S . -B "$build" ${gen:-} -DCMAKE_BUILD_TYPE=Release -DVELDRIS_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target make_contest conversion_bench pty_run file_floor veldris >/dev/null
build=$(cd "$build" && pwd)
veldris=$build/veldris

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keys='\r3\r35\rn0'  # Enter, group 3, 35 a page, no form feed, margin 0

# Wall time of a command in seconds, median of five runs.
median() {
    for _ in 1 2 3 4 5; do
        t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N)
        echo "$t0 $t1" | awk '{ printf "%.6f\n", $2 - $1 }'
    done | sort -n | sed -n 3p
}
ratio() { echo "$1 $2" | awk '{ printf "%.1f", $1 / $2 }'; }
ms() { echo "$1" | awk '{ printf "%.1f ms", $1 * 1000 }'; }

piped() { printf "$keys" | "$veldris" OB960204.DAT 04029603.LOG >run.txt; }
under_wine() { printf "$keys" | sh "$root/tools/wine-run.sh" "$VELDRIS_WINDOWS_EXE" OB960204.DAT WINE.LOG >wine.txt; }
in_pty() { "$build/bench/pty_run" 25 80 "$keys" "$veldris" OB960204.DAT PTY.LOG; }
file_work() { "$build/bench/file_floor" OB960204.DAT $sizes >floor.txt; }
cat_files() { cat OB960204.DAT 'tmp.$$$' 04029603.LOG >/dev/null; }
peak_kb() { printf "$keys" | /usr/bin/time -f %M "$veldris" OB960204.DAT 04029603.LOG 2>&1 >/dev/null | tail -n 1; }
write_calls() {
    printf "$keys" | strace -f -c -e trace=write,writev,pwrite64 -o strace.txt \
        "$veldris" OB960204.DAT 04029603.LOG >run.txt
    awk '$NF == "total" { print $(NF - 1) }' strace.txt
}

for contacts in 1000 20000 200000; do
    dir="$work/$contacts"
    mkdir -p "$dir"
    "$build/bench/make_contest" "$contacts" "$dir/OB960204.DAT"
    cd "$dir"
    piped
    [ -s 04029603.LOG ] || { echo "$contacts contacts: the program wrote no log" >&2; exit 1; }
    eval "piped_$contacts=$(median piped)"
    eval "peak_$contacts=$(peak_kb)"
    eval "cat_$contacts=$(median cat_files)"
    eval "bytes_$contacts=$(cat OB960204.DAT 'tmp.$$$' 04029603.LOG | wc -c)"
    if [ -n "${VELDRIS_WINDOWS_EXE:-}" ]; then
        under_wine
        cmp -s WINE.LOG 04029603.LOG || { echo "$contacts contacts: the log written under Wine differs" >&2; exit 1; }
        eval "wine_$contacts=$(median under_wine)"
    fi
    if [ "$contacts" = 200000 ]; then
        in_pty 2>/dev/null
        cmp -s PTY.LOG 04029603.LOG || { echo "the log written in the terminal differs" >&2; exit 1; }
        pty_200000=$(median in_pty)
        sizes="$(wc -c <'tmp.$$$') FLOOR.LOG $(wc -c <04029603.LOG) $(wc -c <run.txt)"
        file_work  # the log it replaces, as the program's
        floor_200000=$(median file_work)
        if command -v strace >/dev/null; then writes=$(write_calls); else writes="(no strace)"; fi
        model=$("$build/bench/conversion_bench" OB960204.DAT "$dir" 5)
        cmp -s BENCH.LOG 04029603.LOG || { echo "the console model's log differs" >&2; exit 1; }
    fi
    cd - >/dev/null
done

echo "| 200 000 contacts | figure | cat ratio |"
echo "|---|---|---|"
echo "| cat of data file, tmp.\$\$\$ and log ($((bytes_200000 / 1000000)) MB) | $(ms "$cat_200000") | 1.0 |"
echo "| the file work alone (file_floor) | $(ms "$floor_200000") | $(ratio "$floor_200000" "$cat_200000") |"
echo "| piped keys, transcript to a file | $(ms "$piped_200000") | $(ratio "$piped_200000" "$cat_200000") |"
echo "| 80x25 pseudo-terminal | $(ms "$pty_200000") | $(ratio "$pty_200000" "$cat_200000") (piped x $(ratio "$pty_200000" "$piped_200000")) |"
echo "| write calls, piped | $writes | |"
echo
echo "| contacts | piped | cat | cat ratio | peak memory |"
echo "|---|---|---|---|---|"
for contacts in 1000 20000 200000; do
    eval "p=\$piped_$contacts c=\$cat_$contacts m=\$peak_$contacts"
    echo "| $contacts | $(ms "$p") | $(ms "$c") | $(ratio "$p" "$c") | $m kB |"
done
if [ -n "${VELDRIS_WINDOWS_EXE:-}" ]; then
    echo
    echo "| contacts | Windows program under Wine, piped | against the native program |"
    echo "|---|---|---|"
    for contacts in 1000 20000 200000; do
        eval "w=\$wine_$contacts p=\$piped_$contacts"
        echo "| $contacts | $(ms "$w") | x $(ratio "$w" "$p") |"
    done
fi
echo
echo "200 000 against 20 000 contacts: x $(ratio "$piped_200000" "$piped_20000")"
echo "console model, 200 000 contacts: $model"
