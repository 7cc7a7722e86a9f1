#!/usr/bin/env bash
# del *.* /y against rm on the same number of files, in one run: several paired runs (the order
# of the pair alternates, the disk is synced before each side), the ratio tarnbeck / rm of
# each; printed are the times, the median and smallest ratio, then one line for the table:
#   RATIO name median min goal
# The program runs headless on a script; its start-up is part of its time.
#   bench/del_bench.sh [BINARY]     (default build/tarnbeck; FILES=10000 RUNS=9)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/tarnbeck}
files=${FILES:-10000}
runs=${RUNS:-9}
[ -x "$bin" ] || { echo "del_bench: no program at $bin (build it first)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tb_del_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'type del *.* /y\\n\n' >"$work/script.txt"

fill() {
  rm -rf "$1"
  mkdir -p "$1"
  for ((k = 0; k < files; k++)); do printf 'x\n' >"$1/f$k.txt"; done
  sync
}

# seconds COMMAND...: the wall time of the command, its output dropped.
seconds() {
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }'
}

tb_del() { "$bin" --display=headless --script="$work/script.txt" --drive "C:=$work/tb"; }
rm_del() { (cd "$work/rm" && rm -f -- *); }

ratios=()
for ((r = 0; r < runs; r++)); do
  if ((r % 2 == 0)); then
    fill "$work/tb"; tb=$(seconds tb_del)
    fill "$work/rm"; rm_s=$(seconds rm_del)
  else
    fill "$work/rm"; rm_s=$(seconds rm_del)
    fill "$work/tb"; tb=$(seconds tb_del)
  fi
  left=$(find "$work/tb" -type f | wc -l)
  [ "$left" -eq 0 ] || { echo "del_bench: $left files left" >&2; exit 1; }
  ratios+=("$(awk -v t="$tb" -v c="$rm_s" 'BEGIN { printf "%.3f", t / c }')")
  printf '  run %d: tarnbeck %s s   rm %s s   ratio %s\n' "$((r + 1))" "$tb" "$rm_s" "${ratios[-1]}"
done
summary=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END {
  m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f %.2f", m, v[1] }')
printf 'del *.* /y of %d files against rm: median ratio %s, smallest %s (%d pairs)\n' "$files" \
  "${summary% *}" "${summary#* }" "$runs"
echo "RATIO del-${files} $summary <=1.0"
