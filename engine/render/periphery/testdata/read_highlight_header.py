#!/usr/bin/env python3
"""Reads a saved-highlight world header with struct, from the layout's offset
table alone, and prints one "name value" line per field."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
assert len(data) >= 8785, len(data)


def i32(off):
    return struct.unpack_from("<i", data, off)[0]


def text(off, n):
    raw = data[off:off + n]
    return raw.split(b"\0", 1)[0].decode("latin-1")


out = []
out.append(("magic", struct.unpack_from("<I", data, 0)[0]))
for name, off in [("version", 4), ("retractable", 5), ("roof", 6), ("sky", 7), ("seat", 8),
                  ("weatherraw", 9), ("weather", 10), ("lighting", 11)]:
    out.append((name, data[off]))
for k in range(5):
    base = 12 + 104 * k
    words = struct.unpack_from("<26i", data, base)
    out.append(("kit%d.kitID" % k, words[11]))
    out.append(("kit%d.kitType" % k, words[13]))
    out.append(("kit%d.kitFont" % k, words[17]))
    out.append(("kit%d.bHomeSide" % k, words[25]))
for name, off in [("home", 532), ("away", 536), ("stadium", 540), ("game", 544), ("people", 548)]:
    out.append((name, i32(off)))
for p in range(i32(548)):
    base = 552 + 321 * p
    out.append(("p%d.gloves" % p, i32(base)))
    out.append(("p%d.sock" % p, i32(base + 40)))
    out.append(("p%d.acc11" % p, i32(base + 44 + 44)))
    out.append(("p%d.eye" % p, i32(base + 92)))
    out.append(("p%d.short" % p, text(base + 108, 64)))
    out.append(("p%d.full" % p, text(base + 172, 64)))
    out.append(("p%d.number" % p, i32(base + 236)))
    out.append(("p%d.dbid" % p, i32(base + 240)))
    out.append(("p%d.haircolour" % p, i32(base + 256 + 20)))
    out.append(("p%d.nostar" % p, data[base + 284]))
    out.append(("p%d.skintone" % p, i32(base + 285 + 16)))
    out.append(("p%d.lodhair" % p, i32(base + 285 + 20)))
    out.append(("p%d.height" % p, i32(base + 309)))
    out.append(("p%d.after" % p, i32(base + 317)))
for name, off in [("lighttype", 8577), ("netting", 8581), ("localisation", 8585), ("netshadow0", 8589),
                  ("netshadow1", 8593), ("mow", 8597), ("surround", 8601), ("model", 8605), ("wear", 8609),
                  ("boards", 8613), ("ball", 8617), ("banner0", 8621), ("banner1", 8625),
                  ("bannercolour00", 8633), ("bannercolour01", 8637), ("bannercolour10", 8641),
                  ("bannercolour11", 8645)]:
    out.append((name, i32(off)))
out.append(("gap", data[8649:8657].hex()))
out.append(("homename", text(8657, 64)))
out.append(("awayname", text(8721, 64)))
for name, value in out:
    print(name, value)
