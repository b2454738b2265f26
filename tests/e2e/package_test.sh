#!/usr/bin/env bash
# The Debian package of the build: CPack makes brisma_<version>_amd64.deb
# with the program, its desktop entry and its icon, and the libraries it
# needs declared; unpacked into a scratch root, the packaged program starts
# and shows its main window.
#
#   package_test.sh BUILD-DIR VERSION DEMO-SITE PORT
#   package_test.sh --installed PROGRAM DEMO-SITE PORT
#                   only starts a program the package installed (CI does,
#                   after `apt-get install ./brisma_<version>_amd64.deb`)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop_session.sh"

session_begin

# Makes the package with the build's CPack configuration into the session
# folder; prints its path.
make_package()
{
    local build=$1 version=$2 deb
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$session_dir/package" \
        >"$session_dir/cpack.log" 2>&1 || fail "cpack failed: $(cat "$session_dir/cpack.log")"
    deb=$session_dir/package/brisma_${version}_amd64.deb
    [ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$session_dir/package")"
    echo "$deb"
}

check_package()
{
    local deb=$1 version=$2 depends contents
    [ "$(dpkg-deb -f "$deb" Package)" = brisma ] || fail "the package is $(dpkg-deb -f "$deb" Package)"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "its version is $(dpkg-deb -f "$deb" Version)"
    [ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "its architecture is $(dpkg-deb -f "$deb" Architecture)"
    depends=$(dpkg-deb -f "$deb" Depends)
    local library
    for library in libqt6widgets6 libcurl4 libicu libpcre2 qt6-qpa-plugins; do
        [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
    done
    contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
    local file
    for file in ./usr/bin/brisma ./usr/share/applications/brisma.desktop \
        ./usr/share/icons/hicolor/256x256/apps/brisma.png; do
        grep -qx -- "$file" <<<"$contents" || fail "the package lacks $file: $contents"
    done
}

# Starts the program against the demo site; it passes the update check and
# shows its main window.
start_program()
{
    local program=$1 site=$2 port=$3
    start_xvfb
    start_demo_site "$site" "$port"
    start_brisma "$program"
    find_window 'Brisma v5.0' 30 >/dev/null
    brisma_has_ended && fail "the program ended: $(cat "$session_dir/brisma.out")"
    expect_no_sanitizer_reports
}

if [ "${1:-}" = --installed ]; then
    start_program "$2" "$3" "$4"
else
    build=$1 version=$2
    deb=$(make_package "$build" "$version")
    check_package "$deb" "$version"
    dpkg -x "$deb" "$session_dir/root" || fail "dpkg -x failed"
    start_program "$session_dir/root/usr/bin/brisma" "$3" "$4"
fi
echo PASS
