#!/usr/bin/env bash
# System calls the program makes while it waits at the prompt with no program of its own
# running: the real program in a tmux pane of 80x25, traced by strace for a few seconds after
# the prompt has settled. Each wake-up is one wait (poll with a timeout) ending; the figure is
# every system call of the window divided by the waits in it (1 means each wake-up costs only
# its wait).
#   bench/idle_bench.sh [PATH-TO-tarnbeck]   (default build/tarnbeck; IDLE_SECONDS=3, RUNS=3)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/tarnbeck}
secs=${IDLE_SECONDS:-3}
runs=${RUNS:-3}
sock=tb-idle-$$
work=$(mktemp -d "${TMPDIR:-/tmp}/tb-idle.XXXXXX")
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "idle_bench: $*" >&2; exit 1; }
[ -x "$bin" ] || fail "the program $bin is not built"
command -v tmux >/dev/null || fail "tmux is not installed"
command -v strace >/dev/null || fail "strace is not installed"
bin=$(realpath "$bin")
# shellcheck source=bench/stats.sh
. "$root/bench/stats.sh"

t() { tmux -L "$sock" "$@"; }
per_wake=()
for ((k = 1; k <= runs; k++)); do
  t kill-server 2>/dev/null
  rm -f "$work/trace"
  LANG=C.UTF-8 t -f /dev/null new-session -d -s b -x 80 -y 25 \
    "cd '$work' && TERM=tmux-256color strace -qq -ttt -o '$work/trace' '$bin' --drive C:='$work'"
  for ((i = 0; i < 100; i++)); do t capture-pane -p -t b | grep -qF 'C:\>' && break; sleep 0.1; done
  t capture-pane -p -t b | grep -qF 'C:\>' || fail "the prompt did not appear"
  sleep 1
  from=$(date +%s.%N)
  sleep "$secs"
  to=$(date +%s.%N)
  t send-keys -t b -l exit
  t send-keys -t b Enter
  for ((i = 0; i < 50; i++)); do t has-session -t b 2>/dev/null || break; sleep 0.1; done
  read -r calls waits < <(awk -v a="$from" -v b="$to" '$1 + 0 >= a && $1 + 0 < b {
      n++; if ($2 ~ /^poll\(/ && $0 !~ /, 0\) *=/) w++ }
      END { print n + 0, w + 0 }' "$work/trace")
  [ "$waits" -gt 0 ] || fail "no waits traced in $secs s"
  per_wake+=("$(ratio_of "$calls" "$waits")")
  printf 'run %d: %d system calls, %d waits in %s s: %s per wake-up\n' "$k" "$calls" "$waits" \
    "$secs" "${per_wake[-1]}"
done
ratio_line idle_syscalls "<=1" "${per_wake[@]}"
