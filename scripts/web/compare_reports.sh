#!/usr/bin/env bash
# Plays the same levels with both built-in players in a native build and in
# the web build under node, and checks that the two reports agree line for
# line (the resident-memory figure aside, which belongs to the machine) and
# that the stored files are byte-identical.
#
#   scripts/web/compare_reports.sh NATIVE_HEXMARCH LEVELS [SEED]
set -euo pipefail
cd "$(dirname "$0")/../.."
native=$1 levels=$2 seed=${3:-7}
web=build/web/app/hexmarch.js
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

machine_figures_out() { sed -E 's/"residentKiB":[0-9]+,?//' "$1"; }

status=0
for player in careful careless; do
  for side in native web; do
    mkdir -p "$work/$side-$player"
    args=(--headless --autoplay "$player" --levels "$levels" --seed "$seed"
      --data-dir "$work/$side-$player/data" --report "$work/$side-$player/report.jsonl" --quiet)
    if [[ $side == native ]]; then
      "$native" "${args[@]}" >"$work/$side-$player/out.txt"
    else
      build/web/run-node "$web" "${args[@]}" >"$work/$side-$player/out.txt"
    fi
  done
  lines=$(wc -l <"$work/native-$player/report.jsonl")
  if ! diff <(machine_figures_out "$work/native-$player/report.jsonl") \
       <(machine_figures_out "$work/web-$player/report.jsonl") >"$work/diff.txt" ||
     ! diff "$work/native-$player/out.txt" "$work/web-$player/out.txt" >>"$work/diff.txt" ||
     ! diff -r "$work/native-$player/data" "$work/web-$player/data" >>"$work/diff.txt"; then
    echo "web and native differ: $player, $levels levels, seed $seed" >&2
    head -n 20 "$work/diff.txt" >&2
    status=1
    continue
  fi
  attempts=$(grep -c '"event":"level-ended"' "$work/native-$player/report.jsonl" || true)
  echo "web = native: $player, $levels levels, seed $seed ($lines report lines, $attempts attempts, stored files identical)"
done
exit $status
