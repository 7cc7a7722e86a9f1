#!/usr/bin/env bash
# copy against cp on the same data, in one run: one large file (1 GB), then 10,000 small files
# with "copy *.*". Each figure is several paired runs (the order of the pair alternates, the
# disk is synced before each side), and the ratio tarnbeck / cp of each pair; printed are the
# times, the median and the smallest ratio, then one line per figure for the table:
#   RATIO name median min goal
# The program runs headless on a script; its start-up is part of its time.
#   bench/copy_bench.sh [BINARY]     (default build/tarnbeck; BIG_MB=1024 FILES=10000 RUNS=5,
#                                     SMALL_RUNS=9 for the small files, whose pairs are cheap)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/tarnbeck}
big_mb=${BIG_MB:-1024}
files=${FILES:-10000}
big_runs=${RUNS:-5}
small_runs=${SMALL_RUNS:-9}
[ -x "$bin" ] || { echo "copy_bench: no program at $bin (build it first)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tb_copy_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/many"
echo "copy_bench: ${big_mb} MB and ${files} small files in $work ($(df -T "$work" | awk 'NR == 2 { print $2 }'))"
head -c $((big_mb * 1024 * 1024)) /dev/urandom >"$work/src/big.bin"
for ((k = 0; k < files; k++)); do
  printf 'small file %05d\n' "$k" >"$work/src/many/f$k.txt"
done
sync

# seconds COMMAND...: the wall time of the command, after a sync, its output dropped.
seconds() {
  sync
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }'
}

# A script that types one line and Enter.
script_for() {
  printf 'type %s\\n\n' "$1" >"$work/script.txt"
  echo "$work/script.txt"
}

tb_copy_big() { "$bin" --display=headless --script="$1" --drive "C:=$work/src" --drive "B:=$work/dst_tb"; }
cp_copy_big() { cp "$work/src/big.bin" "$work/dst_cp/"; }
tb_copy_many() { "$bin" --display=headless --script="$1" --drive "C:=$work/src/many" --drive "B:=$work/dst_tb"; }
cp_copy_many() { (cd "$work/src/many" && cp -- * "$work/dst_cp/"); }

fresh() {
  rm -rf "$work/dst_tb" "$work/dst_cp"
  mkdir -p "$work/dst_tb" "$work/dst_cp"
}

# pairs NAME TB_FUNCTION CP_FUNCTION SCRIPT CHECK: prints one line per pair and the summary;
# leaves "median min" in $summary.
pairs() {
  local name=$1 tb_fn=$2 cp_fn=$3 script=$4 check=$5 runs=$6 ratios=() tb cp_s
  for ((r = 0; r < runs; r++)); do
    # Each side starts from empty destinations: neither pays for the other's pages.
    if ((r % 2 == 0)); then
      fresh; tb=$(seconds "$tb_fn" "$script"); "$check" || exit 1
      fresh; cp_s=$(seconds "$cp_fn")
    else
      fresh; cp_s=$(seconds "$cp_fn")
      fresh; tb=$(seconds "$tb_fn" "$script"); "$check" || exit 1
    fi
    ratios+=("$(awk -v t="$tb" -v c="$cp_s" 'BEGIN { printf "%.3f", t / c }')")
    printf '  %s run %d: tarnbeck %s s   cp %s s   ratio %s\n' "$name" "$((r + 1))" "$tb" "$cp_s" "${ratios[-1]}"
  done
  summary=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f %.2f", m, v[1] }')
  printf '%s: median ratio %s, smallest %s (%d pairs)\n' "$name" "${summary% *}" "${summary#* }" "$runs"
}

check_big() {
  cmp -s "$work/src/big.bin" "$work/dst_tb/big.bin" || { echo "copy_bench: the copy differs" >&2; return 1; }
}
check_many() {
  local got
  got=$(find "$work/dst_tb" -type f | wc -l)
  [ "$got" -eq "$files" ] || { echo "copy_bench: copied $got of $files files" >&2; return 1; }
}

pairs "copy of a ${big_mb} MB file" tb_copy_big cp_copy_big "$(script_for 'copy big.bin b:\\')" check_big "$big_runs"
big=$summary
pairs "copy *.* of ${files} files" tb_copy_many cp_copy_many "$(script_for 'copy *.* b:\\')" check_many "$small_runs"
many=$summary
pairs "copy *.* /Q of ${files} files" tb_copy_many cp_copy_many "$(script_for 'copy *.* b:\\ /Q')" check_many \
  "$small_runs"

echo "RATIO copy-${big_mb}MB $big <=1.0"
echo "RATIO copy-small $many <=1.10"
