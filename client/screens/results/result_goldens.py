#!/usr/bin/env python3
"""Golden bodies of the result screen's messages, encoded with struct alone.

Prints one line per body, "<name> <hex>":
  80         the after-match report of an online match (end state 0, value 5)
  73         the simulated battle report (value 9, own side 1, 2 series wins)
  328        the match result record with player evaluations, negative
             values included
  328record  the record part of that 328 as a reader raises the negatives
  137        the reward settlement: two growth entries, block values 100 + i
             (block 3 negative), GP 1234567, the star flag, item 240200,
             a world-tour match, the score cleared
  137n1      the same with the trailing byte of nations 1 and 6
The inputs are fixed here and mirrored by the C++ test's fixtures.
"""
import struct
import sys


def team_stats(goals, shots_on, shots, penalty_goals=0):
    # The engine's 25 team statistics in their order: corners, offsides,
    # shot attempts, shots on goal, goals, ... shoot-out score (16) ...
    v = [0] * 25
    v[2], v[3], v[4], v[12] = shots, shots_on, goals, penalty_goals
    return struct.pack('<25i', *v)


def summary_team(league, team, country, goals, shots_on, shots):
    # League, team and country, the statistics, no players, four deke slots.
    return (struct.pack('<III', league, team, country) + team_stats(goals, shots_on, shots) +
            struct.pack('<B', 0) + struct.pack('<B', 4) + struct.pack('<4i', 0, 0, 0, 0))


def report_80():
    body = struct.pack('<BB', 0, 0)
    # Game type 3, importance 1, the local team first, the value flag set
    # (value 5), no service flag.
    body += struct.pack('<IIBBB', 3, 1, 1, 1, 0)
    body += summary_team(1, 20, 82, 2, 5, 9)
    body += summary_team(1, 21, 83, 1, 3, 4)
    body += bytes(76)
    body += struct.pack('<B', 1) + bytes(28)   # the result counts
    body += struct.pack('<B', 0)               # no result items
    body += struct.pack('<BB', 0, 0)
    # The online series block: sides 0 and 1, won, 2:1, shots on goal 5:3,
    # shots 9:4, end state 0, no extra time.
    body += struct.pack('<BBBIIIIIIBB', 0, 1, 0, 2, 1, 5, 3, 9, 4, 0, 0)
    return body


def record_team(team, stats, players, extras):
    out = struct.pack('<III', team, 0, 0) + struct.pack('<25i', *stats)
    out += struct.pack('<B', len(players)) + b''.join(players)
    out += struct.pack('<B', len(extras)) + b''.join(extras)
    return out


def player_entry(player_id, negatives):
    e = bytearray(224)
    struct.pack_into('<I', e, 0, player_id)
    for at in (16, 20, 24, 32, 48, 56, 60, 68, 96, 100, 104):
        struct.pack_into('<i', e, at, -at if negatives else 0)
    struct.pack_into('<i', e, 28, -7)  # not a checked value: kept
    return bytes(e)


def record(negatives):
    s1 = [0] * 25
    s2 = [0] * 25
    s1[2], s1[3], s1[4], s1[16] = 6, 4, (-2 if negatives else 0), (-1 if negatives else 0)
    s2[2], s2[3], s2[4], s2[16] = 3, 1, 1, 0
    s1[7] = -5  # fouls: not raised
    out = struct.pack('<IIBBB', 11, 22, 3, 1, 4)
    out += record_team(20, s1, [player_entry(1001, negatives)], [b'\x01\x02\x03\x04'])
    out += record_team(21, s2, [], [])
    out += bytes(range(76))
    goal = bytearray(28)
    struct.pack_into('<BxxxIH', goal, 0, 0b101, 1001, 1234)
    # a goal of the same side in the second of the substitution below
    same_second = bytearray(28)
    struct.pack_into('<BxxxIH', same_second, 0, 0b001, 2005, 2700)
    out += struct.pack('<B', 2) + bytes(goal) + bytes(same_second)
    card = struct.pack('<BxxxIHxx', 0b10, 1001, 600)
    out += struct.pack('<B', 1) + card
    fourth = struct.pack('<BxHI', 1, 3000, 2002)
    out += struct.pack('<B', 1) + fourth
    sub = struct.pack('<III', 0x80000000 | 2700, 2003, 2004)
    out += struct.pack('<B', 1) + sub
    return out


def evaluation_328():
    body = record(True)
    body += struct.pack('<ffff', 6.5, 6.25, 5.75, 0.0)
    mine = struct.pack('<IHxxfxxxxI20x', 1001, 3, 7.5, 1)
    body += struct.pack('<B', 1) + mine
    body += struct.pack('<B', 0)
    return body


def battle_73():
    s1 = [0] * 25
    s2 = [0] * 25
    s1[2], s1[3], s1[4] = 7, 4, 3
    s2[2], s2[3], s2[4] = 5, 2, 3
    rec = struct.pack('<IIBBB', 0, 0, 0, 0, 0)
    rec += record_team(30, s1, [], []) + record_team(31, s2, [], [])
    rec += bytes(76) + struct.pack('<BBBB', 0, 0, 0, 0)
    body = struct.pack('<BBI', 0, 0, 9) + rec
    # Own side 1, 2 series wins, drawn (3:3), the goals, shots on target of
    # both sides, then shots of both sides, two zero bytes.
    body += struct.pack('<BBBIIIIIIBB', 1, 2, 1, 3, 3, 4, 2, 7, 5, 0, 0)
    return body


def settlement_137(trailing):
    body = struct.pack('<B', 2) + struct.pack('<3I', 1, 2, 3) + struct.pack('<3I', 4, 5, 6)
    block = [100 + i for i in range(29)]
    block[3] = -40
    body += struct.pack('<29i', *block)
    body += struct.pack('<IBIBIIBIB', 1234567, 1, 240200, 9, 7, 8, 1, 3, 1)
    if trailing:
        body += struct.pack('<B', 0)
    return body


def main():
    for name, body in (('80', report_80()), ('73', battle_73()), ('328', evaluation_328()),
                       ('328record', record(False)), ('137', settlement_137(False)),
                       ('137n1', settlement_137(True))):
        sys.stdout.write('%s %s\n' % (name, body.hex()))


if __name__ == '__main__':
    main()
