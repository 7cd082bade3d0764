#!/usr/bin/env bash
# The automatic model per series beside R's forecast::auto.arima on the same
# series: zov's whole command on N BY groups of the log airline series
# (TRANSFORM FUNCTION=LOG, AUTOMDL, no X-11: the model choice and its fit),
# CPU seconds of the process divided by N, against the median elapsed time
# of auto.arima(log(AirPassengers)) (stepwise, the default) in one R
# process.  No timed test: run it by hand on an idle machine.
#   bench/automdl_vs_auto_arima.sh [zov] [N]
set -euo pipefail
cd "$(dirname "$0")/.."
zov=${1:-build/cli/zov}
n=${2:-200}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$dir" "$n" <<'PY'
import csv, sys
folder, n = sys.argv[1], int(sys.argv[2])
rows = list(csv.reader(open("examples/data/airline.csv")))[1:]
with open(folder + "/groups.csv", "w") as out:
    out.write("series,date,value\n")
    for g in range(n):
        out.write("".join("s%05d,%s,%s\n" % (g, r[0], r[1]) for r in rows))
PY
cat > "$dir/prog.zov" <<EOP
libname d "$dir";
proc x12 data=d.groups date=date noprint;
  by series; var value;
  transform function=log;
  automdl;
run;
EOP
cpu=$(python3 - "$zov" "$dir" <<'PY'
import os, sys
zov, folder = sys.argv[1], sys.argv[2]
pid = os.fork()
if pid == 0:
    fd = os.open(os.devnull, os.O_WRONLY); os.dup2(fd, 1); os.dup2(fd, 2)
    os.execv(zov, [zov, folder + "/prog.zov", "--listing", os.devnull])
_, status, usage = os.wait4(pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit("zov ended with exit status %d" % os.waitstatus_to_exitcode(status))
print(usage.ru_utime + usage.ru_stime)
PY
)
zov_ms=$(python3 -c "print($cpu * 1000 / $n)")
r_ms=$(Rscript --vanilla -e '
  suppressMessages(library(forecast)); y <- log(AirPassengers)
  for (i in 1:2) auto.arima(y)
  t <- replicate(10, system.time(auto.arima(y))[["elapsed"]])
  cat(median(t) * 1000, "\n")' 2>/dev/null)
python3 -c "print(f'zov automatic model {$zov_ms:.2f} ms a series ({$n} groups, CPU); R forecast::auto.arima {$r_ms:.1f} ms: {$r_ms / $zov_ms:.0f}x')"
