#!/usr/bin/env bash
# Builds every target with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# and runs the whole suite there. Leak checking stays on; scripts/lsan.supp names the leaks of
# libraries the program uses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build-sanitize
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_SANITIZE=ON >&2
fi
cmake --build "$dir" -j "$(nproc)" >&2
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "sanitize: the suite under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" </dev/null
