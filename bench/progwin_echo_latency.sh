#!/usr/bin/env bash
# The time from a key typed to its echo on the outer terminal: `cat` in a program window of the
# terminal display against `cat` in a tmux pane of the same outer size, each played by
# echo_latency.py, which is the outer terminal (a pty of 80x25): it writes the key and takes the
# time when the bytes holding its echo are read. Many samples each, every one after quiet;
# prints both medians side by side and, as its figure, how many milliseconds ours is behind.
# Then, by flood_break.py, how long Ctrl+C takes to end `cat /dev/urandom` flooding a program
# window: the keyboard is served between reads of a pty that never runs dry.
# Usage: bench/progwin_echo_latency.sh [PATH-TO-tarnbeck] [SAMPLES] [ROUNDS]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build/tarnbeck}
samples=${2:-200}
rounds=${3:-3}
sock=tb-echo-lat-$$
work=$(mktemp -d "${TMPDIR:-/tmp}/tb_echo_lat.XXXXXX")
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "progwin_echo_latency: $*" >&2; exit 1; }
[ -x "$bin" ] || fail "the program $bin is not built"
command -v tmux >/dev/null || fail "tmux is not installed"
bin=$(realpath "$bin")
mkdir "$work/drive"

ours_ms=()
theirs_ms=()
diffs=()
for ((r = 1; r <= rounds; r++)); do
  o=$(python3 "$here/echo_latency.py" --samples "$samples" --ready 'C:\>' --start 'cat\r' -- \
    "$bin" --drive "C:=$work/drive") || fail "the program window round $r failed"
  # The pane runs cat itself; no status line, so only the pane is drawn.
  th=$(python3 "$here/echo_latency.py" --samples "$samples" -- \
    tmux -L "$sock" -f /dev/null new-session -x 80 -y 25 cat \; set-option status off) ||
    fail "the tmux round $r failed"
  tmux -L "$sock" kill-server 2>/dev/null || true
  om=$(sed -n 's/^median \([0-9.]*\) .*/\1/p' <<<"$o")
  tm=$(sed -n 's/^median \([0-9.]*\) .*/\1/p' <<<"$th")
  [ -n "$om" ] && [ -n "$tm" ] || fail "round $r gave no median"
  echo "round $r: program window median $om ms (min $(sed -n 's/.* min //p' <<<"$o")), tmux pane median $tm ms (min $(sed -n 's/.* min //p' <<<"$th")), $samples samples each"
  ours_ms+=("$om")
  theirs_ms+=("$tm")
  diffs+=("$(awk -v a="$om" -v b="$tm" 'BEGIN { printf "%.3f", a - b }')")
done
# shellcheck source=bench/stats.sh
. "$here/stats.sh"
read -r om _ <<<"$(median_min "${ours_ms[@]}")"
read -r tm _ <<<"$(median_min "${theirs_ms[@]}")"
echo "key to echo, median of the rounds' medians: program window $om ms, tmux pane $tm ms (goal: within 1 ms)"
fb=$(python3 "$here/flood_break.py" --rounds 5 -- "$bin" --drive "C:=$work/drive") ||
  fail "the flood round failed"
breaks=($(sed -n '/^[0-9]/p' <<<"$fb"))
echo "Ctrl+C to the end of cat /dev/urandom in a program window: ${breaks[*]} ms"
ratio_line progwin_echo_ms_behind_tmux "<=1" "${diffs[@]}"
ratio_line progwin_break_in_flood_ms "<=5" "${breaks[@]}"
