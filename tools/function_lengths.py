#!/usr/bin/env python3
"""Lists the functions of the module, host and command sources, longest
first, and fails when one is longer than a limit.

A function counts from the first line of its signature (a template header
and the return type included) to the line of its closing brace.  Member
functions defined in a class, functions inside namespaces and constructors
with member initialiser lists count as functions of their own; a lambda or a
local class inside a function counts with the enclosing function.  A lambda
given a name at namespace scope (`auto f = [](...) {...};`) counts as a
function.  Comments, string and character literals and preprocessor lines
are blanked before the braces are read, so a brace inside them does not
count.

Sources: every .cc and .h below ROOT outside the build folders (build*),
.git, tests/, bench/, fuzz/ and the folders that hold no code of the
system (tools/, examples/, docs/, cmake/).

Functions that are tables of data (a long initialiser or a ladder of
one-line cases with nothing else in it) may be longer than the limit; they
are listed in DATA_TABLES with their reason and marked in the listing.

Usage: function_lengths.py [ROOT] [--max N] [--top K]
  --max N  the longest a function may be (default 150); exit status 1 when
           a function not in DATA_TABLES is longer.
  --top K  how many functions to list (default: all above --max, and at
           least ten).
"""
import argparse
import pathlib
import re
import sys

SKIPPED_TOP = ("tests", "bench", "fuzz", "tools", "examples", "docs", "cmake",
               ".git")
SUFFIXES = (".cc", ".h")
# (file relative to ROOT, function name as listed): why it may be long.
DATA_TABLES = {}

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
RAW_PREFIXES = ("R", "u8R", "uR", "UR", "LR")
TRAILERS = re.compile(
    r"(\s*(const|noexcept(\s*\([^()]*\))?|override|final|mutable|volatile|"
    r"&&|&|->\s*[^{;]+?|requires\s+[^{;]+?))*\s*$")


def blank(text):
    """The text with comments, literals and preprocessor lines replaced by
    spaces; newlines are kept so that line numbers stay right.  String
    literals keep their quotes (`extern ""` stays recognisable)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            # A preprocessor line, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        line_start = False
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == '"':
            j = i
            while j > 0 and (text[j - 1].isalnum() or text[j - 1] == "_"):
                j -= 1
            prefix = text[j:i]
            if prefix in RAW_PREFIXES:
                open_paren = text.find("(", i)
                delim = ")" + text[i + 1:open_paren] + '"'
                end = text.find(delim, open_paren)
                end = n if end < 0 else end + len(delim)
            else:
                end = i + 1
                while end < n and text[end] != '"':
                    end += 2 if text[end] == "\\" else 1
                end += 1
            body = re.sub(r"[^\n]", " ", text[i + 1:end - 1])
            out.append('"' + body + '"')
            i = end
        elif c == "'" and not _in_number(text, i):
            # A character literal (a quote inside a number is a digit
            # separator and stays).
            end = i + 1
            while end < n and text[end] != "'":
                end += 2 if text[end] == "\\" else 1
            end += 1
            out.append(" " * (end - i))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def _in_number(text, i):
    """Whether the quote at i follows the digits of a number."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "_'."):
        j -= 1
    return j < i and text[j].isdigit()


def matching(text, i, open_ch="{", close_ch="}"):
    """The index of the bracket that closes the one at i."""
    depth = 0
    for j in range(i, len(text)):
        if text[j] == open_ch:
            depth += 1
        elif text[j] == close_ch:
            depth -= 1
            if depth == 0:
                return j
    raise ValueError("unbalanced braces")


def strip_groups(head, open_ch, close_ch):
    """The head with every bracketed group emptied (kept as open+close)."""
    out, depth = [], 0
    for c in head:
        if c == open_ch:
            if depth == 0:
                out.append(c)
            depth += 1
        elif c == close_ch:
            depth -= 1
            if depth == 0:
                out.append(c)
        elif depth == 0:
            out.append(c)
    return "".join(out)


def function_name(head):
    """The (qualified) name before the parameter list of a function head
    whose parentheses are emptied, or None when the head is no function."""
    flat = strip_groups(head, "(", ")")
    m = re.search(r"((?:[A-Za-z_][A-Za-z0-9_]*\s*(?:<[^(){};]*>)?\s*::\s*)*"
                  r"~?\s*(?:operator\s*(?:\(\)|[^\sA-Za-z0-9_(]+|"
                  r"[A-Za-z_][A-Za-z0-9_:<> ]*?)|[A-Za-z_][A-Za-z0-9_]*))"
                  r"\s*\(\)", flat)
    if m is None:
        return None
    return re.sub(r"\s+", "", m.group(1))


def classify(head):
    """What a `{` after this head opens: 'namespace', 'class', 'function'
    (with its name), or 'data' (an initialiser, an enum)."""
    h = head.strip()
    if re.match(r"^(inline\s+)?namespace\b", h) or re.match(
            r'^extern\s*"\s*"$', h):
        return "namespace", None
    if re.match(r"^(template\s*<.*>\s*)?(class|struct|union)\b", h, re.S) \
            and "(" not in strip_groups(h, "<", ">"):
        name = re.match(r"^(?:template\s*<.*>\s*)?(?:class|struct|union)"
                        r"\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_][A-Za-z0-9_]*)?",
                        h, re.S)
        return "class", (name.group(1) if name else None)
    if re.match(r"^(typedef\s+)?enum\b", h):
        return "data", None
    flat = strip_groups(strip_groups(h, "(", ")"), "[", "]")
    lam = re.search(r"([A-Za-z_][A-Za-z0-9_]*)\s*=\s*\[\]", flat)
    if lam:
        return "function", lam.group(1)
    if TRAILERS.sub("", flat).endswith(")") or re.search(
            r"\)\s*(const\s*)?(noexcept\s*)?:[^:]", flat):
        name = function_name(h)
        plain = re.sub(r"\boperator\s*[^\s(]+", "",
                       strip_groups(flat, "<", ">"))
        if name is not None and "=" not in plain:
            return "function", name
    return "data", None


def function_end(text, i, head):
    """The index of the closing brace of the function whose head is `head`
    and whose first `{` after the parameter list is at i.  A constructor's
    member initialiser list may hold brace initialisers before the body:
    a `{` that follows a name or `>` there initialises a member."""
    flat = strip_groups(head, "(", ")")
    if re.search(r"\)\s*(noexcept\s*)?:[^:]", flat):
        while re.search(r"[A-Za-z0-9_>]$", text[:i].rstrip()):
            i = text.index("{", matching(text, i))
    return matching(text, i)


def scan(text):
    """The functions of one blanked source: (name, first line, last line)."""
    found = []
    line_of = _line_index(text)

    def walk(start, end, scope):
        head_start = start
        i = start
        while i < end:
            c = text[i]
            if c in ";}":
                head_start = i + 1
            elif c == ":" and re.search(
                    r"(^|[;{}\s])(public|private|protected)\s*$",
                    text[head_start:i]):
                head_start = i + 1
            elif c == "(":
                i = matching(text, i, "(", ")")
            elif c == "{":
                head = text[head_start:i]
                kind, name = classify(head)
                if kind == "namespace":
                    close = matching(text, i)
                    walk(i + 1, close, scope)
                    i = close
                    head_start = i + 1
                elif kind == "class":
                    close = matching(text, i)
                    walk(i + 1, close, scope + ([name] if name else []))
                    i = close
                    # `struct S {...} s;`: the declarator ends at `;`.
                elif kind == "function":
                    close = function_end(text, i, head)
                    first = head_start + (len(head) - len(head.lstrip()))
                    full = "::".join(scope + [name]) if scope and \
                        "::" not in name else name
                    found.append((full, line_of(first), line_of(close)))
                    i = close
                    head_start = i + 1
                else:
                    i = matching(text, i)
            i += 1

    walk(0, len(text), [])
    return found


def _line_index(text):
    starts = [0] + [m.end() for m in re.finditer("\n", text)]
    import bisect

    def line_of(pos):
        return bisect.bisect_right(starts, pos)
    return line_of


def sources(root):
    for path in sorted(root.rglob("*")):
        rel = path.relative_to(root)
        top = rel.parts[0]
        if top.startswith("build") or top in SKIPPED_TOP or \
                any(p.startswith(".") for p in rel.parts):
            continue
        if path.suffix in SUFFIXES and path.is_file():
            yield rel.as_posix(), path


def functions(root):
    """(length, file, first line, name) of every function below root."""
    result = []
    for rel, path in sources(root):
        text = blank(path.read_text(encoding="utf-8", errors="replace"))
        try:
            found = scan(text)
        except ValueError as err:
            raise SystemExit(f"{rel}: {err}")
        for name, first, last in found:
            result.append((last - first + 1, rel, first, name))
    result.sort(key=lambda f: (-f[0], f[1], f[2]))
    return result


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("root", nargs="?",
                        default=pathlib.Path(__file__).resolve().parents[1])
    parser.add_argument("--max", type=int, default=150)
    parser.add_argument("--top", type=int, default=None)
    args = parser.parse_args(argv)
    found = functions(pathlib.Path(args.root))
    over = [f for f in found
            if f[0] > args.max and (f[1], f[3]) not in DATA_TABLES]
    top = args.top if args.top is not None else max(
        10, sum(1 for f in found if f[0] > args.max))
    for length, rel, line, name in found[:top]:
        mark = "  (table of data)" if (rel, name) in DATA_TABLES else ""
        print(f"{length:6d}  {rel}:{line}  {name}{mark}")
    if over:
        print(f"{len(over)} function(s) longer than {args.max} lines")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
