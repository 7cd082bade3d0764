#!/usr/bin/env bash
# Peak memory and speed of the zov command running the default program over
# BY groups of 144 months: one fresh process for 1,000 groups and one for
# 10,000 (each its own ru_maxrss), then the ratios.
#   bench/wholerun/memory.sh [zov [N1 N2 [KIND]]]
#                               (build-rel/cli/zov, 1000 10000, sine)
# The data are drawn with a fixed seed.  KIND sine (the default): a growing
# level, a fixed sine seasonal pattern and white noise on logs; such series
# have a deterministic seasonal, so the seasonal MA of their models goes to
# the unit circle and the fits iterate long.  KIND airline: logs simulated
# from the airline model (1-B)(1-B^12) y = (1-0.4B)(1-0.6B^12) a, a with
# standard deviation 0.037 (about the airline series' own fit), from a
# first year of level and seasonal pattern drawn as for sine.
set -euo pipefail
cd "$(dirname "$0")/../.."
zov=$(realpath "${1:-build-rel/cli/zov}")
small=${2:-1000}
large=${3:-10000}
kind=${4:-sine}
folder=$(mktemp -d "${TMPDIR:-/tmp}/zov-memory-XXXXXX")
trap 'rm -rf "$folder"' EXIT

/usr/bin/python3 - "$zov" "$folder" "$small" "$large" "$kind" <<'PY'
import math, os, random, sys
sys.path.insert(0, os.path.join(os.getcwd(), "bench", "host"))
import many_groups

zov, folder, kind = sys.argv[1], sys.argv[2], sys.argv[5]
PROGRAM = """libname d "{folder}";
proc x13 data=d.groups{n} date=date outstat=d.stat;
  by series;
  var value;
  transform function=auto;
  automdl;
  outlier;
  check;
  x11;
  output out=d.out a1 b1 d8 d10 d11 d12 d13;
run;
"""

def write(n):
    rnd = random.Random(20261214)
    with open(os.path.join(folder, "groups%d.csv" % n), "w") as out:
        out.write("series,date,value\n")
        for g in range(n):
            level = 4.5 + rnd.random()
            growth = 0.005 + 0.01 * rnd.random()
            amplitude = 0.05 + 0.2 * rnd.random()
            rows = []
            logs, shocks = [], []
            for k in range(144):
                season = amplitude * math.sin(2 * math.pi * (k % 12) / 12 + 0.3 * g)
                if kind == "sine" or k < 13:
                    logs.append(level + growth * k + season + rnd.gauss(0, 0.03))
                    shocks.append(0.0)
                else:
                    a = rnd.gauss(0, 0.037)
                    w = a - 0.4 * shocks[k - 1] - 0.6 * shocks[k - 12] \
                        + 0.24 * shocks[k - 13]
                    shocks.append(a)
                    logs.append(logs[k - 1] + logs[k - 12] - logs[k - 13] + w)
                value = math.exp(logs[k])
                rows.append("s%05d,%04d-%02d-01,%.2f\n" % (g, 1990 + k // 12, k % 12 + 1, value))
            out.write("".join(rows))
    program = os.path.join(folder, "groups%d.zov" % n)
    with open(program, "w") as out:
        out.write(PROGRAM.format(folder=folder, n=n))
    return program

results = []
for n in (int(sys.argv[3]), int(sys.argv[4])):
    wall, cpu, mb, code = many_groups.measure(
        zov, [write(n), "--listing", os.devnull])
    results.append((n, cpu, mb))
    print("%6d groups: %7.2f s wall, %7.2f s CPU, %6.0f series/s (CPU), "
          "peak %6.1f MB, exit %d" % (n, wall, cpu, n / cpu, mb, code))
(n0, c0, m0), (n1, c1, m1) = results
print("%d / %d groups: CPU %.2fx, peak memory %.2fx (at most 1.5x asked)"
      % (n1, n0, c1 / c0, m1 / m0))
PY
