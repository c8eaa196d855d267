#!/usr/bin/env python3
"""Turns short-block granules of an MPEG-2 or MPEG-2.5 Layer III file (no
CRC) into mixed-block granules by setting their mixed-block flag, so that a
real encoder's frames carry mixed blocks. Only granules whose bits mean the
same either way are changed: all scale factors 0 (scalefac_compress 0, no
scale-factor bits in either layout) and one Huffman table for both regions
(so the moved region boundary changes nothing), with big values past line
72. Prints the frame count and the granules changed.

usage: mp3_mixed.py IN.mp3 OUT.mp3
"""
import sys

BITRATES = (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)
RATES = {0: (11025, 12000, 8000), 2: (22050, 24000, 16000)}


def main():
    data = bytearray(open(sys.argv[1], 'rb').read())

    def bit(pos):
        return data[pos >> 3] >> (7 - (pos & 7)) & 1

    def bits(pos, n):
        v = 0
        for i in range(n):
            v = v << 1 | bit(pos + i)
        return v

    at = 0
    if data[:3] == b'ID3':
        at = 10 + (data[6] << 21 | data[7] << 14 | data[8] << 7 | data[9])
    frames = changed = 0
    while at + 4 <= len(data):
        h = data[at:at + 4]
        if h[0] != 0xFF or h[1] & 0xE0 != 0xE0:
            at += 1
            continue
        version = h[1] >> 3 & 3
        if version not in RATES or h[1] >> 1 & 3 != 1 or not h[1] & 1:
            sys.exit('not an MPEG-2 or 2.5 Layer III frame without CRC at %d' % at)
        rate = RATES[version][h[2] >> 2 & 3]
        length = 72000 * BITRATES[h[2] >> 4] // rate + (h[2] >> 1 & 1)
        channels = 1 if h[3] >> 6 == 3 else 2
        # main_data_begin 8 bits and the private bits; then one granule per
        # channel: part2_3_length 12, big_values 9, global_gain 8,
        # scalefac_compress 9, window switching 1, block type 2, mixed 1,
        # two table selects of 5, subblock gains 3 x 3, two flags.
        pos = (at + 4) * 8 + 8 + (1 if channels == 1 else 2)
        for _ in range(channels):
            big = bits(pos + 12, 9)
            compress = bits(pos + 29, 9)
            if (bit(pos + 38) and bits(pos + 39, 2) == 2 and compress == 0 and
                    bits(pos + 42, 5) == bits(pos + 47, 5) and 2 * big > 72):
                data[(pos + 41) >> 3] |= 1 << (7 - ((pos + 41) & 7))
                changed += 1
            pos += 63
        frames += 1
        at += length
    open(sys.argv[2], 'wb').write(data)
    print(frames, changed)


main()
