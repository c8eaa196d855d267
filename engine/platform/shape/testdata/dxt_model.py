#!/usr/bin/env python3
"""A model of the shape library's DXT1/DXT3 block encoder: the pair search
with the early stop that the quality (0 to 100) sets, for the tests to
compare against.

Input: blocks of 16 little-endian 0xAARRGGBB pixels, row by row, each block
preceded by two bytes: the kind (1 or 3) and the quality. Output: the
encoded blocks, 8 bytes for kind 1 and 16 for kind 3.
Usage: dxt_model.py <in> <out>
"""
import struct
import sys

import numpy as np


def to565(px):
    return ((px >> 19) & 31) << 11 | ((px >> 10) & 63) << 5 | ((px >> 3) & 31)


def channels(c):
    return np.array([c >> 11, (c >> 5) & 63, c & 31], dtype=np.int64)


def join(ch):
    return int(ch[0]) << 11 | int(ch[1]) << 5 | int(ch[2])


def third(a, b):
    return (a * 87380 + b * 43690 + 21845) >> 17


def limits(quality):
    """The early stop's three limits; 0.08 is a single-precision constant."""
    single = struct.unpack('<f', struct.pack('<f', 0.08))[0]
    return quality * 104857, 8 + int(quality * single), (100 - quality) * 200


def spread_of(entries):
    s = 0
    for c in entries:
        ch = channels(c)
        s = s + abs(s - 8 * int(ch[2])) + 4 * int(ch[1]) + 8 * int(ch[0])
    return s


def encode(px, kind, quality=100):
    out = bytearray()
    if kind == 3:
        alpha = (px >> 28) & 15
        for y in range(4):
            word = 0
            for x in range(4):
                word |= int(alpha[4 * y + x]) << (4 * x)
            out += word.to_bytes(2, 'little')
    colours = to565(px)
    transparent = (px < 0x60000000) if kind == 1 else np.zeros(16, dtype=bool)
    # Distinct entries in pixel order; all transparent pixels share one.
    keys, counts, owner = [], [], []
    for i in range(16):
        key = 'T' if transparent[i] else int(colours[i])
        if key not in keys:
            keys.append(key)
            counts.append(0)
        counts[keys.index(key)] += 1
        owner.append(keys.index(key))
    has_t = 'T' in keys
    opaque = [k for k in keys if k != 'T']
    index = {}
    if len(keys) == 1:
        if has_t:
            c0, c1, index['T'] = 0, 0x0821, 3
        else:
            c0, c1, index[keys[0]] = keys[0], 0, 0
    elif len(keys) == 2 and has_t:
        c0, c1 = 0, opaque[0]
        index[opaque[0]], index['T'] = 1, 3
    elif len(keys) == 2:
        hi, lo = max(opaque), min(opaque)
        c0, c1 = hi, lo
        index[hi], index[lo] = 0, 1
    else:
        ch = np.array([channels(k) for k in opaque])
        cnt = np.array([counts[keys.index(k)] for k in opaque], dtype=np.int64)
        weights = np.array([8, 4, 8], dtype=np.int64)
        best = None
        spread_limit, colour_limit, error_limit = limits(quality)
        # The spread folds over the entries in list order, the transparent
        # one as colour 0.
        stop = spread_of([0 if k == 'T' else k for k in keys]) > spread_limit and len(keys) > colour_limit
        skip_rest = False
        for i in range(len(opaque)):
            for n, j in enumerate(range(i + 1, len(opaque))):
                if skip_rest and n > 0:
                    break
                L, S = max(opaque[i], opaque[j]), min(opaque[i], opaque[j])
                lc, sc = channels(L), channels(S)
                if has_t:
                    points = [sc, lc, (lc + sc) >> 1]   # indices 0, 1, 2
                else:
                    points = [lc, sc, third(lc, sc), third(sc, lc)]  # 0, 1, 2, 3
                dist = np.array([np.abs(ch - p).sum(axis=1) for p in points])
                if has_t:
                    dS, dL, dM = dist
                    pick = np.where((dM < dL) & (dM < dS), 2, np.where(dL < dS, 1, 0))
                else:
                    dL, dS, dP, dQ = dist
                    pick = np.where(dL <= dP, 0, np.where(dP < dQ, 2, np.where(dQ < dS, 3, 1)))
                chosen = np.array([points[k] for k in pick])
                err = int((cnt * (((ch - chosen) * weights) ** 2).sum(axis=1)).sum())
                if best is None or err < best[0]:
                    ends = (S, L) if has_t else (L, S)
                    best = (err, ends, dict(zip(opaque, (int(k) for k in pick))))
                if stop and best[0] < error_limit:
                    skip_rest = True
                if skip_rest:
                    break
        _, (c0, c1), index = best
        if has_t:
            index['T'] = 3
    out += c0.to_bytes(2, 'little') + c1.to_bytes(2, 'little')
    for y in range(4):
        row = 0
        for x in range(4):
            row |= index[keys[owner[4 * y + x]]] << (2 * x)
        out.append(row)
    return bytes(out)


def main():
    data = open(sys.argv[1], 'rb').read()
    out = bytearray()
    for at in range(0, len(data), 66):
        kind, quality = data[at], data[at + 1]
        px = np.frombuffer(data[at + 2:at + 66], dtype='<u4').astype(np.int64)
        out += encode(px, kind, quality)
    open(sys.argv[2], 'wb').write(out)


if __name__ == '__main__':
    main()
