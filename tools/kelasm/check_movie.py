#!/usr/bin/env python3
"""An independent reader of the movie files (.kel and .const), written from
the file layout alone: it walks every offset, text, character, frame item,
definition record and byte-code block, and says what it finds wrong.

Also the float oracle: every float the source writes (as a Push or
ConstantPool value, or a PushFloat operand) must be stored as the single
precision bits Python's own rounding gives.

usage: check_movie.py MOVIE.kel MOVIE.const [SOURCE]
"""
import re
import struct
import sys

# Aligned operands: number of 4-byte fields. Inline operands: bytes.
ALIGNED = {0x81: 1, 0x83: 2, 0x87: 1, 0x88: 2, 0x8B: 1, 0x8C: 1, 0x8E: 7,
           0x8F: 5, 0x94: 1, 0x96: 2, 0x99: 1, 0x9B: 6, 0x9D: 1, 0x9F: 1,
           0xA1: 1, 0xA4: 1, 0xA5: 1, 0xA6: 1, 0xA7: 1, 0xB8: 1}
INLINE = {0xA2: 1, 0xA3: 2, 0xAE: 1, 0xAF: 1, 0xB0: 1, 0xB1: 1, 0xB2: 1,
          0xB3: 1, 0xB4: 4, 0xB5: 1, 0xB6: 2, 0xB7: 4}
# Codes with a meaning (the rest are not valid in a block).
DEFINED = set(range(0x04, 0x16)) | {
    0x17, 0x18, 0x1C, 0x1D, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27,
    0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36,
    0x37, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F} | set(range(0x40, 0x56)) | {
    0x56, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x60, 0x61, 0x62, 0x63,
    0x64, 0x65, 0x66, 0x67, 0x69, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76,
    0x81, 0x83, 0x87, 0x88, 0x8A, 0x8B, 0x8C, 0x8E, 0x8F, 0x94, 0x96, 0x99,
    0x9A, 0x9B, 0x9D, 0x9E, 0x9F, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
    0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8}


class Bad(Exception):
    pass


class Reader:
    def __init__(self, kel, const):
        self.kel, self.const = kel, const
        self.floats = []          # float bits stored in the constant table
        self.inline_floats = []   # PushFloat operands, in walk order
        self.blocks = 0
        self.instructions = 0

    def u32(self, data, off, what):
        if off < 0 or off + 4 > len(data):
            raise Bad('%s: offset %d outside the file' % (what, off))
        return struct.unpack_from('<I', data, off)[0]

    def k(self, off, what):
        return self.u32(self.kel, off, what)

    def text(self, data, off, what):
        if off == 0:
            return ''
        if off >= len(data):
            raise Bad('%s: text offset %d outside the file' % (what, off))
        end = data.find(b'\0', off)
        if end < 0:
            raise Bad('%s: text at %d has no NUL' % (what, off))
        return data[off:end].decode('utf-8')

    def constants(self):
        table = self.u32(self.const, 28, 'constant table field')
        if table % 4 or table > len(self.const) or (len(self.const) - table) % 8:
            raise Bad('constant table at %d does not fill the file end' % table)
        self.count = (len(self.const) - table) // 8
        for i in range(self.count):
            kind, value = struct.unpack_from('<II', self.const, table + 8 * i)
            if kind == 1:
                self.text(self.const, value, 'string constant %d' % i)
                if value == 0:
                    raise Bad('string constant %d has no text' % i)
            elif kind == 6:
                self.floats.append(value)
            elif kind == 5 and value not in (0, 1):
                raise Bad('boolean constant %d is %d' % (i, value))
            elif kind not in (3, 4, 7, 8):
                raise Bad('constant %d has kind %d' % (i, kind))

    def block(self, start):
        if start == 0 or start >= len(self.kel):
            raise Bad('block at %d outside the file' % start)
        self.blocks += 1
        pc, starts, targets = start, set(), []
        while True:
            if pc >= len(self.kel):
                raise Bad('block at %d runs past the file' % start)
            starts.add(pc)
            op = self.kel[pc]
            pc += 1
            if op == 0:
                break
            self.instructions += 1
            if op not in DEFINED:
                raise Bad('opcode 0x%02X at %d' % (op, pc - 1))
            if op in INLINE:
                if op == 0xB4:
                    self.inline_floats.append(struct.unpack_from('<I', self.kel, pc)[0])
                pc += INLINE[op]
                continue
            if op not in ALIGNED:
                continue
            pc = (pc + 3) & ~3
            w = pc
            after = pc + 4 * ALIGNED[op]
            if after > len(self.kel):
                raise Bad('operand of 0x%02X at %d past the file' % (op, w))
            if op in (0x99, 0x9D, 0xB8):
                rel = struct.unpack_from('<i', self.kel, w)[0]
                targets.append(after + rel)
            elif op == 0x94:
                targets.append(after + self.k(w, 'with length'))
            elif op in (0x88, 0x96):
                count, array = self.k(w, 'count'), self.k(w + 4, 'array')
                for i in range(count):
                    index = self.k(array + 4 * i, 'constant index')
                    if index >= self.count:
                        raise Bad('constant index %d of %d' % (index, self.count))
            elif op in (0x8B, 0x8C, 0xA1, 0xA4, 0xA5, 0xA6, 0xA7):
                self.text(self.kel, self.k(w, 'text'), 'operand of 0x%02X' % op)
            elif op == 0x83:
                self.text(self.kel, self.k(w, 'url'), 'url')
                self.text(self.kel, self.k(w + 4, 'window'), 'window')
            elif op == 0x9B:
                self.text(self.kel, self.k(w, 'name'), 'function name')
                count, names = self.k(w + 4, 'count'), self.k(w + 8, 'names')
                for i in range(count):
                    self.text(self.kel, self.k(names + 4 * i, 'param'), 'parameter')
                if (self.k(w + 16, 'pool'), self.k(w + 20, 'pool')) != (0x98765432, 0x12345678):
                    raise Bad('function record at %d lacks its pool marks' % w)
                targets.append(after + self.k(w + 12, 'body size'))
            elif op == 0x8E:
                self.text(self.kel, self.k(w, 'name'), 'function name')
                count, params = self.k(w + 4, 'count'), self.k(w + 12, 'params')
                for i in range(count):
                    self.text(self.kel, self.k(params + 8 * i + 4, 'param'), 'parameter')
                if (self.k(w + 20, 'pool'), self.k(w + 24, 'pool')) != (0x98765432, 0x12345678):
                    raise Bad('function record at %d lacks its pool marks' % w)
                targets.append(after + self.k(w + 16, 'body size'))
            elif op == 0x8F:
                sizes = [self.k(w + 4 * i, 'try size') for i in range(3)]
                flags = self.kel[w + 12]
                if not flags & 4:
                    self.text(self.kel, self.k(w + 16, 'catch name'), 'catch name')
                targets.append(after + sum(sizes))
            pc = after
        for t in targets:
            if t not in starts:
                raise Bad('branch or end at %d is not an instruction of the block at %d' % (t, start))

    def timeline(self, ch, frames):
        lst = self.k(ch + 12, 'frame list')
        labels = []
        for f in range(frames):
            count, items = self.k(lst + 8 * f, 'frame'), self.k(lst + 8 * f + 4, 'items')
            for i in range(count):
                item = self.k(items + 4 * i, 'item')
                kind = self.k(item, 'item type')
                if kind == 1:
                    self.block(self.k(item + 4, 'actions'))
                elif kind == 2:
                    labels.append(self.text(self.kel, self.k(item + 4, 'label'), 'label'))
                elif kind == 3:
                    self.k(item + 60, 'place record end')
                    self.text(self.kel, self.k(item + 52, 'name'), 'instance name')
                elif kind == 8:
                    self.block(self.k(item + 8, 'init actions'))
                elif kind not in (4, 5, 6, 7):
                    raise Bad('frame item of type %d' % kind)
        return labels

    def walk(self):
        self.constants()
        movie = self.u32(self.const, 20, 'movie character field')
        if self.k(movie, 'movie') != 9:
            raise Bad('character 0 is not a movie')
        if self.k(movie + 36, 'duration') == 0:
            raise Bad('frame duration of 0')
        count, table = self.k(movie + 20, 'count'), self.k(movie + 24, 'table')
        if self.k(table, 'slot 0') != movie:
            raise Bad('slot 0 is not the movie character')
        self.labels = self.timeline(movie, self.k(movie + 8, 'frames'))
        for i in range(1, count):
            ch = self.k(table + 4 * i, 'slot')
            if ch == 0:
                continue
            kind = self.k(ch, 'character type')
            if kind == 5:
                self.timeline(ch, self.k(ch + 8, 'frames'))
            elif kind == 1:
                self.k(ch + 24, 'shape')
            elif kind in (6, 7):
                self.k(ch + 8, 'host character')
            elif kind not in (2, 3, 4, 8, 10):
                raise Bad('character %d has type %d' % (i, kind))
        for i in range(self.k(movie + 48, 'exports')):
            e = self.k(movie + 52, 'export table') + 8 * i
            self.text(self.kel, self.k(e, 'export'), 'export name')
            if self.k(e + 4, 'export index') >= count:
                raise Bad('export %d names slot %d of %d' % (i, self.k(e + 4, ''), count))
        for i in range(self.k(movie + 40, 'imports')):
            e = self.k(movie + 44, 'import table') + 16 * i
            self.text(self.kel, self.k(e, 'import'), 'import movie')
            self.text(self.kel, self.k(e + 4, 'import'), 'import symbol')


def float_bits(text):
    return struct.unpack('<I', struct.pack('<f', float(text)))[0]


FLOAT = re.compile(r'^-?(\d+\.\d*|\.\d+|\d+[eE][-+]?\d+|\d+\.\d*[eE][-+]?\d+)$')


def source_floats(path):
    pooled, inline = set(), []
    for line in open(path, encoding='utf-8'):
        line = re.sub(r'"(\\.|[^"\\])*"', '""', line).split('#')[0].split()
        if not line:
            continue
        if line[0] in ('Push', 'ConstantPool'):
            pooled.update(float_bits(t) for t in line[1:] if FLOAT.match(t))
        elif line[0] == 'PushFloat':
            inline.append(float_bits(line[1]))
    return pooled, inline


def main():
    kel = open(sys.argv[1], 'rb').read()
    const = open(sys.argv[2], 'rb').read()
    r = Reader(kel, const)
    try:
        r.walk()
    except (Bad, UnicodeDecodeError) as e:
        print('%s: %s' % (sys.argv[1], e))
        return 1
    if len(sys.argv) > 3:
        pooled, inline = source_floats(sys.argv[3])
        if set(r.floats) != pooled:
            print('float constants %s, the source rounds to %s' %
                  (sorted(map(hex, r.floats)), sorted(map(hex, pooled))))
            return 1
        if r.inline_floats != inline:
            print('PushFloat operands %s, the source rounds to %s' %
                  (list(map(hex, r.inline_floats)), list(map(hex, inline))))
            return 1
    print('%s: %d blocks, %d instructions, %d constants, labels %s' %
          (sys.argv[1], r.blocks, r.instructions, r.count, r.labels))
    return 0


if __name__ == '__main__':
    sys.exit(main())
