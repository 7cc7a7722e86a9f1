#!/usr/bin/env bash
# Times `type` of a 50 MB text file, run headless (type keeps painting off but for its repaint
# once every 25 lines), against tr doing the same byte mapping to /dev/null, and prints the
# ratio. Usage: bench/type_bench.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
mb=${2:-50}
[[ -d $build ]] || { echo "$(basename "$0"): no build directory $build" >&2; exit 2; }
build=$(cd "$build" && pwd)
bin=$build/tarnbeck
[[ -x $bin ]] || { echo "type_bench: no binary at $bin (build the tarnbeck target)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tb_type_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/drive"

# Lines of varied length with tabs, CR LF ends and a few bytes that type shows as blanks.
python3 - "$work/drive/big.txt" "$mb" <<'EOF'
import random, sys
path, mb = sys.argv[1], int(sys.argv[2])
rnd = random.Random(1)
words = [b"alpha", b"beta", b"gamma", b"delta", b"\tindent", b"x\x01y", b"caf\xe9", b"0123456789"]
lines = []
for _ in range(4096):
    n = rnd.randrange(0, 14)
    lines.append(b" ".join(rnd.choice(words) for _ in range(n)) + b"\r\n")
block = b"".join(lines)
target = mb * 1024 * 1024
with open(path, "wb") as f:
    written = 0
    while written < target:
        chunk = block[: target - written]
        f.write(chunk)
        written += len(chunk)
EOF

printf 'type type big.txt\\n\n' > "$work/type.script"
: > "$work/empty.script"

now() { date +%s.%N; }
run_tb() {
  (cd "$work/drive" && "$bin" --display=headless --script="$1" --drive "C:=$work/drive" >/dev/null)
}

t0=$(now); run_tb "$work/empty.script"; t1=$(now)
run_tb "$work/type.script"; t2=$(now)
# The same mapping as type: tab, line feed and backspace pass, printable ASCII passes, every
# other byte becomes a blank.
LC_ALL=C tr '\000-\007\013-\037\177-\377' ' ' < "$work/drive/big.txt" > /dev/null; t3=$(now)

python3 - "$t0" "$t1" "$t2" "$t3" "$mb" <<'EOF'
import sys
t0, t1, t2, t3 = map(float, sys.argv[1:5])
mb = int(sys.argv[5])
start, typ, tr = t1 - t0, t2 - t1, t3 - t2
work = max(typ - start, 1e-9)
print(f"type of {mb} MB: {typ:.3f} s (start-up alone {start:.3f} s), {mb / work:.1f} MB/s")
print(f"tr of the same file: {tr:.3f} s")
print(f"ratio type/tr: {typ / tr:.1f} (work only: {work / tr:.1f})")
EOF
