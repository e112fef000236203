#!/usr/bin/env bash
# The web build's browser benchmarks (page weight, first frame, frame time in
# runner and battle; see bench.mjs), on the Release site in build/web/site/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
hexmarch_ensure_packages chromium
hexmarch_build web hexmarch_web >&2
if [[ ! -d tests/browser/node_modules/playwright-core ]]; then
  (cd tests/browser && npm ci --no-audit --no-fund --silent)
fi
exec node tests/browser/bench.mjs build/web/site
