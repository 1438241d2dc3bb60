#!/usr/bin/env bash
# Installs what is missing, then tests with both compilers, warnings as errors in each:
# 1. g++ into build/ (or $KESTROVA_BUILD_DIR): every target, every test.
# 2. clang into build-clang/ (or $KESTROVA_CLANG_BUILD_DIR), instrumented for libFuzzer under ASan and
#    UBSan: every target again, the unit tests, then each fuzz target for $KESTROVA_FUZZ_SECONDS
#    seconds (default 10).
# $KESTROVA_JOBS limits the parallel jobs (default: all cores). A compiler launcher such as ccache is
# used when CMAKE_CXX_COMPILER_LAUNCHER names one; nothing here needs it.
# The tests keep to the build trees and the temporary folder: afterwards the game's data folder, the
# wallpapers it exports into the pictures folder and the source tree (as git sees it) must be as they
# were before, else this fails, naming what changed (user-folders.sh). Other programs may write there
# meanwhile.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
build=${KESTROVA_BUILD_DIR:-$root/build}
clang_build=${KESTROVA_CLANG_BUILD_DIR:-$root/build-clang}
jobs=${KESTROVA_JOBS:-$(nproc)}
export KESTROVA_JOBS=$jobs

"$root/scripts/install-deps.sh"

source "$root/scripts/user-folders.sh"
build_trees=("$root/build*" "$(realpath -m "$build")" "$(realpath -m "$clang_build")")
untouched=$(user_folders_listing "$root" "${build_trees[@]}")
check_user_folders() {
    local status=$?
    user_folders_compare "$untouched" "$(user_folders_listing "$root" "${build_trees[@]}")" || status=1
    exit "$status"
}
trap check_user_folders EXIT

# The compiler is chosen when a build folder is first configured; CC and CXX are read only then.
CC=gcc CXX=g++ KESTROVA_BUILD_DIR=$build "$root/scripts/build.sh" -DKESTROVA_WERROR=ON
(cd "$build" && ctest --output-on-failure -j "$jobs")

CC=clang CXX=clang++ KESTROVA_BUILD_DIR=$clang_build "$root/scripts/build.sh" -DKESTROVA_WERROR=ON \
    -DKESTROVA_FUZZ=ON
# Any UBSan report fails the test that caused it; the suppressions name third-party faults only.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/ubsan-suppressions.txt}
# LeakSanitizer runs with the unit tests too: an object a test leaves unfreed fails that test.
(cd "$clang_build" && ctest --output-on-failure -j "$jobs" -L unit)
(cd "$clang_build" && ctest --output-on-failure -j "$jobs" -L fuzz -LE unit)
