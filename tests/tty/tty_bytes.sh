#!/usr/bin/env bash
# Bytes the whole program writes to the terminal (tmux 80x25), logged by script(1) between the
# program and tmux: one typed character, and `type` of a 10,000-line file (painting suspended,
# with the repaint every 25 lines of the type command).
#
# Usage: tests/tty/tty_bytes.sh [PATH-TO-tarnbeck]     (default: build/tarnbeck)
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-${TB_BINARY:-$root/build/tarnbeck}}
sock=tb-bytes-$$
fixture=$(mktemp -d /tmp/tb-bytes.XXXXXX)
log=$fixture/terminal.log
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$fixture"' EXIT

fail() { echo "tty_bytes: $*" >&2; exit 1; }
t() { tmux -L "$sock" "$@"; }
size() { stat -c %s "$log" 2>/dev/null || echo 0; }
# Waits until the log has not grown for $1 seconds.
settle() {
  local quiet=$1 last now same=0
  last=$(size)
  while ((same < quiet * 10)); do
    sleep 0.1
    now=$(size)
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last=$now; fi
  done
}

[ -x "$bin" ] || fail "the program $bin is not built"
bin=$(realpath "$bin")  # the program is started from the fixture directory
command -v tmux >/dev/null || fail "tmux is not installed"
seq -f '%05g  The quick brown fox jumps over the lazy dog, line of output.' 1 10000 |
  sed 's/$/\r/' >"$fixture/BIG.TXT"

LANG=C.UTF-8 t -f /dev/null new-session -d -s b -x 80 -y 25 \
  "cd '$fixture' && TERM=tmux-256color LANG=C.UTF-8 script -q -f -O '$log' -c \"'$bin' --no-config --history=off --drive C:='$fixture'\""
t set-option -t b status off >/dev/null
for ((i = 0; i < 100; i++)); do
  t capture-pane -p -t b | grep -q Tarnbeck && break
  sleep 0.1
done
t capture-pane -p -t b | grep -q Tarnbeck || fail "the main window did not appear"
settle 1

s0=$(size)
t send-keys -t b -l x
settle 1
s1=$(size)
t send-keys -t b BSpace
settle 1

t send-keys -t b -l 'type BIG.TXT'
settle 1
s2=$(size)
start=$(date +%s.%N)
t send-keys -t b Enter
settle 2
end=$(date +%s.%N)
s3=$(size)

echo "one typed character:          $((s1 - s0)) bytes"
echo "type of 10,000 lines:         $((s3 - s2)) bytes, $(echo "$end - $start - 2" | bc) s"
[ -n "${TB_BYTES_SHOW:-}" ] && t capture-pane -p -t b
t send-keys -t b -l exit
t send-keys -t b Enter
