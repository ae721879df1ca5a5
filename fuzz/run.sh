#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, from its seed corpus (copied, so
# the corpus kept in the repository stays small), and replays the saved
# regression inputs first. Fails on the first crash, leak or sanitizer report.
set -euo pipefail
seconds=${1:-15}
build=${2:-build-fuzz}
here=$(cd "$(dirname "$0")" && pwd)
total=0
# No input of 64 KiB may make a reader allocate more than this in one block:
# a larger one is a fault (a header's claimed size taken on trust).
malloc_mb=512
for bin in "$build"/fuzz/fuzz_*; do
  t=${bin##*/fuzz_}
  work="$build/fuzz-work/$t"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -n "$here/corpus/$t/"* "$work/corpus/" 2>/dev/null || true
  if compgen -G "$here/regressions/$t/*" > /dev/null; then
    "$bin" -runs=1 -malloc_limit_mb=$malloc_mb "$here/regressions/$t/"* > "$work/regressions.log" 2>&1 ||
      { cat "$work/regressions.log"; echo "fuzz_$t: a regression input fails"; exit 1; }
  fi
  if ! "$bin" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=$malloc_mb \
      -artifact_prefix="$work/artifacts/" "$work/corpus" > "$work/run.log" 2>&1; then
    tail -40 "$work/run.log"
    echo "fuzz_$t: crash; the input is in $work/artifacts/"
    exit 1
  fi
  runs=$(grep -Eo '^Done [0-9]+ runs' "$work/run.log" | grep -Eo '[0-9]+' || echo 0)
  total=$((total + runs))
  echo "fuzz_$t: $runs runs in ${seconds}s, no crash"
done
echo "fuzzing: $total runs in all"
