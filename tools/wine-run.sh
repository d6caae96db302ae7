#!/bin/sh
# Runs a Windows program under Wine without a display or the user's prefix:
# one private prefix (created on first use, shared by all build trees), no
# debug noise. WINEPREFIX may be set from outside to use another one.
# Exits with 77 (a skipped test) when Wine is not installed.
set -e
if [ -z "${WINEPREFIX:-}" ]; then
    WINEPREFIX="${TMPDIR:-/tmp}/veldris-wine-$(id -u)"
fi
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine || true)
server=/usr/lib/wine/wineserver64
[ -x "$server" ] || server=$(command -v wineserver || true)
if [ -z "$wine" ] || [ -z "$server" ]; then
    echo "wine-run.sh: Wine is not installed" >&2
    exit 77
fi

mkdir -p "$WINEPREFIX"
# Tests start in parallel: one of them creates the prefix and starts Wine's
# server and services, the others wait for it. The lock's descriptor is kept
# from the server, or it would hold the lock for as long as it runs.
(
    flock 9
    if [ ! -f "$WINEPREFIX/.ready" ]; then
        # Prefix creation prints a harmless line about the missing 32-bit loader.
        "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&-
        touch "$WINEPREFIX/.ready"
    fi
    if "$server" -p5 </dev/null >/dev/null 2>&1 9>&-; then
        "$wine" wineboot </dev/null >/dev/null 2>&1 9>&-
    fi
) 9>"$WINEPREFIX.lock"
if [ -n "${WINE_RUN_DIRECT:-}" ]; then
    # Standard input and output stay as given (a console in a pseudo-terminal).
    exec "$wine" "$@"
fi
# Wine's services, once started, keep the unix output of the program that
# happened to start them open for as long as the server runs; CTest and Ninja
# would wait for that. So the program writes to files, shown after it ends.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0
"$wine" "$@" >"$out" 2>"$err" || status=$?
cat "$out"
cat "$err" >&2
exit $status
