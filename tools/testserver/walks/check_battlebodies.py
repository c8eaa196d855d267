#!/usr/bin/env python3
"""The battle walk's request bodies as the test server logged them
("[battle] body N: hex"), decoded with struct apart from the client: the
computer team and board (74), the exchange with the pool and the swap
inside the team (68 command 20) and the formation edit (68 command 3), the start (100) and the simulation's
report (73)."""
import re
import struct
import sys

bodies = []
for line in open(sys.argv[1], errors="replace"):
    m = re.search(r"\[testserver\] \[battle\] body (\d+): ([0-9a-f]*)$", line.rstrip("\n"))
    if m:
        bodies.append((int(m.group(1)), bytes.fromhex(m.group(2))))
ids = [k for k, _ in bodies]
assert ids.count(74) == 1 and ids.count(100) == 1 and ids.count(73) == 1, ids
assert 68 in ids, ids

def body(kind):
    return next(v for k, v in bodies if k == kind)


b = body(74)
league, team, n = struct.unpack_from("<III", b)
assert len(b) == 12 + 16 * n + 256, (len(b), n)
kept = 0
for i in range(n):
    pid, status, level, position, unused, spent, further, playable = struct.unpack_from("<IBBBBHHI", b, 12 + 16 * i)
    assert status == 0 and level < 5 and position == 38 and spent < 90 and further == 0 and playable in (0, 1), i
    kept += playable == 0
assert kept <= 3, kept
board = struct.unpack_from("<64I", b, 12 + 16 * n)
assert all(c < 8 for c in board), board
print(f"74: league {league}, team {team}, {n} players ({kept} kept out), board of 64 cells below 8")

swaps = []
for k, e in bodies:
    if k != 68:
        continue
    z0, z1, command = struct.unpack_from("<BBB", e)
    assert (z0, z1) == (0, 0), e.hex()
    if command == 3:
        formation, count = struct.unpack_from("<IB", e, 3)
        assert len(e) == 8 + 5 * count and formation >= 1, e.hex()
        places = [struct.unpack_from("<IB", e, 8 + 5 * i) for i in range(count)]
        assert all(pid > 0 for pid, _ in places), places
        # The pool's player 1039 plays for 1081, who waits in the pool.
        ids3 = [pid for pid, _ in places]
        assert 1039 in ids3 and 1081 not in ids3, ids3
        print(f"68/3: formation {formation}, {count} players")
    elif command == 20:
        # Two players with their places, and the kind (1 a swap inside the team).
        a, pa, b, pb, kind = struct.unpack_from("<IHIHB", e, 3)
        assert len(e) == 3 + 13 and a > 0 and b > 0 and a != b and kind in (0, 1), e.hex()
        assert pa < 32 and pb < 32, (pa, pb)
        if kind == 0:
            # The pool's player first, the line-up's second.
            assert (a, b) == (1039, 1081), (a, b)
        swaps.append(kind)
        print(f"68/20: {a} at {pa} and {b} at {pb}, kind {kind}")

assert swaps == [0, 1], swaps

(serial,) = struct.unpack("<I", body(100))
assert serial > 0
print(f"100: user {serial}")

r = body(73)
z0, z1, points = struct.unpack_from("<BBI", r)
assert (z0, z1) == (0, 0) and points <= 3000, r[:6].hex()
print(f"73: {points} battle points, {len(r)} bytes")
