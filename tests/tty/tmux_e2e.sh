#!/usr/bin/env bash
# Runs the real program on the tty display inside tmux (80x25) and checks what a person sees and
# does, with keys sent by `tmux send-keys` and the mouse as SGR reports typed into the pane:
#  - the main window with its title; typing a command shows its output;
#  - scrolling back with PgUp/PgDn, Home/End, the wheel and the scroll bar's arrows;
#  - the File and Help menus opened with F10, Alt+F and the mouse; the About box read and closed;
#  - File > Save Buffer... with the keyboard only, the file checked on the host, the next save
#    proposing the first name and asking before it replaces the file;
#  - a window moved by its caption and resized by its frame corner;
#  - a double-click on a line of `dir` naming a subdirectory entering it;
#  - Ctrl+C stopping a long `type` with ^C and the prompt back within a second, dropping the
#    typed line at the prompt, and F3 bringing back the previous line;
#  - `less` in a program window: full screen, keys reaching it, the finished title, Esc closing;
#    a program's colours and wide characters shown, Alt+F4 asking before it ends a running one;
#  - typed bytes that are not UTF-8 showing as "?" each, with what follows kept;
#  - Mark and Ctrl+Ins putting the marked text on the host's clipboard (OSC 52), and a
#    bracketed paste from the host typed into the line;
#  - a NUL (Ctrl+Space) ending the typed line, and keys read with a paste typed after it;
#  - Home, End, Ctrl+Left, Shift+Right and Ctrl+Home as tmux sends them moving the insertion
#    point of a field, with TERM=xterm-256color and TERM=screen, whose descriptions lack some
#    of those sequences, and never typing what the sequences are made of;
#  - Alt+F4 (both ways terminals send it) and `exit` ending the program, the shell prompt back
#    and the terminal in its normal mode; the same after SIGTERM, SIGHUP and SIGINT (the desktop
#    ends, status 0) and after every other signal whose default action ends a process, sent from
#    outside (the process ends as that signal ends it: status 128 + its number);
#  - SIGTSTP giving the terminal back and stopping, `fg` taking the screen back, repainted, with
#    keys read again;
#  - TERM=dumb and an unknown terminal type refused with one line and status 2;
#  - a terminal that is not UTF-8 (LC_ALL=C) given only ASCII bytes: frames drawn from its
#    line-drawing set, or with + - | where its description has none.
#
# Usage: tests/tty/tmux_e2e.sh [PATH-TO-tarnbeck]     (default: build/tarnbeck)
# Exit status 0 when every check passes, 1 with the reason on standard error otherwise.
set -uo pipefail
export LC_ALL=C.UTF-8  # the pane holds box-drawing characters: columns count characters

root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-${TB_BINARY:-$root/build/tarnbeck}}
sock=tb-e2e-$$
prompt='E2E-PROMPT$ '
prompt_seen=${prompt% }  # capture-pane drops trailing blanks
fixture=
step=start

fail() {
  echo "tmux_e2e: FAIL [$step]: $*" >&2
  if tmux -L "$sock" has-session -t e2e 2>/dev/null; then
    echo "--- pane at the failure:" >&2
    tmux -L "$sock" capture-pane -p -t e2e >&2
    echo "---" >&2
  fi
  exit 1
}

home=
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null
  [ -n "$fixture" ] && rm -rf "$fixture"
  [ -n "$home" ] && rm -rf "$home"
}
trap cleanup EXIT

t() { tmux -L "$sock" "$@"; }
pane() { t capture-pane -p -t e2e; }
pane_var() { t display-message -p -t e2e "#{$1}"; }
keys() { t send-keys -t e2e "$@"; }
typed() { t send-keys -t e2e -l "$1"; }

# Waits up to $2 seconds (default 10) until the pane shows the fixed string $1 (any case).
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    pane | grep -qiF -- "$text" && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds (default 5) until the pane no longer shows the fixed string $1.
wait_gone() {
  local text=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 10; i++)); do
    pane | grep -qiF -- "$text" || return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds (default 5) until the command $1 succeeds.
wait_until() {
  local check=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 10; i++)); do
    eval "$check" && return 0
    sleep 0.1
  done
  return 1
}

# Prints "ROW COL" (both from 0, COL in characters) of the $3-th (default first) occurrence of
# the fixed string $1 (any case) in the pane, or of its last occurrence when $2 is "last".
find_text() {
  local want=${1,,} which=${2:-first} row=0 line found=
  while IFS= read -r line; do
    line=${line,,}
    if [[ $line == *"$want"* ]]; then
      local before=${line%%"$want"*}
      found="$row ${#before}"
      [ "$which" = first ] && break
    fi
    row=$((row + 1))
  done < <(pane)
  [ -n "$found" ] && echo "$found"
}

# Sends one SGR mouse report: button code $1 (0 left, 32 left held while moving, 64 wheel up,
# 65 wheel down), kind $2 (M press or move, m release), at cell column $3, row $4 (from 0).
mouse_report() {
  typed $'\e'"[<$1;$(($3 + 1));$(($4 + 1))$2"
}
mouse() { mouse_report 0 "$@"; }
click() { mouse M "$1" "$2"; mouse m "$1" "$2"; }

# Drags with the left button from column $1, row $2 to column $3, row $4, moving in two steps.
drag() {
  mouse M "$1" "$2"
  mouse_report 32 M $((($1 + $3) / 2)) $((($2 + $4) / 2))
  mouse_report 32 M "$3" "$4"
  mouse m "$3" "$4"
}

# The text of client row $1 (from 0) of the main window: the pane row below the menu bar,
# without the frame on the left and the scroll bar and frame on the right.
client_row() {
  local bar line
  read -r bar _ < <(find_text ' File  Help') || return 1
  line=$(pane | sed -n "$((bar + 2 + $1))p")
  line=${line#*│}
  line=${line%│*}
  printf '%s\n' "${line%?}"
}

# The number of the fixture line shown on the first client row (ROW-nn), or nothing.
top_row() { client_row 0 | sed -n 's/^ROW-\([0-9]*\).*/\1/p' | sed 's/^0*//'; }

# Number of client rows of the main window: from below the menu bar to the horizontal bar.
client_rows() {
  local bar hbar
  read -r bar _ < <(find_text ' File  Help')
  read -r hbar _ < <(find_text '◄')
  echo $((hbar - bar - 1))
}

# Waits until the first client row shows fixture line $1; fails with $2 otherwise.
expect_top() {
  wait_until "[ \"\$(top_row)\" = '$1' ]" 5 ||
    fail "$2: the first visible line is '$(client_row 0)', not ROW-$(printf %02d "$1")"
}

# The program started from the shell of the pane, or nothing when it has ended.
program_pid() {
  ps -o pid= --ppid "$(pane_var pane_pid)" 2>/dev/null | head -n 1 | tr -d ' '
}

# Checks that the program has ended with exit status $2 (default 0) as the shell reports it, and
# that the terminal is back in its normal mode.
check_restored() {
  local how=$1 i
  for ((i = 0; i < 100; i++)); do
    [ -z "$(program_pid)" ] && break
    sleep 0.1
  done
  [ -z "$(program_pid)" ] && [ "$(pane_var pane_current_command)" = bash ] ||
    fail "$how: the program is still running 10 s later ($(pane_var pane_current_command))"
  check_terminal_sane "$how" "${2:-0}"
}

# Checks that the shell has the terminal back, in its normal mode, and that the status of the
# last command (the program, ended or stopped) is $2.
check_terminal_sane() {
  local how=$1 want=$2
  [ "$(pane_var alternate_on)" = 0 ] || fail "$how: the terminal is still on the alternate screen"
  for f in mouse_any_flag mouse_button_flag mouse_standard_flag mouse_sgr_flag; do
    [ "$(pane_var "$f")" = 0 ] || fail "$how: mouse reporting is still on ($f)"
  done
  [ "$(pane_var cursor_flag)" = 1 ] || fail "$how: the cursor is still hidden"
  [ "$(pane_var keypad_cursor_flag)" = 0 ] || fail "$how: the cursor keys are still in application mode"
  # Read the modes from a command of the shell: while the shell edits its line it has modes
  # of its own, and it gives each command the modes the last program left.
  rm -f "$fixture/stty.txt"
  keys "echo status-\$?-; stty -a >'$fixture/stty.txt'; echo back-\$((40+2))" Enter
  wait_for 'back-42' 5 || fail "$how: the shell does not answer after the program ended"
  local status
  status=$(pane | sed -n 's/^status-\(.*\)-$/\1/p' | tail -n 1)
  [ "$status" = "$want" ] || fail "$how: the program's status is '$status', not $want"
  [ -s "$fixture/stty.txt" ] || fail "$how: cannot read the pane's terminal modes"
  for m in icanon echo isig icrnl opost onlcr; do
    grep -qE "(^| )$m( |;|$)" "$fixture/stty.txt" || fail "$how: terminal mode '$m' is off after the end"
  done
  pane | grep -v '^$' | tail -n 1 | grep -qF "$prompt_seen" ||
    fail "$how: the last line of the pane is not the shell prompt"
}

# Starts the program in the pane, with the environment assignments $2 if given.
start_program() {
  keys "clear; cd '$fixture' && ${2:-} '$bin' --drive C:='$fixture'" Enter
  wait_for Tarnbeck 10 || fail "$1: the main window title 'Tarnbeck' did not appear within 10 s"
  wait_for 'C:\>' 5 || fail "$1: the prompt C:\\> did not appear in the main window"
  sleep 0.3
}

command -v tmux >/dev/null || fail "tmux is not installed"
[ -x "$bin" ] || fail "the program $bin is not built"
bin=$(realpath "$bin")  # the program is started from the fixture directory

fixture=$(mktemp -d /tmp/tb-e2e.XXXXXX)
# The program's configuration and history are read and written here, never the developer's;
# tmux hands this environment to the pane's shell.
home=$(mktemp -d /tmp/tb-e2e-home.XXXXXX)
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state
printf 'hello\r\n' >"$fixture/HELLO.TXT"
printf 'notes\r\n' >"$fixture/NOTES.TXT"
mkdir "$fixture/SUBDIR"
# Sixty numbered DOS text lines: `type` shows each carriage return as a blank.
for i in $(seq -w 1 60); do printf 'ROW-%s of the fixture\r\n' "$i"; done >"$fixture/LINES.TXT"

# No core files from the signals that dump core.
LANG=C.UTF-8 t -f /dev/null new-session -d -s e2e -x 80 -y 25 \
  "ulimit -c 0; exec env PS1='$prompt' TERM=tmux-256color LANG=C.UTF-8 bash --norc --noprofile -i" ||
  fail "tmux cannot start a session"
t set-option -t e2e status off >/dev/null
wait_for "$prompt_seen" 5 || fail "the shell prompt did not appear in the tmux pane"

# 1. The main window appears and a command's output shows.
step="dir"
start_program "normal run"
[ "$(pane_var alternate_on)" = 1 ] || fail "the program does not use the alternate screen"
[ "$(pane_var mouse_sgr_flag)" = 1 ] || fail "the program did not turn on SGR mouse reports"
typed dir
keys Enter
wait_for HELLO 5 || fail "typing 'dir' Enter did not show HELLO.TXT of the drive's directory (names in any case)"
wait_for NOTES 2 || fail "'dir' shows HELLO but not NOTES.TXT"
# On the terminal the line entered lasts in the user's history file, which only the user reads.
history=$XDG_STATE_HOME/tarnbeck/history
wait_until "[ \"\$(cat '$history' 2>/dev/null)\" = dir ]" 5 ||
  fail "the history file $history does not hold the line 'dir'"
[ "$(stat -c %a "$history")" = 600 ] || fail "the history file has mode $(stat -c %a "$history"), not 600"

# 2. A double-click on the line of NOTES is delivered: something on screen changes.
step="double-click"
read -r row col < <(find_text NOTES) || true
[ -n "${row:-}" ] || fail "cannot find the line of NOTES on screen"
before=$(pane)
for _ in 1 2; do
  mouse M "$col" "$row"
  mouse m "$col" "$row"
done
wait_until '[ "$(pane)" != "$before" ]' 3 ||
  fail "a double-click on the line of NOTES (row $row) changed nothing on screen"
if [ -n "${E2E_DBLCLICK_EXPECT:-}" ]; then
  wait_for "$E2E_DBLCLICK_EXPECT" 3 || fail "after the double-click the screen lacks '$E2E_DBLCLICK_EXPECT'"
fi
# Whatever the double-click put into the input line is discarded with Esc.
keys Escape
sleep 0.3

# 2b. Typed bytes that are not UTF-8: a lone 0xE9 and a stray 0x9B show as "?" each, and what
# follows them (ASCII, and an e acute in UTF-8) is kept.
step="bytes not UTF-8"
t send-keys -t e2e -H 61 62 e9 63 64 9b 65 66 c3 a9 ||
  fail "tmux cannot send bytes"
wait_for 'ab?cd?efé' 3 || fail "the typed bytes 'ab' E9 'cd' 9B 'ef' C3 A9 do not show as 'ab?cd?efé'"
keys Escape
wait_gone 'ab?cd?ef' 3 || fail "Esc does not discard the typed line"

# 2c. Mark from the system menu, Ctrl+Ins: the marked text reaches the host's clipboard by the
# OSC 52 sequence (tmux keeps it as a paste buffer). A bracketed paste from the host is typed
# into the line as one paste.
step="copy and paste"
t set-option -s set-clipboard on >/dev/null
t delete-buffer -b tb-none 2>/dev/null
keys M-Space
wait_for 'Mark' 3 || fail "the system menu does not offer Mark"
keys k
sleep 0.2
keys Home S-Right S-Right S-Right C-IC
wait_until '[ "$(t show-buffer 2>/dev/null)" = "C:\\>" ]' 3 ||
  fail "Ctrl+Ins after marking the prompt did not put 'C:\\>' on the host clipboard (buffer: '$(t show-buffer 2>/dev/null)')"
t set-buffer -b tb-paste 'type HELLO.TXT'
t paste-buffer -p -b tb-paste -t e2e
wait_for 'C:\>type HELLO.TXT' 3 || fail "a bracketed paste from tmux was not typed into the line"
keys Escape
wait_gone 'C:\>type HELLO.TXT' 3 || fail "Esc does not discard the pasted line"

# 3. Scrolling back. `type` leaves the view with the prompt near the middle of the window.
step="scroll"
typed 'type LINES.TXT'
keys Enter
wait_for 'ROW-60 of the fixture' 5 || fail "'type LINES.TXT' did not show its last line"
wait_until '[ -n "$(top_row)" ]' 5 || fail "after 'type' the first visible line is not a line of the file"
top=$(top_row)
rows=$(client_rows)
# A page is the view's height less one line; the view's height leaves out one more row for the
# scroll bar (the console library's own arithmetic).
page=$((rows - 2))
((page > 1)) || fail "the window shows only $rows rows"
keys PPage
expect_top $((top - page)) "Page Up moves the view up by a page ($page lines)"
keys NPage
expect_top "$top" "Page Down moves the view back down by a page"

keys PPage
expect_top $((top - page)) "Page Up again"
# The wheel inside the client area: three lines per step.
read -r wr wc < <(find_text 'ROW-')
mouse_report 64 M "$wc" "$wr"
expect_top $((top - page - 3)) "a wheel step up moves the view up by 3 lines"
mouse_report 65 M "$wc" "$wr"
expect_top $((top - page)) "a wheel step down moves the view down by 3 lines"

# The arrows of the vertical scroll bar: one line each.
read -r ur uc < <(find_text '▲') || fail "the vertical scroll bar's up arrow is not on screen"
read -r dr dc < <(find_text '▼') || fail "the vertical scroll bar's down arrow is not on screen"
click "$uc" "$ur"
expect_top $((top - page - 1)) "a click on the up arrow of the scroll bar moves the view up one line"
click "$dc" "$dr"
expect_top $((top - page)) "a click on the down arrow of the scroll bar moves the view down one line"
# A second click on the same arrow soon after the first is one more line, not a double-click.
sleep 0.1
click "$dc" "$dr"
expect_top $((top - page + 1)) "a second click on the down arrow moves one more line"

keys Home
wait_until '[ "$(client_row 0 | sed "s/ *$//")" = "C:\\>dir" ]' 5 ||
  fail "Home does not show the first line 'C:\\>dir' on top (shows '$(client_row 0)')"
keys End
wait_until '[ "$(client_row 0 | sed "s/ *$//")" = "C:\\>" ] && [ -z "$(client_row 1 | tr -d " ")" ]' 5 ||
  fail "End does not show the current line 'C:\\>' on top (shows '$(client_row 0)')"

# 4. Menus and the About box.
step="menus"
with_colours() { t capture-pane -e -p -t e2e; }
read -r bar_row _ < <(find_text ' File  Help')
menubar_colours() { with_colours | sed -n "$((bar_row + 1))p"; }
plain_menubar=$(menubar_colours)
keys F10
wait_until '[ "$(menubar_colours)" != "$plain_menubar" ]' 3 ||
  fail "F10 does not highlight the menu bar"
pane | grep -qF 'Save Buffer...' && fail "F10 opened the File menu at once instead of selecting it"
keys Enter
wait_for 'Save Buffer...' 3 || fail "Enter on the selected File title does not open the File menu"
wait_for 'Exit' 1 || fail "the File menu lacks Exit"
# Mnemonic letters are underlined: F and H in the bar, S and x in the File menu.
underlined() {  # $1: a fixed string on the row, $2: the letter that must be underlined before $3
  local row esc=$'\e' sgr
  row=$(with_colours | grep -F -- "$1" | head -n 1)
  sgr="($esc\\[[0-9;]*m)*"
  [[ $row =~ $esc\[4m$sgr"$2"$sgr"$3" ]]  # tmux writes the underline as a sequence of its own
}
underlined 'ile' F ile || fail "the F of File in the menu bar is not underlined"
underlined 'elp' H elp || fail "the H of Help in the menu bar is not underlined"
underlined 'ave Buffer...' S 'ave Buffer...' || fail "the S of Save Buffer... is not underlined"
underlined 'it ' x it || fail "the x of Exit is not underlined"
keys Right
wait_for 'About...' 3 || fail "Right from the File menu does not open the Help menu"
pane | grep -qF 'Save Buffer...' && fail "the File menu stays open beside the Help menu"
keys Enter
wait_for 'Tarnbeck Version 2.0' 3 || fail "Help > About... does not show the About text"
wait_for 'OK' 1 || fail "the About box has no OK button"
keys Enter
wait_gone 'Tarnbeck Version 2.0' 3 || fail "Enter does not close the About box"

keys M-f
wait_for 'Save Buffer...' 3 || fail "Alt+F does not open the File menu"
keys Escape
wait_gone 'Save Buffer...' 3 || fail "Esc does not close the File menu"
keys Escape  # leaves the menu bar, if Esc only closed the popup
sleep 0.2
read -r hr hc < <(find_text ' Help ')
click $((hc + 2)) "$hr"
wait_for 'About...' 3 || fail "a click on Help in the menu bar does not open the Help menu"
keys Escape
wait_gone 'About...' 3 || fail "Esc does not close the Help menu opened by the mouse"
keys Escape
sleep 0.2

# 5. File > Save Buffer... with the keyboard; the file on the host.
step="save buffer"
keys M-f
wait_for 'Save Buffer...' 3 || fail "Alt+F does not open the File menu"
keys s
wait_for 'Save As' 3 || fail "the mnemonic S in the File menu does not open the Save As dialog"
wait_for 'tarnbeck.LOG' 2 || fail "the Save As dialog does not propose the module's name with .LOG"
read -r pr pc < <(find_text 'tarnbeck.LOG')
line=$(pane | sed -n "$((pr + 1))p")
proposal=${line:pc}
proposal=${proposal%% *}
for ((i = 0; i < ${#proposal}; i++)); do keys BSpace; done
wait_gone 'tarnbeck.LOG' 3 || fail "Backspace does not erase the proposed name"
typed 'C:\SAVED.TXT'
wait_for 'C:\SAVED.TXT' 3 || fail "the typed name does not show in the dialog's field"
keys Enter
wait_gone 'Save As' 3 || fail "Enter does not close the Save As dialog"
saved=$(find "$fixture" -maxdepth 1 -iname saved.txt | head -n 1)
[ -n "$saved" ] || fail "no file SAVED.TXT in the drive's directory after Save Buffer"
expected_head=$'Tarnbeck\r\n\r\nC:\\>dir\r\n'
head -c ${#expected_head} "$saved" | cmp -s - <(printf '%s' "$expected_head") ||
  fail "the saved file does not start with the title, an empty line and 'C:\\>dir': $(head -c 40 "$saved" | od -c | head -n 3)"
lf=$(tr -cd '\n' <"$saved" | wc -c)
crlf=$(LC_ALL=C grep -c $'\r$' "$saved")
cr=$(tr -cd '\r' <"$saved" | wc -c)
[ "$lf" -gt 60 ] && [ "$crlf" = "$lf" ] && [ "$cr" = "$lf" ] ||
  fail "the saved file's lines do not all end in CR LF ($lf LF, $crlf CR LF, $cr CR)"
start=$(LC_ALL=C grep -n -x -F $'C:\\>type LINES.TXT\r' "$saved" | head -n 1 | cut -d: -f1)
[ -n "$start" ] || fail "the saved file lacks the line 'C:\\>type LINES.TXT'"
for i in $(seq -w 1 60); do printf 'ROW-%s of the fixture \r\n' "$i"; done >"$fixture/expected.txt"
sed -n "$((start + 1)),$((start + 60))p" "$saved" | cmp -s - "$fixture/expected.txt" ||
  fail "the 60 lines after 'type LINES.TXT' in the saved file are not the shown lines"
tail -c 6 "$saved" | cmp -s - <(printf 'C:\\>\r\n') || fail "the saved file does not end with the current line 'C:\\>'"
saved_sum=$(cksum <"$saved")

# The next save proposes the name chosen, and asks before replacing the file; No keeps it.
keys M-f
wait_for 'Save Buffer...' 3 || fail "Alt+F does not open the File menu a second time"
keys s
wait_for 'Save As' 3 || fail "the second Save Buffer does not open the dialog"
wait_for 'C:\SAVED.TXT' 2 || fail "the second save does not propose the name chosen the first time"
keys Enter
wait_for 'already exists' 3 || fail "saving over SAVED.TXT does not ask before replacing it"
keys Escape
wait_gone 'already exists' 3 || fail "Esc does not answer the replace question"
wait_for 'Save As' 1 || fail "after No to the replace question the dialog is gone"
keys Escape
wait_gone 'Save As' 3 || fail "Esc does not cancel the Save As dialog"
[ "$(cksum <"$saved")" = "$saved_sum" ] || fail "cancelling the second save changed the saved file"

# 6. Moving the window by its caption and resizing it by its frame corner.
step="move and size"
read -r fr fc < <(find_text '┌') || fail "cannot find the main window's frame"
read -r cr cc < <(find_text 'Tarnbeck')
drag "$cc" "$cr" $((cc - 6)) $((cr - 2))
wait_until "[ \"\$(find_text '┌')\" = '$((fr - 2)) $((fc - 6))' ]" 3 ||
  fail "dragging the caption by (-6,-2) does not move the frame from ($fc,$fr) (now at $(find_text '┌'))"
[ "$(find_text 'Tarnbeck')" = "$((cr - 2)) $((cc - 6))" ] || fail "the title did not move with the window"
read -r br bc < <(find_text '┘' last) || fail "cannot find the main window's bottom-right corner"
old_rows=$(client_rows)
drag "$bc" "$br" $((bc + 8)) $((br + 3))
wait_until "[ \"\$(find_text '┘' last)\" = '$((br + 3)) $((bc + 8))' ]" 3 ||
  fail "dragging the bottom-right corner by (8,3) does not resize the window (corner now at $(find_text '┘' last))"
[ "$(find_text '┌')" = "$((fr - 2)) $((fc - 6))" ] || fail "resizing by the corner moved the window's top-left corner"
[ "$(client_rows)" = $((old_rows + 3)) ] || fail "the client area did not grow by 3 rows ($old_rows to $(client_rows))"

# 7. A double-click on the line of a subdirectory in `dir` enters it.
step="enter a directory"
keys End
typed dir
keys Enter
wait_until '[ -n "$(find_text "<DIR>")" ]' 5 || fail "'dir' does not list SUBDIR as a directory"
read -r sr sc < <(find_text 'subdir ') || fail "cannot find the line of SUBDIR"
pane | sed -n "$((sr + 1))p" | grep -qF '<DIR>' || fail "the line of SUBDIR does not say <DIR>"
for _ in 1 2; do click "$sc" "$sr"; done
wait_for 'C:\SUBDIR>' 3 || fail "a double-click on the line of SUBDIR does not show the prompt C:\\SUBDIR>"

# 7b. Ctrl+C stops a long `type` of a huge sparse file: ^C and the prompt back within a second;
# at the prompt it drops the typed line; F3 brings back the previous line.
step="Ctrl+C"
printf 'START of the big file\r\n' >"$fixture/SUBDIR/BIG.TXT"
truncate -s 200G "$fixture/SUBDIR/BIG.TXT" || fail "cannot make the sparse file"
# True when the pane shows ^C with the prompt on a row below it.
stopped_at_prompt() { pane | sed -n '/\^C/,$p' | grep -qF 'C:\SUBDIR>'; }
typed 'type BIG.TXT'
keys Enter
sleep 0.5
stopped_at_prompt && fail "'type BIG.TXT' ended before Ctrl+C"
t0=$(date +%s%N)
keys C-c
wait_until stopped_at_prompt 5 || fail "Ctrl+C during 'type BIG.TXT' does not show ^C and the prompt"
elapsed=$((($(date +%s%N) - t0) / 1000000))
((elapsed < 1000)) || fail "the prompt came back $elapsed ms after Ctrl+C, not within a second"
rm -f "$fixture/SUBDIR/BIG.TXT"
typed 'dir'
keys C-c
wait_for 'C:\SUBDIR>dir^C' 3 || fail "Ctrl+C at the prompt does not drop the typed line with ^C"
keys F3
wait_for 'C:\SUBDIR>type BIG.TXT' 3 || fail "F3 does not bring back the previous line 'type BIG.TXT'"
keys Escape
sleep 0.2

# 6b. A NUL (Ctrl+Space) ends the typed line as Enter does, showing nothing: "vol" runs alone
# and "dosver" after it. Keys that come in one read with a bracketed paste are typed after it.
step="NUL and paste order"
typed vol
keys C-Space
typed dosver
keys Enter
wait_for 'MS-DOS Version 6.20' 3 || fail "vol, NUL, dosver, Enter did not run dosver on a line of its own"
pane | grep -qF '>vol' || fail "vol before the NUL was not run as a line of its own"
pane | grep -qiF 'Unknown command' && fail "the NUL did not end the line (an unknown command was run)"
keys "cls" Enter
wait_gone 'MS-DOS Version' 3 || fail "cls does not clear the window"
# ESC [ 200 ~ "dos" ESC [ 201 ~ "ver" CR, in one write.
t send-keys -t e2e -H 1b 5b 32 30 30 7e 64 6f 73 1b 5b 32 30 31 7e 76 65 72 0d ||
  fail "tmux cannot send bytes"
wait_for 'MS-DOS Version 6.20' 3 || fail "a paste of 'dos' with 'ver' and Enter typed after it did not run dosver"
keys "cls" Enter
wait_gone 'MS-DOS Version' 3 || fail "cls does not clear the window"

# 7c. A program window: `less` full screen on its own terminal, keys reaching it, its title
# saying when it ended, Esc closing the ended window and the keyboard back at the prompt.
step="program window"
typed 'less ../LINES.TXT'
keys Enter
wait_for 'ROW-01 of the fixture' 5 || fail "'less ../LINES.TXT' does not show the file's first line in a program window"
pane | grep -qF 'less ../LINES.TXT' || fail "the program window is not titled 'less ../LINES.TXT'"
typed G
wait_for 'ROW-60 of the fixture' 5 || fail "G typed into less does not show the file's last line"
typed q
wait_for 'less ../LINES.TXT (finished)' 5 || fail "q does not end less with the title '... (finished)'"
keys Escape
wait_gone 'less ../LINES.TXT (finished)' 5 || fail "Esc does not close the finished program window"
typed ver
keys Enter
wait_for 'Tarnbeck Version 2.0' 5 || fail "after the program window closed the keyboard is not back at the prompt"

# 7d. Program output keeps its colours, and characters two columns wide keep the columns after
# them in place.
step="program colours"
printf '#!/bin/sh\nprintf "\\033[31mRED-TEXT\\033[0m \\346\\274\\242\\345\\255\\227|end\\n"\nexec sleep 30\n' \
  >"$fixture/SUBDIR/colours.sh"
chmod +x "$fixture/SUBDIR/colours.sh"
typed colours.sh
keys Enter
wait_for '漢字|end' 5 || fail "the program's wide characters do not show as '漢字|end'"
t capture-pane -e -p -t e2e | grep -F 'RED-TEXT' | grep -qE $'\e\\[(31|38;5;1|91)m[^\e]*RED-TEXT|\e\\[(31|38;5;1|91)m\e\\[[0-9;]*mRED-TEXT' ||
  fail "RED-TEXT written in red does not show in red"
keys M-F4
wait_for 'colours.sh is still running.' 5 || fail "Alt+F4 on a running program does not ask first"
keys Enter
wait_gone 'RED-TEXT' 5 || fail "Yes to the question does not close the program window"

# 8. Alt+F4 as a terminal sends it: Esc, then the F4 key.
step="Alt+F4"
typed $'\e\eOS'
check_restored "Alt+F4 (Esc F4)"

# 9. Alt+F4 as one modified function key, and `exit`.
step="Alt+F4 modified key"
start_program "Alt+F4 (CSI 1;3 S)"
typed $'\e[1;3S'
check_restored "Alt+F4 (CSI 1;3 S)"

step="exit"
start_program "exit"
typed exit
keys Enter
check_restored "exit"

# 9b. Keys as tmux sends them whatever TERM names, read by the program's own decoder: Home and
# End (ESC [1~, ESC [4~, which xterm's description lacks), Ctrl+Left, Shift+Right and Ctrl+Home
# (ESC [1;5D, ESC [1;2C, ESC [1;5H, which screen's lacks) move the insertion point of the Save
# As field and type nothing; an unknown sequence types nothing; Alt+F4 (ESC [1;3S) ends the
# program.
for term in xterm-256color screen; do
  step="keys with TERM=$term"
  start_program "$step" "TERM=$term"
  keys M-f
  wait_for 'Save Buffer...' 3 || fail "Alt+F does not open the File menu"
  keys s
  wait_for 'tarnbeck.LOG' 3 || fail "the Save As dialog does not propose tarnbeck.LOG"
  keys End
  typed T
  keys Home
  typed A
  keys S-Right
  typed C
  keys C-Left
  typed D
  keys C-Home
  typed E
  typed $'\e[99~\e[1;5X'
  typed F
  wait_for 'EFAtDCarnbeck.LOGT' 3 ||
    fail "End T, Home A, Shift+Right C, Ctrl+Left D, Ctrl+Home E, an unknown sequence and F do not make 'EFAtDCarnbeck.LOGT' in the field"
  keys Escape
  wait_gone 'Save As' 3 || fail "Esc does not cancel the Save As dialog"
  keys M-F4
  check_restored "Alt+F4 (CSI 1;3 S) with TERM=$term"
done

# 10. Ends from outside restore the terminal too. SIGTERM, SIGHUP and SIGINT end the desktop;
# every other signal whose default action ends a process ends it as that signal does.
for sig in TERM HUP INT QUIT TRAP SYS USR1 USR2 ALRM VTALRM PROF XCPU XFSZ STKFLT PWR IO SEGV \
  RTMIN RTMAX; do
  step="SIG$sig"
  case $sig in
    TERM | HUP | INT) want=0 ;;
    *) want=$((128 + $(kill -l "$sig"))) ;;
  esac
  start_program "SIG$sig"
  pid=$(program_pid)
  [ -n "$pid" ] || fail "SIG$sig: cannot find the program's process"
  kill -s "$sig" "$pid"
  check_restored "SIG$sig" "$want"
done

# A write past the file size limit raises SIGXFSZ in the program itself: the write fails, the
# command says so, and the program goes on.
step="file size limit"
keys "clear; cd '$fixture' && (ulimit -f 1; exec '$bin' --drive C:='$fixture')" Enter
wait_for 'C:\>' 10 || fail "the program did not start under a file size limit"
typed 'copy LINES.TXT LIMITED.TXT'
keys Enter
wait_for 'LIMITED.TXT' 3 || fail "the copy command does not show"
prompts() { pane | grep -cF 'C:\>'; }
wait_until '[ "$(prompts)" -ge 2 ]' 5 ||
  fail "the program does not come back to its prompt after a write past the file size limit"
[ -n "$(program_pid)" ] || fail "a write past the file size limit ended the program"
typed exit
keys Enter
check_restored "exit after a write past the file size limit"

# 11. SIGTSTP gives the terminal back and stops the program; `fg` continues it, and it takes
# the screen back, shows again what it showed, and reads keys.
step="SIGTSTP"
start_program "SIGTSTP"
typed 'type LINES.TXT'
keys Enter
wait_for 'ROW-60 of the fixture' 5 || fail "'type LINES.TXT' did not show its last line"
pid=$(program_pid)
[ -n "$pid" ] || fail "cannot find the program's process"
kill -s TSTP "$pid"
wait_for 'Stopped' 5 || fail "the shell does not report the program stopped after SIGTSTP"
[ "$(program_pid)" = "$pid" ] || fail "the program ended instead of stopping"
check_terminal_sane "SIGTSTP" $((128 + $(kill -l TSTP)))
step="SIGCONT"
keys fg Enter
wait_until '[ "$(pane_var alternate_on)" = 1 ]' 5 || fail "after fg the program does not take the alternate screen again"
[ "$(pane_var mouse_sgr_flag)" = 1 ] || fail "after fg SGR mouse reports are off"
wait_for 'ROW-60 of the fixture' 5 || fail "after fg the screen is not repainted: the output shown before the stop is missing"
wait_for 'Tarnbeck' 1 || fail "after fg the main window's title is missing"
typed 'type NOTES.TXT'
keys Enter
wait_until 'pane | grep -qF "│notes"' 5 || fail "after fg typed keys do not reach the program ('type NOTES.TXT' shows nothing)"
typed exit
keys Enter
check_restored "exit after SIGTSTP and fg"

# 12. A terminal the desktop cannot use is refused with one line on standard error and
# status 2, and the terminal is left as it was.
for term in dumb no-such-terminal; do
  step="TERM=$term"
  keys "clear; TERM=$term '$bin' --drive C:='$fixture' 2>'$fixture/refusal.txt'" Enter
  check_restored "TERM=$term" 2
  [ "$(wc -l <"$fixture/refusal.txt")" = 1 ] && grep -qF "\"$term\"" "$fixture/refusal.txt" ||
    fail "the refusal is not one line naming the type: $(cat "$fixture/refusal.txt")"
done

# 13. A terminal that is not UTF-8 gets only ASCII bytes: frames drawn from its line-drawing set
# (tmux shows the set between SO and SI), or with + - | by a description that lacks the set.
mkdir "$fixture/terminfo"
infocmp -1 -x tmux-256color | sed '1,2s/^tmux-256color|.*,$/tmux-noacs|tmux without a line-drawing set,/' |
  grep -vE '^\s*(acsc|smacs|rmacs|enacs)=' >"$fixture/noacs.src" &&
  tic -x -o "$fixture/terminfo" "$fixture/noacs.src" 2>/dev/null ||
  fail "cannot build the terminal description without a line-drawing set"
so=$'\016'
for term in tmux-256color tmux-noacs; do
  step="LC_ALL=C TERM=$term"
  rm -f "$fixture/output.log"
  t pipe-pane -o -t e2e "cat >>'$fixture/output.log'"
  start_program "$step" "TERMINFO_DIRS='$fixture/terminfo': LC_ALL=C TERM=$term"
  top=$(t capture-pane -e -p -t e2e | grep -F 'Tarnbeck' | head -n 1)
  frame=$(pane | grep -E '^ *[l+][q-]{20}' | head -n 1)
  if [ "$term" = tmux-noacs ]; then
    [[ $frame == *+----*+ ]] || fail "the top of the frame is not drawn with + and -: '$frame'"
    pane | grep -qF '|[-]' || fail "the left side of the frame is not drawn with |"
    [[ $top != *"$so"* ]] || fail "the line-drawing set is used by a terminal that has none"
  else
    [[ $frame == *lqqqq*k ]] || fail "the top of the frame is not drawn from the line-drawing set: '$frame'"
    [[ $top == *"${so}x"* ]] || fail "the left side of the frame is not drawn from the line-drawing set"
  fi
  typed exit
  keys Enter
  check_restored "$step"
  t pipe-pane -t e2e
  LC_ALL=C grep -q $'[\x80-\xff]' "$fixture/output.log" &&
    fail "bytes above 127 were written: $(LC_ALL=C grep -o $'[\x80-\xff]\\+' "$fixture/output.log" | head -n 3 | od -An -tx1 | head -n 2)"
done

echo "tmux_e2e: PASS"
