#!/usr/bin/env bash
# Times `cat` of a 50 MB text file in a program window, from the start of the program to the
# window's finished title (headless, so the terminal emulation and the frame-paced painting are
# measured, not a terminal's drawing), against tmux running the same `cat` in a detached pane of
# the same size (80x24), which parses every byte too. Several paired runs; prints each pair, the
# median and the smallest ratio.
# Usage: bench/progwin_cat.sh [BUILD_DIR] [MEGABYTES] [RUNS]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
mb=${2:-50}
runs=${3:-5}
# shellcheck source=bench/build_dir.sh
. "$here/build_dir.sh"
use_build "$build"
command -v tmux >/dev/null || { echo "progwin_cat: tmux is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tb_progwin_cat.XXXXXX")
sock=tb-cat-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/drive"
# Lines of words and numbers, 20 to 100 columns, some with colours.
python3 - <<'PY' | python3 "$here/repeat_to.py" "$work/drive/big.txt" "$mb"
import random, sys
rnd = random.Random(2)
words = ["alpha", "beta", "gamma", "delta", "0123456789", "\x1b[31mred\x1b[0m", "tab\there", "long-word-of-text"]
lines = []
for _ in range(4096):
    line = ""
    width = rnd.randrange(20, 100)
    while len(line) < width:
        line += rnd.choice(words) + " "
    lines.append(line.rstrip() + "\n")
sys.stdout.buffer.write("".join(lines).encode())
PY

printf 'type cat big.txt\\n\nwait "cat big.txt (finished)" "" 600\n' > "$work/cat.script"
# The desktop's window is 80x25 headless; its program window has a terminal of 77x20. tmux gets
# the same size.
now() { date +%s.%N; }
ours() {
  (cd "$work/drive" && "$bin" --display=headless --script="$work/cat.script" --drive "C:=$work/drive" >/dev/null)
}
tmux -L "$sock" -f /dev/null new-session -d -s keep -x 77 -y 20 'sleep 100000'
theirs() {
  tmux -L "$sock" new-window -d -t keep "cat '$work/drive/big.txt'; tmux -L '$sock' wait-for -S done"
  tmux -L "$sock" wait-for done
}
# tmux needs its pane size fixed for new windows.
tmux -L "$sock" set-option -g default-size 77x20 >/dev/null 2>&1 || true

results=()
for ((i = 1; i <= runs; i++)); do
  t0=$(now); ours; t1=$(now); theirs; t2=$(now)
  results+=("$t0 $t1 $t2")
done
python3 - "$mb" "${results[@]}" <<'PY'
import statistics, sys
mb = int(sys.argv[1])
ratios = []
for i, r in enumerate(sys.argv[2:], 1):
    t0, t1, t2 = map(float, r.split())
    ours, theirs = t1 - t0, t2 - t1
    ratios.append(ours / theirs)
    print(f"run {i}: program window {ours:.3f} s ({mb / ours:.0f} MB/s), tmux pane {theirs:.3f} s, ratio {ours / theirs:.2f}")
print(f"cat of {mb} MB, program window / tmux: median ratio {statistics.median(ratios):.2f}, smallest {min(ratios):.2f}")
print(f"RATIO progwin_cat_50mb {statistics.median(ratios):.2f} {min(ratios):.2f} <=0.8")
PY
