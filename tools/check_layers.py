#!/usr/bin/env python3
"""Checks the one-way dependency order of the source folders.

Each folder may include headers of its own, of include/, and of the folders
below it in ORDER.  Host code may include include/ and host/; the module's
folders never include host/ headers.  An upward include that the design needs
is listed in ALLOWED with its reason.
"""
import pathlib
import re
import sys

ORDER = ["common", "numeric", "interval", "tsdata", "event", "output",
         "regarima", "automdl", "diag", "x11", "qzoqa2/src", "entry"]
# (from folder, to folder): why the edge goes upward.
ALLOWED = {}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(rel):
    for f in sorted(ORDER + ["host", "cli", "include", "tests", "bench",
                             "examples"], key=len, reverse=True):
        if rel == f or rel.startswith(f + "/"):
            return f
    return None


def main(root):
    root = pathlib.Path(root)
    bad = []
    for path in root.rglob("*"):
        if path.suffix not in (".h", ".cc", ".cpp", ".hpp"):
            continue
        rel = path.relative_to(root).as_posix()
        if rel.startswith("build"):
            continue
        src = folder_of(rel)
        if src is None:
            continue
        for inc in INCLUDE.findall(path.read_text(errors="replace")):
            dst = folder_of(inc)
            if dst is None or dst == src or dst == "include":
                continue
            if src in ORDER:
                if dst in ORDER and ORDER.index(dst) < ORDER.index(src):
                    continue
                if (src, dst) in ALLOWED:
                    continue
                bad.append(f"{rel}: includes {inc} ({src} may not use {dst})")
            elif src == "host" and dst in ("host",):
                continue
            elif src == "host" and dst in ORDER:
                bad.append(f"{rel}: host code includes module header {inc}")
    for line in bad:
        print(line)
    print(f"{0 if bad else 1} passed, {1 if bad else 0} failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
