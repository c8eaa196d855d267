#!/usr/bin/env python3
"""Writes the replay library (replays.bin) from a text description.

    replaysbuild.py <description> <replays.bin>

One directive per line, '#' starts a comment:
  camera NAME...                    the next replay camera name (index 0, 1, ...;
                                    names of the replay camera file's definitions)
  sequence kind=K view=V            starts a sequence record
  pattern kinds=A,B,... zones=Z     one pattern pair, oldest first (kinds are
                                    replay event kind numbers; zones a mask or "all")
  OP a b                            one command: op and its two arguments, where
                                    a may be written kinds=A,B,... for a kind mask
A sequence's commands end with op 0, which the writer adds.
"""
import struct
import sys

MAX_SEQUENCES = 54
MAX_PATTERNS = 5
MAX_COMMANDS = 50
CAMERAS = 64
NAME_BYTES = 64


def kind_mask(text):
    mask = 0
    for k in text.split(','):
        k = int(k)
        if not 0 <= k <= 25:
            raise ValueError('replay event kinds are 0..25: %d' % k)
        mask |= 1 << k
    return mask


def number(text):
    if text.startswith('kinds='):
        return kind_mask(text[6:])
    return int(text, 0)


def fields(words):
    out = {}
    for w in words:
        key, _, value = w.partition('=')
        out[key] = value
    return out


def parse(lines):
    cameras, sequences = [], []
    for lineno, raw in enumerate(lines, 1):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        words = line.split()
        try:
            if words[0] == 'camera':
                cameras.append(line[len('camera'):].strip())
            elif words[0] == 'sequence':
                f = fields(words[1:])
                sequences.append({'kind': int(f['kind']), 'view': int(f['view']), 'patterns': [], 'commands': []})
            elif words[0] == 'pattern':
                f = fields(words[1:])
                zones = 0xFFFFFFFF if f['zones'] == 'all' else int(f['zones'], 0)
                sequences[-1]['patterns'].append((kind_mask(f['kinds']), zones))
            else:
                op = int(words[0])
                a = number(words[1]) if len(words) > 1 else 0
                b = number(words[2]) if len(words) > 2 else 0
                sequences[-1]['commands'].append((op, a, b))
        except (KeyError, ValueError, IndexError) as e:
            raise SystemExit('%d: %s (%s)' % (lineno, raw.rstrip(), e))
    if len(sequences) > MAX_SEQUENCES:
        raise SystemExit('at most %d sequences' % MAX_SEQUENCES)
    if len(cameras) > CAMERAS:
        raise SystemExit('at most %d cameras' % CAMERAS)
    for s in sequences:
        if len(s['patterns']) > MAX_PATTERNS:
            raise SystemExit('at most %d patterns a sequence' % MAX_PATTERNS)
        if len(s['commands']) >= MAX_COMMANDS:
            raise SystemExit('at most %d commands a sequence' % (MAX_COMMANDS - 1))
        for op, a, _ in s['commands']:
            if op == 6 and not 0 <= a < len(cameras):
                raise SystemExit('camera %d is not named' % a)
    return cameras, sequences


def image(cameras, sequences):
    out = bytearray(12) + struct.pack('<i', len(sequences))
    for s in sequences:
        n = len(s['patterns'])
        out += struct.pack('<bbbb', s['kind'], n, s['view'], 0)
        for kinds, zones in s['patterns']:
            out += struct.pack('<II', kinds, zones)
        out += bytes(64)
        commands = s['commands'] + [(0, 0, 0)] * (MAX_COMMANDS - len(s['commands']))
        for op, a, b in commands:
            out += struct.pack('<iii', op, a, b)
    for i in range(CAMERAS):
        name = cameras[i].encode('utf-8') if i < len(cameras) else b''
        if len(name) >= NAME_BYTES:
            raise SystemExit('camera name too long: %s' % cameras[i])
        out += name + bytes(NAME_BYTES - len(name))
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[1], encoding='utf-8') as f:
        cameras, sequences = parse(f)
    with open(sys.argv[2], 'wb') as f:
        f.write(image(cameras, sequences))


if __name__ == '__main__':
    main()
