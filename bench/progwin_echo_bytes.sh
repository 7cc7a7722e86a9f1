#!/usr/bin/env bash
# Bytes written to the terminal (tmux 80x25) when one character typed into `cat` in a program
# window is echoed back (the goal is 32 bytes at most; the echo itself is one). What reached the
# terminal is logged by script(1) between the program and tmux. Several runs; prints each, the
# median and the smallest.
# Usage: bench/progwin_echo_bytes.sh [PATH-TO-tarnbeck] [RUNS]
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/tarnbeck}
runs=${2:-3}
sock=tb-echo-$$
work=$(mktemp -d /tmp/tb-echo.XXXXXX)
log=$work/terminal.log
trap 'stop 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP

fail() { echo "progwin_echo_bytes: $*" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/tmux_log.sh
. "$here/tmux_log.sh"

[ -x "$bin" ] || fail "the program $bin is not built"
command -v tmux >/dev/null || fail "tmux is not installed"
command -v script >/dev/null || fail "script(1) is not installed"
bin=$(realpath "$bin")

ours=()
for ((i = 1; i <= runs; i++)); do
  start "'$bin' --drive C:='$work'"
  settle 'C:\>'
  t send-keys -t b -l cat
  t send-keys -t b Enter
  settle 'cat'
  quiet
  s0=$(size)
  t send-keys -t b -l Q
  settle 'Q'
  ours+=($(( $(size) - s0 )))

done
python3 - "${ours[*]}" <<'PY'
import statistics, sys
ours = list(map(int, sys.argv[1].split()))
for i, o in enumerate(ours, 1):
    print(f"run {i}: program window {o} bytes")
print(f"one character echoed by cat: median {statistics.median(ours)} bytes (smallest {min(ours)}), "
      f"ratio to the goal of 32: {statistics.median(ours) / 32:.2f}")
print(f"RATIO progwin_echo_bytes {statistics.median(ours)} {min(ours)} <=32")
PY
