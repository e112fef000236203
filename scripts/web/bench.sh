#!/usr/bin/env bash
# The web build against the native one, measured in the same run: the
# battle-frame and headless-level benchmarks built natively (Release) and as
# wasm under node (web-bench preset), one after the other, and their ratio;
# then the page weight of what the web build ships (raw and gzip -9).
# `./bench --web [google-benchmark arguments]` runs it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
hexmarch_build release hexmarch_bench >&2
hexmarch_build web-bench hexmarch_bench >&2
hexmarch_build web hexmarch >&2
filter=(--benchmark_filter='BM_BattleFrame|BM_HeadlessLevel')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/benchmarks/hexmarch_bench "${filter[@]}" --benchmark_out="$work/native.json" \
  --benchmark_out_format=json "$@" >&2
build/web/run-node build/web-bench/benchmarks/hexmarch_bench.js "${filter[@]}" \
  --benchmark_out="$work/web.json" --benchmark_out_format=json "$@" >&2

python3 - "$work/native.json" "$work/web.json" <<'PY'
import json, sys
def load(path):
    runs = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        runs[b["run_name"]] = b
    return runs
native, web = load(sys.argv[1]), load(sys.argv[2])
print(f"{'benchmark':34} {'native real':>12} {'native cpu':>11} {'web real':>11} {'web/native real':>16} {'web/native cpu':>15}")
for name, n in native.items():
    w = web.get(name)
    if w is None:
        continue
    unit = n["time_unit"]
    print(f"{name:34} {n['real_time']:9.2f} {unit:2} {n['cpu_time']:8.2f} {unit:2} {w['real_time']:8.2f} {unit:2}"
          f" {w['real_time'] / n['real_time']:15.2f}x {w['cpu_time'] / n['cpu_time']:14.2f}x")
PY

echo
echo "page weight (bytes, raw and gzip -9):"
weigh() {
  local total=0 zipped=0 f size gz
  for f in "$@"; do
    [[ -f $f ]] || continue
    size=$(stat -c %s "$f")
    gz=$(gzip -9 -c "$f" | wc -c)
    printf '  %-44s %9d %9d\n' "$f" "$size" "$gz"
    total=$((total + size)) zipped=$((zipped + gz))
  done
  printf '  %-44s %9d %9d\n' "total" "$total" "$zipped"
}
weigh build/web/app/hexmarch.wasm build/web/app/hexmarch.js
if [[ -d build/web/site ]]; then
  echo "the site (build/web/site):"
  mapfile -t files < <(find build/web/site -type f | sort)
  weigh "${files[@]}"
fi
