#!/usr/bin/env bash
# Persistent desktops end to end, in tmux panes, with a private XDG_RUNTIME_DIR and HOME:
#  - a named desktop started in a pane, a program in it writing a counter;
#  - the pane killed: --list says detached, the program goes on writing;
#  - attached again from a pane of another size: the counter advanced, the desktop as wide as
#    the new pane (a maximized window spans it);
#  - taken over from a third pane: the second pane's client says so and exits 0;
#  - the program ended and `exit` typed: the client exits 0, the socket is gone;
#  - options for a running desktop and bad names refused (status 2), --detached desktops side by
#    side in --list, a stale socket (its server killed) cleared by the next start, and a user
#    other than the owner unable to reach the socket.
#
# Usage: tests/tty/persist_e2e.sh [PATH-TO-tarnbeck]     (default: build/tarnbeck)
set -uo pipefail
export LC_ALL=C.UTF-8

root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(realpath "${1:-${TB_BINARY:-$root/build/tarnbeck}}")
sock=tb-persist-$$
step=start
base=$(mktemp -d /tmp/tb-persist.XXXXXX)
export XDG_RUNTIME_DIR=$base/run HOME=$base/home XDG_CONFIG_HOME=$base/home/config XDG_STATE_HOME=$base/home/state
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
sockdir=$XDG_RUNTIME_DIR/tarnbeck

t() { tmux -L "$sock" "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  # Every server this test started lists itself; none outlives it.
  for pid in $("$bin" --list 2>/dev/null | awk '{print $2}'); do kill -9 "$pid" 2>/dev/null; done
  [ -f "$base/counter.pid" ] && kill -9 "$(cat "$base/counter.pid")" 2>/dev/null
  rm -rf "$base"
}
trap cleanup EXIT

fail() {
  echo "persist_e2e: FAIL [$step]: $*" >&2
  for p in $(t list-panes -a -F '#{session_name}' 2>/dev/null); do
    echo "--- pane $p:" >&2
    t capture-pane -p -t "$p" >&2
  done
  exit 1
}

pane() { t capture-pane -p -t "$1"; }
keys() { local p=$1; shift; t send-keys -t "$p" "$@"; }
typed() { t send-keys -t "$1" -l "$2"; }
wait_until() {
  local check=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 10; i++)); do
    eval "$check" && return 0
    sleep 0.1
  done
  return 1
}
wait_for() { wait_until "pane $1 | grep -qF -- \"$2\"" "${3:-10}"; }
count() { cat "$base/count" 2>/dev/null || echo 0; }
listed() { "$bin" --list; }

# A pane of its own with a plain shell, COLSxROWS.
new_pane() {
  LANG=C.UTF-8 t -f /dev/null new-session -d -s "$1" -x "$2" -y "$3" \
    "exec env PS1='P$ ' TERM=tmux-256color LANG=C.UTF-8 bash --norc --noprofile -i" || fail "tmux cannot start $1"
  t set-option -t "$1" status off >/dev/null
  wait_for "$1" 'P$' 5 || fail "no shell prompt in pane $1"
}
attach_in() { keys "$1" "clear; cd '$base' && '$bin' --desktop=$2; echo client-status=\$?" Enter; }

command -v tmux >/dev/null || fail "tmux is not installed"
# The count is renamed into place, so a reader never finds it cut to nothing mid-write.
printf '#!/bin/sh\necho $$ >"%s/counter.pid"\ni=0\nwhile :; do i=$((i+1)); echo $i >"%s/count.new"; mv "%s/count.new" "%s/count"; echo "tick $i"; sleep 0.2; done\n' \
  "$base" "$base" "$base" "$base" >"$base/counter.sh"
chmod +x "$base/counter.sh"

step="start in a pane"
new_pane a 80 25
attach_in a one
wait_for a 'Tarnbeck' 10 || fail "the desktop's main window did not show"
wait_for a '>' 5 || fail "no prompt in the main window"
[ "$(stat -c %a "$sockdir")" = 700 ] || fail "the socket directory is not of mode 0700"
[ -S "$sockdir/one" ] || fail "no socket $sockdir/one"
typed a counter.sh
keys a Enter
wait_for a 'tick 3' 10 || fail "the counter's window does not show its ticks"
listed | grep -qE '^one [0-9]+ 2 attached [0-9]{4}-[0-9]{2}-[0-9]{2}T' || fail "--list does not say 'one PID 2 attached TIME': $(listed)"

step="options for a running desktop"
out=$("$bin" --desktop=one --screen=100x30 </dev/null 2>&1); rc=$?
[ "$rc" = 2 ] && grep -q 'options shape a new desktop only' <<<"$out" || fail "status $rc, '$out'"
for bad in 'a/b' '..' 'sp ace' "$(printf 'n%.0s' {1..65})"; do
  out=$("$bin" --desktop="$bad" 2>&1); rc=$?
  [ "$rc" = 2 ] && grep -q 'bad desktop name' <<<"$out" || fail "name '$bad': status $rc, '$out'"
done

step="pane killed"
t kill-session -t a
wait_until 'listed | grep -q "^one .* detached "' 5 || fail "--list does not say detached after the pane went: $(listed)"
before=$(count)
sleep 1
[ "$(count)" -gt "$before" ] || fail "the program stopped writing once detached ($before, then $(count))"

step="attach from a wider pane"
new_pane b 100 30
attach_in b one
wait_for b 'counter.sh' 5 || fail "attaching again does not show the desktop"
shown=$(pane b | grep -oE 'tick [0-9]+' | tail -n 1 | cut -d' ' -f2)
[ -n "$shown" ] && [ "$shown" -gt "$before" ] || fail "the counter window shows '$shown', not beyond $before"
listed | grep -q '^one .* attached ' || fail "--list does not say attached: $(listed)"
keys b M-Space
wait_for b 'Detach' 3 || fail "the system menu has no Detach"
keys b x  # Maximize: the window spans the pane
wait_until "[ \$(pane b | head -n 1 | tr -d '\n' | wc -m) = 100 ]" 3 ||
  fail "a maximized window does not span the 100 columns"

step="taken over"
new_pane c 90 28
attach_in c one
wait_for b 'tarnbeck: desktop one attached elsewhere' 5 || fail "the second pane's client did not say it was taken over"
wait_for b 'client-status=0' 3 || fail "the taken-over client did not exit 0"
wait_for c 'counter.sh' 5 || fail "the third pane does not show the desktop"

step="detach from the menu"
keys c M-Space
wait_for c 'Detach' 3 || fail "no Detach on the system menu"
keys c d
wait_for c 'tarnbeck: detached from desktop one' 5 || fail "Detach does not give the terminal back with a line"
wait_for c 'client-status=0' 3 || fail "a detached client does not exit 0"
listed | grep -q '^one .* detached ' || fail "--list does not say detached: $(listed)"
attach_in c one
wait_for c 'counter.sh' 5 || fail "attaching after Detach does not show the desktop"

step="ended"
kill "$(cat "$base/counter.pid")"
wait_for c '(signal 15)' 5 || wait_for c '(exit' 3 || fail "the counter's window does not show its end"
keys c Escape
sleep 0.3
typed c exit
keys c Enter
wait_for c 'client-status=0' 10 || fail "'exit' does not end the desktop and its client with status 0"
wait_until "[ ! -e '$sockdir/one' ]" 3 || fail "the socket outlives the desktop"
[ -z "$(listed)" ] || fail "--list still lists: $(listed)"

step="side by side, stale"
"$bin" --desktop=two --detached </dev/null >/dev/null 2>&1 || fail "--detached does not start 'two'"
"$bin" --desktop=three --detached --screen=100x40 </dev/null >/dev/null 2>&1 || fail "--detached does not start 'three'"
out=$(listed)
[ "$(grep -c ' detached ' <<<"$out")" = 2 ] && grep -q '^three ' <<<"$out" && grep -q '^two ' <<<"$out" ||
  fail "--list does not show both desktops detached: '$out'"
"$bin" --desktop=two --detached </dev/null >/dev/null 2>&1 && fail "a second --detached start of 'two' succeeds"
if [ "$(id -u)" = 0 ] && command -v python3 >/dev/null; then
  python3 - "$sockdir/two" <<'PY' || fail "a user other than the owner reaches the socket"
import os, socket, sys
os.setgid(65534); os.setuid(65534)
s = socket.socket(socket.AF_UNIX)
try:
    s.connect(sys.argv[1])
except OSError:
    sys.exit(0)
sys.exit(1)
PY
fi
# Garbage, a header cut short, a hello without descriptors and a silent peer: each dropped,
# the desktop unharmed.
python3 - "$sockdir/three" <<'PY' || fail "the server does not drop bad clients"
import socket, struct, sys, time
def conn():
    s = socket.socket(socket.AF_UNIX)
    s.connect(sys.argv[1])
    s.settimeout(4)
    return s
def dropped(s):
    try:
        while s.recv(4096):
            pass
        return True
    except socket.timeout:
        return False
    except ConnectionError:
        return True
for payload in [b"GET / HTTP/1.0\r\n\r\n" * 500, b"TBDK\x01", struct.pack("<IBBHI", 0x4B444254, 1, 1, 0, 8) + struct.pack("<ii", 80, 25)]:
    s = conn()
    try:
        s.sendall(payload)
    except ConnectionError:
        continue  # dropped while it spoke
    if payload == b"TBDK\x01":
        s.close()  # gone mid-handshake
        continue
    if not dropped(s):
        sys.exit(1)
silent = conn()
time.sleep(0.1)
sys.exit(0 if dropped(silent) else 1)
PY
listed | grep -q '^three .* detached ' || fail "the desktop does not answer after bad clients: $(listed)"
kill -9 "$(listed | awk '$1 == "two" {print $2}')"
wait_until "! listed | grep -q '^two '" 3 || fail "a killed server is still listed"
[ -S "$sockdir/two" ] || fail "the killed server's socket is not left behind (nothing to clear)"
"$bin" --desktop=two --detached </dev/null >/dev/null 2>&1 || fail "a stale socket blocks the next start"
listed | grep -q '^two .* detached ' || fail "the desktop started over the stale socket does not list"
for pid in $(listed | awk '{print $2}'); do kill "$pid"; done
wait_until "[ -z \"\$(ls -A '$sockdir')\" ]" 5 || fail "SIGTERM leaves sockets: $(ls -A "$sockdir")"
echo "persist_e2e: all checks passed"
