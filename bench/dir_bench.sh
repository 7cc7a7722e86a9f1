#!/usr/bin/env bash
# Times `dir` of a directory of 100,000 files, run headless (painting off while it lists),
# against ls -l of the same directory to /dev/null, and measures the peak resident memory of
# each. Several paired runs (the order of the pair alternates), after one listing that warms the
# directory cache for both; printed are each pair, the median and smallest time ratio and peak
# memory, then one line per figure for the table:
#   RATIO name median min goal
# With `long` the names are long ones that all share one alias stem ("quarterly report N.html"),
# so every entry is listed under an alias numbered into the thousands.
# Usage: bench/dir_bench.sh [BUILD_DIR] [FILES] [plain|long]     (RUNS=5)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
count=${2:-100000}
names=${3:-plain}
runs=${RUNS:-5}
# shellcheck source=bench/build_dir.sh
. "$here/build_dir.sh"
use_build "$build"
[[ -x /usr/bin/time ]] || { echo "dir_bench: needs GNU time (/usr/bin/time) for peak memory" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tb_dir_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/drive"
printf 'type dir\\n\n' > "$work/dir.script"

python3 - "$work" "$bin" "$count" "$names" "$runs" <<'EOF'
import os, statistics, subprocess, sys, time
work, binary, n, kind, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
drive = os.path.join(work, "drive")
form = "quarterly report %d.html" if kind == "long" else "f%07d.txt"
for k in range(n):
    with open(os.path.join(drive, form % k), "wb") as f:
        f.write(b"x" * (k % 97))

peak = os.path.join(work, "peak")

def run(argv):
    """Wall seconds and peak resident kilobytes of one run, its output dropped. The peak comes
    from GNU time: a child's own usage would count the memory of this script, which it starts
    as a copy of."""
    with open(os.devnull, "wb") as null:
        t0 = time.monotonic()
        status = subprocess.call(["/usr/bin/time", "-f", "%M", "-o", peak] + argv, stdout=null, cwd=drive)
        secs = time.monotonic() - t0
    if status != 0:
        sys.exit(f"dir_bench: {argv[0]} failed ({status})")
    with open(peak) as f:
        return secs, int(f.read().split()[-1])

tb = [binary, "--display=headless", "--script=" + os.path.join(work, "dir.script"), "--drive", "C:=" + drive]
ls = ["ls", "-l", drive]
run(ls)  # both start from a warm directory cache
ratios, rss = [], []
for r in range(runs):
    if r % 2 == 0:
        (t, m), (l, lm) = run(tb), run(ls)
    else:
        (l, lm), (t, m) = run(ls), run(tb)
    ratios.append(t / l)
    rss.append(m / 1024)
    print(f"  run {r + 1}: dir {t:.3f} s {m / 1024:.1f} MB   ls -l {l:.3f} s {lm / 1024:.1f} MB   ratio {t / l:.2f}")
med, low = statistics.median(ratios), min(ratios)
print(f"dir of {n} files ({kind} names) against ls -l: median ratio {med:.2f}, smallest {low:.2f} ({runs} pairs)")
print(f"peak memory of dir: median {statistics.median(rss):.1f} MB, smallest {min(rss):.1f} MB")
tag = f"dir-{n}" + ("-long" if kind == "long" else "")
print(f"RATIO {tag} {med:.2f} {low:.2f} <=0.70")
# Peak memory: 16 MB for up to 100,000 names of either kind, 64 MB for a million.
print(f"RATIO {tag}-rss-MB {statistics.median(rss):.1f} {min(rss):.1f} {'<=64' if n > 100000 else '<=16'}")
EOF
