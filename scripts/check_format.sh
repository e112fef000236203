#!/usr/bin/env bash
# Checks that every C++ file of the project is laid out as .clang-format says,
# and prints the ones that are not. Exits 1 when any is not;
# scripts/format.sh rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/format_sources.sh
clang_format=$(hexmarch_clang_format)
export clang_format
sources=$(hexmarch_format_sources | tr '\0' '\n')
if [[ -z "$sources" ]]; then
  echo "hexmarch: no C++ files found to check (not a git checkout?)" >&2
  exit 1
fi
# Files in batches on every core. clang-format names each file it would
# change in its warnings; a batch prints those names in one short write, so
# parallel batches do not interleave. Any other failure (a file it cannot
# read, a bad .clang-format) is printed as it is.
check_batch='
  out=$("$clang_format" --dry-run -Werror "$@" 2>&1 >/dev/null) && exit 0
  names=$(printf "%s\n" "$out" | sed -n "s/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p" | sort -u)
  if [ -n "$names" ]; then printf "%s\n" "$names"; else printf "%s\n" "$out"; fi'
differing=$(tr '\n' '\0' <<<"$sources" | xargs -0 -r -n 32 -P "$(nproc)" sh -c "$check_batch" sh | sort)
if [[ -n "$differing" ]]; then
  echo "$differing"
  echo "hexmarch: $(wc -l <<<"$differing") of $(wc -l <<<"$sources") files differ from .clang-format;" \
    "scripts/format.sh formats them" >&2
  exit 1
fi
echo "hexmarch: $(wc -l <<<"$sources") files laid out as .clang-format says" >&2
