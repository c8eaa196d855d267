#!/usr/bin/env python3
"""Golden bodies of the special-event messages, encoded with struct alone.

Prints one line per body, "<name> <hex>" (ids included for the requests):
  298state    the state request
  298team     the team selection of team 1343
  298hist     the history request from tournament 41, ten tournaments
  298decline  the match declined
  78start     the search start at stage 2 from 127.0.0.1
  78cancel    the search cancelled at stage 2
  351state    sub-code 0: tournament 41, team 1343, stage 3, entered, two
              opponents (the second name 17 characters long)
  351past     sub-code 3: tournaments 40 (a heading and a match row) and
              39 (a reward row), then an absent state block
The inputs are fixed here and mirrored by the C++ test.
"""
import struct


def text(s):
    units = s.encode('utf-16-le')
    return struct.pack('<H', len(units) // 2) + units


def opponent(serial, name, team):
    return (struct.pack('<IBI', 7, 9, serial) + text(name) +
            struct.pack('<IIIB', team, 5, 6, 3))


def old_row(row_type, title, opponent_name, team, opponent_team, score, opponent_score):
    return (struct.pack('<IB', 0, row_type) + text(title) + text(opponent_name) +
            struct.pack('<IIII', team, opponent_team, score, opponent_score))


def main():
    out = {
        '298state': struct.pack('<HB', 298, 0),
        '298team': struct.pack('<HBI', 298, 1, 1343),
        '298hist': struct.pack('<HBII', 298, 3, 41, 10),
        '298decline': struct.pack('<HB', 298, 4),
        # kind 4, start 0, the stage, the fixed 0, 0, 1 and three zeros,
        # the local address as it lies in memory (network order).
        '78start': struct.pack('<HBBIBBBIII', 78, 4, 0, 2, 0, 0, 1, 0, 0, 0) + bytes([127, 0, 0, 1]),
        '78cancel': struct.pack('<HBBI', 78, 4, 1, 2),
        '351state': (struct.pack('<BB', 0, 1) + struct.pack('<IIBB', 41, 1343, 3, 1) +
                     struct.pack('<I', 2) + opponent(501, '상대팀감독', 1318) +
                     opponent(502, 'ABCDEFGHIJKLMNOPQ', 1363)),
        '351past': (struct.pack('<BI', 3, 2) +
                    struct.pack('<II', 40, 2) + old_row(0, '제40회', '', 0, 0, 0, 0) +
                    old_row(2, '8강', '상대', 1343, 1318, 3, 1) +
                    struct.pack('<II', 39, 1) + old_row(6, '우승 보상', '', 3, 0, 0, 0) +
                    struct.pack('<B', 0)),
    }
    for name, body in out.items():
        print(name, body.hex())


main()
