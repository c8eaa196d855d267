#!/usr/bin/python3
"""Decodes the card auction market's requests as the test server got them.

The main job's output holds one line per auction request ("[testserver]
[auction] message 177 body HEX"). Each body is decoded with struct alone,
sharing nothing with the client's writers or the server's readers: its
sub-code and the fields that sub-code carries, with nothing left over.
The walk's requests are then checked: the market's opening (13 with a
formation, 8 and 7 with the byte 1, in that order), one bid (2) on
auction 15001 of 22000 LP (the card's lower limit, which the market
proposes), the
refreshes (10) naming at most 255 auctions each, and the collection of the
sold card's proceeds (11) of auction 15022, player 1081, with the coupon
byte 0 (no PC room).

Usage: check_auctionbodies.py OUTPUT_FILE
       check_auctionbodies.py --bodies FILE   (each body decoded, one a line)
"""
import re
import sys

from bodyreader import Body

LINE = re.compile(r"\[testserver\] \[auction\] message 177 body ([0-9a-f]+)$")


def fail(why):
    raise SystemExit("check_auctionbodies: " + why)


def decode(data):
    b = Body(data, fail)
    sub = b.take("<B")
    out = {"sub": sub}
    if sub == 13:
        out["formation"] = b.take("<I")
    elif sub in (7, 8):
        out["byte"] = b.take("<B")
    elif sub == 2:
        out["auction"], out["amount"], out["seconds"] = b.take("<III")
    elif sub in (4, 5, 6, 9):
        out["auction"] = b.take("<I")
    elif sub == 10:
        n = b.take("<B")
        out["auctions"] = [b.take("<I") for _ in range(n)]
    elif sub == 11:
        out["auction"], out["player"], out["coupon"] = b.take("<IIB")
    elif sub == 0:
        out["keyword"] = b.text()
        n = b.take("<I")
        out["players"] = [b.take("<I") for _ in range(n)]
    else:
        fail(f"unknown sub-code {sub}")
    b.end(177)
    return out


def bodies(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if m:
                yield bytes.fromhex(m.group(1))


def check(path):
    seen = [decode(b) for b in bodies(path)]
    if not seen:
        fail("no auction request reached the server")
    subs = [r["sub"] for r in seen]
    opening = [r for r in seen if r["sub"] in (13, 8, 7)][:3]
    if [r["sub"] for r in opening] != [13, 8, 7]:
        fail(f"the opening was {[r['sub'] for r in opening]}, not 13, 8, 7")
    if opening[1]["byte"] != 1 or opening[2]["byte"] != 1:
        fail("the opening's list requests do not carry the byte 1")
    bids = [r for r in seen if r["sub"] == 2]
    if [(r["auction"], r["amount"]) for r in bids] != [(15001, 22000)]:
        fail(f"the bids were {[(r['auction'], r['amount']) for r in bids]}, not one of 22000 on 15001")
    if not 0 < bids[0]["seconds"]:
        fail("the bid carried no remaining time of a running auction")
    for r in seen:
        if r["sub"] == 10 and len(r["auctions"]) > 255:
            fail("a refresh named more than 255 auctions")
    proceeds = [r for r in seen if r["sub"] == 11]
    if [(r["auction"], r["player"], r["coupon"]) for r in proceeds] != [(15022, 1081, 0)]:
        fail(f"the proceeds asked were {proceeds}, not auction 15022 of player 1081 without coupon")
    if subs.index(2) > subs.index(11):
        fail("the proceeds were asked before the bid")
    print(f"check_auctionbodies: {len(seen)} requests decoded: " + " ".join(str(s) for s in subs))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--bodies":
        for b in bodies(sys.argv[2]):
            print(decode(b))
        return
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    check(sys.argv[1])


if __name__ == "__main__":
    main()
