# Sourced by the benchmarks that count what reaches a terminal: a tmux server on socket $sock
# whose pane's output is logged to $log, and waits on what it shows. The caller defines fail,
# sock, work and log.
# shellcheck shell=bash

t() { tmux -L "$sock" "$@"; }
# A process and all its descendants, the descendants first.
tree() {
  local c
  for c in $(pgrep -P "$1" 2>/dev/null); do tree "$c"; done
  echo "$1"
}
# Ends the pane's processes and the server. script(1) and the program each run their child on a
# terminal of its own, which the server's hang-up never reaches: every process below the pane
# is ended by its id, then killed if it is still there.
stop() {
  local pane pids
  pane=$(t display-message -p -t b '#{pane_pid}' 2>/dev/null)
  [ -n "$pane" ] && pids=$(tree "$pane")
  # shellcheck disable=SC2086
  [ -n "${pids:-}" ] && kill -TERM $pids 2>/dev/null
  t kill-server 2>/dev/null
  if [ -n "${pids:-}" ]; then
    sleep 0.2
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null
  fi
  return 0
}
size() { stat -c %s "$log" 2>/dev/null || echo 0; }
# A fresh server with one 80x25 pane running $1 in $work, its output logged to $log.
start() {
  stop
  rm -f "$log"
  LANG=C.UTF-8 t -f /dev/null new-session -d -s b -x 80 -y 25 \
    "cd '$work' && TERM=tmux-256color LANG=C.UTF-8 script -q -f -O '$log' -c \"$1\""
  t set-option -t b status off >/dev/null
}
pane_has() { t capture-pane -p -t b | grep -qF -- "$1"; }
# Waits until the log has not grown for 0.5 s.
quiet() {
  local last now same=0
  last=$(size)
  while ((same < 5)); do
    sleep 0.1
    now=$(size)
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last=$now; fi
  done
}
# Waits until the pane shows $1 (up to 30 s), then until the log is quiet.
settle() {
  local i
  for ((i = 0; i < 300; i++)); do pane_has "$1" && break; sleep 0.1; done
  pane_has "$1" || fail "the pane does not show '$1'"
  quiet
}
