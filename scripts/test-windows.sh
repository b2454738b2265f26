#!/usr/bin/env bash
# Cross-builds the core of Brisma for Windows with mingw-w64 and runs its
# tests under Wine.
#
#   scripts/test-windows.sh          x86_64: build, then run the tests
#   scripts/test-windows.sh --i686   also build for 32-bit Windows (its tests
#                                    run only where the 32-bit Wine is there)
#
# Builds go to $BRISMA_WINDOWS_BUILD (default build-windows/ in the checkout).
# The tests that need the demo site get the Linux one: from the Linux build in
# build/ (built there when missing), or from a Linux build of the demo site
# alone in $BRISMA_WINDOWS_BUILD/linux when build/ is not configured.
# Every test program runs with a time-out (BRISMA_WINE_TIMEOUT seconds, 120 by
# default) in a Wine prefix made for this run and removed afterwards; the
# wineserver this script starts is stopped at the end.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_root="${BRISMA_WINDOWS_BUILD:-$root/build-windows}"
jobs="${BRISMA_JOBS:-2}"

with_i686=0
for argument in "$@"; do
    case "$argument" in
    --i686) with_i686=1 ;;
    *)
        echo "usage: $0 [--i686]" >&2
        exit 2
        ;;
    esac
done

bash "$root/scripts/install-windows-deps.sh"

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

build() {
    local arch="$1"
    local dir="$build_root/$arch"
    (cd "$root" && nice cmake --preset "windows-$arch" -B "$dir" \
        -DBRISMA_WERROR=ON "${launcher[@]}" > /dev/null)
    nice cmake --build "$dir" -j "$jobs"
}

# The demo site is a Linux program; the Windows tests ask
# tests/support/demo_site_service.py for one.
demo_site_build() {
    local dir="$root/build"
    if [ ! -e "$dir/CMakeCache.txt" ]; then
        dir="$build_root/linux"
        if [ ! -e "$dir/CMakeCache.txt" ]; then
            nice cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                "${launcher[@]}" > /dev/null
        fi
    fi
    nice cmake --build "$dir" -j "$jobs" --target brisma-demo-site > /dev/null
    demo_site="$dir/tools/demo-site/brisma-demo-site"
}

demo_site_build
build x86_64
if [ "$with_i686" -eq 1 ]; then
    build i686
fi

# Chinese text needs Wine to run in code page 936, which it takes from the
# locale. Generate zh_CN.UTF-8 into a folder of our own when the system has
# none.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/brisma-wine.XXXXXX")"
export WINEPREFIX="$scratch/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No prompts for Mono and Gecko, which no test needs.
export WINEDLLOVERRIDES="mscoree,mshtml="
export BRISMA_UNDER_WINE=1

server_started=0
service_pid=
cleanup() {
    if [ -n "$service_pid" ]; then
        kill "$service_pid" 2> /dev/null || true
        wait "$service_pid" 2> /dev/null || true
    fi
    if [ "$server_started" -eq 1 ]; then
        wineserver -k 2> /dev/null || true
        wineserver -w 2> /dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

if ! locale -a 2> /dev/null | grep -qiE '^zh_CN\.utf-?8$'; then
    mkdir -p "$scratch/locale"
    localedef -i zh_CN -f UTF-8 "$scratch/locale/zh_CN.UTF-8"
    export LOCPATH="$scratch/locale"
fi
export LC_ALL=zh_CN.UTF-8

# One server for the whole run, so that each test program starts in a
# fraction of a second instead of booting Wine anew. The prefix's own
# processes start with it here, away from ctest's pipes, which they would
# otherwise hold open.
mkdir -p "$WINEPREFIX"
server_started=1
wineserver -p
timeout 300 wine wineboot --init < /dev/null > /dev/null 2>&1

# Starts demo sites for the tests, each on a port of its own, for as long as
# the test that asked keeps its connection.
python3 "$root/tests/support/demo_site_service.py" "$demo_site" > "$scratch/service.out" &
service_pid=$!
for _ in $(seq 100); do
    if grep -q '^listening on' "$scratch/service.out" 2> /dev/null; then
        break
    fi
    sleep 0.1
done
service_port="$(sed -n 's/^listening on 127\.0\.0\.1://p' "$scratch/service.out")"
if [ -z "$service_port" ]; then
    echo "the demo site service did not start" >&2
    exit 1
fi
export BRISMA_DEMO_SITE_SERVICE="$service_port"

run_tests() {
    local dir="$build_root/$1"
    ctest --test-dir "$dir" -j "$jobs" --timeout "${BRISMA_WINE_TIMEOUT:-120}" \
        --output-on-failure
}

run_tests x86_64
if [ "$with_i686" -eq 1 ] && [ -e /usr/lib/wine/wine ]; then
    run_tests i686
fi
