#!/usr/bin/python3
"""Decodes the club lobby's requests as the test server received them.

The output holds one line per request the club lobby road logged
("[testserver] [clublobby] body ID: HEX", "-" for an empty body). Each body
is decoded here with struct and codecs alone, sharing nothing with the
client's packet writer or the server's readers, and checked for its shape:
the empty lobby requests (234, 239's club, 255, 256, 259-262, 271, 272), the list and
search requests, joins and cancels, the club creation, posts, pages,
replies and deletions, the emblem change, the join decisions, the grade changes, the expulsion, the invitation, the league opening, the league result request (267), the introduction (249), the free data record, a league tour room made (52) and the conquest seen (273). Prints one decoded line per
body; with --expect ID=FIELDS lines (FIELDS as printed) each must be among
them.

Usage: check_clublobbybodies.py OUTPUT_FILE [--expect 'ID=FIELDS' ...]
"""
import re
import sys

from bodyreader import Body, logged_bodies

LINE = re.compile(r"\[testserver\] \[clublobby\] body (\d+): ([0-9a-f]+|-)$")


def fail(why):
    raise SystemExit("check_clublobbybodies: " + why)


def decode(id_, data):
    b = Body(data, fail)
    if id_ in (234, 255, 256, 259, 260, 261, 262, 271, 272, 273):
        out = "empty"
    elif id_ == 239:
        flag, club = b.take("<II")
        out = f"flag={flag} club={club}"
    elif id_ == 237:
        kind, cursor = b.take("<II")
        if kind not in (1, 2):
            fail(f"message 237: list kind {kind}")
        out = f"kind={kind} cursor={cursor}"
    elif id_ == 238:
        name = b.text()
        out = f"name={name} kind={b.take('<I')}"
    elif id_ == 236:
        out = f"name={b.text()}"
    elif id_ == 251:
        skin = b.take("<I")
        if skin > 6:
            fail(f"message 251: skin {skin}")
        out = f"skin={skin}"
    elif id_ in (241, 242, 274):
        out = f"club={b.take('<I')}"
    elif id_ == 235:
        name = b.text()
        mark, bg, insignia, skin = b.take("<IIII")
        out = f"name={name} mark={mark},{bg},{insignia},{skin} intro={b.text()}"
    elif id_ == 244:
        text = b.text()
        if len(text) > 62 or "<" in text or ">" in text:
            fail("message 244: a text the line refuses")
        out = f"text={text}"
    elif id_ == 245:
        before, zero = b.take("<II")
        if zero != 0:
            fail("message 245: second field not 0")
        out = f"before={before}"
    elif id_ == 246:
        post, after = b.take("<II")
        out = f"post={post} after={after}"
    elif id_ == 247:
        post = b.take("<I")
        text = b.text()
        if len(text) > 70:
            fail("message 247: a reply over 70 characters")
        out = f"post={post} text={text}"
    elif id_ == 257:
        author, post = b.take("<II")
        out = f"author={author} post={post}"
    elif id_ == 258:
        author, post, reply = b.take("<III")
        out = f"author={author} post={post} reply={reply}"
    elif id_ == 250:
        bg, mark, insignia = b.take("<III")
        if bg > 9 or mark > 14 or insignia > 5:
            fail(f"message 250: an emblem outside its sets ({bg}, {mark}, {insignia})")
        out = f"background={bg} mark={mark} insignia={insignia}"
    elif id_ == 284:
        key, a1, a2, a3 = b.take("<iiii")
        text = b.text()
        out = f"key={key} arg={a1} values={a2},{a3} text={text} flag={b.take('<B')}"
    elif id_ == 243:
        decision, account, character = b.take("<III")
        name = b.text()
        last = b.take("<I")
        if decision not in (0, 1) or last not in (0, 1):
            fail(f"message 243: decision {decision}, last flag {last}")
        out = f"decision={decision} character={character} name={name} last={last}"
    elif id_ == 248:
        last, account, character = b.take("<III")
        name = b.text()
        old, new = b.take("<II")
        if last not in (0, 1) or not 1 <= new <= 4:
            fail(f"message 248: last flag {last}, new grade {new}")
        out = f"last={last} character={character} name={name} grade={old}->{new}"
    elif id_ == 254:
        account, character = b.take("<II")
        out = f"character={character} name={b.text()}"
    elif id_ == 253:
        name = b.text()
        account, character = b.take("<II")
        out = f"name={name} account={account} character={character}"
    elif id_ == 265:
        fee, hours, days = b.take("<III")
        if fee % 500 or not 1000 <= fee <= 30000 or not 1 <= hours <= 200 or not 3 <= days <= 30:
            fail(f"message 265: values the dialog refuses ({fee}, {hours}, {days})")
        out = f"fee={fee} hours={hours} days={days}"
    elif id_ == 249:
        text = b.text()
        if not text or len(text) > 150 or "<" in text or text != text.strip(" \t\r\n"):
            fail("message 249: an introduction the popup refuses")
        out = f"introduction={text}"
    elif id_ == 267:
        league = b.take("<I")
        out = f"league={league}"
    elif id_ == 252:
        text = b.text()
        if not text or len(text) > 92 or "<" in text or text != text.strip(" \t\r\n"):
            fail("message 252: a notice the board refuses")
        out = f"notice={text}"
    elif id_ == 52:
        # A league tour room made: title, password, u8 1, the room kind,
        # the make-room dialog's count (its tour list: 2 to 4 players), u8
        # 0, the local IPv4 address, u8 0, u16 0, u8 9.
        title, password = b.text(), b.text()
        one, kind, count, zero, address, e, f, nine = b.take("<BBBBIBHB")
        if (one, kind, zero, e, f, nine) != (1, 6, 0, 0, 0, 9) or count not in (2, 3, 4) or not title:
            fail(f"message 52: not a tour room ({one}, {kind}, {count}, {zero}, {e}, {f}, {nine})")
        # The password typed is shown only as being there.
        out = f"title={title} locked={1 if password else 0} kind={kind} count={count}"
    else:
        fail(f"message {id_} is no club lobby request")
    b.end(id_)
    return f"{id_}={out}"


def main():
    if len(sys.argv) < 2:
        fail("usage: check_clublobbybodies.py OUTPUT_FILE [--expect 'ID=FIELDS' ...]")
    decoded = [decode(i, d) for i, d in logged_bodies(sys.argv[1], LINE)]
    for line in decoded:
        print(line)
    args = sys.argv[2:]
    for flag, want in zip(args[::2], args[1::2]):
        if flag != "--expect":
            fail(f"unknown argument {flag}")
        if want not in decoded:
            fail(f"no body decodes as {want}")


if __name__ == "__main__":
    main()
