#!/usr/bin/env bash
# Times `type` of a large text file on the pixel desktop (under Xvfb) against the same run
# headless, and prints the ratio: with painting off, bulk output costs the same whatever the
# display, as only a frame now and then is drawn and only its damaged tiles are sent.
# Usage: bench/sdl_type_bench.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
mb=${2:-20}
# shellcheck source=bench/build_dir.sh
. "$here/build_dir.sh"
use_build "$build"
command -v Xvfb >/dev/null || { echo "sdl_type_bench: Xvfb is not installed (scripts/setup.sh installs it)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tb_sdl_bench.XXXXXX")
xvfb_pid=
trap '{ [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; } || true; rm -rf "$work"' EXIT
mkdir "$work/drive"

exec 3> >(cat > "$work/display")
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "sdl_type_bench: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"

python3 - <<'PY' | python3 "$here/repeat_to.py" "$work/drive/big.txt" "$mb"
import random, sys
rnd = random.Random(1)
words = [b"alpha", b"beta", b"gamma", b"delta", b"\tindent", b"caf\xe9", b"0123456789"]
sys.stdout.buffer.write(b"".join(b" ".join(rnd.choice(words) for _ in range(rnd.randrange(0, 14))) + b"\r\n" for _ in range(4096)))
PY

printf 'type type big.txt\\n\n' > "$work/type.script"
: > "$work/empty.script"

now() { date +%s.%N; }
# Headless at 90x31 the first window shows as many cells (56x18) as on the 640x480 pixel
# desktop: both paint the same cells.
run_tb() {
  local screen=()
  [ "$1" = headless ] && screen=(--screen=90x31)
  (cd "$work/drive" && "$bin" --display="$1" "${screen[@]}" --script="$2" --drive "C:=$work/drive" >/dev/null)
}
# The fastest of three runs of each.
best() {
  local display=$1 script=$2 b=
  for _ in 1 2 3; do
    local t0 t1
    t0=$(now); run_tb "$display" "$script"; t1=$(now)
    b=$(python3 -c "import sys; t=float(sys.argv[2])-float(sys.argv[1]); b=sys.argv[3]; print(t if not b or t < float(b) else b)" "$t0" "$t1" "$b")
  done
  echo "$b"
}

hs=$(best headless "$work/empty.script"); ht=$(best headless "$work/type.script")
ss=$(best sdl "$work/empty.script"); st=$(best sdl "$work/type.script")

python3 - "$hs" "$ht" "$ss" "$st" "$mb" <<'PY'
import sys
hs, ht, ss, st = map(float, sys.argv[1:5])
mb = int(sys.argv[5])
h, s = max(ht - hs, 1e-9), max(st - ss, 1e-9)
print(f"type of {mb} MB headless: {ht:.3f} s (start-up {hs:.3f} s), {mb / h:.1f} MB/s")
print(f"type of {mb} MB on sdl:   {st:.3f} s (start-up {ss:.3f} s), {mb / s:.1f} MB/s")
print(f"sdl / headless (work without start-up): {s / h:.2f}")
print(f"RATIO sdl_type_vs_headless {s / h:.2f} {s / h:.2f} <=1.1")
PY
