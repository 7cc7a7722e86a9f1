#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each briefly. Longer runs by hand: build-fuzz/fuzzers/NAME -max_total_time=600
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${TB_FUZZ_SECONDS:-10}
ls "$root"/fuzz/fuzz_*.cpp >/dev/null 2>&1 || exit 0
dir=$root/build-fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DTB_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
fi
cmake --build "$dir" -j "$(nproc)" >&2
status=0 passed=0 failed=0
for f in "$dir"/fuzzers/fuzz_*; do
  name=$(basename "$f")
  work=$(mktemp -d)
  if (cd "$work" && "$f" -max_total_time="$seconds" -rss_limit_mb=2048 >"$work/log" 2>&1); then
    echo "fuzz: $name ok"; passed=$((passed + 1))
  else
    echo "fuzz: $name FAILED"; tail -40 "$work/log"; failed=$((failed + 1)); status=1
  fi
  rm -rf "$work"
done
echo "fuzz: $passed passed, $failed failed"
exit $status
