#!/usr/bin/env python3
"""Reads an animation data image that animdata-write makes, from the file
format alone (struct, and the track decoder of check_tracks.py), and checks
it against its text description: every evaluator graph's export, template,
block (slot count, slot types and names, the accessor and evaluate words an
import patches), switch table and init records with the plug-in imports;
the node graph's body-evaluator count; every clip's record, channel maps and
decoded keys against the curves the description asks for; the skeleton's
parents and inverse binds against the bones' places.

usage: check_animdata.py ANIMDATA_WRITE OUTDIR DESCRIPTION.txt [MORE.txt...]
(the mutation and refusal checks run on the first)
"""
import math
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', 'track-encode'))
import check_tracks  # noqa: E402  (the independent track decoder)
from check_image import unescape  # noqa: E402  (texts of descriptions)

import numpy as np  # noqa: E402


def parse(text):
    """The description: evaluator graphs (expanded by their counts), the node
    graph's count and the clips with their channels."""
    d = {'nodegraph': None, 'graphs': [], 'clips': [], 'bones': []}
    cur = parent = None
    for line in text.splitlines():
        t = line.split()
        if not t or t[0].startswith('#'):
            continue
        k = t[0]
        if k == 'nodegraph':
            d['nodegraph'] = int(t[1])
        elif k == 'evaluator':
            opts = dict(x.split('=', 1) for x in t[3:])
            cur = {'name': unescape(t[1]), 'plugin': unescape(t[2]), 'count': int(opts.get('count', '1')),
                   'instance': int(opts.get('instance', '0')), 'params': [], 'switches': [], 'children': []}
            d['graphs'].append(cur)
            parent = cur
        elif k == 'child':
            opts = dict(x.split('=', 1) for x in t[3:])
            cur = {'name': unescape(t[1]), 'plugin': unescape(t[2]), 'at': int(opts.get('at', '65535')),
                   'instance': int(opts.get('instance', '0')), 'params': [], 'switches': [], 'children': []}
            parent['children'].append(cur)
        elif k == 'param':
            cur['params'].append((unescape(t[1]), unescape(t[2])))
        elif k == 'switch':
            cur['switches'].append((unescape(t[1]), unescape(t[2]), [int(x) for x in t[3:7]]))
        elif k == 'clip':
            cur = {'name': unescape(t[1]), 'frames': int(t[2][7:]), 'loop': 'once' not in t[3:],
                   'rotations': [], 'floats': []}
            d['clips'].append(cur)
        elif k == 'rotation':
            axis = None if len(t) == 2 else ('xyz'.index(t[2]), float(t[3]), float(t[4]))
            cur['rotations'].append((int(t[1]), axis))
        elif k == 'rotations':
            cur['rotations'] += [(x, None) for x in range(int(t[1]), int(t[2]) + 1, int(t[3]))]
        elif k == 'float':
            amp = (float(t[3]), float(t[4])) if len(t) == 5 else (0.0, 1.0)
            cur['floats'].append((int(t[1]), float(t[2]), amp))
        elif k == 'reach':
            opts = dict(x.split('=', 1) for x in t[2:])
            ticks = int(opts['ticks'])
            cur = {'name': unescape(t[1]), 'frames': (ticks + 1) // 2, 'loop': False,
                   'reach': (int(opts['contact']), float(opts['heading']), float(opts['distance']),
                             float(opts['height'])),
                   'rotations': [(0, 'reach')] + [(x, 'reach') for x in range(8, 105, 4)],
                   'floats': [(x, 'reach', None) for x in (4, 5, 6)]}
            d['clips'].append(cur)
        elif k == 'bone':
            d['bones'].append((int(t[1]), int(t[2]), float(t[3]), float(t[4]), float(t[5])))
        else:
            raise ValueError('unknown directive ' + k)
    expanded = []
    for g in d['graphs']:
        for i in range(g['count']):
            e = dict(g)
            e['name'] = g['name'].replace('%d', str(i)) if g['count'] > 1 or '%d' in g['name'] else g['name']
            expanded.append(e)
    d['graphs'] = expanded
    return d


class Image:
    def __init__(self, img):
        self.img = img
        if len(img) < 0x48:
            raise ValueError('short image')
        magic, version, size = struct.unpack_from('<III', img, 0)
        if (magic, version, size) != (0x004F4245, 17, len(img)):
            raise ValueError('header %#x %d %d' % (magic, version, size))
        if struct.unpack_from('<H', img, 0x2C)[0] != 1:
            raise ValueError('the strings are not inside')
        self.strings = self.u32(0x20)
        self.exports = {}
        ex, nex = self.u32(0x1C), self.u16(0x2A)
        for i in range(nex):
            x = ex + 12 * i
            name, ns, rel = struct.unpack_from('<IIi', img, x)
            key = (self.text(name), self.text(ns))
            if key in self.exports:
                raise ValueError('export %r twice' % (key,))
            self.exports[key] = x + rel
        self.imports = {}
        im, nim = self.u32(0x18), self.u16(0x28)
        for i in range(nim):
            x = im + 24 * i
            l0, l1, name, ns, rel, n = struct.unpack_from('<IIIIiI', img, x)
            if (l0, l1) != (0, 0):
                raise ValueError('import links are not cleared')
            lst = x + rel
            words = {x + struct.unpack_from('<i', img, lst + 4 * k)[0] for k in range(n)}
            self.imports[(self.text(name), self.text(ns))] = words

    def u16(self, at):
        return struct.unpack_from('<H', self.img, at)[0]

    def u32(self, at):
        return struct.unpack_from('<I', self.img, at)[0]

    def text(self, off):
        if off % 2:
            raise ValueError('a hashed text where a string was expected')
        at = self.strings + off
        return self.img[at:self.img.index(b'\0', at)].decode()

    def export(self, name, ns):
        if (name, ns) not in self.exports:
            raise KeyError('no export %r in %r' % (name, ns))
        return self.exports[(name, ns)]

    def patched(self, at, name, ns):
        return at in self.imports.get((name, ns), set())


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def qrot(q, v):
    x, y, z, _ = qmul(qmul(q, (v[0], v[1], v[2], 0.0)), (-q[0], -q[1], -q[2], q[3]))
    return np.array((x, y, z))


def hands_at(bones, quats, floats, key):
    """The two hands' middle (bones 11 and 17) of a decoded key, down the
    skeleton: a bone's place is its parent's plus its offset turned by the
    parent's rotation; the root stands at the key's translation."""
    rot = {0: quats[key, 0]}
    for i, dest in enumerate(range(8, 105, 4)):
        rot[(dest - 4) // 4] = quats[key, i + 1]
    place, turn = [], []
    for index, parent, x, y, z in bones:
        local = rot.get(index, (0, 0, 0, 1))
        if parent < 0:
            place.append(np.array(floats[key][:3], dtype=float))
            turn.append(tuple(local))
        else:
            place.append(place[parent] + qrot(turn[parent], (x, y, z)))
            turn.append(qmul(turn[parent], local))
    return (place[11] + place[17]) / 2


def check(desc, im):
    errs = []

    def expect(what, got, want):
        if got != want:
            errs.append('%s: %r, expected %r' % (what, got, want))

    objects = [n for (n, ns) in im.exports if ns == 'GwglAnim::Object']
    body = sorted(n for n in objects if n.startswith('Eval'))
    if desc['nodegraph'] is None:
        expect('AnimNodeCg', ('AnimNodeCg', 'GwglAnim::Object') in im.exports, False)
    else:
        expect('body evaluator graphs', body, sorted('Eval%d\n' % i for i in range(desc['nodegraph'])))
        node = im.export('AnimNodeCg', 'GwglAnim::Object')
        expect('AnimNodeCg body evaluators', im.u32(node), desc['nodegraph'])
    def object_bytes(g):
        return 24 + 20 * len(g['params']) + ((g['instance'] + 3) & ~3)

    def instance_bytes(g):
        return object_bytes(g) + sum(instance_bytes(c) for c in g['children'])

    def template(g, name, info):
        """Checks one template and its children's; returns where it ends."""
        n = len(g['params'])
        size = object_bytes(g)
        expect(name + ' template flags', im.u16(info), 3)
        expect(name + ' children', im.u16(info + 2), len(g['children']))
        block = im.u32(info + 4)
        expect(name + ' template sizes', (im.u32(info + 12), im.u16(info + 16), im.u16(info + 18)),
               (instance_bytes(g), size, size))
        offsets = [c['at'] for c in g['children']]
        offsets += [0xFFFF] * (len(offsets) % 2)
        expect(name + ' offset counts', [im.u16(info + 24 + 2 * i) for i in range(4)], [2 * n, 0, 0, len(offsets)])
        expect(name + ' offset table', [im.u16(info + 32 + 2 * i) for i in range(2 * n + len(offsets))],
               [24 + 20 * (i // 2) + 4 * (i % 2) for i in range(2 * n)] + offsets)
        # The block: loader word and template link cleared, the slot count
        # at 8, the accessor at 12 and the evaluate function at 16 patched by
        # imports, slots of 20 bytes from 24.
        expect(name + ' block head', (im.u32(block), im.u32(block + 4), im.u32(block + 20)), (0, 0, 0))
        expect(name + ' slot count', im.u32(block + 8), n)
        expect(name + ' accessor import', im.patched(block + 12, 'ptr', 'GwglAnim::Evaluator::GetExternalVariable'),
               True)
        expect(name + ' evaluate import', im.patched(block + 16, 'ptr', g['plugin'] + '_Evaluate'), True)
        for i, (ptype, pname) in enumerate(g['params']):
            at = block + 24 + 20 * i
            expect('%s slot %d' % (name, i), (im.text(im.u32(at)), im.text(im.u32(at + 4))), (ptype, pname))
            expect('%s slot %d words' % (name, i), struct.unpack_from('<III', im.img, at + 8), (0, 0, 0))
        sw = info + 32 + 2 * (2 * n + len(offsets))
        expect(name + ' switch entries', im.u32(sw), len(g['switches']))
        for k, (atype, plugin, counts) in enumerate(g['switches']):
            e = sw + 4 + 8 * k
            expect('%s switch %d type' % (name, k), im.text(im.u32(e)), atype)
            init = im.u32(e + 4)
            expect('%s switch %d plug-in' % (name, k), im.patched(init + 4, 'GwglAnim::EvalPlugin_0', plugin), True)
            expect('%s switch %d counts' % (name, k), list(struct.unpack_from('<4H', im.img, init + 8)), counts)
        at = sw + 4 + 8 * len(g['switches'])
        for k, c in enumerate(g['children']):
            at = template(c, '%s child %d' % (name, k), at)
        return at

    for g in desc['graphs']:
        template(g, g['name'], im.export(g['name'], 'GwglAnim::Object'))
    bones = desc['bones']
    expect('a skeleton', ('Skeleton', 'GwglAnim::Object') in im.exports, bool(bones))
    if bones:
        rec = im.export('Skeleton', 'GwglAnim::Object')
        n = struct.unpack_from('<h', im.img, rec + 10)[0]
        expect('skeleton bones', n, len(bones))
        table = im.u32(rec + 12)
        expect('skeleton parents', [struct.unpack_from('<h', im.img, table + 2 * i)[0] for i in range(n)],
               [b[1] for b in bones])
        places = []
        for index, parent, x, y, z in bones:
            base = places[parent] if parent >= 0 else (0.0, 0.0, 0.0)
            places.append((base[0] + x, base[1] + y, base[2] + z))
        for i, (x, y, z) in enumerate(places):
            m = struct.unpack_from('<16f', im.img, rec + 64 + 64 * i)
            want = (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1)
            if not np.allclose(m, want, rtol=0, atol=1e-4):
                errs.append('bone %d: inverse bind %r, expected %r' % (i, m, want))
    for c in desc['clips']:
        rec = im.export(c['name'], 'GwglAnim::Clip')
        expect(c['name'] + ' type', im.text(im.u32(rec)), 'GwglAnim::SkelDeltaAnimation_0')
        expect(c['name'] + ' last frame', im.u16(rec + 10), c['frames'])
        keys = c['frames'] + 1
        for slot, channels, kind in ((16, c['rotations'], 'q'), (20, c['floats'], 'f')):
            track = im.u32(rec + slot)
            if not channels:
                expect(c['name'] + ' no track ' + kind, track, 0)
                continue
            cmap = im.u32(track)
            expect(c['name'] + ' channel map ' + kind,
                   [im.u16(cmap + 2 * (i + 1)) for i in range(len(channels))], [ch[0] for ch in channels])
            b = im.img[track:]
            if c.get('reach') and all(ch[1] == 'reach' for ch in channels):
                got = (check_tracks.deltaq(b)[:keys].reshape(keys, -1, 4) if kind == 'q'
                       else check_tracks.deltaf1(b)[:keys])
                c['decoded_' + kind] = got
                continue
            if kind == 'q':
                got = check_tracks.deltaq(b)[:keys].reshape(keys, -1, 4)
                want = np.zeros_like(got)
                for i, (_, curve) in enumerate(channels):
                    for k in range(keys):
                        if curve is None:
                            want[k, i] = (0, 0, 0, 1)
                        else:
                            axis, amp, period = curve
                            half = amp * math.sin(2 * math.pi * k / period) * math.pi
                            want[k, i, 3] = math.cos(half)
                            want[k, i, axis] = math.sin(half)
                tol = 0.03
            else:
                got = check_tracks.deltaf1(b)[:keys]
                want = np.array([[v + a * math.sin(2 * math.pi * k / p) for (_, v, (a, p)) in channels]
                                 for k in range(keys)], dtype=np.float32)
                tol = 0.05
            if got.shape != want.shape or not np.allclose(got, want, rtol=0, atol=tol):
                errs.append('%s: %s keys stray from the description' % (c['name'], kind))
        # A keeper's save: standing at its first key, its hands at the
        # ball's point (body frame: +x his facing, a heading h towards -z)
        # from the key of its contact tick on (a key a clip frame, two
        # ticks).
        if 'decoded_q' in c and 'decoded_f' in c:
            contact, heading, distance, height = c['reach']
            q, f = c['decoded_q'], c['decoded_f']
            turn = 2 * math.pi * heading
            ball = np.array((distance * math.cos(turn), height, -distance * math.sin(turn)))
            start = hands_at(desc['bones'], q, f, 0)
            if abs(start[1] - 54) > 1 or math.hypot(start[0], start[2]) > 1:
                errs.append('%s: the save starts with the hands at %r, not hanging' % (c['name'], start))
            for k in range((contact + 1) // 2, keys):
                got = hands_at(desc['bones'], q, f, k)
                if np.linalg.norm(got - ball) > 2:
                    errs.append('%s: key %d has the hands at %r, the ball at %r' % (c['name'], k, got, ball))
                    break
    return errs


def main():
    tool, outdir = sys.argv[1:3]
    descriptions = sys.argv[3:]
    os.makedirs(outdir, exist_ok=True)
    for extra in descriptions[1:]:
        path = os.path.join(outdir, 'extra.ebo')
        subprocess.run([tool, extra, path], check=True)
        errs = check(parse(open(extra).read()), Image(open(path, 'rb').read()))
        for e in errs[:20]:
            print('%s: %s' % (os.path.basename(extra), e.replace('\n', '\\n')))
        if errs:
            sys.exit(1)
        # A child moved in the description must show.
        wrong = parse(open(extra).read())
        kids = [c for g in wrong['graphs'] for c in g['children']]
        if kids:
            kids[0]['at'] = kids[0]['at'] - 4 if kids[0]['at'] != 0xFFFF else 0
            if not check(wrong, Image(open(path, 'rb').read())):
                sys.exit('%s: a moved child went unnoticed' % os.path.basename(extra))
        print('%s agrees with its description' % os.path.basename(extra))
    description = descriptions[0]
    path = os.path.join(outdir, 'animdata.ebo')
    subprocess.run([tool, description, path], check=True)
    desc = parse(open(description).read())
    img = open(path, 'rb').read()
    errs = check(desc, Image(img))
    for e in errs[:20]:
        print(e.replace('\n', '\\n'))
    if errs:
        sys.exit(1)
    # The check must see a changed image: a cleared slot count, a renamed
    # parameter and a changed key each fail it.
    mutated = 0
    for g in desc['graphs'][:1]:
        block = struct.unpack_from('<I', img, Image(img).export(g['name'], 'GwglAnim::Object') + 4)[0]
        bad = bytearray(img)
        struct.pack_into('<I', bad, block + 8, 0)
        mutated += not check(desc, Image(bytes(bad)))
    wrong = parse(open(description).read())
    wrong['graphs'][-1]['params'][0] = ('float', 'elsewhere')
    mutated += not check(wrong, Image(img))
    for c in wrong['clips']:
        c['rotations'] = [(d, (0, 0.2, 7)) for d, _ in c['rotations']]
    mutated += not check(wrong, Image(img)) if wrong['clips'] else 0
    # A save whose hands would meet the ball 5 farther out.
    saves = [c for c in parse(open(description).read())['clips'] if c.get('reach')]
    if saves:
        wrong = parse(open(description).read())
        c = next(c for c in wrong['clips'] if c.get('reach'))
        contact, heading, distance, height = c['reach']
        c['reach'] = (contact, heading, distance + 5, height)
        mutated += not check(wrong, Image(img))
        wrong = parse(open(description).read())
    if wrong['bones']:
        i, parent, x, y, z = wrong['bones'][-1]
        wrong['bones'][-1] = (i, parent, x, y + 1, z)
        mutated += not check(wrong, Image(img))
    if mutated:
        sys.exit('a changed image or description went unnoticed')
    # Descriptions the writer must refuse, with a message and no image.
    refused = {
        'param outside an evaluator': 'param float time\n',
        'a switch with three counts': 'evaluator e P\nswitch T P 1 2 3\n',
        'a count of none': 'evaluator e%d P count=0\n',
        'a count past the limit': 'evaluator e%d P count=1001\n',
        'an object past 64 KiB': 'evaluator e P instance=65512\n',
        'slots taking the object past 64 KiB': 'evaluator e P instance=65508\nparam float time\n',
        'a clip of no frames': 'clip C frames=0\n',
        'a rotation about no axis': 'clip C frames=2\nrotation 8 w 0.1 20\n',
        'a rotation of period 0': 'clip C frames=2\nrotation 8 x 0.1 0\n',
        'rotations running backwards': 'clip C frames=2\nrotations 20 8 4\n',
        'a float outside a clip': 'float 4 0\n',
        'a save without its height': 'reach C ticks=40 contact=7 heading=0.1 distance=60\n',
        'a save meeting the ball after its end': 'reach C ticks=40 contact=41 heading=0.1 distance=60 height=10\n',
        'a save reaching below the ground': 'reach C ticks=40 contact=7 heading=0.1 distance=60 height=-1\n',
        'two node graphs': 'nodegraph 1\nnodegraph 2\n',
        'an unknown directive': 'skeleton 51\n',
        'a bone out of order': 'bone 1 -1 0 0 0\n',
        'a bone hung from a later one': 'bone 0 1 0 0 0\n',
        'a bone without its place': 'bone 0 -1 0 0\n',
        'a child before an evaluator': 'child c P\n',
        "a child's address past the parent": 'evaluator e P\nchild c Q at=21\n',
    }
    refused['a 65th child'] = 'evaluator e P\n' + 'child c P\n' * 65
    for what, text in refused.items():
        bad = os.path.join(outdir, 'refused.txt')
        open(bad, 'w').write(text)
        out = os.path.join(outdir, 'refused.ebo')
        if os.path.exists(out):
            os.remove(out)
        r = subprocess.run([tool, bad, out], capture_output=True, text=True)
        if r.returncode != 1 or 'line ' not in r.stderr or os.path.exists(out):
            sys.exit('%s: not refused (%d, %r)' % (what, r.returncode, r.stderr))
    # The limits themselves are taken.
    for text in ('evaluator e%d P count=1000\n', 'evaluator e P instance=65508\n',
                 'evaluator e P\n' + 'child c P\n' * 64):
        open(bad, 'w').write(text)
        subprocess.run([tool, bad, out], check=True)
    print('%s: %d evaluator graphs, %d clips, %d bones, %d bytes agree with the description' %
          (os.path.basename(description), len(desc['graphs']), len(desc['clips']), len(desc['bones']), len(img)))


if __name__ == '__main__':
    main()
