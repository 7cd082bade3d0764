#!/usr/bin/env python3
"""Checks the one-way dependency order of the source folders and that the
build states the same graph.

Includes (quoted includes of .h/.cc files):
- A module folder may include headers of its own, of include/, and of the
  folders below it in ORDER; never host/, cli/ or tests/.  An upward include
  that the design needs is listed in ALLOWED with its reason.
- include/ is the contract between the host and the module: it includes
  only include/.
- host/ includes include/ and host/; cli/ includes include/, host/ and cli/.
- tests/<folder>/ tests <folder> (TEST_FOLDER maps the folders named
  otherwise): a test includes its folder, what that folder may include,
  host/ (the live host of the tests) and tests/.  An include past that is
  listed in TEST_ALLOWED with its reason.  The helper headers of
  tests/common/ serve every test folder and may include any folder.

Build dependencies: for each library (zov_folder_library / zov_library in a
folder's CMakeLists.txt), the DEPS that name project libraries must be
exactly the libraries of the folders its files include: a folder included
without its library in DEPS is a missing dependency, a library in DEPS
whose folder is never included an unused one.

Usage: check_layers.py [ROOT]; exit status 1 when anything fails.
"""
import pathlib
import re
import sys

ORDER = ["common", "numeric", "interval", "tsdata", "event", "output",
         "diag", "regarima", "automdl", "x11", "seats", "stages", "entry"]
# (from folder, to folder): why the edge goes upward.
ALLOWED = {}
# Test folders whose name is not the folder they test.
TEST_FOLDER = {"tests/rvk_calls": "common",
               "tests/examples": "cli", "tests/docs": "entry"}
# (test folder, included folder): why the test reaches past its folder.
TEST_ALLOWED = {
    ("tests/host/report", "common"):
        "the report writer is driven through the module's keyed calls",
    ("tests/host/intervals", "interval"):
        "the custom-interval component is loaded through the module's "
        "interval routines",
    ("tests/host/intervals", "numeric"):
        "the interval routines report missing values",
}
TEST_HELPERS = "tests/common"

SOURCE_SUFFIXES = (".h", ".cc", ".cpp", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
LIBRARY = re.compile(r'\bzov_(?:folder_)?library\s*\(\s*([A-Za-z0-9_]+)'
                     r'([^)]*)\)', re.S)
KEYWORDS = ("SRCS", "DEPS")
SKIPPED = ("build", ".git")


def top_folder(rel):
    """The checked folder a path belongs to (longest match), or None."""
    for f in sorted(ORDER + ["host", "cli", "include", "tests"], key=len,
                    reverse=True):
        if rel == f or rel.startswith(f + "/"):
            return f
    return None


def tested_folder(rel):
    """For a file under tests/: (its test folder key, the folder tested)."""
    for key, folder in TEST_FOLDER.items():
        if rel.startswith(key + "/"):
            return key, folder
    inner = rel[len("tests/"):]
    folder = top_folder(inner)
    if folder is None:
        return "tests/" + inner.split("/")[0], None
    if folder == "host":
        # tests/host/<component>/...
        parts = inner.split("/")
        return "tests/" + "/".join(parts[:2]), "host"
    return "tests/" + folder, folder


def may_include_module(src, dst):
    """Whether module folder src may include module folder dst."""
    if dst == src or ORDER.index(dst) < ORDER.index(src):
        return True
    return (src, dst) in ALLOWED


def include_problem(rel, src, inc, dst):
    """The reason an include is not allowed, or None."""
    if dst in (None, "include") or dst == src:
        return None
    if src in ORDER:
        if dst in ORDER and may_include_module(src, dst):
            return None
        return f"{src} may not use {dst}"
    if src == "include":
        return "include/ is the host-module contract: it uses only include/"
    if src == "host":
        return None if dst == "host" else f"host code may not use {dst}"
    if src == "cli":
        return None if dst == "host" else f"cli may not use {dst}"
    if src == "tests":
        if dst in ("host", "tests"):
            return None
        if rel.startswith(TEST_HELPERS + "/") and rel.endswith(".h"):
            return None
        key, tested = tested_folder(rel)
        if tested == dst:
            return None
        if tested in ORDER and dst in ORDER and may_include_module(tested,
                                                                   dst):
            return None
        if any(key == k or key.startswith(k + "/")
               for k, d in TEST_ALLOWED if d == dst):
            return None
        return f"tests of {tested or key} may not use {dst}"
    return None


def source_files(root):
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        if rel.startswith(SKIPPED):
            continue
        yield rel, path


def libraries(root):
    """{folder: (first library name, {zov_ dependencies})} of every folder
    whose CMakeLists.txt declares project libraries."""
    libs = {}
    for path in sorted(root.rglob("CMakeLists.txt")):
        rel = path.relative_to(root).parent.as_posix()
        if rel.startswith(SKIPPED) or top_folder(rel) not in ORDER + ["host"]:
            continue
        text = re.sub(r"#[^\n]*", "", path.read_text(errors="replace"))
        for name, args in LIBRARY.findall(text):
            deps, section = set(), None
            for token in args.split():
                if token in KEYWORDS:
                    section = token
                elif section == "DEPS" and token.startswith("zov_"):
                    deps.add(token)
            if rel in libs:
                first, known = libs[rel]
                libs[rel] = (first, known | deps)
            else:
                libs[rel] = (name, deps)
    return libs


def library_folder(path, libs):
    """The deepest library folder holding path, or None."""
    best = None
    for folder in libs:
        if path.startswith(folder + "/") and (best is None or
                                              len(folder) > len(best)):
            best = folder
    return best


def dependency_problems(root, includes):
    libs = libraries(root)
    used = {folder: set() for folder in libs}
    for rel, inc in includes:
        own = library_folder(rel, libs)
        if own is None or pathlib.PurePosixPath(rel).parent.as_posix() != own:
            continue
        dst = library_folder(inc, libs)
        if dst is not None and dst != own:
            used[own].add(dst)
    bad = []
    names = {folder: name for folder, (name, _) in libs.items()}
    for folder, (name, deps) in sorted(libs.items()):
        own_names = {n for f, n in names.items() if f == folder}
        wanted = {names[f] for f in used[folder]}
        for missing in sorted(wanted - deps):
            bad.append(f"{folder}/CMakeLists.txt: {name} includes "
                       f"{missing}'s folder but has no DEPS {missing}")
        for unused in sorted(deps - wanted - own_names - {"zov_headers"}):
            if unused in names.values():
                bad.append(f"{folder}/CMakeLists.txt: {name} has DEPS "
                           f"{unused} but includes nothing of its folder")
    return bad


def main(root):
    root = pathlib.Path(root)
    bad, includes = [], []
    for rel, path in source_files(root):
        src = top_folder(rel)
        if src is None:
            continue
        for inc in INCLUDE.findall(path.read_text(errors="replace")):
            includes.append((rel, inc))
            problem = include_problem(rel, src, inc, top_folder(inc))
            if problem:
                bad.append(f"{rel}: includes {inc} ({problem})")
    bad += dependency_problems(root, includes)
    for line in bad:
        print(line)
    print(f"{0 if bad else 1} passed, {1 if bad else 0} failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
