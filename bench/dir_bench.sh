#!/usr/bin/env bash
# Times `dir` of a directory of 100,000 files, run headless (painting off while it lists),
# against ls -l of the same directory to /dev/null, and prints the ratio. With `long` the names
# are long ones that all share one alias stem ("quarterly report N.html"), so every entry is
# listed under an alias numbered into the thousands.
# Usage: bench/dir_bench.sh [BUILD_DIR] [FILES] [plain|long]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
count=${2:-100000}
names=${3:-plain}
[[ -d $build ]] || { echo "$(basename "$0"): no build directory $build" >&2; exit 2; }
build=$(cd "$build" && pwd)
bin=$build/tarnbeck
[[ -x $bin ]] || { echo "dir_bench: no binary at $bin (build the tarnbeck target)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tb_dir_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/drive"

python3 - "$work/drive" "$count" "$names" <<'EOF'
import os, sys
d, n, kind = sys.argv[1], int(sys.argv[2]), sys.argv[3]
form = "quarterly report %d.html" if kind == "long" else "f%07d.txt"
for k in range(n):
    with open(os.path.join(d, form % k), "wb") as f:
        f.write(b"x" * (k % 97))
EOF

printf 'type dir\\n\n' > "$work/dir.script"
: > "$work/empty.script"

now() { date +%s.%N; }
run_tb() {
  (cd "$work/drive" && "$bin" --display=headless --script="$1" --drive "C:=$work/drive" >/dev/null)
}

# One listing first so that both sides start from a warm directory cache.
ls -l "$work/drive" > /dev/null
t0=$(now); run_tb "$work/empty.script"; t1=$(now)
run_tb "$work/dir.script"; t2=$(now)
ls -l "$work/drive" > /dev/null; t3=$(now)

python3 - "$t0" "$t1" "$t2" "$t3" "$count" "$names" <<'EOF'
import sys
t0, t1, t2, t3 = map(float, sys.argv[1:5])
n = int(sys.argv[5])
start, d, ls = t1 - t0, t2 - t1, t3 - t2
work = max(d - start, 1e-9)
print(f"dir of {n} files ({sys.argv[6]} names): {d:.3f} s (start-up alone {start:.3f} s), {n / work:.0f} entries/s")
print(f"ls -l of the same directory: {ls:.3f} s")
print(f"ratio dir/ls: {d / ls:.1f} (work only: {work / ls:.1f})")
EOF
