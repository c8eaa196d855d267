#!/usr/bin/env python3
"""Writes the set-play test fixtures into a folder: an index, an archive of
packed definition members, the same archive packed whole, and damaged
variants. The bytes follow the file layout on their own (little-endian
words; members and archive in the packed form of literal runs), apart
from the reader under test."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "setplaybuild"))
from setplaywriter import big, definition, index, pack, words  # noqa: E402


# The stored pitch is 6450 long (goal lines at +-3225).
CORNER = definition(0, 11, 22, (3000.0, 3100.0), [
    {"kind": 1, "flag": 1, "value": 0.5, "x": 1000.0, "z": 2000.0,
     "steps": [{"w": (1, 2, 3), "w4": 4, "points": [(100.0, 2725.0, 7, 1.5, 8), (-300.0, 0.0, 9, 2.5, 10)]}]},
    {"kind": 0, "flag": 0, "value": 0.25, "x": 500.0, "z": -2800.0, "steps": []},
])
SECOND = definition(3, 5, 6, (0.0, 0.0), [
    {"kind": 0, "flag": 2, "value": 1.0, "x": -200.0, "z": 100.0, "steps": []},
])
FREE_KICK = definition(0, 0, 0, (600.0, 2000.0), [])


def main(folder):
    os.makedirs(folder, exist_ok=True)

    def put(name, data):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    entries = [(0, 3, 0), (0, 1, 0), (1, 2, 5), (3, 7, 2)]
    put("index.bin", index(entries))
    archive = big([("CRNRL0I3.FKS", pack(CORNER)), ("CRNRL0I1.FKS", pack(SECOND)),
                   ("DFKL5I2.FKS", pack(FREE_KICK))])
    put("archive.big", archive)
    put("archive_packed.big", pack(archive))
    put("corner.fks", CORNER)

    # Damaged indexes.
    put("index_negative.bin", index(entries, -1))
    put("index_overlong.bin", index(entries, 5))
    put("index_type4.bin", index([(0, 3, 0), (4, 1, 0)]))
    put("index_ungrouped.bin", index([(0, 3, 0), (1, 2, 5), (0, 1, 0)]))

    # Damaged members, each under the corner's name.
    nan = struct.unpack("<f", struct.pack("<I", 0x7FC00000))[0]
    damaged = {
        "truncated": CORNER[:len(CORNER) - 7],
        "players_overrun": words("iiiffi", 0, 0, 0, 1.0, 1.0, 1000) + b"\0" * 32,
        "steps_overrun": words("iiiffi", 0, 0, 0, 1.0, 1.0, 1) + b"\0" * 32 +
        words("iifffi", 0, 0, 0.0, 0.0, 0.0, 0x7FFFFFFF),
        "negative_points": words("iiiffi", 0, 0, 0, 1.0, 1.0, 1) + b"\0" * 32 +
        words("iifffi", 0, 0, 0.0, 0.0, 0.0, 1) + words("iiiii", 0, 0, 0, -3, 0),
        "nan": definition(0, 0, 0, (nan, 1.0), []),
        "infinite": definition(0, 0, 0, (1.0, math.inf), []),
        # 40 players of one step of 1 point each: inside the stream, past the
        # 3200-byte buffer.
        "too_big": definition(0, 0, 0, (1.0, 1.0), [
            {"kind": 0, "flag": 0, "value": 0.0, "x": 0.0, "z": 0.0,
             "steps": [{"w": (0, 0, 0), "w4": 0, "points": [(0.0, 0.0, 0, 0.0, 0)]}]}] * 40),
    }
    for name, data in damaged.items():
        put("archive_%s.big" % name, big([("CRNRL0I3.FKS", pack(data))]))
    # A header claiming a huge unpacked size, and a stream that fails to
    # unpack (its size says more than its commands make).
    put("archive_huge.big", big([("CRNRL0I3.FKS", pack(CORNER, 0xFFFFFF))]))
    put("archive_short.big", big([("CRNRL0I3.FKS", pack(CORNER, len(CORNER) + 40))]))
    put("archive_raw.big", big([("CRNRL0I3.FKS", CORNER)]))


if __name__ == "__main__":
    main(sys.argv[1])
