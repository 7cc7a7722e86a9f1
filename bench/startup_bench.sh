#!/usr/bin/env bash
# Start-up to the first prompt on a terminal: the program on the terminal display against an
# interactive bash without start-up files, each started on a pty of 80x25 by startup_time.py,
# which takes the time from the fork to the read of the bytes that complete the prompt. Rounds
# alternate the two; prints each round's medians and, as the figure, the ratio of the medians.
# Usage: bench/startup_bench.sh [PATH-TO-tarnbeck] [RUNS] [ROUNDS]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build/tarnbeck}
runs=${2:-20}
rounds=${3:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/tb_startup.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "startup_bench: $*" >&2; exit 1; }
[ -x "$bin" ] || fail "the program $bin is not built"
bin=$(realpath "$bin")
mkdir "$work/drive" "$work/home"
# Neither reads the developer's own files.
export HOME=$work/home XDG_CONFIG_HOME=$work/home XDG_STATE_HOME=$work/home

median() { sed -n 's/^median \([0-9.]*\) .*/\1/p' <<<"$1"; }
ratios=()
for ((r = 1; r <= rounds; r++)); do
  o=$(python3 "$here/startup_time.py" --runs "$runs" --ready 'C:\' -- \
    "$bin" --no-config --history=off --drive "C:=$work/drive") || fail "round $r: the program failed"
  b=$(python3 "$here/startup_time.py" --runs "$runs" --ready 'READY$' -- \
    env PS1='READY$ ' bash --norc --noprofile -i) || fail "round $r: bash failed"
  om=$(median "$o") bm=$(median "$b")
  [ -n "$om" ] && [ -n "$bm" ] || fail "round $r gave no median"
  ratio=$(awk -v a="$om" -v b="$bm" 'BEGIN { printf "%.2f", a / b }')
  ratios+=("$ratio")
  echo "round $r: tarnbeck $om ms, bash -i $bm ms, ratio $ratio ($runs runs each)"
done
sorted=$(printf '%s\n' "${ratios[@]}" | sort -n)
med=$(sed -n "$(((rounds + 1) / 2))p" <<<"$sorted")
min=$(head -1 <<<"$sorted")
echo "start-up to the first prompt against bash -i: median ratio $med, smallest $min ($rounds rounds)"
echo "RATIO startup_vs_bash $med $min <=1.0"
