#!/usr/bin/env python3
"""Reads the database files that engdb-build writes, from the file format
alone, and checks them against their text descriptions: every table and
column found through the name dictionaries, every value of every row."""
import os
import struct
import subprocess
import sys


def parse_description(text):
    tables, cur = [], None
    for line in text.splitlines():
        toks, i = [], 0
        while i < len(line):
            ch = line[i]
            if ch in ' \t\r':
                i += 1
                continue
            if ch == '#':
                break
            if ch == '"':
                i += 1
                out = bytearray()
                while line[i] != '"':
                    if line[i] == '\\':
                        e = line[i + 1]
                        if e == 'n':
                            out += b'\n'; i += 2
                        elif e == 't':
                            out += b'\t'; i += 2
                        elif e == 'x':
                            out.append(int(line[i + 2:i + 4], 16)); i += 4
                        else:
                            out += e.encode(); i += 2
                    else:
                        out += line[i].encode(); i += 1
                i += 1
                toks.append(('q', bytes(out)))
            else:
                j = i
                while j < len(line) and line[j] not in ' \t\r':
                    j += 1
                toks.append(('w', line[i:j]))
                i = j
        if not toks:
            continue
        kw = toks[0][1]
        if kw == 'table':
            cur = {'name': toks[1][1], 'cols': [], 'rows': []}
            tables.append(cur)
        elif kw == 'end':
            cur = None
        elif kw == 'column':
            col = {'kind': toks[1][1], 'name': toks[2][1]}
            if col['kind'] == 'packed':
                col['min'], col['max'] = int(toks[3][1], 0), int(toks[4][1], 0)
            cur['cols'].append(col)
        elif kw == 'row':
            vals = []
            for col, (_, v) in zip(cur['cols'], toks[1:]):
                if col['kind'] in ('int', 'packed'):
                    vals.append(int(v, 0))
                elif col['kind'] == 'float':
                    vals.append(struct.unpack('<f', struct.pack('<f', float(v)))[0])
                else:
                    vals.append(v if isinstance(v, bytes) else v.encode())
            cur['rows'].append(vals)
    return tables


class Db:
    def __init__(self, data):
        self.d = data

    def word(self, at):
        return struct.unpack_from('<I', self.d, at)[0]

    def sword(self, at):
        return struct.unpack_from('<i', self.d, at)[0]

    def string(self, at):
        n = struct.unpack_from('<H', self.d, at)[0]
        return bytes(self.d[at + 2:at + 2 + n])

    def lookup(self, dic, name):
        s1, s2, n = self.word(dic), self.word(dic + 4), self.word(dic + 8)
        slots = []
        for seed in (s1, s2):
            c0 = struct.unpack('b', name[:1])[0] if name else 0
            h = (seed + 128 * c0) & 0xFFFFFFFF
            for b in name:
                c = b - 256 if b > 127 else b
                h = ((h * 1000003) & 0xFFFFFFFF) ^ (c & 0xFFFFFFFF)
            slots.append((h ^ len(name)) % n)
        return (self.word(dic + 12 + 4 * slots[0]) + self.word(dic + 12 + 4 * slots[1])) & 0xFFFFFFFF


def width(mn, mx):
    d = (mx - mn) & 0xFFFFFFFF
    if d == 0xFFFFFFFF:
        return 32
    if d == 0:
        return 1
    return d.bit_length()


def check(desc_path, db_path):
    tables = parse_description(open(desc_path, encoding='latin-1').read())
    db = Db(open(db_path, 'rb').read())
    problems = []
    for t in tables:
        name = t['name'].encode()
        idx = db.lookup(db.word(12), name)
        entry = db.word(16 + 4 * idx)
        desc = db.word(entry + 4)
        if db.string(db.word(desc)) != name:
            problems.append('%s: the dictionary leads to table %r' % (t['name'], db.string(db.word(desc))))
            continue
        row_size, n_i, n_f, n_s, n_p = (db.sword(desc + 8 + 4 * k) for k in range(5))
        order = [c for k in ('int', 'float', 'string', 'packed') for c in t['cols'] if c['kind'] == k]
        if [n_i, n_f, n_s, n_p] != [sum(1 for c in t['cols'] if c['kind'] == k)
                                    for k in ('int', 'float', 'string', 'packed')]:
            problems.append('%s: column counts' % t['name'])
        cdict = db.word(desc + 4)
        bit = 0
        layout = {}
        for j, col in enumerate(order):
            cname = col['name'].encode()
            c = db.lookup(cdict, cname)
            if c != j or db.string(db.word(desc + 28 + 8 * n_p + 4 * c)) != cname:
                problems.append('%s.%s: dictionary gives %d, expected %d' % (t['name'], col['name'], c, j))
            if col['kind'] == 'packed':
                k = j - n_i - n_f - n_s
                mn, mx = db.sword(desc + 28 + 8 * k), db.sword(desc + 32 + 8 * k)
                if (mn, mx) != (col['min'], col['max']):
                    problems.append('%s.%s: range' % (t['name'], col['name']))
                layout[col['name']] = ('packed', 4 * (n_i + n_f + n_s) + bit // 8, bit % 8, width(mn, mx), mn)
                bit += width(mn, mx)
            else:
                layout[col['name']] = (col['kind'], 4 * j)
        count = db.sword(entry)
        expected = sorted(t['rows'], key=lambda r: [v for c, v in zip(t['cols'], r) if c['kind'] == 'int'])
        if count != len(expected):
            problems.append('%s: %d rows, expected %d' % (t['name'], count, len(expected)))
            continue
        for r, want in enumerate(expected):
            row = entry + 8 + r * row_size
            for col, v in zip(t['cols'], want):
                lay = layout[col['name']]
                if lay[0] == 'int':
                    got = db.sword(row + lay[1])
                elif lay[0] == 'float':
                    got = struct.unpack_from('<f', db.d, row + lay[1])[0]
                elif lay[0] == 'string':
                    got = db.string(db.word(row + lay[1]))
                else:
                    _, off, b, w, mn = lay
                    if b == 0 and w == 32:
                        got = db.sword(row + off)
                    else:
                        nbytes = (b + w + 7) // 8
                        acc = int.from_bytes(db.d[row + off:row + off + nbytes], 'big')
                        acc >>= nbytes * 8 - b - w
                        got = ((acc & ((1 << w) - 1)) + mn) & 0xFFFFFFFF
                        got = got - (1 << 32) if got >= 1 << 31 else got
                if got != v:
                    problems.append('%s row %d %s: %r, expected %r' % (t['name'], r, col['name'], got, v))
    return problems


def main():
    tool, data_dir, work = sys.argv[1:4]
    failed = passed = 0
    for name in sorted(os.listdir(data_dir)):
        if not name.endswith('.txt'):
            continue
        src = os.path.join(data_dir, name)
        out = os.path.join(work, name[:-4] + '.db')
        subprocess.run([tool, src, out], check=True)
        problems = check(src, out)
        for p in problems:
            print('%s: %s' % (name, p))
        if problems:
            failed += 1
        else:
            passed += 1
    print('%d passed, %d failed' % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == '__main__':
    sys.exit(main())
