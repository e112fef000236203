#!/usr/bin/env bash
# Shared set-up for ./play, ./test and ./bench: installs the Debian packages
# the build needs (only the missing ones), then configures and builds a preset.
set -euo pipefail

HEXMARCH_PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  nlohmann-json3-dev libglm-dev libbullet-dev librecast-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core
)
# Only the test suite needs these: clang-format for the layout check, clang's
# libFuzzer and sanitizer runtimes,
# a virtual display for the screenshot test, Python for the level tool's
# checks, dpkg-dev (dpkg-shlibdeps) for the Debian package test, and chromium with node and npm (for playwright-core) for the
# browser checks.
HEXMARCH_TEST_PACKAGES=(clang-format clang libclang-rt-14-dev xvfb libgl1-mesa-dri python3 dpkg-dev chromium nodejs)
# Debian's nodejs comes without npm; a nodejs that brings its own npm must not
# be asked to make room for Debian's.
command -v npm >/dev/null || HEXMARCH_TEST_PACKAGES+=(npm)
# The WebAssembly build: Debian's emscripten (its system libraries come
# pre-built), and dpkg-source to unpack the libraries' Debian sources.
HEXMARCH_WEB_PACKAGES=(emscripten binaryen dpkg-dev)

hexmarch_missing_packages() {
  local missing=()
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]:-}"
}

hexmarch_ensure_packages() {
  local missing
  missing=$(hexmarch_missing_packages "$@")
  [[ -z "$missing" ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "hexmarch: some packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "hexmarch: installing $missing" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
}

# hexmarch_build PRESET [TARGET...]
hexmarch_build() {
  local preset=$1; shift
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  cd "$root"
  if [[ ! -f "build/$preset/build.ninja" ]]; then
    cmake --preset "$preset" >/dev/null
  fi
  if [[ $# -gt 0 ]]; then
    cmake --build "build/$preset" --target "$@"
  else
    cmake --build "build/$preset"
  fi
}
