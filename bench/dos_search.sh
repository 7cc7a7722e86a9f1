#!/usr/bin/env bash
# Times a DOS directory search (findfirst/findnext with a stat of each match) over a
# directory of 100,000 files against `ls -l` of the same directory, in the same run, and
# prints the ratio (ours / ls; below 1 means faster than ls -l).
# Usage: bench/dos_search.sh [BUILD_DIR]   (default build/, with the target bench_dos_search built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
files=${TB_BENCH_FILES:-100000}
runs=${TB_BENCH_RUNS:-3}
bin=$build/bench/bench_dos_search
[ -x "$bin" ] || { echo "dos_search: no program at $bin (build the target bench_dos_search)" >&2; exit 2; }
# shellcheck source=bench/stats.sh
. "$root/bench/stats.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir=$work/dir
mkdir "$dir"
# Half plain 8.3 names, half long names that get aliases; a few bytes each.
(cd "$dir" && python3 - "$files" <<'PY'
import sys
n = int(sys.argv[1])
for i in range(n):
    name = "f%06d.dat" % i if i % 2 == 0 else "long file name %06d.text" % i
    with open(name, "w") as f:
        f.write("x" * (i % 100))
PY
)
now() { date +%s%N; }
best_ls=0 best_dos=0
ratios=()
for _ in $(seq "$runs"); do
  t0=$(now); ls -l "$dir" >/dev/null; t1=$(now)
  "$bin" "$dir" >"$work/out"; t2=$(now)
  ls_ns=$((t1 - t0)) dos_ns=$((t2 - t1))
  ratios+=("$(ratio_of "$dos_ns" "$ls_ns")")
  if [ "$best_ls" = 0 ] || [ "$ls_ns" -lt "$best_ls" ]; then best_ls=$ls_ns; fi
  if [ "$best_dos" = 0 ] || [ "$dos_ns" -lt "$best_dos" ]; then best_dos=$dos_ns; fi
done
echo "bench dos_search: $(cat "$work/out")"
awk -v d="$best_dos" -v l="$best_ls" -v n="$files" 'BEGIN {
  printf "bench dos_search: %d files: findfirst/findnext %.3f s, ls -l %.3f s, ratio %.2f\n", n, d / 1e9, l / 1e9, d / l }'
ratio_line dos_search_100k "<=0.7" "${ratios[@]}"
