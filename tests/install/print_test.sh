# The command that the README, the installed README and the manual page give
# for printing a log: the same in all three, and run on logs with and without
# form feeds and margins, it makes a PDF of one sheet for each log page, every
# page at the top of its sheet and its header with the umlauts as in the log.
. "$(dirname "$0")/common.sh"

for tool in iconv sed enscript ps2pdf pdfinfo pdftotext; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: the print command not checked"; exit 77; }
done

# The print command in a text: its lines from the one that starts with
# `iconv -f CP437` and ends in "|" to the first that does not end in
# "|", without their indentation and a "$ " prompt, joined with blanks.
print_command() {
    awk '!done && /^ *(\$ )?iconv -f CP437 .*\|$/ { taking = 1 }
         taking { sub(/^ *(\$ )?/, ""); command = command sep $0; sep = " "
                  if ($0 !~ /\|$/) { taking = 0; done = 1 } }
         END { print command }' "$1"
}
command=$(print_command "$source/README.md")
case "$command" in
*04029603.LOG*04029603.pdf) ;;
*) fail "README.md has no print command from 04029603.LOG to 04029603.pdf: '$command'" ;;
esac
[ "$(print_command "$source/doc/README")" = "$command" ] ||
    fail "doc/README prints with '$(print_command "$source/doc/README")', README.md with '$command'"
if command -v man >/dev/null 2>&1; then
    LC_ALL=C.UTF-8 MANWIDTH=100 man -E UTF-8 -l "$source/doc/veldris.1" >"$scratch/page.txt" 2>/dev/null ||
        fail "man -l doc/veldris.1 failed"
    [ "$(print_command "$scratch/page.txt")" = "$command" ] ||
        fail "the manual page prints with '$(print_command "$scratch/page.txt")', README.md with '$command'"
else
    echo "man is not installed: the manual page's print command not compared"
fi

# The sample data with umlauts in the contest name, which every page header
# shows.
LC_ALL=C sed "s/Februar/$(printf 'M\204rz \224\201\341')/" "$source/data/OB960204.DAT" >"$scratch/OB960204.DAT"

# Each row: a name and the keys that make the log from that data ("-" for the
# sample log of the repository as it is).
while read -r name keys; do
    dir=$scratch/$name
    mkdir "$dir"
    if [ "$keys" = - ]; then
        cp "$source/data/04029603.LOG" "$dir/"
    else
        cp "$scratch/OB960204.DAT" "$dir/"
        status=0
        printf '%b' "$keys" | (cd "$dir" && "$build/veldris" OB960204.DAT 04029603.LOG >/dev/null 2>&1) || status=$?
        [ "$status" -eq 0 ] || fail "$name: veldris exited with $status"
    fi
    pages=$(grep -ac '^ *Seite *:' "$dir/04029603.LOG")
    [ "$pages" -gt 1 ] || fail "$name: the log has $pages pages, the case needs several"

    (cd "$dir" && sh -c "$command") </dev/null 2>"$dir/stderr.txt" || fail "$name: the print command failed: $(cat "$dir/stderr.txt")"
    [ ! -s "$dir/stderr.txt" ] || fail "$name: the print command complained: $(cat "$dir/stderr.txt")"
    pdf=$dir/04029603.pdf
    sheets=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
    [ "$sheets" = "$pages" ] || fail "$name: the PDF has ${sheets:-no} sheets for a log of $pages pages"

    # Sheet N holds the header line of page N, as the log has it in UTF-8
    # (runs of blanks are one blank in the text read back from the PDF).
    iconv -f CP437 -t UTF-8 "$dir/04029603.LOG" | tr -d '\r' | grep -E '^ *Seite *:' |
        sed 's/^ *//; s/  */ /g' >"$dir/headers"
    pdftotext -layout "$pdf" - |
        awk -v sheets="$sheets" 'BEGIN { RS = "\f" } NR <= sheets { gsub(/[ \n]+/, " "); print NR "\t" $0 }' >"$dir/sheets"
    n=0
    while IFS= read -r header; do
        n=$((n + 1))
        awk -F '\t' -v n="$n" -v header="$header" '$1 == n && index($0, header) { found = 1 } END { exit !found }' \
            "$dir/sheets" || fail "$name: sheet $n does not show '$header'"
    done <"$dir/headers"
    # Every page starts on the first line of its sheet.
    tops=$(pdftotext -bbox "$pdf" - |
           awk '/<page / { first = 1 } first && /<word / { match($0, /yMin="[0-9.]*"/); print substr($0, RSTART, RLENGTH); first = 0 }' |
           sort -u | wc -l)
    [ "$tops" -eq 1 ] || fail "$name: the pages start at $tops different heights on their sheets"
    echo "$name: $pages pages, $sheets sheets"
done <<'ROWS'
sample-log -
form-feeds \r3\r35\rj0
form-feeds-60-margin-9 \r3\r60\rj9
blank-line-60-margin-9 \r3\r60\rn9
ROWS
