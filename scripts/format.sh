#!/usr/bin/env bash
# Formats every C++ file of the project in place with .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/format_sources.sh
clang_format=$(hexmarch_clang_format)
hexmarch_format_sources | xargs -0 -r -n 16 -P "$(nproc)" "$clang_format" -i
