# `cmake --install` into a scratch prefix: the files land in the GNU
# directories, the page renders, and the installed program runs without a
# terminal.
. "$(dirname "$0")/common.sh"

prefix=$scratch/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$scratch/install.log")"

for file in bin/veldris share/man/man1/veldris.1 share/doc/veldris/README share/doc/veldris/changelog \
            share/doc/veldris/copyright share/doc/veldris/examples/OB960204.DAT; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/veldris" ] || fail "bin/veldris is not executable"

check_manpage "$prefix/share/man/man1/veldris.1"

# Escape at the help screen ends the run at once, with the end line and
# without touching a file. The screen goes to a pipe, so it is plain UTF-8.
keys_file=$scratch/keys
printf '\033' >"$keys_file"
run_program "$prefix/bin/veldris"
[ "$status" -eq 0 ] || fail "the installed program exited with $status (stderr: $(cat "$scratch/stderr.txt"))"
grep -qF 'Ende VELDRIS, ' "$scratch/screen.txt" || fail "no end line on the screen: $(cat "$scratch/screen.txt")"
grep -qF 'Die Logbücher haben folgendes Format' "$scratch/screen.txt" ||
    fail "the help screen is not shown as UTF-8 text: $(cat "$scratch/screen.txt")"
left=$(ls -A "$scratch/run")
[ -z "$left" ] || fail "Escape at the help screen left files behind: $left"
echo "installed into $prefix: $(du -sb "$prefix" | cut -f1) bytes"
