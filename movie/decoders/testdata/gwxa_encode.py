#!/usr/bin/env python3
"""A GW-XA test encoder: per 28-sample block, the coefficient pair (0..3)
and shift (0..12) whose codes give the least squared error, the codes chosen
sample by sample through the decoder's own single-precision recursion
((h1 * c1 + value) + h2 * c2, each step rounded to float32). Every
RAW_EVERY-th block (0: none) is written uncompressed (0xEE, the two history
samples, 28 samples).

usage: gwxa_encode.py IN.s16 CHANNELS RAW_EVERY FRAMES_PER_CHUNK OUT.chunks OUT.s16

IN.s16 holds interleaved signed 16-bit little-endian samples. OUT.chunks
holds the chunks, each after its 4-byte big-endian length; OUT.s16 the
decoder's exact 16-bit output (float reconstruction clamped and truncated).
"""
import struct
import sys

import numpy as np

PAIRS = np.array([[0.0, 0.0], [0.9375, 0.0], [1.796875, -0.8125], [1.53125, -0.859375]], dtype=np.float32)
BLOCK = 28


def encode_channel(x, raw_every):
    """Blocks (bytes) and float32 reconstruction of one channel."""
    blocks, recon = [], []
    h1 = np.float32(0.0)
    h2 = np.float32(0.0)
    # Candidates: every pair with every shift.
    ks = np.repeat(np.arange(4), 13)
    ss = np.tile(np.arange(13), 4)
    c1 = PAIRS[ks, 0]
    c2 = PAIRS[ks, 1]
    step = (2.0 ** (12 - ss)).astype(np.float32)
    for b in range(0, len(x), BLOCK):
        src = np.zeros(BLOCK, dtype=np.float32)
        part = x[b:b + BLOCK]
        src[:len(part)] = part
        index = b // BLOCK
        if raw_every and index % raw_every == raw_every - 1:
            ints = src.astype(np.int16)
            n1, n2 = int(ints[27]), int(ints[26])
            blocks.append(struct.pack('>Bhh', 0xEE, n1, n2) + struct.pack('>28h', *ints.tolist()))
            recon.append(ints.astype(np.float32))
            h1, h2 = np.float32(n1), np.float32(n2)
            continue
        a1 = np.full(len(ks), h1, dtype=np.float32)
        a2 = np.full(len(ks), h2, dtype=np.float32)
        codes = np.zeros((len(ks), BLOCK), dtype=np.int64)
        ys = np.zeros((len(ks), BLOCK), dtype=np.float32)
        for i in range(BLOCK):
            prediction = a1 * c1 + a2 * c2
            c = np.clip(np.rint((src[i] - prediction) / step), -8, 7).astype(np.int64)
            value = (c * step).astype(np.float32)
            y = (a1 * c1 + value) + a2 * c2
            codes[:, i] = c
            ys[:, i] = y
            a2, a1 = a1, y
        error = ((ys - src[None, :]).astype(np.float64) ** 2).sum(axis=1)
        best = int(np.argmin(error))
        out = bytearray([ks[best] << 4 | ss[best]])
        for i in range(0, BLOCK, 2):
            out.append((codes[best, i] & 15) << 4 | (codes[best, i + 1] & 15))
        blocks.append(bytes(out))
        recon.append(ys[best])
        h1, h2 = ys[best, 27], ys[best, 26]
    return blocks, np.concatenate(recon) if recon else np.zeros(0, dtype=np.float32)


def main(argv):
    if len(argv) != 7:
        raise SystemExit(__doc__)
    src, channels, raw_every, per_chunk = argv[1], int(argv[2]), int(argv[3]), int(argv[4])
    if per_chunk % BLOCK:
        raise SystemExit('FRAMES_PER_CHUNK must be whole blocks')
    samples = np.fromfile(src, dtype='<i2').astype(np.float32).reshape(-1, channels)
    frames = len(samples)
    coded = [encode_channel(samples[:, c], raw_every) for c in range(channels)]
    with open(argv[5], 'wb') as out:
        for first in range(0, frames, per_chunk):
            count = min(per_chunk, frames - first)
            runs = [b''.join(blocks[first // BLOCK:(first + count + BLOCK - 1) // BLOCK]) for blocks, _ in coded]
            chunk = struct.pack('>I', count)
            at = 0
            for r in runs:
                chunk += struct.pack('>I', at)
                at += len(r)
            chunk += b''.join(runs)
            out.write(struct.pack('>I', len(chunk)) + chunk)
    recon = np.stack([r[:frames] for _, r in coded], axis=1)
    np.trunc(np.clip(recon, -32768.0, 32767.0)).astype('<i2').tofile(argv[6])


if __name__ == '__main__':
    main(sys.argv)
