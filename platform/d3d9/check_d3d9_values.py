#!/usr/bin/env python3
"""Compares the numbers of our Direct3D 9 declarations with an independent
set of headers (mingw-w64's), name by name.

usage: check_d3d9_values.py OUR_HEADER... -- THEIR_HEADER...
Prints each name whose value differs and exits 1 when any does, or when
fewer than MIN_SHARED names could be compared."""

import re
import sys

MIN_SHARED = 250

CONSTANT = re.compile(r"constexpr\s+\w+\s+(\w+)\s*=\s*([^;]+);")
ENUMERATOR = re.compile(r"^\s*(\w+)\s*=\s*(MAKEFOURCC\([^)]*\)|[^,/]+?)\s*,?\s*(//.*)?$")
DEFINE = re.compile(r"^\s*#\s*define\s+(\w+)\s+(.+?)\s*(/[/*].*)?$")


def fourcc(a, b, c, d):
    return ord(a) | ord(b) << 8 | ord(c) << 16 | ord(d) << 24


def clean(expr):
    expr = re.sub(r"static_cast<\w+>\(([^()]*)\)", r"\1", expr)
    expr = re.sub(r"__MSABI_LONG\(([^()]*)\)", r"\1", expr)
    expr = re.sub(r"\((?:DWORD|HRESULT|UINT|LONG|int|D3DFORMAT)\)", "", expr)
    expr = re.sub(r"MAKE_D3DHRESULT\(\s*(\w+)\s*\)", r"(0x88760000 | (\1))", expr)
    expr = re.sub(r"MAKE_D3DSTATUS\(\s*(\w+)\s*\)", r"(0x08760000 | (\1))", expr)
    expr = re.sub(r"MAKEFOURCC\(\s*'(.)'\s*,\s*'(.)'\s*,\s*'(.)'\s*,\s*'(.)'\s*\)",
                  lambda m: str(fourcc(*m.groups())), expr)
    expr = re.sub(r"\b(0x[0-9a-fA-F]+|\d+)[uUlL]+\b", r"\1", expr)
    return expr.strip()


def evaluate(expr, known):
    expr = clean(expr)
    names = set(re.findall(r"(?<!\w)[A-Za-z_]\w*", expr))
    env = {}
    for n in names:
        if n not in known:
            return None
        env[n] = known[n]
    try:
        value = eval(expr, {"__builtins__": {}}, env)  # noqa: S307 - a header's arithmetic
    except Exception:  # not an arithmetic expression (a type, a function)
        return None
    if not isinstance(value, int):
        return None
    return value & 0xFFFFFFFF


def read(paths, define_style):
    raw = {}
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if define_style:
                    m = DEFINE.match(line)
                    if m and "(" not in m.group(1):
                        raw.setdefault(m.group(1), m.group(2))
                        continue
                m = CONSTANT.search(line)
                if m:
                    raw.setdefault(m.group(1), m.group(2))
                    continue
                m = ENUMERATOR.match(line)
                if m:
                    raw.setdefault(m.group(1), m.group(2))
    values = {}
    # Resolve names defined through other names, a few rounds deep.
    for _ in range(6):
        for name, expr in raw.items():
            if name not in values:
                v = evaluate(expr, values)
                if v is not None:
                    values[name] = v
    return values


def main(argv):
    if "--" not in argv:
        print(__doc__)
        return 2
    split = argv.index("--")
    ours = read(argv[1:split], False)
    theirs = read(argv[split + 1:], True)
    shared = sorted(n for n in ours if n in theirs and n.startswith(("D3D", "MAX")))
    wrong = [n for n in shared if ours[n] != theirs[n]]
    for n in wrong:
        print(f"{n}: ours 0x{ours[n]:x}, theirs 0x{theirs[n]:x}")
    print(f"{len(shared)} names compared, {len(wrong)} differ")
    if len(shared) < MIN_SHARED:
        print(f"too few names compared (fewer than {MIN_SHARED})")
        return 1
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
