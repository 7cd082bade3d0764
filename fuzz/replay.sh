#!/usr/bin/env bash
# Runs every saved input of fuzz/corpus/<target>/ once through its target
# (no further fuzzing).  The targets must be built in BUILD (clang, with the
# sanitizers for CI).  A crash, a sanitizer report or a leak fails the run.
#   fuzz/replay.sh BUILD
set -euo pipefail
build=${1:?usage: fuzz/replay.sh BUILD}
cd "$(dirname "$0")"
status=0
for corpus in corpus/*/; do
  target=$(basename "$corpus")
  binary="$build/fuzz/$target"
  [ -x "$binary" ] || binary="../$build/fuzz/$target"
  if [ ! -x "$binary" ]; then
    echo "replay: no target $target in $build" >&2
    status=1
    continue
  fi
  count=$(find "$corpus" -type f | wc -l)
  start=$(date +%s)
  if "$binary" -runs=0 -timeout=60 -rss_limit_mb=2048 "$corpus" \
      >"${TMPDIR:-/tmp}/replay-$target.log" 2>&1; then
    echo "replay: $target: $count inputs, $(($(date +%s) - start)) s"
  else
    echo "replay: $target FAILED (log follows)" >&2
    tail -n 60 "${TMPDIR:-/tmp}/replay-$target.log" >&2
    status=1
  fi
done
exit $status
