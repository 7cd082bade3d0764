#!/usr/bin/env bash
# Instructions (valgrind callgrind, exact where timers are not on a loaded
# machine) of explicit ARIMA fits on corpus series, for two builds side by
# side: the model fit of the regARIMA stage (rgarma and refineEstimates)
# and the whole ARIMA step (arima), each build's count and their ratio.
#   bench/fit_instructions.sh OLD_ZOV NEW_ZOV [SERIES[:log] ...]
# e.g. with the build of an older commit in a worktree of its own:
#   git worktree add --detach ../base ae05df91
#   (cd ../base && cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel)
#   bench/fit_instructions.sh ../base/build-rel/cli/zov build-rel/cli/zov
# MODEL= sets the model (default (2 1 2)(0 1 1)).  Needs valgrind.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1") new=$(realpath "$2")
shift 2
specs=${*:-"airpassengers:log ukgas ukgas:log nino34 frozenjuice_price usmacrog_cpi:log gas dutchsales dutchsales:log co2"}
model=${MODEL:-"(2 1 2)(0 1 1)"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count BINARY NAME: "fit arima" instructions of the run of $work/NAME.zov.
count() {
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$2.cg" \
    "$1" "$2.zov" --log "$2.log" --listing "$2.lst" >/dev/null 2>&1)
  callgrind_annotate --inclusive=yes "$work/$2.cg" 2>/dev/null | awk '
    { gsub(",", "", $1) }
    /zov::rgarma\(|zov::refineEstimates\(/ { fit += $1 }
    /zov::arima\(/ && !arima { arima = $1 }
    END { printf "%.0f %.0f\n", fit, arima }'
}

printf '%-20s %13s %13s %6s %13s %13s %6s\n' series "fit old" "fit new" ratio \
  "arima old" "arima new" ratio
for spec in $specs; do
  s=${spec%%:*} name=${spec/:/_} transform=""
  [[ $spec == *:log ]] && transform="  transform function=log;"
  printf 'libname ser "%s";\nproc x12 data=ser.%s date=date;\n  var %s;\n%s\n  arima model=(%s);\nrun;\n' \
    "$here/tests/corpus/series" "$s" "$s" "$transform" "$model" >"$work/$name.zov"
  read -r fo ao < <(count "$old" "$name")
  read -r fn an < <(count "$new" "$name")
  awk -v n="$name" -v fo="$fo" -v fn="$fn" -v ao="$ao" -v an="$an" 'BEGIN {
    printf "%-20s %13.0f %13.0f %6.2f %13.0f %13.0f %6.2f\n", n, fo, fn, fn / fo, ao, an, an / ao }'
done
