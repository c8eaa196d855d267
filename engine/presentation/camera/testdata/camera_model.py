#!/usr/bin/python3
# The NumPy model of the camera record's angles and aiming, the framing of
# kind-1 cameras and the bilinear weights of camera grids, in double
# precision. Reads the cases the test wrote, one a line, and prints every
# case whose values differ from ours by more than 1e-5 (relative to the
# scale of the case); exits 1 when any does.
import sys
import numpy as np

def angles(p, t):
    d = p - t
    if d[0] == 0 and d[2] == 0:
        return 0.0, (3 * np.pi / 2 if t[1] < p[1] else np.pi / 2)
    return np.arctan2(d[0], d[2]), np.arctan2(t[1] - p[1], np.hypot(d[0], d[2]))

def aim(p, h, pi, dist):
    return np.array([p[0] - dist * np.cos(pi) * np.sin(h), p[1] + dist * np.sin(pi), p[2] - dist * np.cos(pi) * np.cos(h)])

def framing(p, focus, lens, roll, vcode, hcode):
    h, pi = angles(p, focus)
    c = np.tan(lens / 2) * 200
    d = c * 480 / 640
    e = -d / 3 if vcode == 2 else (d / 3 if vcode == 3 else 0.0)
    f = -c / 3 if hcode == 0 else (c / 3 if hcode == 1 else 0.0)
    depth = 200.0
    if roll != 0:
        f, e = f * np.cos(-roll) - e * np.sin(-roll), f * np.sin(-roll) + e * np.cos(-roll)
    if pi != 0:
        depth, e = e * np.sin(-pi) + 200 * np.cos(-pi), e * np.cos(-pi) - 200 * np.sin(-pi)
    a = np.pi - h
    x = np.cos(a) * f - np.sin(a) * depth
    z = np.sin(a) * f + np.cos(a) * depth
    v = np.array([x, e, z])
    return p + v * (np.linalg.norm(p - focus) / np.linalg.norm(v))

def weights(coords, v):
    if v <= coords[0]:
        return [(0, 1.0)]
    if v >= coords[-1]:
        return [(len(coords) - 1, 1.0)]
    i = int(np.searchsorted(coords, v, side='right'))
    w = (coords[i] - v) / (coords[i] - coords[i - 1])
    return [(i - 1, w), (i, 1 - w)]

bad = 0
for line in open(sys.argv[1]):
    f = line.split()
    kind, v = f[0], np.array([float(x) for x in f[1:]])
    if kind == 'angles':
        h, pi = angles(v[0:3], v[3:6])
        want, ours, scale = np.array([h, pi]), v[6:8], 1.0
    elif kind == 'aim':
        want, ours, scale = aim(v[0:3], v[3], v[4], v[5]), v[6:9], max(1.0, v[5])
    elif kind == 'framing':
        want, ours = framing(v[0:3], v[3:6], v[6], v[7], int(v[8]), int(v[9])), v[10:13]
        scale = max(1.0, np.linalg.norm(v[0:3] - v[3:6]))
    elif kind == 'grid':
        # nx nz xs zs cells(10 each) focus(3) ours(position 3)
        nx, nz = int(v[0]), int(v[1])
        xs, zs = v[2:2 + nx], v[2 + nx:2 + nx + nz]
        cells = v[2 + nx + nz:2 + nx + nz + 10 * nx * nz].reshape(nx * nz, 10)
        focus = v[2 + nx + nz + 10 * nx * nz:][0:3]
        ours = v[-3:]
        pos = np.zeros(3)
        for i, wx in weights(xs, focus[0]):
            for j, wz in weights(zs, focus[2]):
                pos += cells[i + j * nx][0:3] * wx * wz
        pos[0] += focus[0]
        pos[2] += focus[2]
        want, scale = pos, max(1.0, np.abs(pos).max())
    else:
        continue
    if np.abs(want - ours).max() > 1e-5 * scale:
        bad += 1
        print('differs:', line.strip(), 'model', want)
sys.exit(1 if bad else 0)
