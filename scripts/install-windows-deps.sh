#!/usr/bin/env bash
# Installs what cross-building Brisma for Windows and running its tests under
# Wine need: the mingw-w64 compilers (posix thread model, for std::thread)
# and Wine. Runs as root, or through sudo otherwise; never prompts; installs
# only what is missing, without Recommends (about 1.1 GB).
set -euo pipefail

packages=(
    g++-mingw-w64-x86-64-posix
    g++-mingw-w64-i686-posix
    wine wine64
    # zh_CN.UTF-8 is generated from these, so that Wine runs with code page 936
    locales
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Other installs may hold the package lock for a while; wait for it.
apt=(apt-get -o DPkg::Lock::Timeout=600)
"${sudo[@]}" "${apt[@]}" update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
