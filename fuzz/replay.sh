#!/usr/bin/env bash
# Runs every saved input of fuzz/corpus/<target>/ once through its target
# (no further fuzzing), JOBS processes at a time (default: the number of
# cores).  The targets must be built in BUILD (clang, with the sanitizers
# for CI).  A crash, a sanitizer report, a leak or an input that runs longer
# than 60 s fails the run.  ZOV_FUZZ_REPLAY=1 is set for the targets: the
# whole-run target's oracles then take their light form (fuzz/run_fuzz.cc).
#   fuzz/replay.sh BUILD [JOBS]
# Prints, for each target, its number of inputs and its slowest ones.
set -euo pipefail
build=${1:?usage: fuzz/replay.sh BUILD [JOBS]}
jobs=${2:-$(nproc)}
cd "$(dirname "$0")"
logs=$(mktemp -d "${TMPDIR:-/tmp}/zov-replay.XXXXXX")
trap 'rm -rf "$logs"' EXIT
export ZOV_FUZZ_REPLAY=1

# One line per batch: the binary and a few inputs.  The whole-run target's
# inputs take seconds each, so they go in small batches, first (the longest
# work is started first); the readers' inputs take milliseconds.
: >"$logs/batches"
status=0
for target in fuzz_run fuzz_program fuzz_csv fuzz_informats fuzz_intervals; do
  [ -d "corpus/$target" ] || continue
  binary="$build/fuzz/$target"
  [ -x "$binary" ] || binary="$PWD/../$build/fuzz/$target"
  if [ ! -x "$binary" ]; then
    echo "replay: no target $target in $build" >&2
    status=1
    continue
  fi
  size=100
  [ "$target" = fuzz_run ] && size=4
  find "corpus/$target" -type f | sort | xargs -n "$size" echo "$binary" \
    >>"$logs/batches"
done
for target in corpus/*/; do
  target=$(basename "$target")
  case " fuzz_run fuzz_program fuzz_csv fuzz_informats fuzz_intervals " in
    *" $target "*) ;;
    *) echo "replay: corpus/$target has no target in this script" >&2; status=1 ;;
  esac
done

# Each batch runs its inputs one after the other in one process (libFuzzer
# runs each file given and reports "Executed FILE in N ms").  libFuzzer's own
# leak check is off: it runs again every input after which more memory is
# held than before (the first of each process, which fills the caches that
# live as long as the process), twice the time; the sanitizer's check at
# the end of each process still fails a batch that leaks.
start=$(date +%s)
nl -ba "$logs/batches" | xargs -P "$jobs" -L 1 bash -c '
  n=$1; shift
  "$@" -timeout=60 -rss_limit_mb=2048 -detect_leaks=0 >"'"$logs"'/batch-$n.log" 2>&1 ||
    echo "$n" >>"'"$logs"'/failed"' _ || true
if [ -s "$logs/failed" ]; then
  status=1
  for n in $(sort -n "$logs/failed"); do
    echo "replay: FAILED: $(sed -n "${n}p" "$logs/batches") (log follows)" >&2
    tail -n 60 "$logs/batch-$n.log" >&2
  done
fi
for target in fuzz_run fuzz_program fuzz_csv fuzz_informats fuzz_intervals; do
  [ -d "corpus/$target" ] || continue
  count=$(find "corpus/$target" -type f | wc -l)
  slowest=$( (grep -h "^Executed corpus/$target/" "$logs"/batch-*.log || true) |
    awk '{print $4, $2}' | sort -rn |
    awk 'NR <= 3 {n = $2; sub(/.*\//, "", n); printf " %s (%.1f s)", substr(n, 1, 8), $1 / 1000}')
  echo "replay: $target: $count inputs; slowest:$slowest"
done
echo "replay: $(($(date +%s) - start)) s with $jobs jobs"
exit $status
