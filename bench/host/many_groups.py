#!/usr/bin/python3
"""Times `zov` on a data set of N BY groups of 144 monthly rows.

    bench/host/many_groups.py build/cli/zov 1000 10000
    bench/host/many_groups.py --html build/cli/zov 500 2000

For each N: writes the data set (series,date,value) and a program with the
statements of examples/bygroup.zov, runs zov once, and prints the wall
time, the CPU time (user + system, steadier on a shared machine), groups
per second and peak resident memory of the run, then the ratios of the
last N to the first.  Each run is a fresh process, so its peak
memory is its own (ru_maxrss of the one child waited for).  With --html
the run also writes the HTML report (to a file of the temporary folder).
"""
import os
import resource
import subprocess
import sys
import tempfile
import time

PROGRAM = """libname ex "{folder}";
proc x12 data=ex.groups date=date outstat=ex.stat;
  by series;
  var value;
  x11 mode=mult;
  output out=ex.out a1 d10 d11 yearseas;
run;
"""


def write_data(path, groups):
    with open(path, "w") as out:
        out.write("series,date,value\n")
        for g in range(groups):
            name = "s%05d" % g
            lines = []
            for k in range(144):
                value = 100 + g % 50 + k + 10 * ((k % 12) in (5, 6, 11))
                lines.append("%s,%04d-%02d-01,%d\n" %
                             (name, 1990 + k // 12, k % 12 + 1, value))
            out.write("".join(lines))


def measure(zov, arguments):
    """Runs zov once in a fresh process, its output discarded: wall and CPU
    seconds, peak resident memory (MB) and exit status."""
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execv(zov, [zov] + arguments)
    _, status, usage = os.wait4(pid, 0)
    seconds = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    cpu = usage.ru_utime + usage.ru_stime
    return seconds, cpu, usage.ru_maxrss / 1024.0, code


def run(zov, groups, html):
    with tempfile.TemporaryDirectory(prefix="zov-groups-") as folder:
        write_data(os.path.join(folder, "groups.csv"), groups)
        program = os.path.join(folder, "groups.zov")
        with open(program, "w") as out:
            out.write(PROGRAM.format(folder=folder))
        arguments = [program]
        if html:
            arguments += ["--html", os.path.join(folder, "report.html")]
        return measure(zov, arguments)


def main():
    arguments = sys.argv[1:]
    html = "--html" in arguments
    if html:
        arguments.remove("--html")
    zov = arguments[0]
    sizes = [int(a) for a in arguments[1:]] or [1000, 10000]
    results = []
    for n in sizes:
        seconds, cpu, mb, code = run(zov, n, html)
        results.append((n, seconds, cpu, mb))
        print("%6d groups: %7.2f s (CPU %7.2f s), %7.0f groups/s, "
              "peak %6.1f MB, exit %d" %
              (n, seconds, cpu, n / seconds, mb, code))
    if len(results) > 1:
        (n0, t0, c0, m0), (n1, t1, c1, m1) = results[0], results[-1]
        print("time %d/%d groups: %.2fx (CPU %.2fx); peak memory: %.2fx" %
              (n1, n0, t1 / t0, c1 / c0, m1 / m0))


if __name__ == "__main__":
    main()
