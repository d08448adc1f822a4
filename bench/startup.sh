#!/usr/bin/env bash
# Start-up on an existing, upgraded program folder whose data folder holds 1,000,000 voucher lines:
# `y5cli init` next to the floor of opening the same data file with the sqlite3 shell and reading
# one row. Needs the release build and the folder made by bench_build_division.
set -euo pipefail
cd "$(dirname "$0")/.."
home="${TMPDIR:-/tmp}/y5bench/home-1000000"
[ -d "$home" ] || build/release/bench/bench_build_division --benchmark_filter=none >/dev/null
hyperfine --warmup 3 --runs 20 -N \
  "sqlite3 $home/data/data.sqlite3 'SELECT \"code\" FROM \"BUMON\" LIMIT 1'" \
  "build/release/src/cli/y5cli init --home $home"
