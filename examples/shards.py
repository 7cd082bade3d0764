#!/usr/bin/env python3
"""Runs a zov program over a data set of many BY groups in shards.

    python3 shards.py ZOV PROGRAM DATA BY SHARDS

ZOV is the zov command (a bare name such as `zov` is looked up on the PATH,
as a shell would; a name with a folder is taken as that file), PROGRAM a program whose step reads DATA (a CSV file
named by a LIBNAME folder of the program, relative to the program's folder)
BY the columns BY (comma-separated), SHARDS the number of shards.

The rows of DATA are cut into SHARDS parts of whole BY groups, in the order
of the file, each with about the same number of rows.  Each shard runs in a
folder of its own (shards/1, shards/2, ... beside the program), where every
LIBNAME folder of the program holds links to the files of the original
folder, except DATA, which holds the shard's rows.  The shards run at the
same time, one zov each.  Then each CSV data set the shards wrote is joined
into the original folder: the header once, then the rows of shard 1, 2, ...
so that the rows come in BY order, as one run over the whole file writes
them.  The listings and logs stay in the shard folders.  (zov writes a data
set to a new file that then takes its name, so a link of the same name is
replaced, never written through.)

The exit status is the largest of the shards' statuses.
"""
import csv
import os
import re
import shutil
import subprocess
import sys


def libraries(program_text):
    """The folders that the program's LIBNAME statements name."""
    return [m.group(2) for m in re.finditer(
        r'libname\s+(\w+)\s+["\']([^"\']+)["\']', program_text, re.I)]


def groups_of(data_path, by):
    """The header line and the BY groups of the file: lists of row lines."""
    with open(data_path, newline="") as f:
        lines = f.read().splitlines(keepends=True)
    header = next(csv.reader([lines[0]]))
    where = [header.index(name) for name in by]
    groups, last = [], None
    for line in lines[1:]:
        if not line.strip():
            continue
        row = next(csv.reader([line]))
        key = tuple(row[i] for i in where)
        if key != last:
            groups.append([])
            last = key
        groups[-1].append(line)
    return lines[0], groups


def command_path(name):
    """The zov command as a path that the shards can run from their own
    folders: a bare name from the PATH, a name with a folder made absolute."""
    if os.sep in name or (os.altsep and os.altsep in name):
        return os.path.abspath(name)
    found = shutil.which(name)
    if found is None:
        sys.exit(f"shards.py: no command {name} on the PATH")
    return os.path.abspath(found)


def cut(groups, shards):
    """Whole groups into at most `shards` parts of about equal row counts."""
    total = sum(len(g) for g in groups)
    parts, rows = [[]], 0
    for g in groups:
        if parts[-1] and rows >= total * len(parts) / shards:
            parts.append([])
        parts[-1].append(g)
        rows += len(g)
    return parts


def main(argv):
    if len(argv) != 6:
        sys.exit(__doc__)
    zov, program, data, by, shards = (command_path(argv[1]), argv[2],
                                      argv[3], argv[4].split(","),
                                      int(argv[5]))
    home = os.path.dirname(os.path.abspath(program))
    text = open(program).read()
    header, groups = groups_of(os.path.join(home, data), by)
    parts = cut(groups, shards)

    runs = []
    for k, part in enumerate(parts, start=1):
        folder = os.path.join(home, "shards", str(k))
        shutil.rmtree(folder, ignore_errors=True)
        for library in libraries(text):
            source = os.path.join(home, library)
            os.makedirs(os.path.join(folder, library), exist_ok=True)
            for name in os.listdir(source) if os.path.isdir(source) else []:
                if os.path.isfile(os.path.join(source, name)):
                    os.symlink(os.path.join(source, name),
                               os.path.join(folder, library, name))
        shard_data = os.path.join(folder, data)
        if os.path.lexists(shard_data):
            os.remove(shard_data)
        with open(shard_data, "w", newline="") as f:
            f.write(header)
            for g in part:
                f.writelines(g)
        shutil.copy(program, folder)
        runs.append((folder, subprocess.Popen(
            [zov, os.path.basename(program), "--listing", "listing.txt",
             "--log", "log.txt"], cwd=folder)))
    status = max(run.wait() for _, run in runs)

    # Join every data set the shards wrote (files, not the links).
    written = []
    for folder, _ in runs:
        for library in libraries(text):
            for name in sorted(os.listdir(os.path.join(folder, library))):
                path = os.path.join(library, name)
                if (name.endswith(".csv") and path not in written and
                        os.path.normpath(path) != os.path.normpath(data) and
                        not os.path.islink(os.path.join(folder, path))):
                    written.append(path)
    for path in written:
        with open(os.path.join(home, path), "w", newline="") as out:
            first = True
            for folder, _ in runs:
                part = os.path.join(folder, path)
                if not os.path.exists(part) or os.path.islink(part):
                    continue
                with open(part, newline="") as f:
                    lines = f.read().splitlines(keepends=True)
                out.writelines(lines if first else lines[1:])
                first = False
        print("joined", path)
    for folder, run in runs:
        print("shard", os.path.relpath(folder, home), "exit", run.returncode,
              "listing", os.path.join(os.path.relpath(folder, home),
                                      "listing.txt"))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
