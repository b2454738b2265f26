#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, with the
# configure presets of CMakePresets.json:
#   scripts/test.sh                          preset default, in build/
#   BRISMA_SANITIZE=ON scripts/test.sh       preset asan (AddressSanitizer + UBSan), in build-asan/
#   BRISMA_SANITIZE=thread scripts/test.sh   preset tsan (ThreadSanitizer, headless tests), in build-tsan/
# BRISMA_WERROR=ON turns warnings into errors (CI does); BRISMA_BUILD_DIR
# picks another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# The preset and its binaryDir.
case ${BRISMA_SANITIZE:-OFF} in
OFF | off | 0) preset=default build=build ;;
ON | on | 1 | address) preset=asan build=build-asan ;;
thread) preset=tsan build=build-tsan ;;
*)
    echo "BRISMA_SANITIZE is OFF, ON, address or thread, not '$BRISMA_SANITIZE'" >&2
    exit 2
    ;;
esac
build=${BRISMA_BUILD_DIR:-$build}

cmake --preset "$preset" -B "$build" -DBRISMA_WERROR="${BRISMA_WERROR:-OFF}"
cmake --build "$build" -j "$(nproc)"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
