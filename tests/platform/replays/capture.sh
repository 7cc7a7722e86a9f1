#!/bin/sh
# The screen a stream gives in a fresh tmux pane of the recorded size, its status line off and
# its tty raw (no echo of what tmux answers, no CR added before LF):
#   capture.sh NAME COLSxROWS   reads NAME.stream, writes NAME.screen (the text rows),
#                               NAME.cursor ("col,row" from 0), NAME.sgr (capture-pane -e) and,
#                               when lines went off the top, NAME.history (those lines).
set -eu
name=$1
cols=${2%x*}
rows=${2#*x}
sock=replays-capture-$$
stream=$(realpath "$name.stream")
conf=$(mktemp)
printf 'set -g status off\nset -g default-terminal xterm-256color\n' > "$conf"
tmux -L "$sock" -f "$conf" new-session -d -x "$cols" -y "$rows" \
  "stty raw -echo; cat '$stream'; sleep 99"
sleep 1.5
size=$(tmux -L "$sock" display-message -p '#{pane_width}x#{pane_height}')
[ "$size" = "$cols"x"$rows" ] || { echo "pane is $size" >&2; tmux -L "$sock" kill-server; exit 1; }
tmux -L "$sock" capture-pane -p > "$name.screen"
tmux -L "$sock" capture-pane -p -e > "$name.sgr"
tmux -L "$sock" display-message -p '#{cursor_x},#{cursor_y}' > "$name.cursor"
history=$(tmux -L "$sock" display-message -p '#{history_size}')
if [ "$history" -gt 0 ]; then
  tmux -L "$sock" capture-pane -p -S - -E -1 > "$name.history"
fi
tmux -L "$sock" kill-server
rm -f "$conf"
