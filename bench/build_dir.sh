# Sourced by the benchmark scripts that take a build directory:
#   use_build DIR           sets build (DIR made absolute) and bin ($build/tarnbeck), or says
#                           which is missing and exits 2
use_build() {
  local me
  me=$(basename "$0" .sh)
  [[ -d $1 ]] || { echo "$me: no build directory $1" >&2; exit 2; }
  build=$(cd "$1" && pwd)
  bin=$build/tarnbeck
  [[ -x $bin ]] || { echo "$me: no binary at $bin (build the tarnbeck target)" >&2; exit 2; }
}
