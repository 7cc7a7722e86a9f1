#!/usr/bin/env bash
# copy against cp on the same data, in one run: one 1 GB file, then 10,000 small files.
# Prints the seconds of each and the ratio (tarnbeck / cp). The program runs headless on a
# script; its start-up is part of its time.
#   bench/copy_bench.sh [BINARY]     (default build/tarnbeck; BIG_MB=1024 FILES=10000)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/tarnbeck}
big_mb=${BIG_MB:-1024}
files=${FILES:-10000}
[ -x "$bin" ] || { echo "copy_bench: no program at $bin (build it first)" >&2; exit 2; }

work=$(mktemp -d /tmp/tb_copy_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/many" "$work/dst_tb" "$work/dst_cp" "$work/many_tb" "$work/many_cp"

now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v t="$1" -v c="$2" 'BEGIN { if (c > 0) printf "%.2f", t / c; else print "n/a" }'; }

# A script whose lines type each command and Enter; backslashes are escaped for the script.
run_tb() {  # run_tb SCRIPT_TEXT DRIVE_ARGS...
  local script=$work/script.txt
  printf '%s' "$1" >"$script"
  shift
  "$bin" --display=headless --script="$script" "$@" >/dev/null
}

echo "copy_bench: making ${big_mb} MB and ${files} small files in $work"
head -c $((big_mb * 1024 * 1024)) /dev/urandom >"$work/src/big.bin"
for ((k = 0; k < files; k++)); do
  printf 'small file %05d\n' "$k" >"$work/src/many/f$k.txt"
done
sync

# ---- one large file --------------------------------------------------------------------
t0=$(now)
run_tb 'type copy big.bin b:\\\n
' --drive "C:=$work/src" --drive "B:=$work/dst_tb"
t1=$(now)
cp "$work/src/big.bin" "$work/dst_cp/"
t2=$(now)
if ! cmp -s "$work/src/big.bin" "$work/dst_tb/big.bin"; then
  echo "copy_bench: the copy differs" >&2
  exit 1
fi
tb=$(secs "$t0" "$t1"); cp_s=$(secs "$t1" "$t2")
printf 'copy %d MB file: tarnbeck %s s   cp %s s   ratio %s\n' "$big_mb" "$tb" "$cp_s" \
  "$(ratio "$tb" "$cp_s")"
rm -f "$work/dst_tb/big.bin" "$work/dst_cp/big.bin"

# ---- many small files ------------------------------------------------------------------
for mode in "" " /Q"; do
  rm -rf "$work/many_tb" "$work/many_cp"
  mkdir -p "$work/many_tb" "$work/many_cp"
  sync
  t0=$(now)
  run_tb "type copy *.* b:\\\\${mode}\\n
" --drive "C:=$work/src/many" --drive "B:=$work/many_tb"
  t1=$(now)
  (cd "$work/src/many" && cp -- * "$work/many_cp/")
  t2=$(now)
  got=$(find "$work/many_tb" -type f | wc -l)
  [ "$got" -eq "$files" ] || { echo "copy_bench: copied $got of $files files" >&2; exit 1; }
  tb=$(secs "$t0" "$t1"); cp_s=$(secs "$t1" "$t2")
  printf 'copy *.*%-4s of %d files: tarnbeck %s s   cp %s s   ratio %s\n' "$mode" "$files" \
    "$tb" "$cp_s" "$(ratio "$tb" "$cp_s")"
done
