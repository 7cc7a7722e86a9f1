# Sourced by the benchmark scripts: the median and minimum of paired runs, and the closing line
# that bench/run_all.sh reads.
#   ratio_of A B            A / B to three places ("n/a" when B is 0)
#   median_min V...         prints "MEDIAN MIN" of the values (the median of an even count is
#                           the mean of the middle two)
#   ratio_line NAME GOAL V...  prints "RATIO NAME MEDIAN MIN GOAL"; it must be the script's
#                           last line of output
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'; }

median_min() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "n/a n/a"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3g %.3g\n", m, v[1] }'
}

ratio_line() {
  local name=$1 goal=$2
  shift 2
  echo "RATIO $name $(median_min "$@") $goal"
}
