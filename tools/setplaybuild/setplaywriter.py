"""The set-play file layout written from Python: little-endian words, the
packed form of literal runs, the archive with its directory, a definition
stream and the index. The sample catalogue's builder and the reader's test
fixtures both write through it."""
import struct


def words(fmt, *values):
    return struct.pack("<" + fmt, *values)


def pack(data, size=None):
    """The packed form (flags 0x10, 3-byte size) with literal runs only."""
    out = bytearray(b"\x10\xfb")
    out += (len(data) if size is None else size).to_bytes(3, "big")
    i = 0
    while len(data) - i >= 4:
        n = min(112, (len(data) - i) // 4 * 4)
        out.append(0xE0 + (n - 4) // 4)
        out += data[i:i + n]
        i += n
    rest = len(data) - i
    out.append(0xFC + rest)
    out += data[i:]
    return bytes(out)


def big(members):
    """A BIGF archive: the directory of (offset, size, name) then the data."""
    head = 16 + sum(8 + len(name) + 1 for name, _ in members)
    directory = bytearray()
    body = bytearray()
    for name, data in members:
        directory += struct.pack(">II", head + len(body), len(data)) + name.encode() + b"\0"
        body += data
    total = head + len(body)
    return b"BIGF" + struct.pack("<I", total) + struct.pack(">II", len(members), head) + bytes(directory) + bytes(body)


def definition(kind, w1, w2, ref, players, skipped=b"\0" * 32):
    out = words("iiiffi", kind, w1, w2, ref[0], ref[1], len(players)) + skipped
    for p in players:
        out += words("iifffi", p["kind"], p["flag"], p["value"], p["x"], p["z"], len(p["steps"]))
        for s in p["steps"]:
            out += words("iiiii", s["w"][0], s["w"][1], s["w"][2], len(s["points"]), s["w4"])
            for (x, z, a, v, b) in s["points"]:
                out += words("ffifi", x, z, a, v, b)
    return out


def index(entries, count=None):
    out = words("i", len(entries) if count is None else count)
    for e in entries:
        out += words("iii", *e)
    return out
