#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from what clang-format
# makes of it with the committed .clang-format; lists what it would change.
# `clang-format -i FILE` fixes a file.
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
[ ${#files[@]} -gt 0 ] || {
    echo "no sources found" >&2
    exit 1
}
clang-format --dry-run --Werror "${files[@]}"
echo "clang-format: ${#files[@]} files as formatted"
