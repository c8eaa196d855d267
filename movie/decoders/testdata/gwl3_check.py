#!/usr/bin/env python3
"""Checks a GW layer-3 file made by gwl3_repack.py against its MP3 source:
walks the repacked frames chunk by chunk and compares every field (header,
granule bit, scale-factor selection, each channel's side information, the
main data bits) with the MP3's frames, granule by granule.

usage: gwl3_check.py GW_FILE CHUNK_BYTES IN.mp3 [IN2.mp3 ...]
Prints the number of granules checked and how many were short or mixed.
"""
import sys

SIDE_FIELDS_1 = ['part2_3_length:12', 'big_values:9', 'global_gain:8', 'scalefac_compress:4']
SIDE_FIELDS_2 = ['part2_3_length:12', 'big_values:9', 'global_gain:8', 'scalefac_compress:9']


def as_int(data):
    return int.from_bytes(data, 'big'), len(data) * 8


class Reader:
    """Bits taken from one big integer, most significant first."""

    def __init__(self, data, start_bit=0):
        self.value, self.size = as_int(data)
        self.at = start_bit

    def take(self, n):
        if self.at + n > self.size:
            raise AssertionError('read past the end at bit %d' % self.at)
        v = (self.value >> (self.size - self.at - n)) & ((1 << n) - 1)
        self.at += n
        return v

    def bits(self, n):
        return self.take(n) if n else 0


def channel_side(r, lsf):
    f = {}
    for spec in (SIDE_FIELDS_2 if lsf else SIDE_FIELDS_1):
        name, width = spec.split(':')
        f[name] = r.take(int(width))
    f['window_switching'] = r.take(1)
    if f['window_switching']:
        f['block_type'] = r.take(2)
        f['mixed'] = r.take(1)
        f['tables'] = (r.take(5), r.take(5))
        f['subblock_gain'] = (r.take(3), r.take(3), r.take(3))
    else:
        f['tables'] = (r.take(5), r.take(5), r.take(5))
        f['region0'] = r.take(4)
        f['region1'] = r.take(3)
    if not lsf:
        f['preflag'] = r.take(1)
    f['scalefac_scale'] = r.take(1)
    f['count1table'] = r.take(1)
    return f


def mp3_granules(path):
    data = open(path, 'rb').read()
    at = 0
    if data[:3] == b'ID3':
        at = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9])
    rates = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}
    kbps1 = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
    kbps2 = [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]
    while at + 4 <= len(data) and data[at] == 0xFF:
        h = int.from_bytes(data[at:at + 4], 'big')
        version, crc = (h >> 19) & 3, not ((h >> 16) & 1)
        bitrate, rate_index, pad = (h >> 12) & 15, (h >> 10) & 3, (h >> 9) & 1
        mode, ext = (h >> 6) & 3, (h >> 4) & 3
        lsf = version != 3
        size = (72000 if lsf else 144000) * (kbps2 if lsf else kbps1)[bitrate] // rates[version][rate_index] + pad
        r = Reader(data[at:at + size], 32 + (16 if crc else 0))
        channels = 1 if mode == 3 else 2
        assert r.take(8 if lsf else 9) == 0, 'main_data_begin'
        r.take((1 if channels == 1 else 2) if lsf else (5 if channels == 1 else 3))
        scfsi = [0] * channels if lsf else [r.take(4) for _ in range(channels)]
        sides = [[channel_side(r, lsf) for _ in range(channels)] for _ in range(1 if lsf else 2)]
        for g, gs in enumerate(sides):
            mains = [r.bits(s['part2_3_length']) for s in gs]
            yield dict(header=(version, rate_index, mode, ext), granule=g if not lsf else 0,
                       scfsi=scfsi if (not lsf and g == 1) else None, sides=gs, mains=mains)
        at += size


def gw_frames(stream, channels_hint):
    """Frames of one stream: skipped byte, then a frame, until the bytes end."""
    at = 0
    while at + 2 <= len(stream):
        frame = stream[at + 1:]
        head = frame[0]
        version, rate_index, mode, ext = head >> 6, (head >> 4) & 3, (head >> 2) & 3, head & 3
        lsf = version != 3
        channels = 1 if mode == 3 else 2
        r = Reader(frame, 8)
        g = r.take(1)
        scfsi = [r.take(4) for _ in range(channels)] if (not lsf and g == 1) else None
        sides = [channel_side(r, lsf) for _ in range(channels)]
        mains = [r.bits(s['part2_3_length']) for s in sides]
        length = (r.at + 7) // 8
        yield dict(header=(version, rate_index, mode, ext), granule=g, scfsi=scfsi, sides=sides, mains=mains)
        at += 1 + length


def main(argv):
    path, chunk_bytes, sources = argv[1], int(argv[2]), argv[3:]
    data = open(path, 'rb').read()
    streams = [[] for _ in sources]
    per_channel = len(sources) > 1
    delivered = 0
    for c0 in range(0, len(data), chunk_bytes):
        chunk = data[c0:c0 + chunk_bytes]
        s = int.from_bytes(chunk[0:4], 'big', signed=True)
        delivered += s
        count = len(sources) if per_channel else None
        if count is None:
            # One shared stream; the header holds one offset per channel.
            first = next(mp3_granules(sources[0]))
            count = 1 if first['header'][2] == 3 else 2
        header = 4 + 4 * count
        offsets = [int.from_bytes(chunk[4 + 4 * i:8 + 4 * i], 'big') for i in range(count)]
        for i, src in enumerate(sources):
            begin = header + offsets[i]
            end = header + offsets[i + 1] if per_channel and i + 1 < len(sources) else len(chunk)
            body = chunk[begin:end]
            # The granules of this chunk: as many as S (plus the start skip)
            # covers.
            want = (s + (1105 if c0 == 0 else 0)) // 576
            frames = gw_frames(body, None)
            streams[i].extend(next(frames) for _ in range(want))
    short = mixed = checked = 0
    for i, src in enumerate(sources):
        expected = list(mp3_granules(src))
        got = streams[i]
        assert len(got) == len(expected), '%s: %d granules repacked, %d in the MP3' % (src, len(got), len(expected))
        for n, (a, b) in enumerate(zip(got, expected)):
            for key in ('header', 'granule', 'scfsi', 'sides', 'mains'):
                assert a[key] == b[key], '%s granule %d: %s differs: %r / %r' % (src, n, key, a[key], b[key])
            for side in a['sides']:
                if side['window_switching'] and side['block_type'] == 2:
                    short += 1
                    mixed += side['mixed']
            checked += 1
    assert delivered == checked // len(sources) * 576 - 1105, 'S values do not add up'
    print(checked, short, mixed)


if __name__ == '__main__':
    main(sys.argv)
