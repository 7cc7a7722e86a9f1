#!/usr/bin/env bash
# cmake --install into a fresh prefix gives bin/tarnbeck, lib/tarnbeck/tarnbeck-sdl.so and
# share/man/man1/tarnbeck.1; the installed program answers --version and the page is a manual
# page with the options in it.
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tb_install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "install_test: $*" >&2; exit 1; }
[[ -x $prefix/bin/tarnbeck ]] || fail "no bin/tarnbeck"
[[ -f $prefix/lib/tarnbeck/tarnbeck-sdl.so ]] || fail "no lib/tarnbeck/tarnbeck-sdl.so (the pixel display)"
page=$prefix/share/man/man1/tarnbeck.1
[[ -f $page ]] || fail "no share/man/man1/tarnbeck.1"
"$prefix/bin/tarnbeck" --version | grep -q '2\.0' || fail "installed program gives no version"
head -1 "$page" | grep -q '^\.TH TARNBECK 1' || fail "the page has no .TH line"
for word in '\-\-drive' '\-\-script' '\-\-config' 'FILES' 'EXIT STATUS' 'HEADLESS SCRIPTS' 'EXAMPLE'; do
  grep -qF -- "$word" "$page" || fail "the page does not tell $word"
done
echo "install_test: ok"
