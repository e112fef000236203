#!/usr/bin/env bash
# The soak run: 300 autoplayed level attempts in one process under the
# address and undefined-behaviour sanitizers. It fails on any sanitizer
# report or leak, and when resident memory after the last attempt is more
# than 10% above what it was after the tenth.
set -euo pipefail
cd "$(dirname "$0")/.."
attempts=${1:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "soak: $attempts level attempts under the sanitizers" >&2
# A small quarantine: the default one holds up to 256 MB of freed memory,
# which would read as growth; use-after-free of recent frees is still caught.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=8 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/asan/app/hexmarch --headless --autoplay --levels "$attempts" --quiet \
  --data-dir "$work/data" --report "$work/report.jsonl" --report-memory > "$work/levels.txt"
python3 - "$work/report.jsonl" "$attempts" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
ended = [l for l in lines if l.get("event") == "level-ended"]
errors = [l for l in lines if l.get("event") == "error"]
want = int(sys.argv[2])
if errors:
    sys.exit("soak: the run reported an error: %s" % errors[0])
if len(ended) < want:
    sys.exit("soak: only %d of %d attempts ended" % (len(ended), want))
tenth, last = ended[9]["residentKiB"], ended[-1]["residentKiB"]
won = sum(1 for l in ended if l["win"])
print("soak: %d attempts (%d won), resident memory %d KiB after the tenth, %d KiB after the last (%+.1f%%)"
      % (len(ended), won, tenth, last, 100.0 * (last - tenth) / tenth))
if last > tenth * 1.10:
    sys.exit("soak: resident memory grew by more than 10%")
PY
