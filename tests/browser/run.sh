#!/usr/bin/env bash
# The browser stage of ./test: builds the web site (build/web/site/, the web
# preset's Release build) and plays it in Debian's chromium, headless with
# SwiftShader's WebGL 2, through playwright-core (web_game.test.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
hexmarch_ensure_packages chromium
command -v npm >/dev/null || hexmarch_ensure_packages npm
started=$SECONDS
hexmarch_build web hexmarch_web >&2
if [[ ! -d tests/browser/node_modules/playwright-core ]]; then
  (cd tests/browser && npm ci --no-audit --no-fund --silent)
fi
node --test tests/browser/
echo "browser stage: $((SECONDS - started)) s" >&2
