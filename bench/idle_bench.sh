#!/usr/bin/env bash
# System calls the program makes while it waits with PROGRAMS program windows open, each
# running a program that sleeps: the real program in a tmux pane of 80x25, traced by strace
# for a few seconds after the desktop has settled. Each wake-up is one wait (poll with a
# timeout) ending; the figure is every system call of the window divided by the waits in it
# (1 means each wake-up costs only its wait).
#   bench/idle_bench.sh [PATH-TO-tarnbeck]
#   (default build/tarnbeck; IDLE_SECONDS=3, RUNS=3, PROGRAMS=5; PROGRAMS=0 waits at the prompt)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/tarnbeck}
secs=${IDLE_SECONDS:-3}
runs=${RUNS:-3}
programs=${PROGRAMS:-5}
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
# The programs are typed at the first prompt, one line each; the last one's window is on top.
{
  echo '[startup]'
  for ((i = 0; i < programs; i++)); do echo "sleep $((1000 + i))"; done
} >"$work/tb.conf"
settled='C:\>'
[ "$programs" -gt 0 ] && settled="sleep $((1000 + programs - 1))"
per_wake=()
for ((k = 1; k <= runs; k++)); do
  t kill-server 2>/dev/null
  rm -f "$work/trace"
  LANG=C.UTF-8 t -f /dev/null new-session -d -s b -x 80 -y 25 \
    "cd '$work' && TERM=tmux-256color strace -qq -ttt -o '$work/trace' '$bin' --config='$work/tb.conf' --drive C:='$work'"
  for ((i = 0; i < 100; i++)); do t capture-pane -p -t b | grep -qF "$settled" && break; sleep 0.1; done
  t capture-pane -p -t b | grep -qF "$settled" || fail "the desktop did not show $settled"
  sleep 1
  from=$(date +%s.%N)
  sleep "$secs"
  to=$(date +%s.%N)
  # A hang-up ends the desktop and its programs.
  t kill-server 2>/dev/null
  sleep 0.5
  read -r calls waits < <(awk -v a="$from" -v b="$to" '$1 + 0 >= a && $1 + 0 < b {
      n++; if ($2 ~ /^poll\(/ && $0 !~ /, 0\) *=/) w++ }
      END { print n + 0, w + 0 }' "$work/trace")
  [ "$waits" -gt 0 ] || fail "no waits traced in $secs s"
  per_wake+=("$(ratio_of "$calls" "$waits")")
  printf 'run %d: %d programs, %d system calls, %d waits in %s s: %s per wake-up\n' "$k" \
    "$programs" "$calls" "$waits" "$secs" "${per_wake[-1]}"
done
ratio_line idle_syscalls "<=1" "${per_wake[@]}"
