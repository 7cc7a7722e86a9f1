#!/usr/bin/env bash
# Runs the real program on the tty display inside tmux (80x25) and checks what a person sees:
# the main window with its title, a command's output, a double-click delivered, `exit` ending
# the program with the shell prompt back and the terminal in its normal mode; then that the
# terminal is also restored when the program is ended by SIGTERM, SIGHUP, SIGINT and a crash
# signal from outside.
#
# Usage: tests/tty/tmux_e2e.sh [PATH-TO-tarnbeck]     (default: build/tarnbeck)
# Exit status 0 when every check passes, 1 with the reason on standard error otherwise.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-${TB_BINARY:-$root/build/tarnbeck}}
sock=tb-e2e-$$
prompt='E2E-PROMPT$ '
prompt_seen=${prompt% }  # capture-pane drops trailing blanks
fixture=

fail() {
  echo "tmux_e2e: FAIL: $*" >&2
  if tmux -L "$sock" has-session -t e2e 2>/dev/null; then
    echo "--- pane at the failure:" >&2
    tmux -L "$sock" capture-pane -p -t e2e >&2
    echo "---" >&2
  fi
  exit 1
}

cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null
  [ -n "$fixture" ] && rm -rf "$fixture"
}
trap cleanup EXIT

t() { tmux -L "$sock" "$@"; }
pane() { t capture-pane -p -t e2e; }
pane_var() { t display-message -p -t e2e "#{$1}"; }

# Waits up to $2 seconds (default 10) until the pane shows the fixed string $1.
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    pane | grep -qiF -- "$text" && return 0
    sleep 0.1
  done
  return 1
}

# The row (from 0) and column (from 0) of the first occurrence of $1 in the pane.
find_text() {
  pane | awk -v s="$1" '{ i = index(tolower($0), tolower(s)); if (i) { print NR - 1, i - 1; exit } }'
}

# Sends one SGR mouse report (button 0 = left) at cell column $1, row $2 (from 0).
mouse() {
  local kind=$1 x=$(($2 + 1)) y=$(($3 + 1))
  t send-keys -t e2e -l $'\e'"[<0;${x};${y}${kind}"
}

# The program started from the shell of the pane, or nothing when it has ended.
program_pid() {
  ps -o pid= --ppid "$(pane_var pane_pid)" 2>/dev/null | head -n 1 | tr -d ' '
}

# Checks that the program has ended and the terminal is back in its normal mode.
check_restored() {
  local how=$1 i
  for ((i = 0; i < 100; i++)); do
    [ -z "$(program_pid)" ] && break
    sleep 0.1
  done
  [ -z "$(program_pid)" ] && [ "$(pane_var pane_current_command)" = bash ] ||
    fail "$how: the program is still running 10 s later ($(pane_var pane_current_command))"
  [ "$(pane_var alternate_on)" = 0 ] || fail "$how: the terminal is still on the alternate screen"
  for f in mouse_any_flag mouse_button_flag mouse_standard_flag mouse_sgr_flag; do
    [ "$(pane_var "$f")" = 0 ] || fail "$how: mouse reporting is still on ($f)"
  done
  [ "$(pane_var cursor_flag)" = 1 ] || fail "$how: the cursor is still hidden"
  [ "$(pane_var keypad_cursor_flag)" = 0 ] || fail "$how: the cursor keys are still in application mode"
  # Read the modes from a command of the shell: while the shell edits its line it has modes
  # of its own, and it gives each command the modes the last program left.
  rm -f "$fixture/stty.txt"
  t send-keys -t e2e "stty -a >'$fixture/stty.txt'; echo back-\$((40+2))" Enter
  wait_for 'back-42' 5 || fail "$how: the shell does not answer after the program ended"
  [ -s "$fixture/stty.txt" ] || fail "$how: cannot read the pane's terminal modes"
  for m in icanon echo isig icrnl opost onlcr; do
    grep -qE "(^| )$m( |;|$)" "$fixture/stty.txt" || fail "$how: terminal mode '$m' is off after the end"
  done
  pane | grep -v '^$' | tail -n 1 | grep -qF "$prompt_seen" ||
    fail "$how: the last line of the pane is not the shell prompt"
}

start_program() {
  t send-keys -t e2e "clear; cd '$fixture' && '$bin' --drive C:='$fixture'" Enter
  wait_for Tarnbeck 10 || fail "$1: the main window title 'Tarnbeck' did not appear within 10 s"
  sleep 0.3
}

command -v tmux >/dev/null || fail "tmux is not installed"
[ -x "$bin" ] || fail "the program $bin is not built"
bin=$(realpath "$bin")  # the program is started from the fixture directory

fixture=$(mktemp -d /tmp/tb-e2e.XXXXXX)
printf 'hello\r\n' >"$fixture/HELLO.TXT"
printf 'notes\r\n' >"$fixture/NOTES.TXT"
mkdir "$fixture/SUBDIR"

LANG=C.UTF-8 t -f /dev/null new-session -d -s e2e -x 80 -y 25 \
  "env PS1='$prompt' TERM=tmux-256color LANG=C.UTF-8 bash --norc --noprofile -i" ||
  fail "tmux cannot start a session"
t set-option -t e2e status off >/dev/null
wait_for "$prompt_seen" 5 || fail "the shell prompt did not appear in the tmux pane"

# 1. The main window appears and a command's output shows.
start_program "normal run"
[ "$(pane_var alternate_on)" = 1 ] || fail "the program does not use the alternate screen"
[ "$(pane_var mouse_sgr_flag)" = 1 ] || fail "the program did not turn on SGR mouse reports"
t send-keys -t e2e -l dir
t send-keys -t e2e Enter
wait_for HELLO 5 || fail "typing 'dir' Enter did not show HELLO.TXT of the drive's directory (names in any case)"
wait_for NOTES 2 || fail "'dir' shows HELLO but not NOTES.TXT"

# 2. A double-click on the line of NOTES is delivered: something on screen changes.
read -r row col < <(find_text NOTES) || true
[ -n "${row:-}" ] || fail "cannot find the line of NOTES on screen"
before=$(pane)
for _ in 1 2; do
  mouse M "$col" "$row"
  mouse m "$col" "$row"
done
changed=
for ((i = 0; i < 30; i++)); do
  [ "$(pane)" != "$before" ] && changed=1 && break
  sleep 0.1
done
[ -n "$changed" ] || fail "a double-click on the line of NOTES (row $row) changed nothing on screen"
if [ -n "${E2E_DBLCLICK_EXPECT:-}" ]; then
  wait_for "$E2E_DBLCLICK_EXPECT" 3 || fail "after the double-click the screen lacks '$E2E_DBLCLICK_EXPECT'"
fi
# Whatever the double-click put into the input line is discarded with Esc.
t send-keys -t e2e Escape
sleep 0.3

# 3. `exit` ends the program and the shell is back in a terminal in its normal mode.
t send-keys -t e2e -l exit
t send-keys -t e2e Enter
check_restored "exit"

# 4. Ends from outside restore the terminal too.
for sig in TERM HUP INT SEGV; do
  start_program "SIG$sig"
  pid=$(program_pid)
  [ -n "$pid" ] || fail "SIG$sig: cannot find the program's process"
  kill -s "$sig" "$pid"
  check_restored "SIG$sig"
done

echo "tmux_e2e: PASS"
