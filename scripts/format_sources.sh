#!/usr/bin/env bash
# Shared by check_format.sh and format.sh: the clang-format to use and the
# C++ files the project owns. Sourced, not run.

# Debian 12's clang-format (14) decides the layout; another version lays out
# some constructs differently, so it is used only when 14 is missing.
hexmarch_clang_format() {
  if [[ -n "${HEXMARCH_CLANG_FORMAT:-}" ]]; then
    echo "$HEXMARCH_CLANG_FORMAT"
  elif command -v clang-format-14 >/dev/null; then
    echo clang-format-14
  elif command -v clang-format >/dev/null; then
    echo clang-format
  else
    echo "hexmarch: clang-format is missing (apt-get install -y clang-format)" >&2
    return 1
  fi
}

# Every C++ source and header of the project, tracked or new, NUL-separated.
# Build output and node_modules are ignored by git and so left out.
hexmarch_format_sources() {
  git ls-files -z --cached --others --exclude-standard -- \
    '*.cpp' '*.hpp' '*.h' '*.cc' '*.cxx' '*.inl'
}
