# Shared by the installation tests: arguments, a scratch directory that is
# removed at the end, and the checks of the manual page.
#
# Arguments: cmake (cpack beside it), the build tree, the source tree.
set -eu
cmake=$1 build=$2 source=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# The exit statuses the program defines, and those its manual page lists.
defined_statuses() {
    sed -n '/namespace exitStatus/,/^}/s/.*constexpr int [A-Za-z]* = \([0-9][0-9]*\);.*/\1/p' \
        "$source/src/platform/stop.h" | sort -n
}
documented_statuses() {
    awk '/^\.SH/ { in_section = ($0 ~ /EXIT STATUS/); next }
         in_section && /^\.B [0-9]+$/ { print $2 }' "$1" | sort -n
}

# Checks a manual page (plain or gzip-compressed): it lists exactly the exit
# statuses of the program, and, where man is installed, it renders without
# warnings.
check_manpage() {
    page=$1
    case "$page" in
    *.gz) gzip -dc "$page" >"$scratch/page.roff" || fail "$page is not a gzip file" ;;
    *) cp "$page" "$scratch/page.roff" ;;
    esac
    defined_statuses >"$scratch/defined"
    documented_statuses "$scratch/page.roff" >"$scratch/documented"
    [ -s "$scratch/defined" ] || fail "no exit statuses found in src/platform/stop.h"
    cmp -s "$scratch/defined" "$scratch/documented" ||
        fail "EXIT STATUS of $page lists $(echo $(cat "$scratch/documented")), the program has $(echo $(cat "$scratch/defined"))"

    if ! command -v man >/dev/null 2>&1; then
        echo "man is not installed: rendering of $page not checked"
        return 0
    fi
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$scratch/page.txt" 2>"$scratch/page.err" ||
        fail "man -l $page failed: $(cat "$scratch/page.err")"
    [ ! -s "$scratch/page.err" ] || fail "man -l $page warns: $(cat "$scratch/page.err")"
    grep -q '^SYNOPSIS' "$scratch/page.txt" || fail "the rendered $page has no SYNOPSIS"
}

# Runs `$1` (with the further arguments) in the empty directory $scratch/run
# with standard input from $keys_file; sets `status` and leaves the screen in
# $scratch/screen.txt.
run_program() {
    rm -rf "$scratch/run"
    mkdir "$scratch/run"
    [ -z "${sample:-}" ] || printf '%s' "$sample" >"$scratch/run/$sample_name"
    status=0
    (cd "$scratch/run" && "$@" <"$keys_file" >"$scratch/screen.txt" 2>"$scratch/stderr.txt") || status=$?
}
