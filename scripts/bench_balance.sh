#!/usr/bin/env bash
# The balance run's own benchmark (`./bench --balance`): 12 levels x 20 seeds
# x 2 players (480 attempts) on two cores, three times, and the speed-up from
# 1 to 8 attempts at once (120 attempts on eight cores). Prints wall seconds;
# the goal is at most 10 s for the 480 attempts on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/app/hexmarch
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

seconds() {  # seconds CORES ARGS...: the wall time of one balance run
  local cores=$1; shift
  local start end
  start=$(date +%s.%N)
  taskset -c "$cores" "$game" balance --out "$out/run" "$@" >/dev/null 2>"$out/err" || { cat "$out/err" >&2; exit 1; }
  end=$(date +%s.%N)
  awk "BEGIN { print $end - $start }"
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

runs=()
for _ in 1 2 3; do runs+=("$(seconds 0,1 --levels 1-12 --seeds 20 --jobs 2)"); done
printf 'BM_Balance 480 attempts, 2 cores, 2 jobs: median %.2f s (runs: %s)\n' "$(median "${runs[@]}")" "${runs[*]}"

one=$(seconds 0-7 --levels 1-12 --seeds 5 --jobs 1)
eight=$(seconds 0-7 --levels 1-12 --seeds 5 --jobs 8)
printf 'BM_Balance 120 attempts on 8 cores: 1 job %.2f s, 8 jobs %.2f s, speed-up %.2fx\n' "$one" "$eight" \
  "$(awk "BEGIN { print $one / $eight }")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
