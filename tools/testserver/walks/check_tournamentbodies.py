#!/usr/bin/python3
"""Decodes the super tournament's and the special event's requests as the
test server received them.

The output holds one line per request ("[testserver] [super] body ID HEX"
or "[event]", "-" for an empty body) for 78, 126 and 298. Each body is
decoded here with struct alone, sharing nothing with the client's packet
writer:
  78 start   {u8 kind (3 super, 4 event), u8 0, u32 stage, u8 0, u8 0, u8 1,
              u32 0, u32 0, u32 0, u32 local IPv4 address}
  78 cancel  {u8 kind, u8 1, u32 stage}
  78 prize   {u8 3, u8 2, u32 stage}            (super only)
  126        {u8 1, u32 candidate 0 to 2}
  298        {u8 0} | {u8 1, u32 team} | {u8 3, u32 start, u32 10} | {u8 4}
The tournament rooms' requests:
  175 (super), 299 (event), 54, 69   {}
  57         {u32 0}
  58         {u8 ready (0, 1), u32 squad owner, u32 team kind, u32 team,
              u32 kit mode, u8 kit choice, u32 state value, u8 0, u16 0}
  80         {u8 14 (a special room) or 1, u8 1}
  77         {u32 local IPv4 address, u32 peer port, u8 controller,
              u32 key configuration, u8 scheme flag (0, 1)}
A stage lies in 0 to 3 for the super tournament and 1 to 4 for the event;
the address is never 0.

Usage: check_tournamentbodies.py OUTPUT_FILE [REQUIRED ...]
REQUIRED names what must be among the bodies: "78/3/0" (kind 3 start),
"298/1" and so on.
"""
import re
import struct
import sys

LINE = re.compile(r"\[testserver\] \[(super|event)\] body (\d+): ([0-9a-f]+|-)$")


def fail(why):
    raise SystemExit("check_tournamentbodies: " + why)


def decode(road, id_, data):
    if id_ == 78:
        kind, op = struct.unpack_from("<BB", data)
        if (road == "super") != (kind == 3) or kind not in (3, 4):
            fail("78 of kind %d on the %s road" % (kind, road))
        if op == 0:
            _, _, stage, a, b, c, z1, z2, z3, ip = struct.unpack("<BBIBBBIIII", data)
            if (a, b, c, z1, z2, z3) != (0, 0, 1, 0, 0, 0):
                fail("78 start's fixed fields: %r" % data)
            if ip == 0:
                fail("78 start without the local address")
        elif op in (1, 2):
            if op == 2 and kind != 3:
                fail("a prize request of kind %d" % kind)
            _, _, stage = struct.unpack("<BBI", data)
        else:
            fail("78 sub-code %d" % op)
        low, high = (0, 3) if kind == 3 else (1, 4)
        if not low <= stage <= high:
            fail("78 stage %d outside %d to %d" % (stage, low, high))
        return "78/%d/%d" % (kind, op)
    if id_ == 126:
        kind, index = struct.unpack("<BI", data)
        if kind != 1 or index > 2:
            fail("126 {%d, %d}" % (kind, index))
        return "126"
    if id_ == 298:
        sub = data[0] if data else None
        if sub == 0 or sub == 4:
            struct.unpack("<B", data)
        elif sub == 1:
            _, team = struct.unpack("<BI", data)
            if team == 0:
                fail("298/1 with team 0")
        elif sub == 3:
            _, start, rows = struct.unpack("<BII", data)
            if rows != 10:
                fail("298/3 asks for %d rows" % rows)
        else:
            fail("298 sub-code %r" % sub)
        return "298/%d" % sub
    if id_ in (175, 299, 54, 69):
        if data:
            fail("%d with a body" % id_)
        if (id_ == 175 and road != "super") or (id_ == 299 and road != "event"):
            fail("%d on the %s road" % (id_, road))
        return str(id_)
    if id_ == 57:
        (zero,) = struct.unpack("<I", data)
        if zero != 0:
            fail("57 {%d}" % zero)
        return "57"
    if id_ == 58:
        ready, _, _, _, _, choice, _, z, z16 = struct.unpack("<BIIIIBIBH", data)
        if ready not in (0, 1) or choice > 1 or z or z16:
            fail("58 %r" % data)
        return "58/%d" % ready
    if id_ == 77:
        ip, port, _, _, scheme = struct.unpack("<IIBIB", data)
        if ip == 0 or not 0 < port < 65536 or scheme not in (0, 1):
            fail("77 %r" % data)
        return "77"
    if id_ == 80:
        kind, one = struct.unpack("<BB", data)
        if kind not in (1, 14) or one != 1:
            fail("80 {%d, %d}" % (kind, one))
        return "80/%d" % kind
    fail("unexpected %d" % id_)


def main():
    seen = []
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if not m:
                continue
            data = b"" if m.group(3) == "-" else bytes.fromhex(m.group(3))
            try:
                seen.append(decode(m.group(1), int(m.group(2)), data))
            except (struct.error, IndexError) as e:
                fail("%s: %s" % (m.group(2), e))
    missing = [r for r in sys.argv[2:] if r not in seen]
    if missing:
        fail("missing %s among %s" % (", ".join(missing), ", ".join(seen)))
    print("check_tournamentbodies: %d bodies decoded (%s)" % (len(seen), ", ".join(seen)))


if __name__ == "__main__":
    main()
