#!/usr/bin/env bash
# Times `type` of a 50 MB text file, run headless (type keeps painting off but for its repaint
# once every 25 lines when the display takes a frame), against tr doing the same byte mapping to /dev/null, and prints the
# ratio of paired runs (median and minimum).
# Usage: bench/type_bench.sh [BUILD_DIR] [MEGABYTES] [RUNS]   (defaults: build/, 50, 5)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
mb=${2:-50}
runs=${3:-5}
# shellcheck source=bench/build_dir.sh
. "$here/build_dir.sh"
use_build "$build"

work=$(mktemp -d "${TMPDIR:-/tmp}/tb_type_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/drive"

# Lines of varied length with tabs, CR LF ends and a few bytes that type shows as blanks.
python3 - <<'EOF' | python3 "$here/repeat_to.py" "$work/drive/big.txt" "$mb"
import random, sys
rnd = random.Random(1)
words = [b"alpha", b"beta", b"gamma", b"delta", b"\tindent", b"x\x01y", b"caf\xe9", b"0123456789"]
lines = []
for _ in range(4096):
    n = rnd.randrange(0, 14)
    lines.append(b" ".join(rnd.choice(words) for _ in range(n)) + b"\r\n")
sys.stdout.buffer.write(b"".join(lines))
EOF

printf 'type type big.txt\\n\n' > "$work/type.script"
: > "$work/empty.script"

# shellcheck source=bench/stats.sh
. "$here/stats.sh"
now() { echo "$EPOCHREALTIME"; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }
run_tb() {
  (cd "$work/drive" && "$bin" --display=headless --script="$1" --drive "C:=$work/drive" >/dev/null)
}
# The same mapping as type: tab, line feed and backspace pass, printable ASCII passes, every
# other byte becomes a blank.
run_tr() { LC_ALL=C tr '\000-\007\013-\037\177-\377' ' ' < "$work/drive/big.txt" > /dev/null; }

run_tr  # both sides start from a warm page cache
t0=$(now); run_tb "$work/empty.script"; t1=$(now)
start=$(secs "$t0" "$t1")
ratios=()
for ((k = 1; k <= runs; k++)); do
  t0=$(now); run_tb "$work/type.script"; t1=$(now)
  run_tr; t2=$(now)
  typ=$(secs "$t0" "$t1") tr_s=$(secs "$t1" "$t2")
  ratios+=("$(ratio_of "$typ" "$tr_s")")
  printf 'run %d: type of %d MB %s s, tr %s s, ratio %s\n' "$k" "$mb" "$typ" "$tr_s" "${ratios[-1]}"
done
echo "start-up alone: $start s"
read -r med min < <(median_min "${ratios[@]}")
echo "ratio type/tr over $runs paired runs: median $med, minimum $min"
ratio_line type_50mb "<=1.25" "${ratios[@]}"
