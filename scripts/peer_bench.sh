#!/usr/bin/env bash
# The peer battle measured side by side: BM_PeerBattle on our runtime, then the
# same scenario in the Godot 3 peer (../shared/peers/godot-battle) right after
# it on the same machine, and the ratio of their frame times.
#   scripts/peer_bench.sh [PEER_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
peer=${1:-../shared/peers/godot-battle}
[[ -x "$peer/run.sh" ]] || { echo "peer_bench: no peer at $peer" >&2; exit 1; }
source scripts/setup.sh
hexmarch_build release hexmarch_bench >&2
ours=$(build/release/benchmarks/hexmarch_bench --benchmark_filter='^BM_PeerBattle' --benchmark_format=json |
  python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print(b.get("error_message") or "%.1f %d" % (b["real_time"], b["hits"]))')
read -r ours_us ours_hits <<<"$ours" || true
[[ "$ours_hits" =~ ^[0-9]+$ ]] || { echo "peer_bench: BM_PeerBattle failed: $ours" >&2; exit 1; }
theirs=$("$peer/run.sh" 2>/dev/null | grep '^godot-peer mode=battle ' || true)
peer_us=$(sed -n 's/.*us_per_frame=\([0-9.]*\).*/\1/p' <<<"$theirs")
peer_hits=$(sed -n 's/.*hits=\([0-9]*\).*/\1/p' <<<"$theirs")
[[ -n "$peer_us" ]] || { echo "peer_bench: the peer did not run" >&2; exit 1; }
echo "ours: ${ours_us} us per frame, ${ours_hits} hits"
echo "peer: ${peer_us} us per frame, ${peer_hits} hits"
python3 -c "print('ours is %.1fx faster' % (float('$peer_us') / float('$ours_us')))"
