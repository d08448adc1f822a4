#!/usr/bin/env bash
# The statements of the demo's 1,000,000-line year (the nursing home, division 2, whole year) as
# `y5cli statements --pdf` prints them, all eight layouts, next to `y5cli totals --statements
# --table kamoku` for the same period and to the sqlite3 shell reading the division's lines once;
# then the peak memory of the two y5cli runs. Needs the release build; the year is the one
# bench_statements_print (and the other demo benchmarks) make under $TMPDIR/y5bench.
set -euo pipefail
cd "$(dirname "$0")/.."
home="${TMPDIR:-/tmp}/y5bench/demo-1000000"
[ -f "$home/demo.done" ] || build/release/bench/bench_statements_print --benchmark_filter=none >/dev/null
cli=build/release/src/cli/y5cli
pdf=$(mktemp --suffix=.pdf)
trap 'rm -f "$pdf"' EXIT
period="--home $home --division 2 --from 2025-04-01 --to 2026-03-31"
statements="$cli statements $period --pdf $pdf"
totals="$cli totals $period --statements --table kamoku"
hyperfine --warmup 1 --runs 5 -N --output=null \
  "sqlite3 $home/data/data.sqlite3 'SELECT * FROM \"denpyou1\" WHERE \"FlgT\" = 2'" \
  "$totals" "$statements"
for run in "$totals" "$statements"; do
  /usr/bin/time -f "peak %M KB, %e s: ${run#"$cli "}" $run >/dev/null 2> >(grep -v XDG_RUNTIME_DIR >&2)
done
