#!/usr/bin/env bash
# The real program against a site that would freeze a client trusting it.
#
#   hostile_site_test.sh BRISMA DEMO-SITE FACTS PORT trickle
#       The first movie of "3D电影专区" is sent at 10 bytes a second, far
#       below the least rate a request accepts: every fetch of it fails
#       after one data time-out (30 s), so its detail window opens, without
#       the page, instead of freezing for the minutes each trickle lasts.
#   hostile_site_test.sh BRISMA DEMO-SITE FACTS PORT huge-header
#       The category's first index page comes behind a 250 KB header block:
#       the whole list still loads (libcurl itself refuses blocks above
#       300 KB, so nothing beyond that can be asked of the program).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop_session.sh"
source "$here/main_window_places.sh"

brisma=$1 site=$2 facts=$3 port=$4 mode=$5

while IFS='=' read -r key value; do
    declare "movie_$key=$value"
done < <("$facts" movie /3d/ 0)

session_begin
start_xvfb
case "$mode" in
trickle) start_demo_site "$site" "$port" --trickle "$movie_movie" --trickle-pace 10:1000 ;;
huge-header) start_demo_site "$site" "$port" --huge-header /3d/ --huge-header-bytes 250000 ;;
*) fail "unknown mode $mode" ;;
esac
start_brisma "$brisma" "$here/browser_stand_in.sh"

main=$(find_window 'Brisma v5.0' 30)
click_at "$main" "${category_3d[@]}"
box=$(find_window '信息：' 60)
# The failure box would come after page 1, 2 or 3.
[ "$(request_count)" -eq 11 ] || fail "the box came after $(request_count) requests"
press_key "$box" Return
wait_window_gone "$box"
note "the category loaded: ten pages"

if [ "$mode" = trickle ]; then
    click_at "$main" "${first_movie_row[@]}" 2
    title_pattern=$(printf '%s' "$movie_title" | sed 's/[][\.*^$(){}?+|/]/\\&/g')
    started=$SECONDS
    # Each fetch of the page gives up after 30 s; the window fetches it at
    # most three times (page, download block, fallback).
    detail=$(find_window "$title_pattern" 150)
    note "the detail window opened after $((SECONDS - started)) s"
    grep -q -a "^GET $movie_movie " "$session_dir/requests.log" ||
        fail "the movie page was never asked for"
    xdotool getwindowname "$detail" >/dev/null || fail "the detail window went away"
fi
brisma_has_ended && fail "the program ended"
expect_no_sanitizer_reports
echo PASS
