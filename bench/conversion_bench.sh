#!/bin/sh
# Whole conversions of generated contests (1 000, 20 000 and 200 000
# contacts), each run beside the bare file work of its own sizes, as one
# table. The runs:
#
# - piped: the dialogue with piped keys, its transcript going to a file;
# - batch: `-g 3`, no dialogue, no screen, one summary line;
# - EDI:   `-g 3 --edi`;
# - PDF:   `-g 3 --pdf`.
#
# For each: the median of 5 wall times; file_floor, the same file work with
# no conversion (the data file read, tmp.$$$ written afresh and read back,
# the output written through to the disk and renamed into place, standard
# output written), median of 5, each run of it in turn with one of the
# program's; `cat` of the data file, tmp.$$$ and the output into /dev/null,
# median of 5; the ratios against both; the peak memory (maximum resident
# set) and the write calls (strace -c, when strace is there). Then
# the peak memory of each run for 2 000 000 contacts (one run each), the
# growth from 20 000 to 200 000 contacts, the piped run in an 80x25
# pseudo-terminal (the painter drawing) and the conversion through the
# console model alone (conversion_bench).
#
#     sh bench/conversion_bench.sh [build directory]     (default build-bench)
#
# VELDRIS_BENCH_SIZES replaces the list of sizes timed, VELDRIS_BENCH_BIG
# the size whose memory alone is measured (empty: none), VELDRIS_BENCH_KINDS
# the list of kinds of run. With
# VELDRIS_WINDOWS_EXE set to a cross-built veldris.exe, that program runs
# the same piped conversions under Wine (tools/wine-run.sh) as well.
#
# A benchmark, not a test: it checks only that every run of a kind wrote
# the same output.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-bench}
sizes_timed=${VELDRIS_BENCH_SIZES:-1000 20000 200000}
big=${VELDRIS_BENCH_BIG-2000000}
[ -f "$build/CMakeCache.txt" ] || gen="-G Ninja"
cmake -S . -B "$build" ${gen:-} -DCMAKE_BUILD_TYPE=Release -DVELDRIS_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target make_contest conversion_bench pty_run file_floor veldris >/dev/null
build=$(cd "$build" && pwd)
veldris=$build/veldris

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keys='\r3\r35\rn0'  # Enter, group 3, 35 a page, no form feed, margin 0
kinds=${VELDRIS_BENCH_KINDS:-piped batch edi pdf}
# The terminal, console model and Wine runs compare their logs with the
# piped run's log: they run only beside it.
case " $kinds " in *" piped "*) piped=yes ;; *) piped= ;; esac

# Wall time of a command in seconds, median of five runs.
median() {
    for _ in 1 2 3 4 5; do
        t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N)
        echo "$t0 $t1" | awk '{ printf "%.6f\n", $2 - $1 }'
    done | sort -n | sed -n 3p
}
# The medians of five runs of two commands taken in turns, so that both
# meet the same state of the machine and its disk: "<first> <second>".
medians_in_turns() {
    for _ in 1 2 3 4 5; do
        t0=$(date +%s.%N); "$1" >/dev/null 2>&1; t1=$(date +%s.%N); "$2" >/dev/null 2>&1; t2=$(date +%s.%N)
        echo "$t0 $t1 $t2" | awk '{ printf "%.6f %.6f\n", $2 - $1, $3 - $2 }'
    done >turns.txt
    echo "$(cut -d' ' -f1 turns.txt | sort -n | sed -n 3p) $(cut -d' ' -f2 turns.txt | sort -n | sed -n 3p)"
}
ratio() { echo "$1 $2" | awk '{ printf "%.1f", $1 / $2 }'; }
ms() { echo "$1" | awk '{ printf "%.1f ms", $1 * 1000 }'; }
thousands() { echo "$1" | sed -e :a -e 's/\([0-9]\)\([0-9]\{3\}\)\($\| \)/\1 \2\3/; ta'; }

# What a kind of run writes.
output_of() {
    case $1 in
        piped) echo 04029603.LOG ;; batch) echo BATCH.LOG ;; edi) echo OUT.EDI ;; pdf) echo OUT.PDF ;;
    esac
}

# One run of a kind, its standard output into <kind>.txt; the arguments go in
# front of the program (strace, time).
run() {
    kind=$1
    shift
    case $kind in
        piped) printf "$keys" | "$@" "$veldris" OB960204.DAT 04029603.LOG >piped.txt ;;
        batch) "$@" "$veldris" -g 3 OB960204.DAT BATCH.LOG >batch.txt ;;
        edi) "$@" "$veldris" -g 3 --edi OB960204.DAT OUT.EDI >edi.txt ;;
        pdf) "$@" "$veldris" -g 3 --pdf OB960204.DAT OUT.PDF >pdf.txt ;;
    esac
}
run_piped() { run piped; }
run_batch() { run batch; }
run_edi() { run edi; }
run_pdf() { run pdf; }
file_work() { "$build/bench/file_floor" OB960204.DAT $floor_args >floor.txt; }
cat_files() { cat OB960204.DAT 'tmp.$$$' "$cat_output" >/dev/null; }
peak_kb() { run "$1" /usr/bin/time -o peak.txt -f %M; tail -n 1 peak.txt; }
write_calls() {
    run "$1" strace -f -c -e trace=write,writev,pwrite64 -o strace.txt
    awk '$NF == "total" { print $(NF - 1) }' strace.txt
}
under_wine() { printf "$keys" | sh "$root/tools/wine-run.sh" "$VELDRIS_WINDOWS_EXE" OB960204.DAT WINE.LOG >wine.txt; }
in_pty() { "$build/bench/pty_run" 25 80 "$keys" "$veldris" OB960204.DAT PTY.LOG; }

for contacts in $sizes_timed; do
    dir="$work/$contacts"
    mkdir -p "$dir"
    "$build/bench/make_contest" "$contacts" "$dir/OB960204.DAT"
    cd "$dir"
    for kind in $kinds; do
        output=$(output_of "$kind")
        run "$kind"
        [ -s "$output" ] || { echo "$contacts contacts, $kind: the program wrote no $output" >&2; exit 1; }
        cp "$output" "first.$kind"
        floor_args="$(wc -c <'tmp.$$$') FLOOR.OUT $(wc -c <"$output") $(wc -c <"$kind.txt")"
        set -- $(medians_in_turns "run_$kind" file_work)
        eval "time_${kind}_$contacts=$1 floor_${kind}_$contacts=$2"
        cmp -s "$output" "first.$kind" || { echo "$contacts contacts, $kind: the runs wrote different files" >&2; exit 1; }
        cat_output=$output
        eval "cat_${kind}_$contacts=$(median cat_files)"
        eval "peak_${kind}_$contacts=$(peak_kb "$kind")"
        if command -v strace >/dev/null; then w=$(write_calls "$kind"); else w="(no strace)"; fi
        eval "writes_${kind}_$contacts=\$w"
    done
    if [ -n "${VELDRIS_WINDOWS_EXE:-}" ] && [ -n "$piped" ]; then
        under_wine
        cmp -s WINE.LOG 04029603.LOG || { echo "$contacts contacts: the log written under Wine differs" >&2; exit 1; }
        eval "wine_$contacts=$(median under_wine)"
    fi
    if [ "$contacts" = 200000 ] && [ -n "$piped" ]; then
        in_pty 2>/dev/null
        cmp -s PTY.LOG 04029603.LOG || { echo "the log written in the terminal differs" >&2; exit 1; }
        pty_200000=$(median in_pty)
        model=$("$build/bench/conversion_bench" OB960204.DAT "$dir" 5)
        cmp -s BENCH.LOG 04029603.LOG || { echo "the console model's log differs" >&2; exit 1; }
    fi
    cd - >/dev/null
    rm -rf "$dir"
done

if [ -n "$big" ]; then
    dir="$work/$big"
    mkdir -p "$dir"
    "$build/bench/make_contest" "$big" "$dir/OB960204.DAT"
    cd "$dir"
    for kind in $kinds; do
        eval "peak_${kind}_$big=$(peak_kb "$kind")"
        rm -f "$(output_of "$kind")"
    done
    cd - >/dev/null
    rm -rf "$dir"
fi

echo "| contacts | run | time | file_floor | x floor | cat | x cat | peak memory | write calls |"
echo "|---|---|---|---|---|---|---|---|---|"
for contacts in $sizes_timed; do
    for kind in $kinds; do
        eval "t=\$time_${kind}_$contacts f=\$floor_${kind}_$contacts c=\$cat_${kind}_$contacts"
        eval "m=\$peak_${kind}_$contacts w=\$writes_${kind}_$contacts"
        echo "| $(thousands "$contacts") | $kind | $(ms "$t") | $(ms "$f") | $(ratio "$t" "$f") | $(ms "$c") |" \
             "$(ratio "$t" "$c") | $m kB | $w |"
    done
done
if [ -n "$big" ]; then
    for kind in $kinds; do
        eval "m=\$peak_${kind}_$big"
        echo "| $(thousands "$big") | $kind | | | | | | $m kB | |"
    done
fi
echo
case " $sizes_timed " in
    *" 20000 "*)
        case " $sizes_timed " in
            *" 200000 "*)
                for kind in $kinds; do
                    eval "a=\$time_${kind}_200000 b=\$time_${kind}_20000"
                    echo "$kind, 200 000 against 20 000 contacts: x $(ratio "$a" "$b")"
                done
                ;;
        esac
        ;;
esac
if [ -n "${pty_200000:-}" ]; then
    echo "80x25 pseudo-terminal, 200 000 contacts: $(ms "$pty_200000") (piped x $(ratio "$pty_200000" "$time_piped_200000"))"
    echo "console model, 200 000 contacts: $model"
fi
if [ -n "${VELDRIS_WINDOWS_EXE:-}" ] && [ -n "$piped" ]; then
    echo
    echo "| contacts | Windows program under Wine, piped | against the native program |"
    echo "|---|---|---|"
    for contacts in $sizes_timed; do
        eval "w=\$wine_$contacts p=\$time_piped_$contacts"
        echo "| $(thousands "$contacts") | $(ms "$w") | x $(ratio "$w" "$p") |"
    done
fi
