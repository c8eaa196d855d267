#!/usr/bin/env python3
"""Checks scriptbuild's output with a reader of its own.

The description is parsed here again, the unpacked file is decoded with
struct from the file layout (header, records of 16-bit fields and 32-bit
item words, zero-terminated names), and both must give the same scripts.
The packed file must carry the compression header and the unpacked size.
"""
import struct
import subprocess
import sys
from pathlib import Path

SELECTORS = range(100, 119)


def parse_description(text):
    names, scripts, stack = [], [], []

    def index(n):
        if n not in names:
            names.append(n)
        return names.index(n)

    for line in text.splitlines():
        line = line.split('#', 1)[0].split()
        if not line:
            continue
        k, rest = line[0], line[1:]
        f = dict(kv.split('=', 1) for kv in rest if '=' in kv)
        f = {a: int(b) for a, b in f.items()}
        if k == 'script':
            scripts.append({'name': index(rest[0]), 'situation': f['situation'], 'key': f.get('key', 0),
                            'reserved': f.get('reserved', 0), 'top': []})
            continue
        if k == 'shot':
            item = ('shot', index(rest[0]), f['first'], f['last'], f.get('weight', 1))
        elif k == 'transition':
            item = ('transition', f['kind'], f['length'], f.get('weight', 0))
        elif k == 'command':
            item = ('command', f['type'], f.get('value', 0), f.get('a', 0), f.get('b', 0))
        elif k == 'select':
            stack.append([int(rest[0]), f.get('value', 0), []])
            continue
        elif k == 'end':
            op, value, children = stack.pop()
            item = ('select', op, value, tuple(children))
        else:
            raise SystemExit('unknown directive ' + k)
        (stack[-1][2] if stack else scripts[-1]['top']).append(item)
    return names, scripts


def read_item(words, i):
    op = words[i]
    i += 1
    if op in (0, 1, 10):
        a, b = words[i], words[i + 1]
        lo = lambda w: struct.unpack('<h', struct.pack('<H', w & 0xFFFF))[0]
        hi = lambda w: struct.unpack('<h', struct.pack('<H', w >> 16))[0]
        i += 2
        if op == 1:
            return ('shot', lo(a), hi(a), lo(b), hi(b)), i
        if op == 0:
            return ('transition', lo(a), hi(a), lo(b)), i
        return ('command', lo(a), hi(a), lo(b), hi(b)), i
    if op in SELECTORS:
        value, n = struct.unpack('<iI', struct.pack('<II', words[i], words[i + 1]))
        i += 2
        children = []
        for _ in range(n):
            c, i = read_item(words, i)
            children.append(c)
        return ('select', op, value, tuple(children)), i
    raise SystemExit('unexpected opcode %d' % op)


def decode(data):
    _, n, m, _ = struct.unpack_from('<hhhh', data, 0)
    at, scripts = 8, []
    for _ in range(n):
        name, reserved, situation, key, top, size = struct.unpack_from('<hhhhhh', data, at)
        body = data[at + 12:at + 12 + size]
        words = list(struct.unpack('<%dI' % (size // 4), body))
        items, i = [], 0
        for _ in range(top):
            item, i = read_item(words, i)
            items.append(item)
        if i != len(words):
            raise SystemExit('body of script %d has %d words left over' % (name, len(words) - i))
        scripts.append({'name': name, 'situation': situation, 'key': key, 'reserved': reserved, 'top': items})
        at += 12 + size
    names = data[at:].split(b'\0')[:m]
    return [x.decode('ascii') for x in names], scripts


def main():
    tool, description, work = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    work.mkdir(parents=True, exist_ok=True)
    unpacked, packed = work / 'script.unpacked', work / 'script.bin'
    subprocess.run([tool, '--unpacked', str(description), str(unpacked)], check=True)
    subprocess.run([tool, str(description), str(packed)], check=True)
    expected = parse_description(description.read_text())
    data = unpacked.read_bytes()
    got = decode(data)
    if got != expected:
        raise SystemExit('decoded %r\nexpected %r' % (got, expected))
    blob = packed.read_bytes()
    if blob[1] != 0xFB or (blob[0] & 0xFE) not in (0x10, 0x90):
        raise SystemExit('no compression header: %02x %02x' % (blob[0], blob[1]))
    size = int.from_bytes(blob[2:5], 'big') if blob[0] & 0x80 == 0 else int.from_bytes(blob[2:6], 'big')
    if size != len(data):
        raise SystemExit('packed size %d, unpacked %d' % (size, len(data)))
    # A broken description is refused, not written.
    bad = work / 'bad.txt'
    bad.write_text('script X situation=5\nselect 100\nshot a first=0 last=1\n')
    if subprocess.run([tool, str(bad), str(work / 'bad.bin')], stderr=subprocess.DEVNULL).returncode == 0:
        raise SystemExit('an unclosed selector was written')
    print('ok: %d scripts, %d names' % (len(got[1]), len(got[0])))


main()
