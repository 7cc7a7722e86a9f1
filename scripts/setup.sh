#!/usr/bin/env bash
# Shared by ./run and ./check: installs the Debian packages the build needs (or says which
# apt-get line to run), then configures and builds into build/. Safe to run again and again.
set -euo pipefail

tb_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The pixel display: SDL2 and Xlib, the console fonts, zlib and libpng; Xvfb and xdotool for its
# tests (XFixes to ask X which pointer shows). Program windows: utf8proc (character widths);
# vttest for their tests. The benchmarks: strace, GNU time.
tb_packages=(cmake g++ make ninja-build pkg-config libgtest-dev libncurses-dev libutf8proc-dev tmux clang
             libclang-rt-14-dev strace libsdl2-dev libx11-dev libxfixes-dev console-setup-linux zlib1g-dev
             libpng-dev xvfb xdotool time vttest)

tb_missing_packages() {
  local p
  for p in "${tb_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s ' "$p"
    fi
  done
}

tb_install_packages() {
  local missing
  missing=$(tb_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run this once, then try again:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  # shellcheck disable=SC2086
  apt-get install -y -qq $missing >&2
}

tb_build() {
  local dir=$tb_root/build
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$tb_root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
  fi
  cmake --build "$dir" -j "$(nproc)" >&2
}

tb_install_packages
tb_build
