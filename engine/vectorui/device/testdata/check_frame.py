#!/usr/bin/env python3
"""Checks a vector-UI frame drawn on the stand-in device against the same
scene rasterised here with Pillow: the filled rectangles as polygons under
their matrices, the masked ones clipped by the mask's polygon, the textured
rectangle sampled bilinearly (wrapping) from its 2 x 2 image, all under the
GUI pass's widescreen transform. Pixels next to an edge are left out (the
two rasterisers may round them apart); every other pixel must agree within
a small tolerance. The text field's box is checked on its own: its ink must
be white and as wide as Pillow's FreeType render of the same text in
DejaVu Sans.

usage: check_frame.py FRAME.rgb WIDTH HEIGHT WIDESCREEN CLICKED OUT.png"""
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

path, W, H, wide, clicked, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), \
    sys.argv[5] == "1", sys.argv[6]
stage_w, off_x = {0: (1600, -160), 1: (1920, 0), 2: (1920, -160)}[wide]
sx, sy = W / stage_w, H / 1200.0

got = np.frombuffer(open(path, "rb").read(), dtype=np.uint8).reshape(H, W, 4)[:, :, :3].astype(int)


def screen(m, x, y):
    a, b, c, d, tx, ty = m
    return ((a * x + c * y + tx + off_x) * sx, (b * x + d * y + ty) * sy)


def corners(rect, m):
    l, t, r, b = rect
    return [screen(m, l, t), screen(m, r, t), screen(m, r, b), screen(m, l, b)]


def at(x, y):
    return (1, 0, 0, 1, x, y)


half = 128 / 255
# name, rect, matrix, (r, g, b, a) after the colour transform, masked
fills = [
    ("red", (0, 0, 400, 300), at(200, 100), (1, 0, 0, 1), False),
    ("green", (0, 0, 200, 200), (0.866025, 0.5, -0.5, 0.866025, 900, 150), (0, 1, 0, 1), False),
    ("blue", (-100, -100, 100, 100), (1.5, 0, 0, 0.5, 500, 700), (64 / 255, 0, half, 1), False),
    ("faded", (0, 0, 200, 200), at(1500, 800), (0, 1, 0, half), False),
    ("in1", (0, 0, 500, 100), at(50, 800), (1, half, 0, 1), True),
    ("in2", (0, 0, 200, 200), at(250, 900), (0, 1, 0, 1), True),
    ("out", (0, 0, 500, 100), at(50, 1050), (1, half, 0, 1), False),
    ("button", (0, 0, 300, 200), at(1450, 100), (1, 1, 0, 1) if clicked else (half, half, half, 1), False),
]
if clicked:
    fills = fills[1:]
mask = ((0, 0, 300, 200), at(100, 850))
picture = ((0, 0, 320, 320), at(1200, 500))
texels = np.array([[[255, 0, 255], [0, 255, 255]], [[255, 255, 255], [0, 0, 0]]], dtype=float)
text_box = ((0, 0, 800, 140), at(400, 420))

ref = Image.new("RGBA", (W, H), (0, 0, 0, 255))
edges = Image.new("L", (W, H), 0)
edge_draw = ImageDraw.Draw(edges)
mask_img = Image.new("L", (W, H), 0)
ImageDraw.Draw(mask_img).polygon(corners(*mask), fill=255)


def outline(points):
    edge_draw.line(points + [points[0]], fill=255, width=3)


outline(corners(*mask))
for name, rect, m, (r, g, b, a), masked in fills:
    pts = corners(rect, m)
    layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    ImageDraw.Draw(layer).polygon(pts, fill=(round(r * 255), round(g * 255), round(b * 255), round(a * 255)))
    if masked:
        alpha = np.array(layer)[:, :, 3] * (np.array(mask_img) > 0)
        arr = np.array(layer)
        arr[:, :, 3] = alpha
        layer = Image.fromarray(arr)
    ref = Image.alpha_composite(ref, layer)
    outline(pts)

# The textured rectangle: per pixel centre, its texture coordinates, then
# the bilinear sample with wrapping.
rgb = np.array(ref)[:, :, :3].astype(float)
(l, t, r, b), m = picture
(x0, y0), (x1, y1) = screen(m, l, t), screen(m, r, b)
ys, xs = np.mgrid[0:H, 0:W] + 0.5
u, v = (xs - x0) / (x1 - x0), (ys - y0) / (y1 - y0)
inside = (u >= 0) & (u < 1) & (v >= 0) & (v < 1)
fu, fv = u * 2 - 0.5, v * 2 - 0.5
iu, iv = np.floor(fu).astype(int), np.floor(fv).astype(int)
wu, wv = (fu - iu)[..., None], (fv - iv)[..., None]
t00 = texels[iv % 2, iu % 2]
t01 = texels[iv % 2, (iu + 1) % 2]
t10 = texels[(iv + 1) % 2, iu % 2]
t11 = texels[(iv + 1) % 2, (iu + 1) % 2]
sample = (t00 * (1 - wu) + t01 * wu) * (1 - wv) + (t10 * (1 - wu) + t11 * wu) * wv
rgb[inside] = sample[inside]
outline(corners(*picture))

text_pts = corners(*text_box)
tx0, ty0 = int(text_pts[0][0]), int(text_pts[0][1])
tx1, ty1 = int(text_pts[2][0]) + 1, int(text_pts[2][1]) + 1
skip = np.array(edges) > 0
skip[max(ty0, 0):ty1, max(tx0, 0):tx1] = True

diff = np.abs(got - rgb).max(axis=-1)
checked = ~skip
bad = checked & (diff > 12)
Image.fromarray(np.concatenate([got, rgb.astype(int)], axis=1).astype(np.uint8)).save(out)
failures = []
print(f"widescreen {wide}: {int(checked.sum())} pixels compared, {int(bad.sum())} apart, worst {int(diff[checked].max())}")
if checked.sum() < W * H // 2:
    failures.append("too few pixels compared")
if bad.sum() > 0:
    ys_bad, xs_bad = np.nonzero(bad)
    failures.append(f"{int(bad.sum())} pixels differ, first at ({xs_bad[0]},{ys_bad[0]}): "
                    f"got {got[ys_bad[0], xs_bad[0]]}, want {rgb[ys_bad[0], xs_bad[0]].astype(int)}")

# The text: white ink inside its box, as wide as FreeType draws it.
box = got[max(ty0, 0):ty1, max(tx0, 0):tx1]
ink = box.min(axis=-1) > 128
if ink.sum() < 20:
    failures.append(f"the text box holds {int(ink.sum())} inked pixels")
else:
    cols = np.nonzero(ink.any(axis=0))[0]
    rows = np.nonzero(ink.any(axis=1))[0]
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 96)
    left, top, right, bottom = font.getbbox("Kel 42")
    want_w, want_h = (right - left) * sx, (bottom - top) * sy
    got_w, got_h = cols[-1] - cols[0] + 1, rows[-1] - rows[0] + 1
    print(f"text ink {got_w} x {got_h} pixels, FreeType {want_w:.1f} x {want_h:.1f}")
    if abs(got_w - want_w) > max(3, 0.12 * want_w) or abs(got_h - want_h) > max(3, 0.2 * want_h):
        failures.append(f"text ink {got_w} x {got_h}, want about {want_w:.1f} x {want_h:.1f}")
    coloured = box[ink]
    if (np.abs(coloured - coloured.max(axis=-1, keepdims=True)) > 40).any():
        failures.append("the text's ink is not white")
if failures:
    print("\n".join(failures))
    sys.exit(1)
