#!/usr/bin/env python3
"""Repacks MP3 files (Layer III, every main_data_begin 0) into GW layer-3
chunks: one frame per granule (header byte, granule bit, scale-factor
selection bits with granule 1 of MPEG-1 only, the granule's side information
per channel, each channel's main data cut by part2_3_length, padding), each
frame after one skipped byte.

usage: gwl3_repack.py OUT GRANULES_PER_CHUNK CHUNK_BYTES IN.mp3 [IN2.mp3 ...]

One input gives one shared stream (one or two channels); several inputs
must all be mono and give one stream per channel. Each chunk holds
GRANULES_PER_CHUNK granules of every stream and is padded with zeros to
CHUNK_BYTES; its S counts the samples it delivers (the first chunk's less
the decoder's 1,105-sample start skip). Fails when a main_data_begin is not
0, a frame is not Layer III, or a chunk does not fit.
"""
import struct
import sys

START_SKIP = 1105
RATES = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}
BITRATES_V1 = (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320)
BITRATES_V2 = (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)


class Bits:
    def __init__(self, data, pos=0):
        self.data = data
        self.pos = pos

    def read(self, n):
        v = 0
        for _ in range(n):
            byte = self.data[self.pos >> 3]
            v = v << 1 | (byte >> (7 - (self.pos & 7))) & 1
            self.pos += 1
        return v


class Writer:
    def __init__(self):
        self.bits = []

    def put(self, value, n):
        for i in range(n - 1, -1, -1):
            self.bits.append(value >> i & 1)

    def to_bytes(self):
        while len(self.bits) % 8:
            self.bits.append(0)
        out = bytearray()
        for i in range(0, len(self.bits), 8):
            b = 0
            for bit in self.bits[i:i + 8]:
                b = b << 1 | bit
            out.append(b)
        return bytes(out)


def skip_id3(data):
    if data[:3] == b'ID3' and len(data) >= 10:
        size = (data[6] & 0x7F) << 21 | (data[7] & 0x7F) << 14 | (data[8] & 0x7F) << 7 | (data[9] & 0x7F)
        return 10 + size
    return 0


def mp3_frames(data):
    """Yields (header fields, frame bytes) for every frame of the file."""
    pos = skip_id3(data)
    while pos + 4 <= len(data):
        h = struct.unpack('>I', data[pos:pos + 4])[0]
        if h >> 21 != 0x7FF:
            if data[pos:pos + 3] == b'TAG':
                break
            raise SystemExit('lost frame sync at byte %d' % pos)
        version = h >> 19 & 3
        layer = h >> 17 & 3
        if version == 1 or layer != 1:
            raise SystemExit('not an MPEG Layer III frame at byte %d' % pos)
        protection = h >> 16 & 1
        bitrate_index = h >> 12 & 15
        rate_index = h >> 10 & 3
        padding = h >> 9 & 1
        mode = h >> 6 & 3
        mode_ext = h >> 4 & 3
        rate = RATES[version][rate_index]
        if version == 3:
            length = 144000 * BITRATES_V1[bitrate_index] // rate + padding
        else:
            length = 72000 * BITRATES_V2[bitrate_index] // rate + padding
        fields = dict(version=version, rate_index=rate_index, mode=mode, mode_ext=mode_ext,
                      crc=protection == 0)
        yield fields, data[pos:pos + length]
        pos += length


def side_width(version):
    """Bits of one channel's side information of one granule."""
    return 59 if version == 3 else 63


def split_frame(fields, frame):
    """The granules of one MP3 frame: (granule index, scfsi per channel,
    side bits per channel, main-data bits per channel)."""
    channels = 1 if fields['mode'] == 3 else 2
    bits = Bits(frame, 32 + (16 if fields['crc'] else 0))
    mpeg1 = fields['version'] == 3
    main_data_begin = bits.read(9 if mpeg1 else 8)
    if main_data_begin != 0:
        raise SystemExit('main_data_begin is %d, not 0: encode with --nores' % main_data_begin)
    bits.read((5 if channels == 1 else 3) if mpeg1 else (1 if channels == 1 else 2))
    scfsi = [bits.read(4) for _ in range(channels)] if mpeg1 else [0] * channels
    granules = 2 if mpeg1 else 1
    width = side_width(fields['version'])
    side = [[None] * channels for _ in range(granules)]
    for g in range(granules):
        for c in range(channels):
            start = bits.pos
            value = bits.read(width)
            side[g][c] = (value, Bits(frame, start).read(12))  # (all bits, part2_3_length)
    main = []
    for g in range(granules):
        per_channel = []
        for c in range(channels):
            length = side[g][c][1]
            per_channel.append([bits.read(1) for _ in range(length)])
        main.append(per_channel)
    if bits.pos > len(frame) * 8:
        raise SystemExit('main data runs past its frame')
    for g in range(granules):
        yield g, scfsi, [side[g][c][0] for c in range(channels)], main[g], width


def repack_granules(path):
    """GW frames of one file, each with its leading skipped byte."""
    with open(path, 'rb') as f:
        data = f.read()
    out = []
    channels = None
    for fields, frame in mp3_frames(data):
        ch = 1 if fields['mode'] == 3 else 2
        channels = channels or ch
        header = fields['version'] << 6 | fields['rate_index'] << 4 | fields['mode'] << 2 | fields['mode_ext']
        for g, scfsi, sides, mains, width in split_frame(fields, frame):
            w = Writer()
            w.put(header, 8)
            w.put(g if fields['version'] == 3 else 0, 1)
            if fields['version'] == 3 and g == 1:
                for c in range(ch):
                    w.put(scfsi[c], 4)
            for c in range(ch):
                w.put(sides[c], width)
            for c in range(ch):
                w.bits.extend(mains[c])
            out.append(b'\x00' + w.to_bytes())
    return out, channels


def main(argv):
    if len(argv) < 5:
        raise SystemExit(__doc__)
    out_path, per_chunk, chunk_bytes = argv[1], int(argv[2]), int(argv[3])
    streams = []
    channels = 0
    for path in argv[4:]:
        frames, channels = repack_granules(path)
        if len(argv) > 5 and channels != 1:
            raise SystemExit('%s: per-channel streams must be mono' % path)
        streams.append(frames)
    header_channels = len(streams) if len(streams) > 1 else channels
    count = min(len(s) for s in streams)
    out = bytearray()
    for first in range(0, count, per_chunk):
        granules = min(per_chunk, count - first)
        samples = granules * 576 - (START_SKIP if first == 0 else 0)
        if samples <= 0:
            raise SystemExit('the first chunk must hold more than the start skip')
        bodies = [b''.join(s[first:first + granules]) for s in streams]
        chunk = bytearray(struct.pack('>i', samples))
        offset = 0
        for c in range(header_channels):
            chunk += struct.pack('>I', offset if len(streams) > 1 else 0)
            if len(streams) > 1:
                offset += len(bodies[c])
        for b in bodies:
            chunk += b
        if len(chunk) > chunk_bytes:
            raise SystemExit('a chunk of %d bytes does not fit in %d' % (len(chunk), chunk_bytes))
        out += chunk + bytes(chunk_bytes - len(chunk))
    with open(out_path, 'wb') as f:
        f.write(out)
    print(header_channels, count)


if __name__ == '__main__':
    main(sys.argv)
