#!/usr/bin/env python3
"""Every translation unit of a build's compile_commands.json through clang's
front end (-fsyntax-only), in parallel: the project must also compile with
Debian 12's clang 14, and a file only gcc takes fails here, in the test
command, instead of in someone's fuzz build.

    scripts/clang_syntax.py [--jobs N] [--cache DIR | --no-cache] BUILD_DIR

(--jobs: OB2_JOBS, else one a processor; --cache: OB2_CLANG_SYNTAX_CACHE,
else ~/.cache/ob2-clang-syntax.)

Each unit is checked with its own command's flags (the compiler swapped,
no output, warnings off: only what clang refuses fails). Test sources that
use the build's shared precompiled header get a clang one, made once per set
of flags. A unit that passed is remembered in the cache folder under its
flags and the contents of every file it read (the main file, each header,
the headers of the precompiled header), as ccache does in its direct mode;
a unit is checked again as soon as one of them changes, and a failure is
never remembered. Exit status 1 when a unit fails, 2 on a usage error.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import threading
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PCH_HEADER = "cmake_pch.hxx"
CLANG_COMPILED = "clang-compiled-targets.txt"
UNITY_INCLUDE = re.compile(r'#include "(.+)"')
CLANG = os.environ.get("OB2_CLANG", "clang++")


def default_cache():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "ob2-clang-syntax")


class Unit:
    def __init__(self, entry):
        self.directory = entry["directory"]
        self.file = os.path.normpath(os.path.join(self.directory, entry["file"]))
        args = entry.get("arguments") or shlex.split(entry["command"])
        self.flags = []  # the command's flags without compiler, output, -c and source
        self.pch = None  # the CMake precompiled header the command includes
        self.output = ""
        i = 1
        while i < len(args):
            a = args[i]
            if a == "-o":
                self.output = args[i + 1] if i + 1 < len(args) else ""
                i += 2
                continue
            if a == "-include" and i + 1 < len(args):
                header = args[i + 1]
                if os.path.basename(header) == PCH_HEADER:
                    self.pch = header
                else:
                    # Past the driver, which would take gcc's .gch beside it.
                    self.flags += ["-Xclang", "-include", "-Xclang", header]
                i += 2
                continue
            if a in ("-c", "-Winvalid-pch") or os.path.normpath(os.path.join(self.directory, a)) == self.file:
                i += 1
                continue
            self.flags.append(a)
            i += 1

    def target(self):
        """The CMake target whose object the command makes."""
        _, sep, rest = self.output.rpartition("CMakeFiles/")
        name, dot, _ = rest.partition(".dir/")
        return name if sep and dot else None

    def same_source(self):
        """Units that differ only in optimisation, debugging information or
        sanitizers (the match driver's sources, built three ways) are one
        for the front end: the first of them is checked."""
        ignored = ("-O", "-g", "-fsanitize", "-fno-sanitize")
        return (self.file, self.directory, self.pch,
                tuple(f for f in self.flags if not f.startswith(ignored)))

    def pch_group(self):
        """The flags a precompiled header must share with this unit."""
        return (self.pch, tuple(f for f in self.flags if not f.startswith("-D")))


class Hashes:
    """File contents by path, hashed once per run. Paths inside the source
    tree are hashed with the tree's own folder written out of them, so that
    a clone elsewhere (or a build folder's generated unity files) hits too."""

    def __init__(self):
        self.lock = threading.Lock()
        self.known = {}

    def of(self, path):
        with self.lock:
            if path in self.known:
                return self.known[path]
        try:
            with open(path, "rb") as f:
                data = f.read()
            digest = hashlib.sha256(data.replace(TOP.encode(), b"@TOP@")).hexdigest()
        except OSError:
            digest = "absent"
        with self.lock:
            self.known[path] = digest
        return digest


def unity_members(path):
    """The sources a CMake unity file includes, in order; None for a unit
    that is not one."""
    if os.path.basename(os.path.dirname(path)) != "Unity":
        return None
    try:
        with open(path) as f:
            found = [m.group(1) for m in map(UNITY_INCLUDE.match, f) if m]
    except OSError:
        return None
    return tuple(os.path.normpath(os.path.join(os.path.dirname(path), m)) for m in found) or None


def portable(path):
    return path.replace(TOP, "@TOP@")


def read_deps(path):
    """The files of a -MD dependency file (make syntax)."""
    with open(path) as f:
        text = f.read().replace("\\\n", " ")
    _, _, rest = text.partition(": ")
    out, word, i = [], "", 0
    while i < len(rest):
        c = rest[i]
        if c == "\\" and i + 1 < len(rest) and rest[i + 1] == " ":
            word += " "
            i += 2
            continue
        if c.isspace():
            if word:
                out.append(os.path.normpath(word))
            word = ""
        else:
            word += c
        i += 1
    if word:
        out.append(os.path.normpath(word))
    return out


class Checker:
    def __init__(self, units, cache, scratch, version):
        self.cache = cache
        self.scratch = scratch
        self.version = version
        self.hashes = Hashes()
        self.pch_lock = threading.Lock()
        self.pchs = {}  # group -> (pch file, its headers) or an error text
        # The -D flags every unit of a group shares: a precompiled header
        # made with one unit's own defines would hand them to the others.
        self.group_defines = {}
        for u in units:
            if u.pch:
                defines = {f for f in u.flags if f.startswith("-D")}
                g = u.pch_group()
                self.group_defines[g] = self.group_defines.get(g, defines) & defines

    def entry_path(self, unit):
        key = hashlib.sha256("\0".join([self.version, portable(unit.file), portable(unit.directory)]
                                       + [portable(f) for f in unit.flags]
                                       + [portable(unit.pch or "")]).encode()).hexdigest()
        return os.path.join(self.cache, key[:2], key)

    def remembered(self, unit):
        if not self.cache:
            return False
        try:
            with open(self.entry_path(unit)) as f:
                deps = json.load(f)
        except (OSError, ValueError):
            return False
        return all(self.hashes.of(p.replace("@TOP@", TOP)) == h for p, h in deps)

    def remember(self, unit, files):
        if not self.cache:
            return
        path = self.entry_path(unit)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        deps = [[portable(p), self.hashes.of(p)] for p in sorted(set(files))]
        fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path))
        with os.fdopen(fd, "w") as f:
            json.dump(deps, f)
        os.replace(tmp, path)

    def pch_for(self, unit):
        group = unit.pch_group()
        with self.pch_lock:
            if group not in self.pchs:
                n = len(self.pchs)
                out = os.path.join(self.scratch, "pch%d.pch" % n)
                dep = os.path.join(self.scratch, "pch%d.d" % n)
                flags = [f for f in unit.flags if not f.startswith("-D")] + sorted(self.group_defines[group])
                r = subprocess.run([CLANG, "-x", "c++-header", "-w"] + flags + [unit.pch, "-o", out, "-MD", "-MF", dep],
                                   cwd=unit.directory, capture_output=True, text=True)
                if r.returncode != 0:
                    self.pchs[group] = "the precompiled header %s:\n%s" % (unit.pch, r.stderr)
                else:
                    self.pchs[group] = (out, [p for p in read_deps(dep)])
            return self.pchs[group]

    def check(self, unit):
        """None when the unit passes; else clang's report."""
        if self.remembered(unit):
            return None, True
        flags = list(unit.flags)
        pch_files = []
        if unit.pch:
            made = self.pch_for(unit)
            if isinstance(made, str):
                return made, False
            flags += ["-include-pch", made[0]]
            pch_files = made[1]
        fd, dep = tempfile.mkstemp(dir=self.scratch, suffix=".d")
        os.close(fd)
        r = subprocess.run([CLANG, "-fsyntax-only", "-w"] + flags + [unit.file, "-MD", "-MF", dep],
                           cwd=unit.directory, capture_output=True, text=True)
        if r.returncode != 0:
            return r.stderr or "clang ended with status %d" % r.returncode, False
        files = [os.path.normpath(os.path.join(unit.directory, p)) for p in read_deps(dep)]
        os.unlink(dep)
        pch_made = self.pchs.get(unit.pch_group(), ("",))[0] if unit.pch else None
        files = [p for p in files if p != pch_made] + pch_files
        self.remember(unit, files)
        return None, False


def main():
    parser = argparse.ArgumentParser(description="clang -fsyntax-only over compile_commands.json")
    parser.add_argument("build", help="a build folder holding compile_commands.json")
    # As many as the build's (OB2_JOBS), else one a processor.
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("OB2_JOBS") or len(os.sched_getaffinity(0))))
    parser.add_argument("--cache", default=os.environ.get("OB2_CLANG_SYNTAX_CACHE") or default_cache())
    parser.add_argument("--no-cache", action="store_true")
    opts = parser.parse_args()
    try:
        with open(os.path.join(opts.build, "compile_commands.json")) as f:
            every = [Unit(e) for e in json.load(f)]
    except (OSError, ValueError) as e:
        print("clang_syntax: %s" % e, file=sys.stderr)
        return 2
    try:
        version = subprocess.run([CLANG, "--version"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        print("clang_syntax: %s: %s" % (CLANG, e), file=sys.stderr)
        return 2
    # The targets the build compiles with clang itself (the tests' own code
    # in a gcc build: cmake/ob2.cmake) need no second look.
    by_clang = set()
    try:
        with open(os.path.join(opts.build, CLANG_COMPILED)) as f:
            by_clang = {line.strip() for line in f if line.strip()}
    except FileNotFoundError:
        pass
    # CMake's own unit for the precompiled header is what the clang one is
    # made from.
    # A source that a unity file includes is checked there, once: the match
    # driver's three builds and the engine's module library compile the
    # simulation's sources in unity files of the same members.
    members = {u.file: unity_members(u.file) for u in every}
    in_unity = {m for ms in members.values() if ms for m in ms}
    units, seen, compiled = [], set(), 0
    for u in every:
        if u.target() in by_clang:
            compiled += 1
            continue
        key = ("unity", members[u.file]) if members[u.file] else u.same_source()
        if key in seen or u.file in in_unity or u.file.endswith(PCH_HEADER + ".cxx"):
            continue
        seen.add(key)
        units.append(u)
    start = time.monotonic()
    failed, remembered = [], 0
    with tempfile.TemporaryDirectory(prefix="ob2-clang-syntax-") as scratch:
        checker = Checker(units, None if opts.no_cache else opts.cache, scratch, version)
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
            for unit, (report, hit) in zip(units, pool.map(checker.check, units)):
                remembered += hit
                if report is not None:
                    failed.append(unit.file)
                    print("clang_syntax: %s fails:\n%s" % (unit.file, report), file=sys.stderr)
    print("clang_syntax: %d translation units (%d commands), %d of them unchanged since they passed, %d fail"
          " (%.0f s, %d jobs)" % (len(units), len(every) - compiled, remembered, len(failed),
                                  time.monotonic() - start, opts.jobs))
    if compiled:
        print("clang_syntax: %d more commands are the build's own clang compiles" % compiled)
    for f in failed:
        print("clang_syntax: FAILED %s" % f)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
