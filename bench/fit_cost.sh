#!/usr/bin/env bash
# The cost of the ARMA fit of one build against a peer build (say the
# commit before a change of the estimation), by instructions (valgrind
# callgrind): explicit fits of 3, 5 and 7 ARMA coefficients on a few
# corpus series and the airline fit (each by fit_instructions.sh: the
# model fit, rgarma and refineEstimates, and the whole ARIMA step), and
# the automatic model (AUTOMDL) over every corpus series in one run (the
# model fits and the whole run).  Each line gives the peer's count, the
# build's and their ratio (the build's over the peer's).
#   bench/fit_cost.sh PEER_ZOV NEW_ZOV
# e.g. against 10853e0c, built in a worktree of its own:
#   git worktree add --detach ../peer 10853e0c
#   (cd ../peer && cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel)
#   nice bench/fit_cost.sh ../peer/build-rel/cli/zov build-rel/cli/zov
# SERIES= sets the series of the explicit fits (default below); AUTOMDL=0
# leaves the automatic model out.  Needs valgrind; about 10 minutes for
# two builds on an idle machine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1") new=$(realpath "$2")
series=${SERIES:-"airpassengers:log ukgas:log nino34 usmacrog_cpi:log co2"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# sums LABEL: the totals of fit_instructions.sh's table on stdin.
sums() {
  awk -v label="$1" 'NR > 1 { fo += $2; fn += $3; ao += $5; an += $6 }
    END { printf "%-28s %14.0f %14.0f %6.3f %14.0f %14.0f %6.3f\n", label, fo, fn,
            fn / fo, ao, an, an / ao }'
}

printf '%-28s %14s %14s %6s %14s %14s %6s\n' "" "fit peer" "fit new" ratio \
  "arima peer" "arima new" ratio
for model in "(1 1 1)(0 1 1)" "(2 1 1)(1 1 1)" "(3 1 3)(0 1 1)"; do
  # shellcheck disable=SC2086
  MODEL=$model "$here/bench/fit_instructions.sh" "$old" "$new" $series |
    sums "$model"
done
MODEL="(0 1 1)(0 1 1)" "$here/bench/fit_instructions.sh" "$old" "$new" \
  airpassengers:log | sums "airline (airpassengers log)"

[[ ${AUTOMDL:-1} == 0 ]] && exit 0
# The automatic model of every corpus series, one step each, in one run.
prog=$work/automdl.zov
printf 'libname ser "%s";\n' "$here/tests/corpus/series" >"$prog"
for f in "$here"/tests/corpus/series/*.csv; do
  s=$(basename "$f" .csv)
  printf 'proc x12 data=ser.%s date=date;\n  var %s;\n  automdl;\nrun;\n' \
    "$s" "$s" >>"$prog"
done
# count BINARY: the model fits' instructions and the whole run's.
count() {
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=run.cg \
    "$1" automdl.zov --log automdl.log --listing automdl.lst >/dev/null 2>&1)
  callgrind_annotate --inclusive=yes "$work/run.cg" 2>/dev/null | awk '
    { gsub(",", "", $1) }
    /PROGRAM TOTALS/ { total = $1 }
    /zov::rgarma\(|zov::refineEstimates\(/ { fit += $1 }
    END { printf "%.0f %.0f\n", fit, total }'
}
read -r fo to < <(count "$old")
read -r fn tn < <(count "$new")
printf '%-28s %14s %14s %6s %14s %14s %6s\n' "" "fit peer" "fit new" ratio \
  "run peer" "run new" ratio
awk -v fo="$fo" -v fn="$fn" -v to="$to" -v tn="$tn" 'BEGIN {
  printf "%-28s %14.0f %14.0f %6.3f %14.0f %14.0f %6.3f\n", "automdl, every corpus series",
    fo, fn, fn / fo, to, tn, tn / to }'
