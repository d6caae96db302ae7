# The Debian package, built by tools/package.sh in a scratch build tree of its
# own: its control fields and contents, the hardening of the program,
# lintian's verdict where lintian is installed, and an installation with dpkg
# into a scratch root whose program starts and converts the sample contest
# data as the installed README says.
. "$(dirname "$0")/common.sh"

for tool in dpkg dpkg-deb dpkg-shlibdeps dpkg-buildflags readelf; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: package not checked"; exit 77; }
done

PATH=$(dirname "$cmake"):$PATH CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-8} \
    sh "$source/tools/package.sh" "$scratch/build" "$scratch/out" >"$scratch/package.log" 2>&1 ||
    fail "tools/package.sh failed: $(tail -n 30 "$scratch/package.log")"
[ ! -d "$scratch/build/tests" ] || fail "the package build configured the tests: $(ls "$scratch/build/tests")"
set -- "$scratch"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "tools/package.sh did not make exactly one .deb: $*"
deb=$1

# Control fields: name, version and field values, each row "field value".
version=$(sed -n 's/^project(veldris VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
while read -r field expected; do
    actual=$(dpkg-deb -f "$deb" "$field")
    [ "$actual" = "$expected" ] || fail "$field is '$actual', expected '$expected'"
done <<ROWS
Package veldris
Version $version
Architecture $(dpkg --print-architecture)
Maintainer VELDRIS-Entwickler <veldris@example.org>
Section hamradio
ROWS
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
*libc6*) ;;
*) fail "Depends is '$depends': the shared-library dependencies were not computed" ;;
esac

# Contents: "+" must be in the package, "-" must not.
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$scratch/contents"
while read -r want path; do
    if grep -qxF "$path" "$scratch/contents"; then found=+; else found=-; fi
    [ "$found" = "$want" ] || fail "$path: expected '$want' in the package, contents: $(cat "$scratch/contents")"
done <<ROWS
+ ./usr/bin/veldris
+ ./usr/share/man/man1/veldris.1.gz
- ./usr/share/man/man1/veldris.1
+ ./usr/share/doc/veldris/README
- ./usr/share/doc/veldris/README.md
+ ./usr/share/doc/veldris/changelog.gz
- ./usr/share/doc/veldris/changelog
+ ./usr/share/doc/veldris/copyright
+ ./usr/share/doc/veldris/examples/OB960204.DAT
ROWS

# dpkg into an empty root; libc and the like are not there, so the
# dependencies are overridden. Nothing of this machine's dpkg is touched.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --force-script-chrootless \
    -i "$deb" >"$scratch/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$scratch/dpkg.log")"
[ -x "$root/usr/bin/veldris" ] || fail "dpkg did not install usr/bin/veldris"

# The program, hardened and stripped as Debian's tools do it: each row "+"
# or "-", what readelf must or must not show, and where.
program=$root/usr/bin/veldris
readelf -dW "$program" >"$scratch/dynamic"
readelf -lW "$program" >"$scratch/segments"
readelf -SW "$program" >"$scratch/sections"
readelf --dyn-syms -W "$program" | awk '{ print $8 }' >"$scratch/symbols"
while read -r want feature file pattern; do
    if grep -qE "$pattern" "$scratch/$file"; then found=+; else found=-; fi
    [ "$found" = "$want" ] || fail "the packaged program: $feature is '$found', expected '$want' ($pattern in readelf's $file)"
done <<'ROWS'
+ PIE dynamic FLAGS_1.*PIE
+ bindnow dynamic BIND_NOW
+ relro segments GNU_RELRO
+ stack-protector symbols ^__stack_chk_fail@
- symbol-table sections \] \.symtab
- comment-section sections \] \.comment
ROWS

# Fortify is a flag of the compiler: a program that makes no call it guards
# shows no __*_chk symbol, so every compile of the package build must have
# had it.
commands=$scratch/build/compile_commands.json
[ -f "$commands" ] || fail "the package build wrote no compile_commands.json"
compiles=$(grep -c '"command"' "$commands")
fortified=$(grep '"command"' "$commands" | grep -c -- '-D_FORTIFY_SOURCE=[23]')
[ "$compiles" -gt 0 ] && [ "$compiles" = "$fortified" ] ||
    fail "only $fortified of the $compiles compiles of the package build had _FORTIFY_SOURCE"

# Compressed as Debian keeps them: gzip -9n, so no file name (flag byte 0)
# and no time stamp (bytes 4 to 7 zero) in the header.
doc=$root/usr/share/doc/veldris
for file in "$root/usr/share/man/man1/veldris.1.gz" "$doc/changelog.gz"; do
    header=$(od -An -tx1 -N8 "$file" | tr -d ' \n')
    [ "$header" = 1f8b080000000000 ] || fail "$file has the gzip header $header: not compressed with gzip -n"
done
entry=$(gzip -dc "$doc/changelog.gz" | sed -n 1p)
case "$entry" in
"veldris ($version) "*) ;;
*) fail "the changelog's latest entry is '$entry', the package is version $version" ;;
esac
cmp -s "$doc/examples/OB960204.DAT" "$source/data/OB960204.DAT" ||
    fail "examples/OB960204.DAT is not the sample contest data"

page=$root/usr/share/man/man1/veldris.1.gz
check_manpage "$page"

# The installed program starts: with no keys at all it shows the help
# screen and stops at its key question, before any file is touched.
sample_name=OB960204.DAT
sample='QQ4RTV/P;FF44QQ;1
'
keys_file=/dev/null
run_program "$root/usr/bin/veldris" OB960204.DAT 04029603.LOG
[ "$status" -eq 130 ] || fail "with no keys the packaged program exited with $status, expected 130 (stderr: $(cat "$scratch/stderr.txt"))"
grep -qF 'VELDRIS wandelt Orbeta.DAT Dateien in das DARC Log-Format' "$scratch/screen.txt" ||
    fail "the packaged program did not show the help screen: $(cat "$scratch/screen.txt")"
left=$(ls -A "$scratch/run")
[ "$left" = "$sample_name" ] || fail "files changed before the first key: $left"

# The installed README's piped run, on the installed example: a log of as
# many pages as the sample log, each ending with a form feed.
run=$(grep -E "^ +printf .*\| veldris OB960204\.DAT 04029603\.LOG" "$doc/README" | sed 's/^ *//')
[ -n "$run" ] || fail "the installed README shows no piped run on OB960204.DAT"
rm -rf "$scratch/run"
mkdir "$scratch/run"
cp "$doc/examples/OB960204.DAT" "$scratch/run/"
status=0
(cd "$scratch/run" && PATH=$root/usr/bin:$PATH sh -c "$run") 2>"$scratch/stderr.txt" || status=$?
[ "$status" -eq 0 ] || fail "'$run' exited with $status (stderr: $(cat "$scratch/stderr.txt"))"
log=$scratch/run/04029603.LOG
pages=$(grep -ac '^Seite *:' "$source/data/04029603.LOG")
[ "$(grep -ac '^Seite *:' "$log")" -eq "$pages" ] && [ "$(tr -cd '\f' <"$log" | wc -c)" -eq "$pages" ] ||
    fail "'$run' did not write $pages pages with a form feed each: $(grep -ac '^Seite *:' "$log") pages, $(tr -cd '\f' <"$log" | wc -c) form feeds"

# lintian, where installed: not a single error, warning or informational tag
# (the hardening tags are informational).
if command -v lintian >/dev/null 2>&1; then
    lintian --display-info --fail-on error,warning,info "$deb" >"$scratch/lintian.txt" 2>"$scratch/lintian.err" ||
        fail "lintian: $(cat "$scratch/lintian.txt" "$scratch/lintian.err")"
    [ ! -s "$scratch/lintian.txt" ] || fail "lintian: $(cat "$scratch/lintian.txt")"
    echo "lintian $(lintian --version | sed 's/^Lintian v//'): no tags"
else
    echo "lintian is not installed: the package is not checked by it"
fi
echo "package $(basename "$deb"): $(du -sb "$deb" | cut -f1) bytes"
