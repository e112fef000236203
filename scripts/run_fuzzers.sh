#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz for a fixed time, seeded from the
# shipped content and the target's own regression corpus (fuzz/corpus/<name>).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
status=0
for target in build/fuzz/fuzz/fuzz_*; do
  [[ -x "$target" ]] || continue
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
  if ! "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -print_final_stats=0 \
      -artifact_prefix="$work/" "$work" "${seeds[0]}" >"$work/log" 2>&1; then
    echo "$name found a failure:" >&2
    tail -40 "$work/log" >&2
    ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2>/dev/null >&2 || true
    status=1
  fi
  rm -rf "$work"
done
exit $status
