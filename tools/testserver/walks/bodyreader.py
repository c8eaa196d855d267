"""Reading a message body the test server logged, field by field with
Python's struct, for the walks' body checks. A read past the end, a string
running past it or bytes left over end the check with its own prefix."""
import codecs
import struct


class Body:
    def __init__(self, data, fail):
        self.data, self.at, self.fail = data, 0, fail

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.at + size > len(self.data):
            self.fail(f"body ends at {len(self.data)} bytes, {fmt} wanted at {self.at}")
        values = struct.unpack_from(fmt, self.data, self.at)
        self.at += size
        return values if len(values) > 1 else values[0]

    def text(self):
        """A string: its count of UTF-16 units, then the units."""
        units = self.take("<H")
        raw = self.data[self.at:self.at + 2 * units]
        if len(raw) != 2 * units:
            self.fail("a string runs past the body")
        self.at += 2 * units
        return codecs.decode(raw, "utf-16-le")

    def left(self):
        return len(self.data) - self.at

    def end(self, id_):
        if self.at != len(self.data):
            self.fail(f"message {id_}: {len(self.data) - self.at} bytes left over")


def logged_bodies(path, line):
    """The bodies a walk's output logged: (id, bytes) for each line that the
    compiled pattern `line` finds, whose last two groups are the message id
    and its hex ("-" for an empty body)."""
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for text in f:
            m = line.search(text.rstrip("\n"))
            if m:
                hex_ = m.groups()[-1]
                out.append((int(m.groups()[-2]), b"" if hex_ == "-" else bytes.fromhex(hex_)))
    return out
