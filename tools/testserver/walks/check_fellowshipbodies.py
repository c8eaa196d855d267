#!/usr/bin/python3
"""Decodes the fellowship leader's requests as the test server got them.

The walk's output holds one line per request on the fellowship channel
("[testserver] [fellowship] body ID: HEX"): the fellowship commands (156:
u32 fellowship, u8 sub-code, the sub-code's fields), the queries (157: u8
sub-code, its fields), the user-information queries (49: u32 usn, u16 11,
u8 popup flag, u32 csn, u8 purpose), the game type (83: u8), the helper
invitation (30: u32 partner, u32 region), its answer (79) and the opponent
search (78: u8 category, u8 0 start / 1 end, u32 kind, u8 set-up, u8 room
kind, u8 helper flag, u32 helper, u32 extra, u32 0, u32 address). Each body
is decoded with struct alone, sharing nothing with the client's writers or
the server's readers; then the walk's commands are checked: the grade
change, the expulsion in season 3, the acceptance, the message of the day,
the refused and the accepted region choice, the single match's search
in the chosen region (its kind the region plus the fellowship channel's
kind 7, category 1 for the kinds 0 to 7), and the double match's: the
partner's invitation first, the search with the partner after it. The
championship area's day counters ("[PFellowshipChampionshipSel] day D, L
left at NOW (season START to END)") are computed again with datetime: one
more than the whole days since the start and until the end, truncated
toward zero.

Usage: check_fellowshipbodies.py OUTPUT_FILE
"""
import datetime
import re
import sys

from bodyreader import Body, logged_bodies

LINE = re.compile(r"\[testserver\] \[fellowship\] body (\d+): ([0-9a-f]+|-)$")
FELLOWSHIP, SEASON = 82101, 3
CHANNEL_KIND, CHOSEN_REGION = 7, 0
# The vice-leader's usn: the double match's partner.
PARTNER = 82701


STAMP = r"(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)"
DAY = re.compile(r"\[PFellowshipChampionshipSel\] day (-?\d+), (-?\d+) left at " + STAMP + r" \(season " + STAMP +
                 r" to " + STAMP + r"\)")


def check_days(path):
    """The day counters the walk logged, each against datetime."""
    checked = 0
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = DAY.search(line)
            if not m:
                continue
            g = [int(x) for x in m.groups()]
            day, left = g[0], g[1]
            now, start, end = (datetime.datetime(*g[i:i + 6]) for i in (2, 8, 14))
            want_day = 1 + int((now - start).total_seconds() / 86400)
            want_left = 1 + int((end - now).total_seconds() / 86400)
            if (day, left) != (want_day, want_left):
                fail(f"day counter {day}, {left} at {now}; datetime says {want_day}, {want_left}")
            checked += 1
    if checked == 0:
        fail("no day counter logged")
    return checked


def fail(why):
    raise SystemExit("check_fellowshipbodies: " + why)


def decode_command(b):
    fellowship, sub = b.take("<IB")
    d = {"fellowship": fellowship, "sub": sub}
    if sub in (2, 3):
        d["usn"], d["csn"] = b.take("<II")
    elif sub == 4:
        d["usn"], d["csn"], d["old"], d["new"] = b.take("<IIBB")
    elif sub == 5:
        d["usn"], d["csn"], d["serial"] = b.take("<III")
    elif sub in (6, 8):
        d["text"] = b.text()
    elif sub == 7:
        d["usn"], d["csn"] = b.take("<II")
        d["name"] = b.text()
    elif sub == 15:
        d["usn"], d["csn"], d["region"] = b.take("<III")
    elif sub in (1, 16):
        pass
    else:
        fail(f"156 of sub-code {sub}")
    return d


def decode_query(b):
    sub = b.take("<B")
    d = {"sub": sub}
    if sub in (1, 2):
        d["id"] = b.take("<I")
    elif sub == 3:
        d["id"], d["csn"] = b.take("<II")
    elif sub == 4:
        d["region"], d["page"], d["rows"] = b.take("<IBB")
    elif sub == 5:
        d["page"], d["rows"] = b.take("<BB")
    elif sub == 10:
        d["id"], d["serial"] = b.take("<II")
    elif sub != 0:
        fail(f"157 of sub-code {sub}")
    return d


def decode(kind, b):
    if kind == 156:
        return decode_command(b)
    if kind == 157:
        return decode_query(b)
    if kind == 49:
        usn, eleven, popup, csn, purpose = b.take("<IHBIB")
        if eleven != 11:
            fail(f"49 of kind {eleven}")
        return {"usn": usn, "popup": popup, "csn": csn, "purpose": purpose}
    if kind == 83:
        return {"type": b.take("<B")}
    if kind == 30:
        partner, region = b.take("<II")
        return {"partner": partner, "region": region}
    if kind == 78:
        category, end, kind_field = b.take("<BBI")
        d = {"category": category, "end": end, "kind": kind_field}
        if end == 0:
            d["setup"], d["room"], d["helper_flag"], d["helper"], d["extra"], zero, _ = b.take("<BBBIIII")
            if zero != 0:
                fail(f"78 with {zero} where 0 stands")
        return d
    if kind == 79:
        b.at = len(b.data)
        return {}
    return None


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    seen = []
    for kind, data in logged_bodies(sys.argv[1], LINE):
        b = Body(data, fail)
        d = decode(kind, b)
        if d is None:
            continue
        b.end(kind)
        seen.append((kind, d))
    commands = [d for k, d in seen if k == 156]
    if any(d["fellowship"] != FELLOWSHIP for d in commands):
        fail(f"commands for another fellowship: {commands}")
    subs = [d["sub"] for d in commands]
    want = [4, 5, 2, 8, 6, 16, 7, 7, 15, 15]
    if subs[:len(want)] != want:
        fail(f"commands in the order {subs}, not {want}")
    grade, expel, accept, motd, advert, _, unknown, invite, refused, chosen = commands[:10]
    if (grade["csn"], grade["old"], grade["new"]) != (82202, 3, 4) or grade["usn"] != 82702:
        fail(f"grade change {grade}")
    if (expel["csn"], expel["serial"]) != (82203, SEASON):
        fail(f"expulsion {expel}")
    if (accept["csn"], accept["usn"]) != (82204, 82704):
        fail(f"acceptance {accept}")
    if not motd["text"].endswith("!") or "<" in motd["text"] or ">" in motd["text"]:
        fail(f"message of the day {motd!r}")
    # The advertisement starts from the message of the day; invitations go
    # by nickname alone.
    if not advert["text"].startswith(motd["text"]) or not advert["text"].endswith("모집 중") or len(advert["text"]) > 200:
        fail(f"advertisement {advert!r}")
    if [(d["usn"], d["csn"], d["name"]) for d in (unknown, invite)] != [(0, 0, "없는감독"), (0, 0, "나신입")]:
        fail(f"invitations {unknown}, {invite}")
    if (refused["region"], chosen["region"]) != (4, 0):
        fail(f"region choices {refused['region']}, {chosen['region']}")
    queries = [d for k, d in seen if k == 157]
    if {"sub": 2, "id": FELLOWSHIP} not in queries:
        fail("the own fellowship was not asked for (157/2)")
    # The model's own queries (no popup, purpose 3) for every member and
    # applicant of the loaded fellowship.
    members = sorted({d["csn"] for k, d in seen if k == 49 and d["purpose"] == 3 and d["popup"] == 0})
    if not {82201, 82202, 82203, 82204, 82205} <= set(members):
        fail(f"member records asked: {members}")
    searches = [d for k, d in seen if k == 78 and d["end"] == 0]
    if not searches:
        fail("no opponent search (78)")
    s = searches[0]
    kind = CHOSEN_REGION + CHANNEL_KIND
    category = 1 if kind <= 7 else 0
    if (s["category"], s["kind"], s["setup"], s["room"], s["helper_flag"], s["helper"]) != (category, kind, 0, 0, 1, 0):
        fail(f"the search {s}")
    # The double match: the partner's invitation (30), then, once it was
    # accepted, the search with the partner (78, set-up 1, helper flag 1).
    invites = [(i, d) for i, (k, d) in enumerate(seen) if k == 30]
    if [d for _, d in invites] != [{"partner": PARTNER, "region": CHOSEN_REGION}]:
        fail(f"partner invitations {invites}")
    doubles = [(i, d) for i, (k, d) in enumerate(seen) if k == 78 and d["end"] == 0 and d["setup"] == 1]
    if not doubles:
        fail("no double match search (78 with set-up 1)")
    at, double = doubles[0]
    if at < invites[0][0]:
        fail("the double match search came before the partner's invitation")
    if (double["category"], double["kind"], double["helper_flag"], double["helper"]) != (category, kind, 1, PARTNER):
        fail(f"the double match search {double}")
    if not any(k == 83 for k, _ in seen):
        fail("no game type (83)")
    days = check_days(sys.argv[1])
    print(f"check_fellowshipbodies: {len(seen)} bodies decoded; commands {subs}; the search {s}; "
          f"{days} day counters")


if __name__ == "__main__":
    main()
