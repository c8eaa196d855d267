#!/usr/bin/env python3
"""An independent decoder of the animation track formats, written from the
file formats with numpy. It runs track-encode, decodes every fixture itself
and compares with the engine decoder's values (written beside each fixture)
and with the encoder's inputs (within the formats' quantisation).

usage: check_tracks.py TRACK_ENCODE OUTDIR
"""
import json
import os
import subprocess
import sys

import numpy as np

f32 = np.float32


def u16(b, o):
    return int(np.frombuffer(b, "<u2", 1, o)[0])


def s16(b, o):
    return int(np.frombuffer(b, "<i2", 1, o)[0])


def u32(b, o):
    return int(np.frombuffer(b, "<u4", 1, o)[0])


def deltaf1(b):
    n, nbase, shift = u16(b, 4), u16(b, 6), b[10]
    blocks, steps = nbase // n, (1 << shift) - 1
    minscale = np.frombuffer(b, "<f4", 2 * n, 12).reshape(n, 2)
    codes = np.frombuffer(b, "<u2", 2 * n, 12 + 8 * n).reshape(n, 2).astype(np.float32)
    base = np.frombuffer(b, "<u2", nbase, 12 + 12 * n).reshape(blocks, n).astype(np.float32)
    deltas = np.frombuffer(b, "u1", blocks * steps * n, 12 + 12 * n + 2 * nbase).reshape(blocks, steps, n)
    mn, sc = minscale[:, 0], minscale[:, 1]
    off = (sc * (f32(2) * codes[:, 0] - f32(65535))).astype(f32)
    step = (sc * f32(2) * codes[:, 1] / f32(255)).astype(f32)
    keys = []
    for blk in range(blocks):
        v = (base[blk] * sc + mn).astype(f32)
        keys.append(v.copy())
        for j in range(steps):
            d = (deltas[blk, j].astype(f32) * step + off).astype(f32)
            v = (v + d).astype(f32)
            keys.append(v.copy())
    return np.array(keys, dtype=f32)


def unpack_quat(w0, w1, w2):
    v = np.array([w0 >> 4, w1 >> 4, w2 >> 4, ((w0 & 15) << 8) | ((w1 & 15) << 4) | (w2 & 15)], dtype=f32)
    return (v * f32(0.0004884005174972117) - f32(1)).astype(f32)


def deltaq(b):
    n, nbase, shift = u16(b, 4), u16(b, 6), b[10]
    m, nnib = u16(b, 12), u16(b, 14)
    blocks, steps = nbase // n, (1 << shift) - 1
    rc = np.frombuffer(b, "i1", 2 * n, 16).reshape(n, 2).astype(f32)
    off = (rc[:, 0] * f32(0.007843137718737125) + f32(0.003921627998352051)).astype(f32)
    step = np.where(np.arange(n) < m, rc[:, 1] * f32(0.000522875867318362) + f32(0.06692811101675034),
                    rc[:, 1] * f32(0.00012449425412341952) + f32(0.0159352645277977)).astype(f32)
    bq = 16 + 2 * n
    nib = bq + 6 * nbase
    wide = nib + 2 * nnib
    keys = []
    for blk in range(blocks):
        q = []
        for c in range(n):
            o = bq + 6 * (blk * n + c)
            q.append(unpack_quat(u16(b, o), u16(b, o + 2), u16(b, o + 4)))
        keys.append(np.array(q).copy())
        for j in range(steps):
            for c in range(n):
                if c < m:
                    d = u16(b, nib + 2 * ((blk * steps + j) * m + c))
                    v = [d >> 12, (d >> 8) & 15, (d >> 4) & 15, d & 15]
                else:
                    o = wide + 3 * ((blk * steps + j) * (n - m) + (c - m))
                    b0, b1, b2 = b[o], b[o + 1], b[o + 2]
                    v = [b0 >> 2, b1 >> 2, b2 >> 2, ((b0 & 3) << 4) | ((b1 & 3) << 2) | (b2 & 3)]
                d = (np.array(v, dtype=f32) * step[c] + off[c]).astype(f32)
                q[c] = (q[c] + d).astype(f32)
            keys.append(np.array(q).copy())
    return np.array(keys, dtype=f32).reshape(len(keys), -1)


def root(b, times):
    rate, scale, n = np.frombuffer(b, "<f4", 1, 12)[0], np.frombuffer(b, "<f4", 1, 16)[0], u16(b, 20)
    pos = np.frombuffer(b, "<i2", 2 * n, 24).reshape(n, 2).astype(f32)
    fac = np.frombuffer(b, "<u2", n, 24 + 4 * n).astype(f32)
    out = []
    for t in times:
        frame = f32(rate * f32(t))
        i0 = int(np.trunc(frame))
        frac = f32(frame - f32(i0))
        i1 = i0 + 1
        i0, i1 = min(max(i0, 0), n - 1), min(max(i1, 0), n - 1)
        for mirror in (False, True):
            a, c = fac[i0], fac[i1]
            if mirror:
                a, c = -a, -c
            if a - c > 32768:
                a -= 65535
            elif a - c < -32768:
                a += 65535
            facing = f32(f32(f32(c - a) * frac + a) / f32(65535))
            x0, x1 = f32(scale * pos[i0, 0]), f32(scale * pos[i1, 0])
            z0, z1 = f32(scale * pos[i0, 1]), f32(scale * pos[i1, 1])
            x = f32(x0 + f32(x1 - x0) * frac)
            out += [facing, -x if mirror else x, f32(z0 + f32(z1 - z0) * frac)]
    return np.array(out, dtype=f32)


def bits(stream, pos, width):
    v = 0
    for i in range(width):
        bit = pos + i
        v = (v << 1) | ((stream[bit >> 3] >> (7 - (bit & 7))) & 1)
    return v, pos + width


def events(b, frames):
    ntypes, ibits, nbounds = u16(b, 0), u16(b, 2), u16(b, 4)
    types = [(s16(b, 8 + 8 * i), u16(b, 10 + 8 * i), u32(b, 12 + 8 * i)) for i in range(ntypes)]
    bounds = [u16(b, 8 + 8 * ntypes + 2 * k) for k in range(nbounds)]
    stream = b[8 + 8 * ntypes + 2 * nbounds:]
    out = []
    for k in range(nbounds - 1):
        pos = bounds[k]
        while pos < bounds[k + 1]:
            idx, pos = bits(stream, pos, ibits)
            code, ida, widths = types[idx]
            count = ida >> 13
            params = [0] * 6
            for p in range(count if 1 <= count <= 6 else 0):
                params[p], pos = bits(stream, pos, (widths >> (5 * p)) & 31)
            out += [ida & 0x1FFF, code, frames[k], count] + params
    return np.array(out, dtype=f32)


def raw(b, times, dest):
    f, r, t, s, a, bb = (u16(b, o) for o in (20, 22, 24, 26, 28, 30))
    looping = b[36] != 0
    data = np.frombuffer(b, "<f4", offset=48)
    kinds = [(r, 4), (t, 3), (s, 3), (a, 1), (bb, 1)]
    starts, at = [], 0
    for count, width in kinds:
        starts.append(at)
        at += count * width * f
    out = []
    for time in times:
        time = f32(time)
        if time < 0:
            time = f32(time + (1 - int(np.trunc(np.trunc(time) / f))) * f) if looping else f32(0)
        i = int(np.trunc(time))
        s0 = i % f if (i >= f and looping) else min(i, f - 1)
        frac = f32(time - f32(i))
        interp = frac != 0 and (s0 < f - 1 or looping)
        s1 = 0 if (looping and s0 == f - 1) else min(s0 + 1, f - 1)
        pose = np.zeros(17, dtype=f32)
        ch = 0
        for k, (count, width) in enumerate(kinds):
            for c in range(count):
                va = data[starts[k] + (s0 * count + c) * width:][:width]
                vb = data[starts[k] + (s1 * count + c) * width:][:width]
                sign = f32(1)
                if k == 0 and interp and s1 == 0 and s0 != 0 and float(np.dot(va, vb)) <= 0:
                    sign = f32(-1)
                v = (va + frac * (sign * vb - va)).astype(f32) if interp else va
                pose[dest[ch]:dest[ch] + width] = v
                ch += 1
        out += list(pose)
    return np.array(out, dtype=f32)


def main():
    tool, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    subprocess.run([tool, outdir], check=True)
    checked = 0
    for name in sorted(os.listdir(outdir)):
        if not name.endswith(".json"):
            continue
        meta = json.load(open(os.path.join(outdir, name)))
        b = open(os.path.join(outdir, name[:-5] + ".bin"), "rb").read()
        kind = meta["kind"]
        engine = np.array(meta["decoded"], dtype=f32)
        if kind == "deltaf1":
            ours = deltaf1(b)[: meta["keys"]].reshape(-1)
            engine = engine.reshape(-1, meta["channels"])[: meta["keys"]].reshape(-1)
            inputs, tol = np.array(meta["inputs"], dtype=f32), 0.05
        elif kind == "deltaq":
            ours = deltaq(b)[: meta["keys"]].reshape(-1)
            engine = engine.reshape(-1, 4 * meta["channels"])[: meta["keys"]].reshape(-1)
            inputs, tol = np.array(meta["inputs"], dtype=f32), 0.03
        elif kind == "constf1":
            n = u16(b, 4)
            ours = np.frombuffer(b, "<f4", n, 8)
            inputs, tol = np.array(meta["inputs"], dtype=f32), 0
        elif kind == "constq":
            n = u16(b, 4)
            ours = np.array([unpack_quat(u16(b, 8 + 6 * c), u16(b, 10 + 6 * c), u16(b, 12 + 6 * c)) for c in range(n)])
            ours = ours.reshape(-1)
            inputs, tol = np.array(meta["inputs"], dtype=f32), 0.001
        elif kind == "root":
            ours, inputs = root(b, meta["times"]), None
        elif kind == "events":
            ours, inputs = events(b, meta["frames"]), None
        elif kind == "raw":
            ours, inputs = raw(b, meta["times"], meta["map"]), None
        else:
            sys.exit("unknown fixture kind " + kind)
        if ours.shape != engine.shape or not np.allclose(ours, engine, rtol=0, atol=1e-5):
            bad = np.argmax(np.abs(ours - engine)) if ours.shape == engine.shape else -1
            sys.exit("%s: the engine's decoder and this one differ (first at %d)" % (name, bad))
        if inputs is not None and not np.allclose(ours, inputs, rtol=0, atol=tol):
            sys.exit("%s: decoded values stray from the encoder's inputs by %g" %
                     (name, float(np.max(np.abs(ours - inputs)))))
        checked += 1
    if checked < 10:
        sys.exit("only %d fixtures checked" % checked)
    print("%d fixtures agree" % checked)


if __name__ == "__main__":
    main()
