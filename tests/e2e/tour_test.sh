#!/usr/bin/env bash
# The README's first command without a display: `scripts/run-demo.sh` takes
# its tour on a screen of its own and writes a picture of each step. Runs the
# tour on the programs of this build, without installing or building, against
# a demo site that answers slowly, so that each window of the tour comes
# well after the click that opens it, as it does on a slow machine.
#
#   tour_test.sh BRISMA DEMO-SITE PORT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
brisma=$1 site=$2 port=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brisma-tour.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# As on a machine without a desktop.
code=0
env -u DISPLAY -u WAYLAND_DISPLAY BRISMA_DATA_HOME="$scratch/data" \
    "$here/../../scripts/run-demo.sh" --tour "$scratch/pictures" \
    --program "$brisma" --site "$site" --site-port "$port" \
    --site-option --delay-ms=300 || code=$?
[ "$code" -eq 0 ] || fail "run-demo.sh ended with $code"

for picture in 1-start 2-category-loaded-box 3-main-window 4-detail-window \
    5-player-window 6-play-answer; do
    file=$scratch/pictures/$picture.png
    [ -s "$file" ] || fail "no picture $file"
    [ "$(identify -format '%m' "$file")" = PNG ] || fail "$file is no PNG"
done
# The detail window's picture is of a window of its own, not of the main
# window taken again.
[ "$(identify -format '%wx%h' "$scratch/pictures/4-detail-window.png")" != \
    "$(identify -format '%wx%h' "$scratch/pictures/3-main-window.png")" ] ||
    fail "the detail window's picture has the main window's size"
echo PASS
