#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz for a fixed time, seeded from the
# shipped content and the target's own regression corpus (fuzz/corpus/<name>).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
# The targets run side by side, one a core: each still has its own core for
# the whole time, and the stage takes a share of the time it took in a row.
jobs=${HEXMARCH_FUZZ_JOBS:-$(nproc)}

fuzz_one() {
  local target=$1 name work seeds
  name=$(basename "$target")
  work=$(mktemp -d)
  seeds=(fuzz/corpus/"$name")
  case "$name" in
    fuzz_progress_file) cp content/data/Data.json "$work/" ;;
    fuzz_scene_file) cp content/scenes/*.json content/templates/*.json "$work/" 2>/dev/null || true ;;
    fuzz_animation_controller) cp content/animation/*.json "$work/" 2>/dev/null || true ;;
    fuzz_input_log) cp tests/fixtures/input/*.log "$work/" 2>/dev/null || true ;;
    fuzz_leaderboard_record) ;;  # its corpus holds a stored record and a preference file
    fuzz_settings_record) ;;  # the same
    fuzz_audio_description) cp content/audio/*.json "$work/" 2>/dev/null || true ;;
    fuzz_json_text) cp content/data/*.json content/templates/*.json "$work/" 2>/dev/null || true ;;
  esac
  mkdir -p "${seeds[0]}"
  echo "fuzzing $name for ${seconds}s" >&2
  local result=0
  if ! "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -print_final_stats=0 \
      -artifact_prefix="$work/" "$work" "${seeds[0]}" >"$work/log" 2>&1; then
    # One report at a time, not interleaved with another target's.
    {
      echo "$name found a failure:"
      tail -40 "$work/log"
      ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2>/dev/null || true
    } | flock "$lock" cat >&2
    result=1
  fi
  rm -rf "$work"
  return $result
}

lock=$(mktemp)
trap 'rm -f "$lock"' EXIT
status=0
running=0
for target in build/fuzz/fuzz/fuzz_*; do
  [[ -x "$target" ]] || continue
  if [[ $running -ge $jobs ]]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
while [[ $running -gt 0 ]]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
