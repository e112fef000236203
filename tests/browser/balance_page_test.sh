#!/usr/bin/env bash
# ctest: makes a small balance page and checks it in headless chromium
# (balance_page.mjs). Skips, with exit status 77, where chromium or node is
# missing or playwright-core cannot be installed.
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
chromium=${HEXMARCH_CHROMIUM:-/usr/bin/chromium}
skip() { echo "SKIPPED: $*" >&2; exit 77; }
[[ -x "$chromium" ]] || skip "no chromium at $chromium (apt-get install chromium)"
command -v node >/dev/null || skip "no node (apt-get install nodejs npm)"
if [[ ! -d "$here/node_modules/playwright-core" ]]; then
  command -v npm >/dev/null || skip "no npm to install playwright-core (apt-get install npm)"
  (cd "$here" && npm ci --no-audit --no-fund >/dev/null 2>&1) || skip "npm could not install playwright-core"
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$game" balance --levels 1,6 --seeds 2 --out "$out/page" >/dev/null 2>"$out/err" || { cat "$out/err" >&2; exit 1; }
HEXMARCH_CHROMIUM=$chromium node "$here/balance_page.mjs" "$out/page/index.html" 2
