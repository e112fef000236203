#!/usr/bin/env bash
# The web stage of ./test: builds the web preset (the libraries come from the
# per-machine cache, see scripts/web/libraries.sh), runs the runtime and game
# test suites as wasm under node, and checks that the headless game under
# node reports what the native build NATIVE_HEXMARCH reports (3 levels, both
# built-in players).
#
#   scripts/web/test.sh NATIVE_HEXMARCH
set -euo pipefail
cd "$(dirname "$0")/../.."
native=$1
source scripts/setup.sh
started=$SECONDS
hexmarch_build web hexmarch hexmarch_runtime_tests hexmarch_game_tests
echo "web build: $((SECONDS - started)) s" >&2
status=0
for suite in runtime game; do
  build/web/run-node "build/web/tests/hexmarch_${suite}_tests.js" --gtest_brief=1 || status=1
done
scripts/web/compare_reports.sh "$native" 3 || status=1
echo "web stage: $((SECONDS - started)) s" >&2
exit $status
