#!/usr/bin/env bash
# Times our airline fit and automatic identification beside the peers a user
# would otherwise combine, on the same series in the same run, and prints each
# ratio.  A peer that is not installed is skipped with a line saying so.
#   bench/compare.sh [build-dir]      (default: build-bench, Release)
# Peers (Debian): r-base-core and r-cran-forecast; python3-statsmodels.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
series=examples/data/airline.csv

if [ ! -x "$build/bench/regarima/regarima_estimation_bench" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target regarima_estimation_bench automdl_bench >/dev/null
fi

# Median real time of one benchmark, in milliseconds.
ours() {
  "$1" --benchmark_filter="^$2\$" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("aggregate_name") == "median":
        print(b["real_time"] * scale[b["time_unit"]])'
}

fit_ms=$(ours "$build/bench/regarima/regarima_estimation_bench" BM_AirlineFit)
auto_ms=$(ours "$build/bench/automdl/automdl_bench" BM_AutoordLogAirline)
printf 'zov: airline exact-ML fit %.3f ms, automatic identification %.3f ms\n' "$fit_ms" "$auto_ms"

ratio() { python3 -c "print(f'{$2 / $3:.0f}x  ($1: {$2:.2f} ms against {$3:.3f} ms; at least $4x asked)')"; }

# R: the median of repeated calls, timed with the clock of the R process.
rmedian() {
  Rscript --vanilla -e "
    x <- log(read.csv('$series')[[2]]); y <- ts(x, frequency = 12)
    $1
    f <- function() { $2 }
    for (i in 1:3) f()
    t <- replicate($3, system.time(f())[['elapsed']])
    cat(median(t) * 1000, '\n')" 2>/dev/null
}

if command -v Rscript >/dev/null; then
  r_fit=$(rmedian "" "arima(y, order = c(0,1,1), seasonal = c(0,1,1), method = 'ML')" 30)
  ratio "R stats::arima ML" "$r_fit" "$fit_ms" 20
  if Rscript -e 'library(forecast)' >/dev/null 2>&1; then
    r_auto=$(rmedian "suppressMessages(library(forecast))" "auto.arima(y, stepwise = TRUE)" 5)
    ratio "R forecast::auto.arima stepwise" "$r_auto" "$auto_ms" 50
  else
    echo "R forecast::auto.arima: package forecast not installed, skipped"
  fi
else
  echo "R: not installed, skipped"
fi

py=$(command -v /usr/bin/python3 || command -v python3)
if "$py" -c 'import statsmodels' 2>/dev/null; then
  sm_fit=$("$py" - "$series" <<'EOF'
import sys, time, warnings
import numpy as np
from statsmodels.tsa.statespace.sarimax import SARIMAX
warnings.simplefilter("ignore")
y = np.log(np.loadtxt(sys.argv[1], delimiter=",", skiprows=1, usecols=1))
def fit():
    SARIMAX(y, order=(0, 1, 1), seasonal_order=(0, 1, 1, 12)).fit(disp=False)
fit()
times = []
for _ in range(10):
    t = time.perf_counter(); fit(); times.append(time.perf_counter() - t)
print(sorted(times)[len(times) // 2] * 1000)
EOF
)
  ratio "statsmodels SARIMAX" "$sm_fit" "$fit_ms" 100
else
  echo "statsmodels: not installed, skipped"
fi
