#!/usr/bin/env bash
# Types into the pixel desktop's window through real X events (xdotool on Xvfb): a command and
# its output, Backspace taking back a typed letter (the windows printed at SIGTERM, --dump), then
# Alt+F4 and a double-click on the system-menu box each ending the program with status 0.
#
# Usage: tests/sdl/xdotool_e2e.sh PATH-TO-tarnbeck
# Exit status 0 when every check passes, 77 when Xvfb or xdotool is missing, 1 with the reason
# on standard error otherwise.
set -uo pipefail

bin=$1
work=$(mktemp -d /tmp/tb_xdo_XXXXXX)
xvfb_pid=
tb_pid=

cleanup() {
  [ -n "$tb_pid" ] && kill "$tb_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "xdotool_e2e: FAIL: $*" >&2
  [ -f "$work/err" ] && sed 's/^/  stderr: /' "$work/err" >&2
  [ -f "$work/out" ] && sed 's/^/  dump: /' "$work/out" >&2
  exit 1
}

# Without the tools the test is skipped (status 77), saying why.
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "xdotool_e2e: SKIP: $tool is not installed (scripts/setup.sh installs it)" >&2
    exit 77
  fi
done

# Xvfb picks a free display itself and writes its number on the descriptor given.
exec 3> >(cat > "$work/display")
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY

mkdir "$work/c"
# The program's configuration and history are read and written here, never the developer's.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_STATE_HOME=$work/home/state

# Starts the program with its window; sets tb_pid and wid.
start_program() {
  (cd "$work/c" && exec "$bin" --display=sdl --scale=1 --dump --drive "C:=$work/c" > "$work/out" 2> "$work/err") &
  tb_pid=$!
  wid=$(timeout 10 xdotool search --sync --name '^Tarnbeck$' | head -n1)
  [ -n "$wid" ] || fail "no window named Tarnbeck appeared"
  # Without a window manager the keyboard goes to the window under the pointer.
  xdotool mousemove --window "$wid" 320 300
  sleep 0.3
}

# Waits for the program to end; its exit status in $status.
wait_end() {
  for _ in $(seq 100); do kill -0 "$tb_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$tb_pid" 2>/dev/null && fail "$1 did not end the program"
  wait "$tb_pid"
  status=$?
  tb_pid=
}

start_program
xdotool type --delay 20 'ver'
xdotool key Return
xdotool type --delay 20 'dirx'
xdotool key BackSpace
xdotool key Return
sleep 0.5
kill -TERM "$tb_pid"
wait_end SIGTERM
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
grep -qx '=== Tarnbeck' "$work/out" || fail "the dump has no main window"
grep -qx 'C:\\>ver' "$work/out" || fail "the typed command is not in the window"
grep -q 'Tarnbeck Version 2.0' "$work/out" || fail "ver's output is not in the window"
grep -qx 'C:\\>dir' "$work/out" || fail "Backspace did not take back the typed x"
grep -qxF 'Dir of *.*' "$work/out" || fail "dir did not run"

# Alt+F4 closes the main window, which ends the program.
start_program
xdotool key alt+F4
wait_end Alt+F4
[ "$status" -eq 0 ] || fail "exit status $status after Alt+F4"

# A double-click on the system-menu box (the main window stands at (80,60), its box 20 pixels
# square inside the frame of 4) closes it too: presses and releases reach the window manager,
# which finds the double-click.
start_program
xdotool mousemove --window "$wid" 93 73 click --repeat 2 --delay 100 1
wait_end "a double-click on the system-menu box"
[ "$status" -eq 0 ] || fail "exit status $status after the double-click"
echo "xdotool_e2e: all checks passed"
