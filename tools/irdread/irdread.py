#!/usr/bin/env python3
"""Reads a match input record file ("IRDV1", version 3) and prints a JSON
summary: seed, frame total, block count, marks, per-block sizes, the
decoded frames' digest, the rings' first entries and the sizes checked.
Exits 1 with a message when the file does not follow the layout.

Usage: irdread.py RECORD [--frames]  (--frames adds each frame's hex)"""
import hashlib
import json
import struct
import sys

RECORD = 175752
SYSTEM = 7248
FRAME = 2512
BLOCK = 1 << 20
MAX_MARKS = 1 << 20
EXCERPT = 8192


class Bad(Exception):
    pass


def zero_run_decode(data):
    out = bytearray()
    i = 0
    while i < len(data):
        b = data[i]
        if b:
            out.append(b)
            i += 1
        else:
            if i + 1 >= len(data):
                raise Bad("a zero run without its count")
            out.extend(b"\0" * (data[i + 1] + 1))
            i += 2
    return bytes(out)


def unscramble(block, seed):
    state = seed
    out = bytearray(block)
    for i in range(len(out)):
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        r = (state >> 16) & 0xFF
        out[i] = (out[i] + r) & 0xFF if i & 1 else (out[i] - r) & 0xFF
    return bytes(out)


def read(path, seed, want_frames=False):
    data = open(path, "rb").read()
    pos = 0

    def take(n):
        nonlocal pos
        if pos + n > len(data):
            raise Bad("short file at %d (wanted %d bytes)" % (pos, n))
        piece = data[pos:pos + n]
        pos += n
        return piece

    if take(5) != b"IRDV1":
        raise Bad("wrong magic")
    (version,) = struct.unpack("<I", take(4))
    if version != 3:
        raise Bad("version %d" % version)
    system = unscramble(take(SYSTEM), seed)
    initial_at = pos
    take(RECORD)
    final_at = pos
    take(RECORD)
    seed_v, frames, blocks = struct.unpack("<III", take(12))
    reserved = list(struct.unpack("<4I", take(16)))
    (n_marks,) = struct.unpack("<I", take(4))
    if n_marks > MAX_MARKS:
        raise Bad("%d marks" % n_marks)
    marks = list(struct.unpack("<%dI" % n_marks, take(4 * n_marks)))
    block_sizes = []
    decoded = []
    prev = None
    raw_frames = 0
    for _ in range(blocks):
        used, count = struct.unpack("<II", take(8))
        if used > BLOCK:
            raise Bad("block of %d bytes" % used)
        body = take(used)
        block_sizes.append([used, count])
        at = 0
        seen = 0
        while at < used:
            if used - at < 4:
                raise Bad("a frame's count runs past its block")
            (c,) = struct.unpack_from("<I", body, at)
            if c > used - at - 4:
                raise Bad("a frame runs past its block")
            coded = body[at + 4:at + 4 + c]
            if c == FRAME:
                frame = coded
                raw_frames += 1
            else:
                frame = zero_run_decode(coded)
            if len(frame) != FRAME:
                raise Bad("a frame of %d bytes" % len(frame))
            if prev is not None:
                frame = bytes(a ^ b for a, b in zip(frame, prev))
            decoded.append(frame)
            prev = frame
            at += 4 + c
            seen += 1
        if seen != count:
            raise Bad("block says %d frames, holds %d" % (count, seen))
    rings = []
    for _ in range(3):
        rings.append(list(struct.unpack("<%dI" % EXCERPT, take(4 * EXCERPT))))
    total = 457097 + 4 * n_marks + sum(8 + u for u, _ in block_sizes)
    if total != len(data):
        raise Bad("size %d, the layout gives %d" % (len(data), total))
    digest = hashlib.sha256(b"".join(decoded)).hexdigest()
    out = {
        "initial_at": initial_at,
        "final_at": final_at,
        "size": len(data),
        "seed": seed_v,
        "frames": frames,
        "decoded_frames": len(decoded),
        "raw_frames": raw_frames,
        "blocks": block_sizes,
        "reserved": reserved,
        "marks": marks[:16],
        "mark_count": n_marks,
        "frames_sha256": digest,
        "ring_heads": [r[:4] for r in rings],
        "vendor": system[36 + 32 + 7148:36 + 32 + 7148 + 12].decode("latin-1"),
        "initial_status": struct.unpack_from("<i", data, initial_at)[0],
    }
    if want_frames:
        out["frame_hex"] = [f.hex() for f in decoded]
    return out


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    seed = 0x4F42324B
    try:
        print(json.dumps(read(args[0], seed, "--frames" in sys.argv)))
    except (Bad, OSError) as e:
        print("irdread: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
