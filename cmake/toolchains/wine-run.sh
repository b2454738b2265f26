#!/usr/bin/env bash
# Runs one Windows program under Wine with a time-out, so that a program
# that hangs (a Wine difference, or a fault of ours) fails its test instead
# of stalling the run. BRISMA_WINE_TIMEOUT (seconds, default 120) sets it.
# The Wine prefix and wineserver are the caller's (scripts/test-windows.sh).
set -u
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# On a loaded machine Wine now and then fails to start a program at all: it
# ends at once, the program never having written a line (every test program
# writes one first). Only that case is tried once more; any run in which the
# program started stands as it ended.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
for try in 1 2; do
    timeout --kill-after=10 "${BRISMA_WINE_TIMEOUT:-120}" wine "$@" > "$output" 2> "$errors"
    status=$?
    if [ "$status" -eq 0 ] || [ -s "$output" ] || [ "$try" -eq 2 ]; then
        break
    fi
    echo "wine-run: Wine ended with $status before the program wrote anything; trying once more" >&2
done
cat "$output"
cat "$errors" >&2
exit "$status"
