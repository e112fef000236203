#!/usr/bin/env bash
# Checks that every C++ file of the project is laid out as .clang-format says,
# and prints the ones that are not. Exits 1 when any is not;
# scripts/format.sh rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/format_sources.sh
clang_format=$(hexmarch_clang_format)
export clang_format
# Files in batches on every core; a file is printed when clang-format would
# change it (or cannot read it).
differing=$(hexmarch_format_sources | xargs -0 -r -n 16 -P "$(nproc)" sh -c '
  for f; do "$clang_format" --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh | sort)
if [[ -n "$differing" ]]; then
  echo "$differing"
  echo "hexmarch: $(wc -l <<<"$differing") files differ from .clang-format; scripts/format.sh formats them" >&2
  exit 1
fi
