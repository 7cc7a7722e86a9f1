#!/usr/bin/env bash
# Peak memory of ten program windows, each with a full scrollback of 10,000 lines of 80
# columns, against a tmux server holding ten windows with the same output and a history limit
# of 10,000 lines. Several paired runs; prints each pair, the median and the smallest ratio.
# Usage: bench/progwin_rss.sh [BUILD_DIR] [RUNS]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-3}
# shellcheck source=bench/build_dir.sh
. "$here/build_dir.sh"
use_build "$build"
command -v tmux >/dev/null || { echo "progwin_rss: tmux is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tb_progwin_rss.XXXXXX")
sock=tb-rss-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/drive"
# 10,100 lines of 80 columns: the scrollback is full and the screen holds the rest.
cat > "$work/drive/fill.sh" <<'SH'
#!/bin/sh
seq -f "%06g $1 The quick brown fox jumps over the lazy dog; line of output, 80 columns wide." 1 10100 |
  cut -c1-80
SH
chmod +x "$work/drive/fill.sh"
: > "$work/ten.script"
for i in $(seq 1 10); do
  printf 'activate "Tarnbeck"\ntype fill.sh %d\\n\nwait "fill.sh %d (finished)" "" 60\n' "$i" "$i" >> "$work/ten.script"
done

ours() {  # peak RSS in kB
  python3 - "$bin" "$work" <<'PY'
import resource, subprocess, sys
bin, work = sys.argv[1], sys.argv[2]
subprocess.run([bin, "--display=headless", "--script=" + work + "/ten.script", "--drive", "C:=" + work + "/drive"],
               cwd=work + "/drive", stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
}
theirs() {  # the tmux server's peak RSS in kB
  tmux -L "$sock" kill-server 2>/dev/null || true
  tmux -L "$sock" -f /dev/null new-session -d -s r -x 80 -y 24 'sleep 100000'
  tmux -L "$sock" set-option -g history-limit 10000
  for i in $(seq 1 10); do
    tmux -L "$sock" new-window -d -t r "'$work/drive/fill.sh' $i; tmux -L '$sock' wait-for -S done$i; sleep 100000"
    tmux -L "$sock" wait-for "done$i"
  done
  local pid
  pid=$(tmux -L "$sock" display-message -p -t r '#{pid}')
  awk '/^VmHWM/ { print $2 }' "/proc/$pid/status"
  tmux -L "$sock" kill-server
}

results=()
for ((i = 1; i <= runs; i++)); do results+=("$(ours) $(theirs)"); done
python3 - "${results[@]}" <<'PY'
import statistics, sys
ratios = []
for i, r in enumerate(sys.argv[1:], 1):
    ours, theirs = map(int, r.split())
    ratios.append(ours / theirs)
    print(f"run {i}: ten program windows {ours / 1024:.1f} MB peak RSS, tmux server {theirs / 1024:.1f} MB, ratio {ours / theirs:.2f}")
print(f"ten windows of 10,000 scrollback lines: median ratio {statistics.median(ratios):.2f}, smallest {min(ratios):.2f}")
print(f"RATIO progwin_rss_vs_tmux {statistics.median(ratios):.2f} {min(ratios):.2f} <=1.0")
PY
