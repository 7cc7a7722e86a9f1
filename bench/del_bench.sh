#!/usr/bin/env bash
# del *.* /y against rm on the same number of files, in one run. Prints the seconds of each
# and the ratio (tarnbeck / rm), once without and once with /Q; the last line gives both. The program runs headless on a script; its start-up is part
# of its time.
#   bench/del_bench.sh [BINARY]     (default build/tarnbeck; FILES=10000)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/tarnbeck}
files=${FILES:-10000}
[ -x "$bin" ] || { echo "del_bench: no program at $bin (build it first)" >&2; exit 2; }

work=$(mktemp -d /tmp/tb_del_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
# shellcheck source=bench/stats.sh
. "$here/bench/stats.sh"
ratios=()
ratio() { awk -v t="$1" -v c="$2" 'BEGIN { if (c > 0) printf "%.2f", t / c; else print "n/a" }'; }

fill() {
  mkdir -p "$1"
  for ((k = 0; k < files; k++)); do printf 'x\n' >"$1/f$k.txt"; done
}

for mode in "" " /Q"; do
  fill "$work/tb"
  fill "$work/rm"
  sync
  printf 'type del *.* /y%s\\n\n' "$mode" >"$work/script.txt"
  t0=$(now)
  "$bin" --display=headless --script="$work/script.txt" --drive "C:=$work/tb" >/dev/null
  t1=$(now)
  (cd "$work/rm" && rm -f -- *)
  t2=$(now)
  left=$(find "$work/tb" -type f | wc -l)
  [ "$left" -eq 0 ] || { echo "del_bench: $left files left" >&2; exit 1; }
  tb=$(secs "$t0" "$t1"); rm_s=$(secs "$t1" "$t2")
  ratios+=("$(ratio_of "$tb" "$rm_s")")
  printf 'del *.* /y%-3s of %d files: tarnbeck %s s   rm %s s   ratio %s\n' "$mode" "$files" \
    "$tb" "$rm_s" "$(ratio "$tb" "$rm_s")"
done
ratio_line del_10k "<=1.1" "${ratios[@]}"
