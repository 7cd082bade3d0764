#!/usr/bin/env python3
"""Checks that every catalogue message the code can issue has its text.

The messages are found in the source, not in a typed list:
- every call that names a catalogue (a kCat... constant, or a catalogue
  number given to one of the host's message services) and a message number
  after it: xmsput, xmsput2, xmsfmt, xtvmsg, xtvmsga, messageText, the
  host's message() and runMessage(), and any other call of that shape;
- every call of a wrapper: a function of the source whose body passes one of
  its own int parameters as the number of such a call (the local msg(),
  warn(), note() helpers of many files), with the wrapper's catalogue;
- the label numbers of the year-by-period tables (labels[i] = n in the
  table printer, titleArgs[i] = n), which the table writer turns into texts
  of catalogue 637.

A number is a literal, a named constant (common/messages.h and the
constexpr ints of the source) or a choice between them (c ? a : b, a
chain of them); a number computed at run time (a base plus a code) cannot
be followed here and is counted as such.

For each number found: its catalogue must have a text for it, and when the
call gives its arguments as a braced list, the list must hold as many
arguments as the text takes (its highest {k} slot).

Usage: check_messages.py ROOT [--unused]: exit status 1 when a message is
missing or its arguments do not match; --unused lists the catalogue texts
that no call found here issues.
"""
import pathlib
import re
import sys

SOURCE_DIRS = ["common", "numeric", "interval", "tsdata", "event", "output",
               "x11", "regarima", "automdl", "seats", "diag", "stages",
               "entry", "include", "host", "cli"]
# The catalogue numbers the message services accept given as literals.
CATALOGUE_FILE = re.compile(r"^(\d+)-[a-z0-9]+\.txt$")


def read_catalogues(root):
    texts = {}
    for path in sorted((root / "host" / "catalogues").glob("*.txt")):
        m = CATALOGUE_FILE.match(path.name)
        if not m:
            continue
        cat = int(m.group(1))
        for line in path.read_text(encoding="utf-8").splitlines():
            if not line or line.startswith("#"):
                continue
            parts = line.split("|", 2)
            if len(parts) < 3 or not parts[0].strip().isdigit():
                continue
            slots = [int(s) for s in re.findall(r"\{(\d+)[^}]*\}", parts[2])]
            texts[(cat, int(parts[0]))] = max(slots, default=0)
    return texts


def strip_comments(text):
    # Comments and string contents go; strings keep their quotes so that the
    # argument lists still split at the right commas.
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + "x" + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def split_args(text, start):
    """The top-level arguments of the call whose '(' is at start, and the
    position after its ')'; None when the parentheses do not close."""
    depth, args, cur = 0, [], []
    i = start + 1
    while i < len(text):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                args.append("".join(cur).strip())
                return [a for a in args if a != ""] if args != [""] else [], i
            depth -= 1
        elif c == "," and depth == 0:
            args.append("".join(cur).strip())
            cur = []
            i += 1
            continue
        cur.append(c)
        i += 1
    return None, i


def split_top(text, sep):
    depth, parts, cur = 0, [], []
    for c in text:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(c)
    parts.append("".join(cur))
    return parts


def read_constants(root, files):
    """Named message numbers: msgno::[ns::]kName from common/messages.h, and
    every constexpr int of the source by its plain name (a name given two
    values is left out)."""
    named = {}
    stack = []
    for line in (root / "common" / "messages.h").read_text().splitlines():
        m = re.match(r"\s*namespace\s+([\w:]+)\s*\{", line)
        if m:
            stack.append(m.group(1).replace("zov::", ""))
            continue
        if re.match(r"\s*\}\s*//\s*namespace", line):
            stack.pop()
            continue
        m = re.search(r"constexpr\s+int\s+(\w+)\s*=\s*(\d+)\s*;", line)
        if m:
            named["::".join(stack + [m.group(1)])] = int(m.group(2))
    plain = {}
    for path, text in files.items():
        for m in re.finditer(r"constexpr\s+int\s+(\w+)\s*=\s*(\d+)\s*[;,]",
                             text):
            plain.setdefault(m.group(1), set()).add(int(m.group(2)))
    for name, values in plain.items():
        if len(values) == 1:
            named.setdefault(name, next(iter(values)))
    return named


def numbers_of(expr, named):
    """The message numbers an expression can give, or None when it is
    computed."""
    e = expr.strip()
    while e.startswith("(") and split_args(e, 0)[1] == len(e) - 1:
        e = e[1:-1].strip()
    e = re.sub(r"^static_cast<int>", "", e).strip()
    if re.fullmatch(r"-?\d+", e):
        return {int(e)}
    if "?" in e:
        parts = split_top(e, "?")
        if len(parts) >= 2:
            rest = "?".join(parts[1:])
            branches = split_top(rest, ":")
            # "a ? b : c ? d : e": split at the first top-level ':' that
            # is not part of '::'.
            for k in range(1, len(branches)):
                left = ":".join(branches[:k])
                right = ":".join(branches[k:])
                if left.endswith(":") or right.startswith(":"):
                    continue
                a = numbers_of(left, named)
                b = numbers_of(right, named)
                if a is None or b is None:
                    return None
                return a | b
        return None
    name = e.replace(" ", "")
    for prefix in ("zov::", "msgno::"):
        if name.startswith(prefix):
            name = name[len(prefix):]
    if name in named:
        return {named[name]}
    if "msgno::" + name in named:
        return {named["msgno::" + name]}
    if "msgno::" in e.replace(" ", "") and name in named:
        return {named[name]}
    qualified = "msgno::" + name
    for key, value in named.items():
        if key == qualified:
            return {value}
    # Another namespace of numbers (the data engine's msg::): the plain name.
    plain = name.split("::")[-1]
    if "::" in name and not name.startswith("msgno::") and plain in named:
        return {named[plain]}
    return None


def catalogue_of(arg, cats, named):
    a = arg.strip().replace("zov::", "")
    if a in cats:
        return cats[a]
    return None


def arg_count(arg):
    a = arg.strip()
    if not a.startswith("{"):
        return None
    inner = a[1:-1].strip()
    return 0 if inner == "" else len(split_top(inner, ","))


CALL = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
DEF = re.compile(r"\b([A-Za-z_]\w*)\s*\(([^()]*)\)\s*(?:const\s*)?\{")
# Folders whose own message() calls name no catalogue: the number alone
# goes to the catalogue of the folder (the data engine's sink).
IMPLICIT = [("host/data/", "message", 150)]
KNOWN_SERVICES = {"xmsput", "xmsput0", "xmsput2", "xmsfmt", "xmsfmt0",
                  "xtvmsg", "xtvmsga", "messageText", "xmstext", "message",
                  "runMessage"}


def calls(text):
    for m in CALL.finditer(text):
        args, end = split_args(text, m.end() - 1)
        if args is not None:
            yield m.group(1), args, m.start()


def scan(root):
    files = {}
    for d in SOURCE_DIRS:
        for path in sorted((root / d).rglob("*")):
            if path.suffix in (".cc", ".h") and path.is_file():
                files[path] = strip_comments(path.read_text(encoding="utf-8"))
    named = read_constants(root, files)
    cats = {k: v for k, v in named.items() if k.startswith("kCat")}
    literal_cats = set(cats.values()) | {1}

    def cat_at(fn, args, i):
        c = catalogue_of(args[i], cats, named)
        if c is None and fn in KNOWN_SERVICES and re.fullmatch(r"\d+", args[i]):
            c = int(args[i]) if int(args[i]) in literal_cats else None
        return c

    # Wrappers: functions whose body passes an int parameter of theirs as
    # the number after a catalogue.  Found again over the wrappers found, so
    # that a wrapper of a wrapper counts too.
    wrappers = {}  # (file or None for everywhere, name) -> (param, cat, args param)
    for _ in range(3):
        for path, text in files.items():
            for d in DEF.finditer(text):
                name, params = d.group(1), d.group(2)
                if name in KNOWN_SERVICES or name in ("if", "for", "while",
                                                      "switch", "return"):
                    continue
                plist = [p.strip() for p in split_top(params, ",")]
                pnames = []
                for p in plist:
                    p = p.split("=")[0].strip()
                    pm = re.search(r"(\w+)\s*$", p)
                    pnames.append((pm.group(1) if pm else "", p))
                # The body: from '{' to its matching '}'.
                depth, j = 0, d.end() - 1
                while j < len(text):
                    if text[j] == "{":
                        depth += 1
                    elif text[j] == "}":
                        depth -= 1
                        if depth == 0:
                            break
                    j += 1
                body = text[d.end() - 1:j]
                for fn, args, _pos in calls(body):
                    for i in range(len(args) - 1):
                        c = cat_at(fn, args, i)
                        inner = (path, fn) in wrappers or (None, fn) in wrappers
                        if c is None and not inner:
                            continue
                        if inner:
                            w = wrappers.get((path, fn)) or wrappers.get((None, fn))
                            num_arg, c, _a = w
                            if num_arg >= len(args):
                                continue
                            number_expr = args[num_arg]
                        else:
                            number_expr = args[i + 1]
                        for k, (pname, pdecl) in enumerate(pnames):
                            if pname and number_expr.strip() == pname and \
                                    re.match(r"(const\s+)?int\b", pdecl):
                                argp = None
                                for k2, (pn2, pd2) in enumerate(pnames):
                                    if "msgArgs" in pd2 or "initializer_list" in pd2:
                                        argp = k2
                                scope = None if path.suffix == ".h" else path
                                wrappers[(scope, name)] = (k, c, argp)
                        break
    issued = {}  # (cat, number) -> list of (path, line, count or None)
    dynamic = []
    for path, text in files.items():
        for fn, args, pos in calls(text):
            found = None
            w = wrappers.get((path, fn)) or wrappers.get((None, fn))
            if w is not None and not (fn in KNOWN_SERVICES):
                k, c, argp = w
                if k < len(args):
                    # A wrapper that takes no argument list makes the
                    # arguments itself: their number is not seen here.
                    count = None
                    if argp is not None:
                        count = arg_count(args[argp]) if argp < len(args) else 0
                    found = (c, args[k], count)
            rel = path.relative_to(root).as_posix()
            if found is None and args:
                for folder, name, cat in IMPLICIT:
                    if rel.startswith(folder) and fn == name and \
                            cat_at(fn, args, 0) is None and len(args) <= 2:
                        count = 0 if len(args) == 1 else arg_count(args[1])
                        found = (cat, args[0], count)
            if found is None:
                for i in range(len(args) - 1):
                    c = cat_at(fn, args, i)
                    if c is None:
                        continue
                    # The arguments are the last argument of the call,
                    # after the number (and, for messageText, after the
                    # buffer and its size): a braced list is counted, none
                    # is 0, a list made elsewhere is not seen here.
                    after = 4 if fn == "messageText" else 2
                    if fn == "xtvmsg":
                        count = 0
                    elif len(args) > i + 2 and args[-1].strip().startswith("{"):
                        count = arg_count(args[-1])
                    elif len(args) <= i + after:
                        count = 0
                    else:
                        count = None
                    found = (c, args[i + 1], count)
                    break
            if found is None:
                continue
            c, expr, count = found
            line = text.count("\n", 0, pos) + 1
            nums = numbers_of(expr, named)
            if nums is None:
                # A plain name is a number passed on (a wrapper's own
                # parameter, a variable set from a table): only a number
                # computed in the call is counted.
                if not re.fullmatch(r"[A-Za-z_][\w.]*", expr.strip()):
                    dynamic.append((path, line, expr.strip()))
                continue
            for n in nums:
                if n > 0:  # 0 and -1 stand for no message
                    issued.setdefault((c, n), []).append((path, line, count))
        # Label numbers of the year-by-period titles.
        for m in re.finditer(r"\b(?:labels|titleArgs)\s*\[\s*\d+\s*\]\s*=\s*"
                             r"([^;,]+(?:\?[^;]+)?)[;,]", text):
            nums = numbers_of(m.group(1), named)
            line = text.count("\n", 0, m.start()) + 1
            if nums is None:
                dynamic.append((path, line, m.group(1).strip()))
                continue
            for n in nums:
                if n > 0:
                    issued.setdefault((637, n), []).append((path, line, None))
    return issued, dynamic


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 and
                        not sys.argv[1].startswith("--") else ".").resolve()
    texts = read_catalogues(root)
    issued, dynamic = scan(root)
    faults = []
    for (cat, n), places in sorted(issued.items()):
        if (cat, n) not in texts:
            p = places[0]
            faults.append(f"{p[0].relative_to(root)}:{p[1]}: message {cat}/{n}"
                          f" has no text in host/catalogues/{cat}-*.txt")
            continue
        want = texts[(cat, n)]
        for path, line, count in places:
            if count is not None and count != want:
                faults.append(f"{path.relative_to(root)}:{line}: message "
                              f"{cat}/{n} takes {want} argument(s), the call "
                              f"gives {count}")
    for f in faults:
        print(f)
    print(f"{len(issued)} messages issued by the code, {len(dynamic)} "
          f"numbers computed at run time, {len(faults)} faults")
    if "--unused" in sys.argv:
        for key in sorted(set(texts) - set(issued)):
            print(f"not issued by any call found: {key[0]}/{key[1]}")
    if "--dynamic" in sys.argv:
        for path, line, expr in dynamic:
            print(f"computed: {path.relative_to(root)}:{line}: {expr}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
