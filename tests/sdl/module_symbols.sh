#!/usr/bin/env bash
# The SDL module is loaded with every symbol bound at once (dlopen, RTLD_NOW): each one it leaves
# undefined must be defined by the program, which exports its code (and, where the module takes
# the C++ runtime from it, the runtime), by a library the program loads or by one the module
# names. Where the module takes the runtime from the program, neither brings a C++ runtime.
#
# Usage: tests/sdl/module_symbols.sh PATH-TO-tarnbeck PATH-TO-tarnbeck-sdl.so program|own
# Exit status 0 when both hold, 1 with the symbols or libraries at fault otherwise.
set -uo pipefail

bin=$1 module=$2 runtime=$3
work=$(mktemp -d /tmp/tb_modsym_XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "module_symbols: FAIL: $*" >&2
  exit 1
}

# Defined dynamic symbols of a file, without their versions.
defined() { nm -D --defined-only "$1" | awk 'NF == 3 { sub(/@.*/, "", $3); print $3 }'; }

libraries() { ldd "$1" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }'; }
libs=$( (libraries "$bin" && libraries "$module") | sort -u)
[ -n "$libs" ] || fail "ldd names no library of $bin or $module"
{
  defined "$bin"
  for l in $libs; do defined "$l"; done
} | sort -u >"$work/defined"
# Strong references only: a weak one may stay unbound.
nm -D --undefined-only "$module" | awk '$1 == "U" { sub(/@.*/, "", $2); print $2 }' | sort -u >"$work/wanted"
[ -s "$work/wanted" ] || fail "nm finds no undefined symbol in $module"
grep -q '_ZN8platform' "$work/wanted" || fail "the module takes none of the desktop's code from the program"
missing=$(comm -23 "$work/wanted" "$work/defined")
[ -z "$missing" ] || fail "defined nowhere the module is loaded: $(tr '\n' ' ' <<<"$missing")"

if [ "$runtime" = program ]; then
  own=$(grep -E '/libstdc\+\+|/libc\+\+' <<<"$libs")
  [ -z "$own" ] || fail "a second C++ runtime: $own"
  grep -qx '__gxx_personality_v0' "$work/wanted" || fail "the module takes no C++ runtime from the program"
fi
echo "module_symbols: $(wc -l <"$work/wanted") symbols bound, runtime: $runtime"
