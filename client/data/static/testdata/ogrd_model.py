#!/usr/bin/python3
# An independent reader and writer of the offline results' cache file:
# a framed packet (u16 tag, u32 body length, u32 section count, then per
# section u32 offset, packed and plain sizes) whose one section is a zlib
# stream of a u16-counted UTF-16LE text. The checksum is the client's CRC-32
# (polynomial 0x04C11DB7, not reflected, start 0, no final inversion) over
# the packed bytes.
#   ogrd_model.py read FILE        prints the CRC (hex) and the text (UTF-8)
#   ogrd_model.py write FILE TEXT  writes TEXT (a UTF-8 file) as the cache,
#                                  with junk after the packet
import struct
import sys
import zlib

import crcmod

crc = crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=False, xorOut=0)

if sys.argv[1] == "read":
    data = open(sys.argv[2], "rb").read()
    tag, body = struct.unpack_from("<HI", data, 0)
    count, offset, packed, plain = struct.unpack_from("<IIII", data, 6)
    assert tag == 0 and count == 1 and offset == 22 and body == 16 + packed
    payload = data[22:22 + packed]
    inner = zlib.decompress(payload)
    assert len(inner) == plain
    (n,) = struct.unpack_from("<H", inner, 0)
    assert len(inner) == 2 + 2 * n
    text = inner[2:].decode("utf-16-le")
    sys.stdout.buffer.write(("%08x\n" % crc(payload)).encode() + text.encode("utf-8"))
else:
    text = open(sys.argv[3], "rb").read().decode("utf-8")
    units = text.encode("utf-16-le")
    inner = struct.pack("<H", len(units) // 2) + units
    payload = zlib.compress(inner, 9)
    head = struct.pack("<HIIIII", 0, 16 + len(payload), 1, 22, len(payload), len(inner))
    open(sys.argv[2], "wb").write(head + payload + b"trailing bytes of an older, longer file")
