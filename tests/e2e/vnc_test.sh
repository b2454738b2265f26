#!/usr/bin/env bash
# `scripts/run-demo.sh --vnc PORT` serves the program to a VNC viewer: the
# port answers with the VNC greeting, and stopping the script stops the
# program and the demo site with it.
#
#   vnc_test.sh BRISMA DEMO-SITE PORT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
brisma=$1 site=$2 port=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brisma-vnc.XXXXXX")
demo=""
cleanup()
{
    if [ -n "$demo" ]; then
        kill "$demo" 2>/dev/null || true
        wait "$demo" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*" >&2
    [ ! -f "$scratch/demo.out" ] || cat "$scratch/demo.out" >&2
    exit 1
}

port_in_use()
{
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# The first VNC greeting ("RFB 003.00x") the port gives, or nothing.
greeting()
{
    (
        exec 3<>"/dev/tcp/127.0.0.1/$vnc_port" || exit 0
        line=""
        read -r -t 5 line <&3 || true
        printf '%s' "$line"
    ) 2>/dev/null
}

greets()
{
    [[ "$(greeting)" == RFB\ 003.* ]]
}

nothing_listens()
{
    ! port_in_use "$vnc_port" && ! port_in_use "$port"
}

wait_until()
{
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

vnc_port=""
for candidate in $(seq 5990 6010); do
    if ! port_in_use "$candidate"; then
        vnc_port=$candidate
        break
    fi
done
[ -n "$vnc_port" ] || fail "no free port between 5990 and 6010"

BRISMA_DATA_HOME="$scratch/data" "$here/../../scripts/run-demo.sh" --vnc "$vnc_port" \
    --program "$brisma" --site "$site" --site-port "$port" >"$scratch/demo.out" 2>&1 &
demo=$!
wait_until 30 greets || fail "no VNC greeting on port $vnc_port"

kill "$demo"
code=0
wait "$demo" || code=$?
demo=""
[ "$code" -eq 143 ] || fail "run-demo.sh ended with $code, not 143, when stopped"
wait_until 10 nothing_listens || fail "the program or the demo site still listens after the stop"
echo PASS
