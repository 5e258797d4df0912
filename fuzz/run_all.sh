#!/bin/sh
# Runs every fuzz target of a build for a bounded time, side by side, and prints per target the
# executions run and whether it stopped on a fault. New inputs go to <build>/fuzz/work/<target>/.
# Usage: fuzz/run_all.sh <build dir> <seconds per target> [parallel runs]
set -eu
build=$1
seconds=$2
jobs=${3:-4}
here=$(cd "$(dirname "$0")" && pwd)
logs=$build/fuzz/logs
mkdir -p "$logs"
status=0
targets=$(cd "$build/fuzz" && ls fuzz_* | sed 's/^fuzz_//')
for t in $targets; do echo "$t"; done | xargs -P "$jobs" -I{} sh -c '
  work="$1/fuzz/work/{}"; mkdir -p "$work/corpus"
  "$1/fuzz/fuzz_{}" -max_total_time="$2" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "$3/corpus/{}" > "$4/{}.log" 2>&1 || echo failed > "$4/{}.failed"
' sh "$build" "$seconds" "$here" "$logs"
for t in $targets; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -1)
  if [ -e "$logs/$t.failed" ]; then
    rm -f "$logs/$t.failed"
    echo "$t: ${runs:-?} executions, FAULT (see $logs/$t.log)"
    status=1
  else
    echo "$t: ${runs:-?} executions, no fault"
  fi
done
exit $status
