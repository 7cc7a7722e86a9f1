#!/usr/bin/env bash
# Bytes written to the terminal (tmux 80x25) by the tty display:
#  1. the real program: one typed character at the prompt, and `type` of a file of N lines
#     (painting off, with the command's repaint every 25 lines, then on);
#  2. bench_paint_bytes, the real entry, console library and display with a small console
#     program in place of the shell: one typed character, N lines with painting on throughout,
#     and N lines with painting off then on. For these the display's own counters (bytes and
#     flushes) are printed beside what reached the terminal.
# What reached the terminal is logged by script(1) between the program and tmux. Each figure
# includes the echo of the key that started it and the prompt written after it.
#
# Usage: bench/paint_bytes.sh [PATH-TO-tarnbeck [PATH-TO-bench_paint_bytes]]
#        (default: build/tarnbeck and build/bench/bench_paint_bytes); PAINT_LINES=N (10000).
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/tarnbeck}
bench=${2:-$(dirname "$bin")/bench/bench_paint_bytes}
lines=${PAINT_LINES:-10000}
sock=tb-paint-$$
work=$(mktemp -d /tmp/tb-paint.XXXXXX)
log=$work/terminal.log
report=$work/counters.txt
trap 'stop 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP

fail() { echo "paint_bytes: $*" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/tmux_log.sh
. "$here/tmux_log.sh"
# The display's counters written when key $1 was read: "BYTES FLUSHES MS"; $2 picks the n-th.
counters() { awk -v k="$1" -v n="${2:-1}" '$1 == k && ++seen == n { print $2, $3, $4 }' "$report"; }

[ -x "$bin" ] || fail "the program $bin is not built"
[ -x "$bench" ] || fail "the program $bench is not built (target bench_paint_bytes)"
command -v tmux >/dev/null || fail "tmux is not installed"
command -v script >/dev/null || fail "script(1) is not installed"
bin=$(realpath "$bin")
bench=$(realpath "$bench")
seq -f '%05g  The quick brown fox jumps over the lazy dog, line of output.' 1 "$lines" |
  sed 's/$/\r/' >"$work/BIG.TXT"
last_line=$(printf '%05d  The quick' "$lines")

# 1. The real program.
start "'$bin' --drive C:='$work'"
settle 'C:\>'
s0=$(size)
t send-keys -t b -l x
settle 'C:\>x'
s1=$(size)
t send-keys -t b BSpace
t send-keys -t b -l 'type BIG.TXT'
settle 'C:\>type BIG.TXT'
s2=$(size)
t send-keys -t b Enter
settle "$last_line"
s3=$(size)
t send-keys -t b -l exit
t send-keys -t b Enter

# 2. The stand-in console program, with the display's counters.
rm -f "$report"
start "'$bench' '$report' $lines"
settle 'ready>'
b0=$(size)
t send-keys -t b -l x
settle 'ready> x'
b1=$(size)
t send-keys -t b -l o
settle 'done>'
b2=$(size)
t send-keys -t b -l f
for ((i = 0; i < 300; i++)); do [ "$(awk '$1 == "." { n++ } END { print n + 0 }' "$report")" = 2 ] && break; sleep 0.1; done
settle 'done>'
b3=$(size)
t send-keys -t b -l q
for ((i = 0; i < 100; i++)); do [ -n "$(counters q)" ] && break; sleep 0.1; done
read -r cx fx _ < <(counters x)
read -r co fo mo < <(counters o)
read -r ce1 fe1 me1 < <(counters . 1)
read -r cf ff mf < <(counters f)
read -r ce2 fe2 me2 < <(counters . 2)
read -r cq fq _ < <(counters q)
[ -n "${cq:-}" ] || fail "the stand-in program wrote no counters to $report"

printf 'Terminal bytes, tmux 80x25, %d lines of %d bytes\n\n' "$lines" "$(head -n 1 "$work/BIG.TXT" | wc -c)"
printf '%-46s %10s\n' "real program" "terminal"
printf '%-46s %10d\n' "one typed character" $((s1 - s0))
printf '%-46s %10d\n' "type (painting off, on every 25 lines, on)" $((s3 - s2))
printf '\n%-46s %10s %10s %8s %8s\n' "stand-in program" "terminal" "counted" "flushes" "ms"
printf '%-46s %10d %10d %8d\n' "one typed character" $((b1 - b0)) $((co - cx)) $((fo - fx))
printf '%-46s %10d %10d %8d %8d\n' "lines with painting on throughout" $((b2 - b1)) $((cf - co)) $((ff - fo)) $((me1 - mo))
printf '%-46s %10d %10d %8d %8d\n' "lines with painting off, then on" $((b3 - b2)) $((cq - cf)) $((fq - ff)) $((me2 - mf))
echo
echo "terminal: bytes in the script(1) log; counted: the display's byte counter; flushes: its"
echo "flush counter; ms: time from the key to the last line written (not the terminal's time)."
# shellcheck source=bench/stats.sh
. "$root/bench/stats.sh"
ratio_line tty_key_bytes "<=16" $((s1 - s0))
