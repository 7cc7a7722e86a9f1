#!/usr/bin/env bash
# Persistent desktops, measured:
#  1. attaching: from the client's start to the whole screen shown on its terminal, with ten
#     windows open (the main one and nine program windows of sleeping programs);
#  2. key to echo through an attached desktop against the same without --desktop, at the
#     prompt and in a program window running cat (echo_latency.py plays the terminal);
#  3. the server's idle cost over IDLE_SECONDS, detached against attached (to a tmux pane):
#     its system calls (strace) and CPU time, with five program windows of sleeping programs.
# Usage: bench/desktop_bench.sh [PATH-TO-tarnbeck]    (ROUNDS=20 SAMPLES=200 IDLE_SECONDS=10)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-$here/../build/tarnbeck}")
rounds=${ROUNDS:-20}
samples=${SAMPLES:-200}
secs=${IDLE_SECONDS:-10}
work=$(mktemp -d "${TMPDIR:-/tmp}/tb-desktop-bench.XXXXXX")
sock=tb-desktop-bench-$$
export XDG_RUNTIME_DIR=$work/run HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_STATE_HOME=$work/home/state
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME" "$work/drive"
end_all() {
  for pid in $("$bin" --list 2>/dev/null | awk '{print $2}'); do kill "$pid" 2>/dev/null; done
}
trap 'tmux -L "$sock" kill-server 2>/dev/null; end_all; sleep 0.3; rm -rf "$work"' EXIT
fail() { echo "desktop_bench: $*" >&2; exit 1; }
[ -x "$bin" ] || fail "the program $bin is not built"
# shellcheck source=bench/stats.sh
. "$here/stats.sh"

# sleeping programs typed at the first prompt; the last one's window is on top
startup() {
  { echo '[startup]'; for ((i = 0; i < $1; i++)); do echo "sleep $((1000 + i))"; done; } >"$work/startup-$1.conf"
  echo "$work/startup-$1.conf"
}
wait_listed() {
  local i
  for ((i = 0; i < 100; i++)); do "$bin" --list | grep -qE "^$1 [0-9]+ $2 " && return 0; sleep 0.1; done
  return 1
}
server_pid() { "$bin" --list | awk -v n="$1" '$1 == n {print $2}'; }

# 1. Attach with ten windows.
"$bin" --desktop=ten --detached --screen=80x25 --config="$(startup 9)" --drive "C:=$work/drive" </dev/null ||
  fail "cannot start the desktop 'ten'"
wait_listed ten 10 || fail "the desktop 'ten' did not reach ten windows"
sleep 0.5
at=$(python3 "$here/attach_time.py" --rounds "$rounds" --text 'sleep 1008' -- "$bin" --desktop=ten) ||
  fail "the attach rounds failed"
attach_ms=($(sed -n '/^[0-9]/p' <<<"$at"))
echo "attach, ten windows, client start to whole screen: $(tail -n 1 <<<"$at") ms ($rounds rounds)"
kill "$(server_pid ten)"

# 2. Key to echo, through a desktop and without.
echo_round() {  # $1 name, $2 --start keys; prints "MEDIAN_DESKTOP MEDIAN_PLAIN"
  "$bin" --desktop="$1" --detached --screen=80x25 --no-config --drive "C:=$work/drive" </dev/null || return 1
  local d p
  d=$(python3 "$here/echo_latency.py" --samples "$samples" --ready 'C:\>' ${2:+--start "$2"} -- \
    "$bin" --desktop="$1") || return 1
  kill "$(server_pid "$1")"
  p=$(python3 "$here/echo_latency.py" --samples "$samples" --ready 'C:\>' ${2:+--start "$2"} -- \
    "$bin" --no-config --drive "C:=$work/drive") || return 1
  echo "$(sed -n 's/^median \([0-9.]*\) .*/\1/p' <<<"$d") $(sed -n 's/^median \([0-9.]*\) .*/\1/p' <<<"$p")"
}
prompt_diff=() progwin_diff=()
for ((r = 1; r <= 3; r++)); do
  read -r d p <<<"$(echo_round "echo-prompt-$r" '')" || fail "echo round $r at the prompt failed"
  echo "round $r, prompt: through a desktop $d ms, without $p ms"
  prompt_diff+=("$(awk -v a="$d" -v b="$p" 'BEGIN { printf "%.3f", a - b }')")
  read -r d p <<<"$(echo_round "echo-cat-$r" 'cat\r')" || fail "echo round $r in a program window failed"
  echo "round $r, program window: through a desktop $d ms, without $p ms"
  progwin_diff+=("$(awk -v a="$d" -v b="$p" 'BEGIN { printf "%.3f", a - b }')")
done

# 3. Idle cost, detached against attached.
idle() {  # $1 pid; prints "SYSCALLS CPU_MS" over secs
  local before after
  before=$(awk '{print $14 + $15}' "/proc/$1/stat")
  local calls
  calls=$(timeout --signal=INT "$secs" strace -qq -f -c -p "$1" 2>&1 | awk '$NF == "total" {print $4}')
  after=$(awk '{print $14 + $15}' "/proc/$1/stat")
  echo "${calls:-0} $(( (after - before) * 1000 / $(getconf CLK_TCK) ))"
}
"$bin" --desktop=idle --detached --screen=80x25 --config="$(startup 5)" --drive "C:=$work/drive" </dev/null ||
  fail "cannot start the desktop 'idle'"
wait_listed idle 6 || fail "the desktop 'idle' did not reach six windows"
sleep 1
pid=$(server_pid idle)
read -r dcalls dcpu <<<"$(idle "$pid")"
LANG=C.UTF-8 tmux -L "$sock" -f /dev/null new-session -d -s i -x 80 -y 25 \
  "TERM=tmux-256color '$bin' --desktop=idle"
wait_listed idle '6 attached' || fail "the tmux pane did not attach"
sleep 1
read -r acalls acpu <<<"$(idle "$pid")"
echo "idle $secs s, five sleeping programs: detached $dcalls system calls, $dcpu ms CPU; attached $acalls system calls, $acpu ms CPU"
echo "key to echo, through a desktop less without, median of 3 rounds: prompt $(median_min "${prompt_diff[@]}" | cut -d' ' -f1) ms, program window $(median_min "${progwin_diff[@]}" | cut -d' ' -f1) ms"
ratio_line desktop_attach_ms "<=50" "${attach_ms[@]}"
