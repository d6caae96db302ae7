# The example log of README.md is the first page of the sample log
# data/04029603.LOG as it is: its lines in the log's order, each line the
# log's line in UTF-8 without the CR, where a line "..." stands for lines
# left out. Argument: the source tree.
set -eu
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

awk '/^## The log it writes/ { section = 1; next }
     section && /^## / { exit }
     section && /^```/ { if (block) exit; block = 1; next }
     block { print }' "$source/README.md" >"$scratch/example"
[ -s "$scratch/example" ] || { echo "FAIL: README.md has no example log under 'The log it writes'" >&2; exit 1; }
iconv -f CP437 -t UTF-8 "$source/data/04029603.LOG" | tr -d '\r' >"$scratch/log"

# The first page ends where the second begins (its header, or a form feed).
awk 'NR == FNR { if (!end && FNR > 1 && /^(\f| *Rufzeichen:)/) end = FNR - 1; page[FNR] = $0; count = FNR; next }
     FNR == 1 && !end { end = count }
     $0 == "..." { skipping = 1; next }
     {
         while (skipping && n + 1 <= end && page[n + 1] != $0) n++
         skipping = 0
         n++
         if (n > end) { printf "FAIL: README.md line \"%s\" is not on the first page of the sample log\n", $0; bad = 1; exit }
         if (page[n] != $0) { printf "FAIL: README.md shows \"%s\" where the sample log has \"%s\" (its line %d)\n", $0, page[n], n; bad = 1; exit }
     }
     END { if (!bad) printf "README.md: %d lines of the first page (%d lines) of the sample log\n", n, end; exit bad }' \
    "$scratch/log" "$scratch/example"
