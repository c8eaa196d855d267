#!/usr/bin/env python3
"""Checks a rendered effects frame: each effect quad is projected here with
numpy from the frame's view and projection matrices (row vectors), and its
colour must be found at its centre; the goal net's projected box must hold
grey pixels; a corner away from everything must keep the clear colour."""
import sys

import numpy as np

rows = {}
quads = []
net = None
for line in open(sys.argv[1]):
    words = line.split()
    if not words:
        continue
    if words[0] == "quad":
        quads.append((words[1], np.array([float(v) for v in words[2:5]]), float(words[5]), int(words[6])))
    elif words[0] == "net":
        net = [float(v) for v in words[1:]]
    else:
        rows[words[0]] = words[1:]
w, h = (int(v) for v in rows["size"])
view = np.array([float(v) for v in rows["view"]]).reshape(4, 4)
proj = np.array([float(v) for v in rows["projection"]]).reshape(4, 4)
img = np.array([int(v) for v in rows["pixels"]], dtype=np.uint32).reshape(h, w)
rgb = np.stack([(img >> 16) & 255, (img >> 8) & 255, img & 255], axis=-1).astype(int)


def to_pixels(point):
    clip = np.append(point, 1.0) @ proj
    return (clip[0] / clip[3] + 1) * w / 2, (-clip[1] / clip[3] + 1) * h / 2


failures = []
covered = np.zeros((h, w), dtype=bool)
for name, world, half, argb in quads:
    cam = np.append(world, 1.0) @ view
    a = to_pixels(cam[:3] + np.array([-half, half, 0]))
    b = to_pixels(cam[:3] + np.array([half, -half, 0]))
    x0, x1 = sorted((a[0], b[0]))
    y0, y1 = sorted((a[1], b[1]))
    cx, cy = int((x0 + x1) / 2), int((y0 + y1) / 2)
    want = np.array([(argb >> 16) & 255, (argb >> 8) & 255, argb & 255])
    got = rgb[cy, cx]
    print(f"{name}: quad x {x0:.1f}..{x1:.1f} y {y0:.1f}..{y1:.1f}, centre {got} want {want}")
    if np.abs(got - want).max() > 3:
        failures.append(f"{name}: centre pixel {got}, want {want}")
    # One pixel inside each edge the colour holds; two outside, it does not.
    for px, py in ((int(x0) + 1, cy), (int(x1) - 1, cy), (cx, int(y0) + 1), (cx, int(y1) - 1)):
        if np.abs(rgb[py, px] - want).max() > 3:
            failures.append(f"{name}: edge pixel ({px},{py}) {rgb[py, px]}, want {want}")
    for px, py in ((int(x0) - 2, cy), (int(x1) + 2, cy)):
        if 0 <= px < w and (rgb[py, px] == want).all():
            failures.append(f"{name}: pixel ({px},{py}) outside the quad has its colour")
    covered[max(int(y0) - 1, 0):int(y1) + 2, max(int(x0) - 1, 0):int(x1) + 2] = True

width, height, depth, goal_z = net
corners = [np.array([x, y, goal_z + z]) for x in (-width / 2, width / 2) for y in (0, height) for z in (0, depth)]
px = [to_pixels((np.append(c, 1.0) @ view)[:3]) for c in corners]
nx0, nx1 = max(int(min(p[0] for p in px)), 0), min(int(max(p[0] for p in px)) + 1, w)
ny0, ny1 = max(int(min(p[1] for p in px)), 0), min(int(max(p[1] for p in px)) + 1, h)
box = rgb[ny0:ny1, nx0:nx1]
grey = ((box.max(axis=-1) - box.min(axis=-1)) <= 2) & (box.max(axis=-1) > 40)
print(f"net box x {nx0}..{nx1} y {ny0}..{ny1}: {int(grey.sum())} grey pixels")
if grey.sum() < 20:
    failures.append("the net's box holds too few grey pixels")
covered[ny0:ny1, nx0:nx1] = True
stray = rgb[~covered].max(axis=-1) > 0
if stray.any():
    failures.append(f"{int(stray.sum())} lit pixels outside every effect and the net")
if failures:
    print("\n".join(failures))
    sys.exit(1)
