#!/usr/bin/env bash
# The balance run's own benchmark (`./bench --balance`): 12 levels x 20 seeds
# x 2 players (480 attempts) on two cores, three times, and the speed-up from
# 1 to 8 attempts at once (120 attempts on eight cores). Prints wall seconds
# and the processor seconds of the run and its attempts (user + system): on a
# machine shared with other work the wall time grows with the load, the
# processor time much less. The goal is at most 10 s of wall time for the 480
# attempts on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/app/hexmarch
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

measure() {  # measure CORES ARGS...: "wall cpu" seconds of one balance run
  local cores=$1; shift
  local TIMEFORMAT='%R %U %S'
  { time taskset -c "$cores" "$game" balance --out "$out/run" "$@" >/dev/null 2>"$out/err"; } 2>"$out/time" ||
    { cat "$out/err" >&2; exit 1; }
  awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' "$out/time"
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

walls=() cpus=()
for _ in 1 2 3; do
  read -r wall cpu < <(measure 0,1 --levels 1-12 --seeds 20 --jobs 2)
  walls+=("$wall") cpus+=("$cpu")
done
echo "BM_Balance 480 attempts, 2 cores, 2 jobs: median $(median "${walls[@]}") s wall (runs: ${walls[*]}), $(median "${cpus[@]}") s of processor time"

read -r one one_cpu < <(measure 0-7 --levels 1-12 --seeds 5 --jobs 1)
read -r eight eight_cpu < <(measure 0-7 --levels 1-12 --seeds 5 --jobs 8)
echo "BM_Balance 120 attempts on 8 cores: 1 job $one s ($one_cpu s processor), 8 jobs $eight s ($eight_cpu s processor)," \
  "speed-up $(awk "BEGIN { printf \"%.2f\", $one / $eight }")x"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
