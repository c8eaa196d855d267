#!/usr/bin/env python3
"""Reads the data images that ebo-write makes, from the file format alone,
and checks them against their text descriptions: header, blocks, entries,
every record field, type names, strings, exports and imports. Then flips
one bit of every byte the check read and requires the check to fail."""
import os
import struct
import subprocess
import sys

SIZES = {'i8': 1, 'i16': 2, 'i32': 4, 'i64': 8, 'f32': 4, 'ptr': 4, 'str': 4, 'asset': 4}


def unescape(t):
    """Texts of a description: \\s a blank, \\n a line feed, \\\\ a backslash."""
    out, i = [], 0
    while i < len(t):
        if t[i] == '\\' and i + 1 < len(t):
            out.append({'s': ' ', 'n': '\n'}.get(t[i + 1], t[i + 1]))
            i += 2
        else:
            out.append(t[i])
            i += 1
    return ''.join(out)


def parse(text):
    d = {'swap': False, 'external': None, 'types': [], 'blocks': [], 'exports': [], 'imports': []}
    for line in text.splitlines():
        t = line.split()
        if not t or t[0].startswith('#'):
            continue
        k = t[0]
        if k == 'swap':
            d['swap'] = True
        elif k == 'strings':
            d['external'] = int(t[2])
        elif k == 'type':
            d['types'].append(t[1])
        elif k == 'block':
            d['blocks'].append({'skip': 'skip' in t[1:], 'entries': []})
        elif k == 'entry':
            stride = [int(x[7:]) for x in t[2:] if x.startswith('stride=')]
            d['blocks'][-1]['entries'].append({'type': int(t[1]), 'skip': 'skip' in t[2:],
                                               'stride': stride[0] if stride else None, 'records': []})
        elif k == 'record':
            fields = []
            for f in t[1:]:
                if f.startswith('@'):
                    fields.append(('label', f[1:]))
                else:
                    kind, value = f.split('=', 1)
                    kind = 'str' if kind == 'asset' else kind
                    fields.append((kind, unescape(value) if kind == 'str' else value))
            d['blocks'][-1]['entries'][-1]['records'].append(fields)
        elif k in ('export', 'import'):
            d[k + 's'].append((unescape(t[1]), unescape(t[2]), [x[1:] for x in t[3:]]))
        else:
            raise ValueError('unknown directive ' + k)
    return d


class Reader:
    def __init__(self, img, strings):
        self.img, self.strings, self.read = img, strings, set()

    def u(self, at, width, big=False):
        if at < 0 or at + width > len(self.img):
            raise ValueError('read outside the image at %d' % at)
        self.read.update(range(at, at + width))
        return int.from_bytes(self.img[at:at + width], 'big' if big else 'little')

    def s32(self, at):
        v = self.u(at, 4)
        return v - (1 << 32) if v & 0x80000000 else v

    def text(self, off):
        if self.strings is not None:
            table, base = self.strings, 0
        else:
            table, base = self.img, self.u(0x20, 4)
        at = base + off
        end = table.index(b'\0', at)
        if self.strings is None:
            self.read.update(range(at, end + 1))
        return table[at:end].decode()


def check(desc, img, strings):
    r = Reader(img, strings)
    errs = []

    def expect(what, got, want):
        if got != want:
            errs.append('%s: %r, expected %r' % (what, got, want))

    expect('magic', r.u(0, 4), 0x004F4245)
    expect('version', r.u(4, 4), 17)
    expect('size', r.u(8, 4), len(img))
    expect('swap words', (r.u(0x0C, 2), r.u(0x0E, 2)), (1, 1) if desc['swap'] else (0, 0))
    for at in (0x30, 0x34, 0x38, 0x44):
        expect('run-time word %#x' % at, r.u(at, 4), 0)
    inside = r.u(0x2C, 2)
    expect('strings inside', inside, 0 if desc['external'] is not None else 1)
    if desc['external'] is not None:
        expect('string table id', r.u(0x20, 4), desc['external'])
    tn = r.u(0x14, 4)
    expect('type names', [r.text(r.u(tn + 4 * i, 4)) for i in range(r.u(0x26, 2))], desc['types'])

    # Walk blocks and entries once for places and labels.
    labels, places = {}, []
    blocks, b = [], r.u(0x10, 4)
    while b < tn and len(blocks) < len(desc['blocks']) + 1:
        blocks.append(b)
        b += r.u(b + 0x10, 4)
    expect('block count', len(blocks), len(desc['blocks']))
    expect('blocks end at the type names', b, tn)
    for bd, b in zip(desc['blocks'], blocks):
        expect('block flags', r.u(b, 1) & 1, 1 if bd['skip'] else 0)
        expect('entry count', r.u(b + 2, 2), len(bd['entries']))
        et = b + r.u(b + 4, 4)
        for i, ed in enumerate(bd['entries']):
            e = et + 16 * i
            expect('entry flags', r.u(e, 1) & 1, 1 if ed['skip'] else 0)
            expect('entry type', r.u(e + 2, 2), ed['type'])
            expect('record count', r.u(e + 4, 4), len(ed['records']))
            # The stride matters from two records on, the place from one.
            n = len(ed['records'])
            stride = r.u(e + 8, 4) if n > 1 else 0
            first = e + r.s32(e + 12) if n else 0
            if ed['stride'] is not None and n > 1:
                expect('stride', stride, ed['stride'])
            for k, fields in enumerate(ed['records']):
                at = first + k * stride
                places.append((at, fields))
                for kind, value in fields:
                    if kind == 'label':
                        labels[value] = at
                    else:
                        at += int(value) if kind == 'pad' else SIZES[kind]

    big = desc['swap']
    for at, fields in places:
        for kind, value in fields:
            where = 'field %s=%s at %d' % (kind, value, at)
            if kind == 'label':
                continue
            if kind == 'pad':
                expect(where, r.u(at, int(value)), 0)
                at += int(value)
                continue
            w = SIZES[kind]
            got = r.u(at, w, big and w != 8)
            if kind in ('i8', 'i16', 'i32', 'i64'):
                expect(where, got, int(value, 0) & ((1 << (8 * w)) - 1))
            elif kind == 'f32':
                expect(where, got, struct.unpack('<I', struct.pack('<f', float(value)))[0])
            elif value.startswith('#'):
                expect(where, got, int(value[1:], 0))
            elif kind == 'ptr':
                expect(where, got, labels[value[1:]] if value.startswith('@') else int(value, 0))
            elif value == '-':
                expect(where, got, 0)
            else:
                expect(where, got % 2, 0)
                expect(where, r.text(got), value)
            at += w

    def key(ns_word, ns):
        if ns.startswith('#'):
            return ns_word == int(ns[1:], 0)
        return ns_word % 2 == 0 and r.text(ns_word) == ns

    expect('export count', r.u(0x2A, 2), len(desc['exports']))
    ex = r.u(0x1C, 4) if desc['exports'] else 0
    for i, (name, ns, lab) in enumerate(desc['exports']):
        x = ex + 12 * i
        expect('export name', r.text(r.u(x, 4)), name)
        expect('export namespace ' + name, key(r.u(x + 4, 4), ns), True)
        expect('export data ' + name, x + r.s32(x + 8), labels[lab[0]])
    expect('import count', r.u(0x28, 2), len(desc['imports']))
    im = r.u(0x18, 4) if desc['imports'] else 0
    for i, (name, ns, labs) in enumerate(desc['imports']):
        x = im + 24 * i
        expect('import links ' + name, (r.u(x, 4), r.u(x + 4, 4)), (0, 0))
        expect('import name', r.text(r.u(x + 8, 4)), name)
        expect('import namespace ' + name, key(r.u(x + 12, 4), ns), True)
        lst, n = x + r.s32(x + 16), r.u(x + 20, 4)
        expect('patch words ' + name, [x + r.s32(lst + 4 * k) for k in range(n)], [labels[l] for l in labs])
    return errs, r.read


def safe_check(desc, img, strings):
    try:
        return check(desc, img, strings)[0]
    except (ValueError, IndexError, KeyError, UnicodeDecodeError) as e:
        return [str(e)]


def main():
    writer, data, out = sys.argv[1:4]
    failed = 0
    for name in sorted(os.listdir(data)):
        if not name.endswith('.txt'):
            continue
        path = os.path.join(out, name[:-4] + '.ebo')
        subprocess.run([writer, os.path.join(data, name), path], check=True)
        desc = parse(open(os.path.join(data, name)).read())
        img = bytearray(open(path, 'rb').read())
        strings = open(path + '.strings', 'rb').read() if desc['external'] is not None else None
        errs, read = check(desc, bytes(img), strings)
        for e in errs:
            print('%s: %s' % (name, e))
        failed += bool(errs)
        missed = []
        for at in sorted(read):
            img[at] ^= 1
            if not safe_check(desc, bytes(img), strings):
                missed.append(at)
            img[at] ^= 1
        if missed:
            print('%s: flipped bits not caught at %s' % (name, missed[:20]))
            failed += 1
        if not missed:
            print('%s: %d bytes, %d checked, every flip caught' % (name, len(img), len(read)))
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
