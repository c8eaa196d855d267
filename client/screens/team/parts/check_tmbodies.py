#!/usr/bin/python3
"""Decodes the team management requests with struct alone.

Reads lines "NAME HEX" on standard input, one request body each (the bytes
after the message id), decodes each by its name with its own layout and
prints "NAME field=value ..." for the test to compare. Nothing here shares
code with the client's writers.
"""
import struct
import sys


class Body:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.at + size > len(self.data):
            raise SystemExit(f"short body: {fmt} at {self.at} of {len(self.data)}")
        v = struct.unpack_from(fmt, self.data, self.at)
        self.at += size
        return v if len(v) > 1 else v[0]

    def end(self):
        if self.at != len(self.data):
            raise SystemExit(f"{len(self.data) - self.at} bytes left over")


def header(b, sub):
    kind, apply, code = b.take("<BBB")
    if code != sub:
        raise SystemExit(f"sub-code {code}, {sub} wanted")
    return f"kind={kind} apply={apply}"


def block(b):
    formation, *roles = b.take("<I5I")
    b.take("<" + "iibb" * 11)
    return formation


def decode(name, b):
    if name == "swap":
        h = header(b, 2)
        a, t, s, oa, ot = b.take("<IIBII")
        return f"{h} a={a} b={t} set={s} owners={oa},{ot}"
    if name == "formation":
        h = header(b, 3)
        fid, s, n = b.take("<IBB")
        players = [b.take("<IB") for _ in range(n)]
        return f"{h} formation={fid} set={s} " + " ".join(f"{p}:{c}" for p, c in players)
    if name == "takers":
        h = header(b, 4)
        takers = b.take("<5I")
        pairs = []
        while True:
            p = b.take("<I")
            if p == 0:
                break
            pairs.append((p, b.take("<I")))
        return f"{h} takers={','.join(map(str, takers))} " + " ".join(f"{p}>{t}" for p, t in pairs)
    if name == "saveteam":
        h = header(b, 9)
        n = b.take("<H")
        rows = []
        for _ in range(n):
            p, low, *codes = b.take("<IB4H")
            if low != codes[0] & 0xFF:
                raise SystemExit("low byte differs from the set-0 code")
            rows.append(f"{p}:{'/'.join(map(str, codes))}")
        return f"{h} " + " ".join(sorted(rows)) + f" set0={block(b)}"
    if name == "roomtactics":
        h = header(b, 19)
        sets = [block(b) for _ in range(4)]
        n = b.take("<H")
        rows = sorted(f"{p}:{'/'.join(map(str, c))}" for p, *c in (b.take("<I4H") for _ in range(n)))
        return f"{h} sets={','.join(map(str, sets))} " + " ".join(rows)
    if name == "swaptactics":
        h = header(b, 24)
        return f"{h} a=%d b=%d" % b.take("<BB")
    if name == "loadset":
        h = header(b, 27)
        return f"{h} stored={b.take('<B')}"
    if name == "recovery":
        kind, alone, serial, player, team = b.take("<BBIII")
        return f"kind={kind} standalone={alone} serial={serial} player={player} team={team}"
    if name.startswith("item"):
        kind, code, serial = b.take("<BII")
        out = f"use={kind} code={code} serial={serial}"
        if code in (88000,):
            p, n = b.take("<IH")
            name_ = b.data[b.at:b.at + 2 * n].decode("utf-16-le")
            b.at += 2 * n
            out += f" player={p} name={name_}"
        elif code in (110100, 120100, 190100):
            out += " player=%d value=%d" % b.take("<IH")
        elif code in (470100, 470110, 470120, 470200):
            out += " player=%d value=%d" % b.take("<II")
        elif code in (610500, 610600, 690700, 690800):
            pass
        else:
            out += f" arg={b.take('<I')}"
        return out
    if name in ("equip", "unequip"):
        kind, code, player, serial = b.take("<BIII")
        return f"kind={kind} code={code} player={player} serial={serial}"
    if name == "setposition":
        h = header(b, 1)
        return f"{h} player=%d code=%d" % b.take("<IH")
    if name == "condition":
        h = header(b, 11)
        n = b.take("<H")
        return f"{h} " + " ".join("%d:%d" % b.take("<IB") for _ in range(n))
    if name == "outer12":
        h = header(b, 12)
        return f"{h} " + ",".join(map(str, b.take("<3I")))
    if name == "outer20":
        h = header(b, 20)
        return f"{h} " + ",".join(map(str, b.take("<IHIHB")))
    if name == "roomplayers":
        h = header(b, 14)
        n = b.take("<H")
        return f"{h} " + " ".join(sorted(str(b.take("<I")) for _ in range(n)))
    if name == "bonus":
        return header(b, 15)
    if name == "copytactic":
        h = header(b, 17)
        return f"{h} target=%d source=%d" % b.take("<BB")
    if name in ("slotoffset", "slotinstruction"):
        h = header(b, 22 if name == "slotoffset" else 23)
        s, slot = b.take("<BB")
        out = f"{h} set={s} slot={slot}"
        if slot == 11:
            return out
        if name == "slotoffset":
            return out + " player=%d dx=%d dy=%d" % b.take("<Iii")
        return out + " a=%d b=%d" % b.take("<bb")
    if name == "deletetactic":
        h = header(b, 25)
        return f"{h} set={b.take('<B')}"
    if name == "storeset":
        h = header(b, 26)
        return f"{h} stored={b.take('<B')}"
    if name == "resend":
        n = b.take("<H")
        rows = []
        for _ in range(n):
            p, low, *codes = b.take("<IB4H")
            if low != codes[0] & 0xFF:
                raise SystemExit("low byte differs from the set-0 code")
            rows.append(f"{p}:{'/'.join(map(str, codes))}")
        return " ".join(sorted(rows)) + f" set0={block(b)}"
    if name == "coopentry":
        flag, present = b.take("<BB")
        if not present:
            return f"flag={flag} absent"
        takers = b.take("<5I")
        n = b.take("<B")
        players = " ".join("%d:%d" % b.take("<II") for _ in range(n))
        entries = []
        for _ in range(4):
            value, length = b.take("<IB")
            raw = b.data[b.at:b.at + length]
            if len(raw) != length:
                raise SystemExit("short co-op entry")
            b.at += length
            entries.append(f"{value}:{raw.hex() or '-'}")
        return f"flag={flag} takers={','.join(map(str, takers))} {players} entries={','.join(entries)}"
    if name == "training":
        return f"player={b.take('<I')}"
    raise SystemExit(f"unknown body {name}")


for line in sys.stdin:
    name, hexed = line.split()
    body = Body(bytes.fromhex("" if hexed == "-" else hexed))
    text = decode(name, body)
    body.end()
    print(f"{name} {text}")
