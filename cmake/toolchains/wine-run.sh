#!/usr/bin/env bash
# Runs one Windows program under Wine with a time-out, so that a program
# that hangs (a Wine difference, or a fault of ours) fails its test instead
# of stalling the run. BRISMA_WINE_TIMEOUT (seconds, default 120) sets it.
# The Wine prefix and wineserver are the caller's (scripts/test-windows.sh).
set -u
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec timeout --kill-after=10 "${BRISMA_WINE_TIMEOUT:-120}" wine "$@"
