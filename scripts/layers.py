#!/usr/bin/env python3
"""The client's folders are layers that point one way.

client/CMakeLists.txt lists the client's folders lowest first
(OB2_CLIENT_LAYERS); folders named in one entry share a layer. Every
include of a client source and every client library in a folder's DEPS
must point to a folder of a lower layer: never up, never sideways to
another folder of the same layer. Test code may reach up, and so may
TEST_LIBS and FUZZ_LIBS: the sources the build keeps out of the client's
libraries (names ending in _test or _fuzz) and the headers named as test
helpers (with _test, test_, _fuzz or fuzz_) that no other source includes;
a product source is checked whatever its name holds.

  layers.py [ROOT]                  check the tree (default: this checkout)
  layers.py --archives BUILD [ROOT] also check the built libraries: no
                                    client library uses a symbol that only
                                    a library of its own or a higher layer
                                    defines
  layers.py --cycles [ROOT]         print the largest include circle of
                                    the client's sources (see units())

Exit status 1 when anything points the wrong way, each fault on a line of
its own naming the file and the include or library.
"""
import collections
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"(client/[^"]+)"')
TEST_CODE = re.compile(r'_test|test_|_fuzz|fuzz_')
SOURCE_ENDINGS = ('.h', '.hpp', '.c', '.cpp', '.cc', '.inl')
KEYWORDS = ('DEPS', 'TEST_LIBS', 'FUZZ_LIBS', 'DELIVERABLE')


def strip_cmake_comments(text):
    # Blanks, so that positions (and line numbers) stay.
    return re.sub(r'#[^\n]*', lambda m: ' ' * len(m.group(0)), text)


def name(folder):
    return 'client' if folder == '.' else 'client/' + folder


def read_layers(root):
    """The layers, lowest first: a list of lists of folder patterns."""
    path = os.path.join(root, 'client', 'CMakeLists.txt')
    text = strip_cmake_comments(open(path, encoding='utf-8').read())
    m = re.search(r'set\(\s*OB2_CLIENT_LAYERS\s+(.*?)\)', text, re.S)
    if not m:
        sys.exit(f'{path}: no set(OB2_CLIENT_LAYERS ...)')
    items = re.findall(r'"([^"]*)"|(\S+)', m.group(1))
    return [(quoted or bare).split() for quoted, bare in items]


class Order:
    def __init__(self, layers):
        self.rank = {}      # folder or 'dir/*' pattern -> layer index
        for i, layer in enumerate(layers):
            for folder in layer:
                self.rank[folder] = i

    def folder(self, rel):
        """The folder (relative to client/) a client path belongs to, or
        None when no entry covers it. The longest named folder wins; a
        pattern 'dir/*' makes each folder directly under dir one of its
        own; '.' holds the files directly in client/."""
        d = os.path.dirname(rel)
        if not d:
            return '.' if '.' in self.rank else None
        best = None
        for f in self.rank:
            if f == '.' or f.endswith('/*'):
                continue
            if (d == f or d.startswith(f + '/')) and (best is None or len(f) > len(best)):
                best = f
        if best:
            return best
        for f in self.rank:
            if f.endswith('/*') and d.startswith(f[:-1]):
                return f[:-1] + d[len(f) - 1:].split('/')[0]
        return None

    def layer(self, folder):
        if folder in self.rank:
            return self.rank[folder]
        return self.rank[os.path.dirname(folder) + '/*']

    def fault(self, src, dst):
        """Why folder src may not use folder dst; None when it may."""
        if src == dst or self.layer(dst) < self.layer(src):
            return None
        where = 'beside' if self.layer(dst) == self.layer(src) else 'above'
        return f'{name(dst)} is {where} {name(src)}'


def client_files(root):
    for dp, dn, fn in os.walk(os.path.join(root, 'client')):
        dn.sort()
        for f in sorted(fn):
            if f.endswith(SOURCE_ENDINGS):
                yield os.path.relpath(os.path.join(dp, f), root)


def includes(root, path):
    with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield n, m.group(1)


# What the build compiles into tests and fuzz targets (cmake/ob2.cmake).
TEST_SOURCE = re.compile(r'_(test|fuzz)\.(c|cpp)$')


def test_code(root):
    """The client files that are test code: the test and fuzz sources, and
    the headers named as test helpers that no product source includes."""
    files = list(client_files(root))
    sources = {p for p in files if not p.endswith(('.h', '.hpp', '.inl'))}
    tests = {p for p in sources if TEST_SOURCE.search(os.path.basename(p))}
    helpers = {p for p in files if p not in sources and TEST_CODE.search(os.path.basename(p))}
    used = set()
    for p in sources - tests:
        used.update(inc for _, inc in includes(root, p))
    return tests | (helpers - used)


def modules(root):
    """Folder (relative to client/) -> its library target, for every
    client folder with a CMakeLists.txt that makes one."""
    out = {}
    top = os.path.join(root, 'client')
    for dp, dn, fn in os.walk(top):
        if dp == top or 'CMakeLists.txt' not in fn:
            continue
        if 'ob2_module(' in strip_cmake_comments(open(os.path.join(dp, 'CMakeLists.txt'), encoding='utf-8').read()):
            rel = os.path.relpath(dp, top)
            out[rel] = 'ob2_client_' + rel.replace('/', '_')
    return out


def link_lines(root, rel, target):
    """(line, library) of the folder's DEPS and of the plain
    target_link_libraries calls on its own library."""
    text = strip_cmake_comments(open(os.path.join(root, 'client', rel, 'CMakeLists.txt'), encoding='utf-8').read())
    for call in re.finditer(r'(ob2_module|target_link_libraries)\(([^)]*)\)', text):
        words = list(re.finditer(r'\S+', call.group(2)))
        keyword = None
        if call.group(1) == 'target_link_libraries':
            if not words or words[0].group(0) != target:
                continue
            words, keyword = words[1:], 'DEPS'
        for w in words:
            word = w.group(0)
            if word in KEYWORDS:
                keyword = word
            elif word in ('PUBLIC', 'PRIVATE', 'INTERFACE'):
                keyword = 'DEPS'
            elif keyword == 'DEPS' and word.startswith('ob2_client_'):
                yield text.count('\n', 0, call.start(2) + w.start()) + 1, word


def check(root):
    order = Order(read_layers(root))
    faults = []
    unplaced = set()

    def place(rel):
        f = order.folder(rel)
        if f is None:
            d = os.path.dirname(rel) or '.'
            if d not in unplaced:
                unplaced.add(d)
                faults.append(f'client/{d}: on no layer of OB2_CLIENT_LAYERS (client/CMakeLists.txt)')
        return f

    tests = test_code(root)
    for path in client_files(root):
        if path in tests:
            continue
        src = place(os.path.relpath(path, 'client'))
        if src is None:
            continue
        for n, inc in includes(root, path):
            dst = place(os.path.relpath(inc, 'client'))
            why = dst and order.fault(src, dst)
            if why:
                faults.append(f'{path}:{n}: includes {inc}: {why}')
    libs = modules(root)
    folder_of = {t: f for f, t in libs.items()}
    for rel, target in sorted(libs.items()):
        src = place(os.path.join(rel, 'CMakeLists.txt'))
        if src is None:
            continue
        for n, lib in link_lines(root, rel, target):
            where = f'client/{rel}/CMakeLists.txt:{n}: links {lib}'
            if lib not in folder_of:
                faults.append(f'{where}: no client folder makes it')
                continue
            dst = place(os.path.join(folder_of[lib], 'CMakeLists.txt'))
            why = dst and order.fault(src, dst)
            if why:
                faults.append(f'{where}: {why}')
    return order, libs, faults


def archive_faults(build, order, libs):
    """Strong symbols each client library uses and which library defines
    them; a use of a library that is not below is a fault."""
    defined, used = {}, {}
    for rel, target in libs.items():
        path = os.path.join(build, 'client', rel, f'lib{target}.a')
        if not os.path.exists(path):
            continue
        out = subprocess.run(['nm', '-C', '-g', path], capture_output=True, text=True, check=True).stdout
        used[rel] = set()
        for line in out.splitlines():
            parts = line.split(None, 2)
            if parts and parts[0] == 'U':
                used[rel].add(line.split(None, 1)[1])
            elif len(parts) == 3 and parts[1] in ('T', 'D', 'B', 'R'):
                defined.setdefault(parts[2], rel)
    faults = []
    for rel in sorted(used):
        src = order.folder(os.path.join(rel, 'x'))
        bad = collections.defaultdict(list)
        for sym in used[rel]:
            owner = defined.get(sym)
            if owner and owner != rel and src and order.fault(src, order.folder(os.path.join(owner, 'x'))):
                bad[owner].append(sym)
        for owner, syms in sorted(bad.items()):
            syms.sort()
            faults.append(f'lib{libs[rel]}.a uses {len(syms)} symbols of lib{libs[owner]}.a, '
                          f'a library not below it: {syms[0]}' + (' ...' if len(syms) > 1 else ''))
    return faults


def units(root):
    """Units of the circle count: a header with the sources that carry
    it (the source of its name, name_part.cpp, or else a source whose
    first include of its own folder it is); every other file is a unit of
    its own. Test code is left out."""
    tests = test_code(root)
    files = [p for p in client_files(root) if p not in tests]
    present = set(files)
    unit = {}
    for p in files:
        stem, ext = os.path.splitext(p)
        u = stem
        if ext != '.h' and stem + '.h' not in present:
            b = stem
            while '_' in os.path.basename(b) and b + '.h' not in present:
                b = b.rsplit('_', 1)[0]
            if b + '.h' in present:
                u = b
            else:
                for _, inc in includes(root, p):
                    if os.path.dirname(inc) == os.path.dirname(p):
                        u = os.path.splitext(inc)[0]
                        break
        unit[p] = u
    graph = collections.defaultdict(set)
    members = collections.defaultdict(list)
    for p in files:
        members[unit[p]].append(p)
        for _, inc in includes(root, p):
            if inc in unit and unit[inc] != unit[p]:
                graph[unit[p]].add(unit[inc])
    return graph, members


def largest_circle(graph, nodes):
    """The largest strongly connected set of units (Tarjan, iterative)."""
    index, low, on, stack, best = {}, {}, set(), [], []
    counter = 0
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on.add(start)
        while work:
            v, it = work[-1]
            pushed = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter
                    counter += 1
                    stack.append(w)
                    on.add(w)
                    work.append((w, iter(sorted(graph[w]))))
                    pushed = True
                    break
                if w in on:
                    low[v] = min(low[v], index[w])
            if pushed:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                comp = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    comp.append(w)
                    if w == v:
                        break
                if len(comp) > len(best):
                    best = comp
    return sorted(best) if len(best) > 1 else []


def main(argv):
    args = list(argv)
    build = None
    cycles = '--cycles' in args
    if cycles:
        args.remove('--cycles')
    if '--archives' in args:
        i = args.index('--archives')
        build = args[i + 1]
        del args[i:i + 2]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if cycles:
        graph, members = units(root)
        circle = largest_circle(graph, members.keys())
        files = sum(len(members[u]) for u in circle)
        folders = sorted({os.path.dirname(u) for u in circle})
        print(f'largest include circle: {len(circle)} units, {files} files, in {", ".join(folders) or "none"}')
        for u in circle:
            print('  ' + ' '.join(sorted(members[u])))
        # The same among folders: a folder includes another when one of its
        # files includes one of the other's.
        order = Order(read_layers(root))
        between = collections.defaultdict(set)
        for u, us in graph.items():
            for v in us:
                a, b = order.folder(os.path.relpath(u, 'client')), order.folder(os.path.relpath(v, 'client'))
                if a and b and a != b:
                    between[name(a)].add(name(b))
        ring = largest_circle(between, set(between) | {b for bs in between.values() for b in bs})
        print(f'largest folder circle: {len(ring)} folders' + (': ' + ', '.join(ring) if ring else ''))
        return 0
    order, libs, faults = check(root)
    if build:
        faults += archive_faults(build, order, libs)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
