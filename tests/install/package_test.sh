# The Debian package: built by CPack into a scratch directory, its control
# fields and contents, and an installation with dpkg into a scratch root
# whose program starts.
. "$(dirname "$0")/common.sh"

for tool in dpkg dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: package not checked"; exit 77; }
done

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 30 "$scratch/cpack.log")"
set -- "$scratch"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack did not make exactly one .deb: $*"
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
Maintainer VELDRIS developers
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
+ ./usr/share/doc/veldris/README.md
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

# The page as Debian keeps it: gzip -9n, so no file name (flag byte 0) and no
# time stamp (bytes 4 to 7 zero) in the header.
page=$root/usr/share/man/man1/veldris.1.gz
header=$(od -An -tx1 -N8 "$page" | tr -d ' \n')
case "$header" in
1f8b080000000000) ;;
*) fail "veldris.1.gz has the gzip header $header: not compressed with gzip -n" ;;
esac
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
echo "package $(basename "$deb"): $(du -sb "$deb" | cut -f1) bytes"
