#!/usr/bin/env bash
# Runs every benchmark against the host's own tools and prints their figures and ratios.
#   bench/run_all.sh [BUILD_DIR]    (default build/; builds what is missing first)
# Large data is made in /tmp and removed afterwards; the whole run takes a few minutes.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cmake --build "$build" -j "$(nproc)" >/dev/null || exit 2
status=0
for step in "type_bench.sh $build" "dir_bench.sh $build" "dir_bench.sh $build 10000 long" "dos_search.sh $build" \
            "copy_bench.sh $build/tarnbeck" "del_bench.sh $build/tarnbeck" \
            "paint_bytes.sh $build/tarnbeck $build/bench/bench_paint_bytes" "sdl_type_bench.sh $build"; do
  echo "=== $step"
  # shellcheck disable=SC2086
  "$here"/$step || { echo "(failed)"; status=1; }
done
exit $status
