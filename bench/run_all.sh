#!/usr/bin/env bash
# Runs every benchmark against the host's own tools and prints the table of figures: each
# figure's goal and what this run measured. Exits 1 when a figure misses its goal or is not run.
#
#   bench/run_all.sh [--build] [BUILD_DIR]
#
# BUILD_DIR holds a build of the checkout (default: $TB_BUILD, else build/ beside bench/). The
# script measures that build as it stands: it builds nothing unless --build is given, and then
# only into BUILD_DIR. Large data is made under $TMPDIR (or /tmp) and removed afterwards; the
# whole run takes a few minutes.
#
# The convention every benchmark script keeps: it ends with one line per figure it measures,
#   RATIO NAME MEDIAN MIN GOAL
# NAME one word naming the figure, MEDIAN and MIN the median and the minimum over its paired
# runs (a ratio ours / host's, or a count where the figure is one), GOAL the bound it should
# meet, written "<=X". A figure whose script fails or prints no such line shows as "(not run)",
# and the script's exit status is then 1.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

build_first=0
dir=""
for a in "$@"; do
  case $a in
    --build) build_first=1 ;;
    -h | --help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) dir=$a ;;
  esac
done
dir=${dir:-${TB_BUILD:-$here/../build}}
if [ "$build_first" = 1 ]; then
  cmake -S "$here/.." -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build "$dir" -j "$(nproc)" >/dev/null || { echo "run_all: the build failed" >&2; exit 2; }
fi
[ -d "$dir" ] || { echo "run_all: no build directory $dir (give one, or --build)" >&2; exit 2; }
build=$(cd "$dir" && pwd)
for f in tarnbeck bench/bench_paint_bytes bench/bench_dos_search; do
  [ -x "$build/$f" ] || { echo "run_all: $build/$f is not built (build it, or --build)" >&2; exit 2; }
done

# NAME|figure|goal, in the order of the table. Figures not listed here are
# printed after these, with their own goal.
rows=(
  "type_50mb|type of 50 MB, headless, vs tr doing the same byte mapping|<=1.25"
  "copy-1024MB|copy of a 1 GB file vs cp|<=1.0"
  "tty_key_bytes|terminal bytes for one typed character (tmux 80x25)|<=16"
  "copy-small|copy *.* of 10,000 small files vs cp|<=1.1"
  "dir-100000-rss-MB|peak RSS of one dir of 100,000 files (MB)|<=16"
  "dir-100000|  the same dir's time vs ls -l|<=0.7"
  "idle_syscalls|system calls per idle timer wake-up, no child running|<=1"
  "progwin_cat_50mb|cat of 50 MB in a program window vs a tmux pane|<=0.8"
  "progwin_echo_ms_behind_tmux|key to echo in a program window, ms behind a tmux pane|<=1"
  "progwin_break_in_flood_ms|Ctrl+C to the end of cat /dev/urandom in a program window (ms)|<=5"
  "startup_vs_bash|start-up to the first prompt on a terminal vs bash -i|<=1.0"
)

steps=(
  "type_bench.sh $build"
  "copy_bench.sh $build/tarnbeck"
  "paint_bytes.sh $build/tarnbeck $build/bench/bench_paint_bytes"
  "dir_bench.sh $build"
  "dir_bench.sh $build 100000 long"
  "del_bench.sh $build/tarnbeck"
  "dos_search.sh $build"
  "idle_bench.sh $build/tarnbeck"
  "progwin_cat.sh $build"
  "progwin_echo_bytes.sh $build/tarnbeck"
  "progwin_echo_latency.sh $build/tarnbeck"
  "desktop_bench.sh $build/tarnbeck"
  "startup_bench.sh $build/tarnbeck"
  "progwin_rss.sh $build"
  "sdl_type_bench.sh $build"
)

results=$(mktemp "${TMPDIR:-/tmp}/tb_run_all.XXXXXX")
trap 'rm -f "$results"' EXIT
status=0
for step in "${steps[@]}"; do
  echo "=== $step"
  log=$(mktemp "${TMPDIR:-/tmp}/tb_step.XXXXXX")
  # shellcheck disable=SC2086
  "$here"/$step 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  figures=$(grep '^RATIO ' "$log")
  rm -f "$log"
  if [ "$rc" -ne 0 ]; then
    echo "(failed: exit status $rc)"
    status=1
    continue
  fi
  if [ -z "$figures" ]; then
    echo "(no RATIO line: the figure is left out of the table)"
    status=1
    continue
  fi
  echo "$figures" >>"$results"
done

# Whether MEDIAN meets "<=X".
meets() { awk -v m="$1" -v g="${2#<=}" 'BEGIN { exit !(m + 0 <= g + 0) }'; }

echo
printf '%-62s %8s %16s %5s\n' "figure" "goal" "median (min)" "met"
line() {  # NAME FIGURE GOAL
  local got med min goal
  got=$(awk -v n="$1" '$1 == "RATIO" && $2 == n { print $3, $4, $5 }' "$results" | tail -n 1)
  if [ -z "$got" ]; then
    printf '%-62s %8s %16s %5s\n' "$2" "$3" "(not run)" "-"
    status=1
    return
  fi
  read -r med min goal <<<"$got"
  if meets "$med" "${goal:-$3}"; then
    printf '%-62s %8s %16s %5s\n' "$2" "${goal:-$3}" "$med ($min)" yes
  else
    printf '%-62s %8s %16s %5s\n' "$2" "${goal:-$3}" "$med ($min)" no
    status=1
  fi
}
known=" "
for r in "${rows[@]}"; do
  IFS='|' read -r name fig goal <<<"$r"
  line "$name" "$fig" "$goal"
  known+="$name "
done
while read -r _ name _ _ goal; do
  [[ $known == *" $name "* ]] && continue
  known+="$name "
  line "$name" "$name" "$goal"
done <"$results"
exit $status
