#!/usr/bin/env python3
"""Checks the ball's flight against an independent model of its laws.

Written from the flight laws themselves, not from the engine's code:
  * linear drag: one tick moves by the velocity, then vy <- vy (1 - a) + g;
    the closed forms are the exact sums of that recurrence;
  * quadratic drag: dv/dt = -G - a v^2 (the rising-ball law the solvers use
    for the whole flight), integrated with a fine fixed-step RK4;
  * the Lambert W branches 0 and -1 (scipy.special.lambertw).
Usage: check_flight.py <path to ballsim>
"""
import math
import subprocess
import sys

import numpy as np
from scipy.special import lambertw

BALLSIM = sys.argv[1]
failures = []


def run(*args):
    return subprocess.run([BALLSIM, *map(str, args)], check=True, capture_output=True, text=True).stdout


def solve(model, name, *args):
    return run(*model, "solve", name, *args).strip()


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def params(model):
    out = {}
    for line in run(*model, "params").split():
        k, v = line.split(",")
        out[k] = float(v)
    return out


def flight(model, *launch):
    rows = []
    for line in run(*model, "launch", *launch).splitlines():
        if line.startswith("#") or line.startswith("tick"):
            continue
        t, x, y, z, spin, flags = line.split(",")
        rows.append((int(t), float(x), float(y), float(z), int(flags, 16)))
    return rows


# --- Linear drag: the recurrence, tick for tick, in single precision --------
LINEAR = ["--linear", "--rolling"]
p = params(LINEAR)
a32, g32 = np.float32(p["airResistanceY"]), np.float32(p["gravity"])
u0 = 9.0
rows = flight(LINEAR, 0, 0, 0, 0, u0, 0, 0, 0, 80)
y, vy = np.float32(0), np.float32(u0)
landed = False
for t, _, fy, _, flags in rows[1:]:
    y = np.float32(y + vy)
    if y < 0:
        landed = True
        break
    check(np.float32(fy) == y, f"linear forecast height at tick {t}: {fy} != {y}")
    vy = np.float32(vy - vy * a32)
    vy = np.float32(vy + g32)
check(landed, "linear flight lands within 80 ticks")

# The closed forms at integer ticks equal the loop (double loop, float answers).
a, g = float(a32), float(g32)
yd, vd = 0.0, u0
worst_h = worst_v = 0.0
for t in range(1, 61):
    yd += vd
    vd = vd * (1 - a) + g
    h = float(solve(LINEAR, "heightAtTime", 0, u0, t))
    v = float(solve(LINEAR, "verticalSpeedAtTime", u0, t))
    worst_h = max(worst_h, abs(h - yd))
    worst_v = max(worst_v, abs(v - vd))
# In single precision V t and (u - V)(1 - k^t) / a, each thousands of units,
# cancel to a height of a few hundred: a hundredth of a unit is float rounding.
check(worst_h < 1e-2, f"linear heightAtTime vs the loop: worst error {worst_h:.2e} units")
check(worst_v < 1e-4, f"linear verticalSpeedAtTime vs the loop: worst error {worst_v:.2e} units/tick")
print(f"linear drag: closed forms vs loop, worst error height {worst_h:.2e}, speed {worst_v:.2e}")

# --- Quadratic drag: RK4 of dv/dt = -G - a v^2 -------------------------------
SQUARE = []
p = params(SQUARE)
a, G = p["airResistanceY"], -p["gravity"]
w = math.sqrt(a * G)


def rk4(u, t_end, dt=1e-3):
    """(times, heights, speeds) of the rising-ball law from height 0."""
    f = lambda v: -G - a * v * v
    n = int(round(t_end / dt))
    ts, ys, vs = [0.0], [0.0], [u]
    yv, vv = 0.0, u
    for i in range(n):
        k1v = f(vv); k1y = vv
        k2v = f(vv + dt / 2 * k1v); k2y = vv + dt / 2 * k1v
        k3v = f(vv + dt / 2 * k2v); k3y = vv + dt / 2 * k2v
        k4v = f(vv + dt * k3v); k4y = vv + dt * k3v
        vv += dt / 6 * (k1v + 2 * k2v + 2 * k3v + k4v)
        yv += dt / 6 * (k1y + 2 * k2y + 2 * k3y + k4y)
        ts.append((i + 1) * dt); ys.append(yv); vs.append(vv)
    return np.array(ts), np.array(ys), np.array(vs)


def height_closed(y0, u, t):
    T = math.tan(w * t)
    return (2 * math.log(a * u * T + w) - math.log(1 + T * T) + 2 * a * y0 - math.log(a * G)) * 0.5 / a


def speed_closed(u, t):
    return -(w / a) * math.tan(w * t - math.atan(a * u / w))


u = 9.0
ts, ys, vs = rk4(u, 100)
worst_closed = worst_ours = 0.0
for t in range(5, 71, 5):
    i = int(round(t / 1e-3))
    hc, vc = height_closed(0, u, t), speed_closed(u, t)
    worst_closed = max(worst_closed, abs(hc - ys[i]) / max(abs(ys[i]), 1), abs(vc - vs[i]) / max(abs(vs[i]), 1))
    ho = float(solve(SQUARE, "heightAtTime", 0, u, t))
    vo = float(solve(SQUARE, "verticalSpeedAtTime", u, t))
    worst_ours = max(worst_ours, abs(ho - hc) / max(abs(hc), 1), abs(vo - vc) / max(abs(vc), 1))
check(worst_closed < 1e-6, f"quadratic closed forms vs RK4: worst relative error {worst_closed:.2e}")
# Single-precision logarithms divided by a small drag coefficient.
check(worst_ours < 1e-3, f"quadratic solvers vs closed forms: worst relative error {worst_ours:.2e}")
print(f"quadratic drag: closed forms vs RK4 {worst_closed:.2e}; solvers vs closed forms {worst_ours:.2e}")

# Crossing times and the apex time against the RK4 solution.
apex_i = int(np.argmax(ys))
for y1 in (20.0, 60.0, 100.0):
    ok, first, second = solve(SQUARE, "timesAtHeight", 0, y1, u).split(",")
    check(ok == "1", f"quadratic crossing of {y1} found")
    up = np.interp(y1, ys[: apex_i + 1], ts[: apex_i + 1])
    down = np.interp(-y1, -ys[apex_i:], ts[apex_i:])
    got = sorted((float(first), float(second)))
    check(abs(got[0] - up) < 0.01 and abs(got[1] - down) < 0.01,
          f"quadratic crossings of {y1}: {got} vs RK4 {up:.4f}, {down:.4f}")
apex_h = ys[apex_i]
rise = float(solve(SQUARE, "riseTimeToApex", 0, apex_h))
check(abs(rise - ts[apex_i]) < 0.01, f"quadratic apex time {rise} vs RK4 {ts[apex_i]:.4f}")
rise_speed = float(solve(SQUARE, "riseSpeedForApexTime", ts[apex_i]))
check(abs(rise_speed - u) < 1e-3 * u, f"rise speed for the apex time {rise_speed} vs {u}")

# The per-tick forecast against the continuous law (reported, not a limit:
# the forecast moves by the velocity before each tick's update).
rows = flight(SQUARE, 0, 0, 0, 0, u, 0, 0, 0, 120)
heights = [r[2] for r in rows]
landing = next(r[0] for r in rows[1:] if r[4] & 0x40)
continuous_landing = np.interp(0.0, -ys[apex_i:], ts[apex_i:])
print(f"quadratic drag, launch at {u}: forecast apex {max(heights):.3f} vs continuous {apex_h:.3f}; "
      f"forecast lands at tick {landing} vs continuous {continuous_landing:.2f}")

# --- Lambert W tables ---------------------------------------------------------
rows = [line.split(",") for line in run("lambert").splitlines()[1:]]
check(len(rows) == 512, "512 nodes per branch")
worst0 = worstm1 = 0.0
xs, w0s, wm1s = [], [], []
for j, x, w0, wm1 in rows:
    x, w0, wm1 = float(x), float(w0), float(wm1)
    r0, rm1 = lambertw(x, 0).real, lambertw(x, -1).real
    worst0 = max(worst0, abs(w0 - r0) / abs(r0))
    worstm1 = max(worstm1, abs(wm1 - rm1) / abs(rm1))
    xs.append(x); w0s.append(w0); wm1s.append(wm1)
# The last node is the branch point -1/e, where both branches are -1 and the
# slope is infinite: double rounding of x there moves W by about 1e-4.
check(worst0 < 2e-4 and worstm1 < 2e-4, f"table nodes vs scipy: {worst0:.2e}, {worstm1:.2e}")
inner0 = max(abs(float(r[2]) - lambertw(float(r[1]), 0).real) / 1 for r in rows[:-2])
check(inner0 < 1e-6, f"table nodes away from the branch point vs scipy: {inner0:.2e}")
mid_err = 0.0
for j in range(511):
    xm = (xs[j] + xs[j + 1]) / 2
    for branch, table in ((0, w0s), (-1, wm1s)):
        interp = (table[j] + table[j + 1]) / 2
        mid_err = max(mid_err, abs(interp - lambertw(xm, branch).real))
mid_far = 0.0
for j in range(480):
    xm = (xs[j] + xs[j + 1]) / 2
    for branch, table in ((0, w0s), (-1, wm1s)):
        mid_far = max(mid_far, abs((table[j] + table[j + 1]) / 2 - lambertw(xm, branch).real))
check(mid_err < 0.02, f"interpolation error between nodes {mid_err:.2e}")
check(mid_far < 1e-4, f"interpolation error between nodes away from -1/e {mid_far:.2e}")
print(f"Lambert W: nodes within {max(worst0, worstm1):.2e}; interpolation error {mid_err:.2e} "
      f"(last 31 intervals), {mid_far:.2e} elsewhere")

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("all flight checks passed")
