#!/usr/bin/python3
"""An independent model of the quick-result engine, written from its
description: the platform's add-with-carry generator, the zone and rating
tables, the fixed event graph and its weighted walk, the node effects on the
team and player statistics and the match lists, the tie rules, the shoot-out
and the statistics finish. It plays a squad pair (as quickprobe prints it)
and returns the outcome in quickprobe's JSON shape.

Squads without a bench are modelled: with nobody to bring on, the
substitution attempt and the injury only draw (or check) and change nothing.
"""
import struct

import numpy as np

F32 = np.float32
M32 = 0xFFFFFFFF


class AddCarry:
    def __init__(self, s):
        self.w = [(s - 231928234) & M32, (s - 2010044695) & M32, (s - 970662609) & M32,
                  (s + 117621916) & M32, (s - 1640677507) & M32, (s + 1876900708) & M32]

    def next(self):
        w = self.w
        s4 = (w[4] + w[5]) & M32
        k = 1 if s4 < w[4] else 0
        s3 = (s4 + k + w[3]) & M32
        k = 1 if s3 < w[3] else 0
        s2 = (s3 + k + w[2]) & M32
        k = 1 if s2 < w[2] else 0
        s1 = (s2 + k + w[1]) & M32
        k = 1 if s1 < w[1] else 0
        s0 = (s1 + k + w[0]) & M32
        w[4], w[3], w[2], w[1], w[0] = s4, s3, s2, s1, s0
        for i in range(5, -1, -1):
            w[i] = (w[i] + 1) & M32
            if w[i] != 0:
                break
        return w[0]


ZONE_COLUMN = [1, 0, 1, 2, 3, 4, 5, 6]
FACING = [7, 6, 7, 4, 3, 5, 1, 2]
FORM = [60, 90, 100, 110, 140]
ZONES = [(0, 1.0, 9, 0.0), (2, 1.0, 9, 0.0), (3, 0.6, 6, 0.3), (3, 0.8, 2, 0.15), (2, 0.8, 3, 0.15),
         (2, 1.0, 9, 0.0), (2, 0.8, 1, 0.15), (1, 0.8, 2, 0.15), (1, 0.6, 4, 0.3), (6, 0.6, 3, 0.2),
         (5, 0.6, 2, 0.2), (5, 0.8, 2, 0.1), (5, 0.6, 2, 0.2), (4, 0.6, 1, 0.2), (6, 1.0, 9, 0.0),
         (6, 0.8, 5, 0.2), (5, 0.9, 6, 0.1), (5, 1.0, 9, 0.0), (5, 0.9, 4, 0.1), (4, 0.8, 5, 0.2),
         (4, 1.0, 9, 0.0), (6, 0.65, 7, 0.15), (5, 0.6, 7, 0.3), (5, 0.7, 7, 0.2), (5, 0.6, 7, 0.3),
         (4, 0.65, 7, 0.15), (6, 0.5, 7, 0.3), (7, 0.4, 5, 0.4), (4, 0.5, 7, 0.3), (7, 1.0, 9, 0.0),
         (7, 0.8, 5, 0.1), (7, 1.0, 9, 0.0)]
CHILDREN = {1: [2, 5, 6], 2: [3, 14], 3: [23, 13, 24, 4], 4: [25], 5: [26, 15, 22, 28], 6: [18, 19, 7],
            7: [17, 11, 8], 8: [17, 11], 9: [30, 12], 10: [30, 12], 11: [30], 12: [16], 13: [32], 14: [32],
            15: [20, 27], 16: [31, 21], 17: [9, 10], 18: [29], 19: [1], 20: [33], 21: [32], 22: [29]}
ROWS = {0: [(30, .225), (12, .225), (31, .225), (16, .1), (35, .225)],
        1: [(17, .2), (9, .2), (7, .1), (11, .1), (4, .2), (16, .1), (15, .1)],
        3: [(17, .2), (9, .2), (7, .1), (4, .2), (11, .1), (16, .1), (15, .1)],
        2: [(17, .2), (9, .2), (4, .2), (11, .1), (5, .1), (10, .1), (15, .1)],
        4: [(17, .25), (9, .25), (7, .2), (4, .1), (16, .1), (15, .1)],
        9: [(4, .2), (6, .1), (11, .2), (7, .1), (17, .2), (16, .1), (15, .1)],
        14: [(4, .18), (6, .19), (11, .18), (5, .25), (10, .1), (15, .1)],
        16: [(4, .225), (6, .125), (8, .125), (11, .225), (17, .1), (16, .1), (15, .1)],
        21: [(4, .15), (6, .15), (8, .1), (11, .25), (13, .15), (10, .1), (15, .1)],
        26: [(4, .167), (6, .1), (13, .267), (14, .266), (10, .1), (15, .1)]}
ROW_OF = {0: 0, 1: 1, 3: 3, 7: 3, 2: 2, 8: 2, 4: 4, 5: 4, 6: 4, 14: 14, 15: 14, 19: 14, 20: 14,
          16: 16, 17: 16, 18: 16}
for c in range(9, 14):
    ROW_OF[c] = 9
for c in range(21, 26):
    ROW_OF[c] = 21
for c in range(26, 32):
    ROW_OF[c] = 26

# Team statistics and the printed player counters, by name.
T_CORNERS, T_OFFSIDES, T_SHOTS, T_ON_GOAL, T_GOALS, T_PASS_ATT, T_PASSES, T_FOULS, T_YELLOW, T_RED = range(10)
T_TACKLE_ATT, T_TACKLES, T_SHOOTOUT, T_SAVES, T_CONCEDED, T_GOAL_KICKS = 10, 11, 12, 13, 14, 15
T_SHOOTOUT_SCORE = 16
T_DEF, T_ATT, T_MID = 18, 19, 20
COUNTERS = ["shots", "onTarget", "goals", "nearest", "assists", "assistedShots", "passAttempts", "passes",
            "ballsWon", "ballsLost", "fouls", "fouled", "tackleAttempts", "tackles", "saves", "keeperConceded",
            "deflections", "penaltySaves", "penaltyConceded", "dribbles", "specialShots", "specialOnTarget"]


def trunc(x):
    return int(x)  # toward zero


def cdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def decode(path):
    data = open(path, "rb").read()[:4352].ljust(4352, b"\0")
    w = list(struct.unpack("<1088i", data))
    a = [w[k * 10:(k + 1) * 10] for k in range(33)]
    b = [w[330 + k * 65:330 + (k + 1) * 65] for k in range(11)]
    d = w[1080:1088]
    for rec in a:
        if rec[9] not in (-1, 0, 1):
            rec[9] = 0
    for rec in b:
        for j in range(64):
            rec[j] = max(rec[j], 0)
    return a, b, d


class Player:
    def __init__(self, p):
        self.key, self.slot, self.attr = p["key"], p["slot"], p["attributes"]
        self.minutes = self.condition = self.booked = self.sent_off = self.unavailable = self.left_at = 0
        self.held = F32(0)
        self.c = dict((n, 0) for n in COUNTERS)

    def active(self):
        return self.slot < 32 and not self.unavailable

    def rating(self, code):
        if code not in ROW_OF:
            return 0
        s = F32(0)
        for attribute, weight in ROWS[ROW_OF[code]]:
            s = F32(s + F32(F32(self.attr[attribute]) * F32(weight)))
        return trunc(F32(s + F32(0.5)))


def zones(code):
    return ZONES[code] if 0 <= code < 32 else (9, 0.0, 9, 0.0)


class Model:
    def __init__(self, table, squads, seed, tie_mode, legs=(0, 0), away_goals=False):
        self.a, self.b, self.d = table
        self.rand = AddCarry(seed)
        self.sides = [[Player(p) for p in s["players"]] for s in squads]
        self.takers = [s["taker"] for s in squads]
        self.stats = [[0] * 25, [0] * 25]
        self.legs, self.away_goals, self.tie_mode = legs, away_goals, tie_mode
        self.goals, self.bookings, self.fouls, self.shots = [], [], [], []
        self.shootout = [0, 0]
        self.leaf_weights = {k: [0] * 8 for k in range(23, 34)}
        self.marker = -1

    def draw(self):
        return self.rand.next()

    # --- state ---
    def reset(self):
        self.poss, self.carrier, self.prev_carrier, self.prev_side, self.zone = 0, -1, -1, 0, 5
        self.subs_left = [3, 3]
        self.gap = [30 + self.draw() % 60, 30 + self.draw() % 60]
        self.last_sub = [0, 0]
        self.strength = [[0] * 8, [0] * 8]
        self.cover = [[F32(0)] * 8, [F32(0)] * 8]
        self.key_rating = [0, 0]
        self.last_node, self.minute = 0, 0

    def first11(self, side):
        return self.sides[side][:min(11, len(self.sides[side]))]

    def compute_strengths(self, side):
        self.strength[side] = [0] * 8
        self.cover[side] = [F32(0)] * 8
        counted = 0
        for p in self.sides[side]:
            if counted >= 11:
                break
            if not p.active():
                continue
            counted += 1
            r = p.rating(p.slot)
            z1, w1, z2, w2 = zones(p.slot)
            for z, w in ((z1, w1), (z2, w2)):
                if z < 8:
                    self.strength[side][z] += trunc(F32(F32(r) * F32(w)))
                    self.cover[side][z] = F32(self.cover[side][z] + F32(w))

    def random_in_zone(self, side, zone, excluded):
        found = [i for i, p in enumerate(self.first11(side))
                 if i != excluded and p.active() and zone in (zones(p.slot)[0], zones(p.slot)[2])]
        if not found:
            return -1
        return found[self.draw() % len(found)]

    def new_possession(self, side, zone):
        self.prev_carrier, self.prev_side, self.zone = self.carrier, self.poss, zone
        if side == self.poss:
            self.carrier = self.random_in_zone(side, zone, self.carrier)
            self.marker = self.random_in_zone(1 - side, FACING[zone], self.marker)
        else:
            self.carrier = self.random_in_zone(side, zone, -1)
            self.marker = self.random_in_zone(self.poss, FACING[zone], -1)
        self.poss = side
        c = self.sides[side][self.carrier] if self.carrier >= 0 else None
        m = self.sides[1 - side][self.marker] if self.marker >= 0 else None
        self.key_rating[side] = c.rating(c.slot) if c else 0
        self.key_rating[1 - side] = m.rating(m.slot) if m else 0

    def kick_off(self, side):
        squad = self.sides[side]
        chosen = 1
        for i in range(min(len(squad) - 1, 11), 0, -1):
            if squad[i].slot <= 25 and not squad[i].unavailable:
                chosen = i
                break
        zone = zones(squad[chosen].slot)[0]
        if zone > 7:
            zone = 5
        self.compute_strengths(0)
        self.compute_strengths(1)
        self.carrier = self.marker = -1
        self.new_possession(side, zone)

    def covered(self, side, zone):
        r = self.draw()
        if side == self.poss:
            cover = F32(0)
            for i, p in enumerate(self.first11(side)):
                if i == self.carrier or not p.active():
                    continue
                z1, w1, z2, w2 = zones(p.slot)
                if z1 == zone:
                    cover = F32(cover + F32(w1))
                elif z2 == zone:
                    cover = F32(cover + F32(w2))
        else:
            cover = self.cover[side][zone]
        return cover >= 1 or (cover > 0 and F32(cover * F32(100)) > F32(r % 100))

    # --- the walk ---
    def execute(self, node):
        if node >= 23:
            return self.leaf(node)
        self.on_node(node)
        if node == 19:
            self.last_node = 19
        fa, fb = FORM[self.draw() % 5], FORM[self.draw() % 5]
        weights = []
        for child in CHILDREN[node]:
            rec = self.a[child - 1]
            sign = rec[9]
            blocked = (self.last_node in (25, 26, 27) and child == 5) or (self.last_node in (19, 29) and child == 6)
            if blocked or (sign == -1 and self.marker < 0):
                weights.append(0)
                continue
            d, z = self.poss, self.zone
            o = trunc(cdiv(fa * self.strength[d][z] - fb * self.strength[1 - d][FACING[z]], 100) * (rec[8] / 100.0) * sign)
            t = trunc(cdiv(fa * self.key_rating[d] - fb * self.key_rating[1 - d], 100) * (rec[7] / 100.0) * sign)
            w = rec[ZONE_COLUMN[z]] + o + t
            if d == 0:
                w = trunc(w * 1.25)
            weights.append(max(w, 0))
        total = sum(weights)
        pick = self.draw() % total if total > 0 else 0
        running = 0
        for child, w in zip(CHILDREN[node], weights):
            running += w
            if running > pick:
                return self.execute(child)

    def leaf(self, node):
        self.on_node(node)
        self.last_node = node
        m = self.b[node - 23]
        side = self.poss if m[64] == 1 else 1 - self.poss
        weights = self.leaf_weights[node]
        total = 0
        for _ in range(2):
            for j in range(8):
                if self.covered(side, j):
                    weights[j] = m[self.zone * 8 + j]
                    total += weights[j]
            if total > 0:
                break
        if total <= 0:
            return
        pick = self.draw() % total
        running = 0
        for j in range(8):
            running += weights[j]
            if running > pick:
                return self.new_possession(side, j)

    def on_node(self, node):
        self.effect(node)
        if self.carrier >= 0:
            c = self.sides[self.poss][self.carrier]
            if c.active():
                c.condition += 1

    def credit(self, side, exclude_key, bounds, counter):
        r = self.draw() % 100
        cls = (1, 8) if r < bounds[0] else (9, 25) if r < bounds[1] else (26, 31)
        found = [p for p in self.sides[side] if cls[0] <= p.slot <= cls[1] and p.key != exclude_key]
        if found:
            found[self.draw() % (len(found) - 1) if len(found) > 1 else 0].c[counter] += 1

    def goal(self, scorer, side, penalty):
        m = self.minute
        period = 0 if m <= 45 else 1 if m <= 90 else 2 if m <= 105 else 3
        p = self.sides[side][scorer] if scorer >= 0 else None
        self.goals.append([side | (4 if penalty else 0), period, p.key if p else -1, (m * 60) & 0xFFFF])
        self.goals = self.goals[-40:]
        if p:
            p.c["goals"] += 1
        self.stats[side][T_GOALS] += 1
        keeper = self.sides[1 - side][0]
        keeper.c["keeperConceded"] += 1
        keeper.c["nearest"] += 1
        self.credit(1 - side, keeper.key, (45, 80), "nearest")

    def send_off(self, p):
        p.unavailable = 1
        p.left_at = self.minute * 60
        self.compute_strengths(0)
        self.compute_strengths(1)

    def book(self, side, p, red, third):
        self.stats[side][T_RED if red else T_YELLOW] += 1
        self.bookings.append([side | (2 if red else 0) | (4 if third else 0), p.key, (self.minute * 60) & 0xFFFF])
        self.bookings = self.bookings[-20:]

    def effect(self, node):
        att = self.poss
        dfn = 1 - att
        A, D = self.stats[att], self.stats[dfn]
        c = self.sides[att][self.carrier] if self.carrier >= 0 else None
        mk = self.sides[dfn][self.marker] if self.marker >= 0 else None
        time = self.minute * 60
        if node == 1:
            A[T_DEF if self.zone <= 3 else T_MID if self.zone <= 6 else T_ATT] += 1
            if self.d[0] > 0 and self.minute % self.d[0] == 0:
                for s in self.sides:
                    for p in s:
                        if p.active():
                            p.condition += 1
        elif node in (2, 5, 6):
            if c:
                c.c["deflections"] += 1
        elif node == 3:
            A[T_SHOTS] += 1
            A[T_ON_GOAL] += 1
            if c:
                c.c["shots"] += 1
                c.c["onTarget"] += 1
            if self.draw() % 100 >= 60:
                r2 = self.draw() % 100
                cls = (1, 8) if r2 < 20 else (9, 25) if r2 < 55 else (26, 31)
                key = c.key if c else -1
                found = [p for p in self.sides[att] if cls[0] <= p.slot <= cls[1] and p.key != key]
                if found:
                    found[self.draw() % (len(found) - 1) if len(found) > 1 else 0].c["assistedShots"] += 1
        elif node == 7:
            D[T_FOULS] += 1
            if mk:
                mk.c["fouls"] += 1
            if c:
                c.c["fouled"] += 1
            self.fouls = (self.fouls + [[0 | (dfn << 7), time & 0xFFFF]])[-200:]
        elif node == 8:
            pass  # a squad of eleven has no substitute: never an injury
        elif node == 9 and mk:
            was = mk.booked > 0
            if not was:
                mk.booked = 1
            else:
                mk.booked, mk.sent_off, mk.unavailable = 0, 1, 1
            self.book(dfn, mk, was, False)
            if was:
                self.send_off(mk)
        elif node == 10 and mk:
            mk.sent_off, mk.unavailable = 1, 1
            self.book(dfn, mk, True, True)
            self.send_off(mk)
        elif node in (13, 21):
            for _ in range(1 + self.draw() % 3):
                D[T_SAVES] += 1
                self.sides[dfn][0].c["saves"] += 1
        elif node == 14:
            A[T_SHOTS] += 1
            if c:
                c.c["shots"] += 1
        elif node == 18:
            if mk:
                mk.c["deflections"] += 1
                mk.c["tackleAttempts"] += 1
                mk.c["tackles"] += 1
            D[T_TACKLE_ATT] += 1
            D[T_TACKLES] += 1
            self.fouls = (self.fouls + [[2 | (dfn << 7), time & 0xFFFF]])[-200:]
        elif node == 19:
            D[T_TACKLE_ATT] += 1
            if mk:
                mk.c["tackleAttempts"] += 1
            if c:
                c.held = F32(c.held + F32(200.0))
        elif node == 20:
            A[T_OFFSIDES] += 1
            for z in range(7, -1, -1):
                if self.random_in_zone(att, z, self.carrier) >= 0:
                    break
        elif node == 22:
            self.draw()  # the pass kind
            A[T_PASS_ATT] += 1
            if c:
                c.c["passAttempts"] += 1
        elif node == 23:
            self.goal(self.carrier, att, False)
            if self.prev_side == att and self.prev_carrier >= 0:
                self.sides[att][self.prev_carrier].c["assists"] += 1
        elif node == 24:
            if mk:
                mk.c["dribbles"] += 1
            self.shots = (self.shots + [[2 | (dfn << 7), mk.key if mk else -1, time & 0xFFFF]])[-120:]
        elif node == 25:
            A[T_CORNERS] += 1
        elif node in (26, 27, 28):
            A[T_PASS_ATT] += 1
            A[T_PASSES] += 1
            if c:
                c.c["passAttempts"] += 1
                c.c["passes"] += 1
        elif node == 30:
            if c:
                c.c["specialShots"] += 1
                c.c["specialOnTarget"] += 1
        elif node == 31:
            scorer = self.carrier
            for i, p in enumerate(self.first11(att)):
                if p.key == self.takers[att] and p.slot < 32:
                    scorer = i
                    break
            self.goal(scorer, att, True)
        elif node == 32:
            D[T_GOAL_KICKS] += 1
            self.sides[dfn][0].c["deflections"] += 1

    # --- the run ---
    def result_at(self, minute):
        hg, ag = self.stats[0][T_GOALS], self.stats[1][T_GOALS]
        f = 101 if self.away_goals else 100
        A = ag * f + self.legs[1] * 100
        B = self.legs[0] * f + hg * 100
        if minute < 90:
            return 0
        if minute == 90:
            if self.tie_mode == 0:
                return 1 if A != B else 0
            if self.tie_mode == 1:
                return 0 if hg == ag else 1
            return 1
        if minute < 120:
            return 0
        if self.tie_mode == 0:
            return 1 if A != B else 2
        return 2 if hg == ag else 1

    def try_substitution(self):
        a = (self.draw() % 100) % 2
        if self.minute - self.last_sub[a] <= self.gap[a] or self.subs_left[a] <= 0:
            return
        # The squads have nobody on the bench: whoever is tired stays on.

    def play(self, n):
        r = 0
        for _ in range(n):
            self.try_substitution()
            self.minute += 1
            for s in self.sides:
                for p in s:
                    if p.slot < 32:
                        p.minutes += 1
            self.execute(1)
            r = self.result_at(self.minute)
        return r

    def run(self):
        self.reset()
        for s in self.stats:
            s[T_DEF] = s[T_ATT] = s[T_MID] = 10
        self.reset()
        self.kick_off(0)
        r = self.play(90)
        if r == 0:
            r = self.play(30)
            if r == 2:
                r1 = self.draw()
                row = [(3, 2), (4, 2), (3, 0), (5, 4), (4, 3)][self.draw() % 5]
                score = [row[1], row[0]] if r1 & 1 else [row[0], row[1]]
                for t in range(2):
                    self.stats[t][T_SHOOTOUT] += score[t]
                    self.stats[t][T_SHOOTOUT_SCORE] = score[t]
                    self.shootout[t] = score[t]
                    k = self.sides[t][0]
                    k.c["penaltyConceded"] += score[1 - t]
                    k.c["penaltySaves"] += 5 - score[1 - t]
        for s in self.sides:
            for i, p in enumerate(s):
                p.c["ballsWon"] = 0 if i == 0 else (p.c["passes"] + 1) // 2 + p.c["tackles"]
                p.c["dribbles"] = trunc(F32(F32(p.c["dribbles"] * 0.15) + F32(0.5)))
                lost = p.c["deflections"] - p.c["passes"]
                lost = (lost + 1) // 2 if lost >= 0 else -((-lost) // 2)
                p.c["ballsLost"] = 0 if i == 0 or lost < 0 else lost
        for t in range(2):
            for _ in range(self.stats[t][T_CONCEDED] + 1):
                if self.draw() % 100 < 50:
                    self.sides[t][0].c["saves"] += 1
        return r

    def outcome(self, r):
        teams = []
        for t in range(2):
            players = [{"key": p.key, "minutes": p.minutes, "condition": p.condition, "booked": p.booked,
                        "sentOff": p.sent_off, "unavailable": p.unavailable, "leftAt": p.left_at,
                        "held": round(float(p.held), 1), "counters": [p.c[n] for n in COUNTERS]}
                       for p in self.sides[t]]
            teams.append({"stats": self.stats[t], "players": players})
        return {"result": r, "shootout": self.shootout, "teams": teams, "goals": self.goals,
                "bookings": self.bookings, "fouls": self.fouls, "shots": self.shots}


def play(table_path, squads, seed, tie_mode, legs=(0, 0), away_goals=False):
    m = Model(decode(table_path), squads, seed, tie_mode, legs, away_goals)
    return m.outcome(m.run())
