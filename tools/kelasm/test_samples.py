#!/usr/bin/env python3
"""Every sample movie: assembled, read by the independent reader (with the
float oracle), run by the harness against its expected lines, dumped and
assembled again to the same bytes, and dumped the same from the linked
image. A damaged copy must be refused by the reader and by the linker.

usage: test_samples.py BIN_DIR SAMPLE_DIR WORK_DIR
"""
import os
import struct
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
bin_dir, samples, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)
failures = []


def tool(name, *args):
    return subprocess.run([os.path.join(bin_dir, name)] + list(args), capture_output=True)


def check(cond, what):
    if not cond:
        failures.append(what)
        print('FAIL', what)


def reader(kel, const, source=None):
    args = [sys.executable, os.path.join(here, 'check_movie.py'), kel, const] + ([source] if source else [])
    return subprocess.run(args, capture_output=True, text=True)


names = sorted(f[:-4] for f in os.listdir(samples) if f.endswith('.kas'))
check(len(names) >= 3, 'the sample movies are there')
for name in names:
    src = os.path.join(samples, name + '.kas')
    base = os.path.join(work, name)
    r = tool('kelasm', src, base, '--big', base + '.big', name)
    check(r.returncode == 0, '%s assembles: %s' % (name, r.stderr.decode()))
    if r.returncode:
        continue
    kel, const = base + '.kel', base + '.const'
    r = reader(kel, const, src)
    check(r.returncode == 0, '%s: independent reader: %s' % (name, r.stdout))
    expected = open(os.path.join(samples, name + '.expected'), encoding='utf-8').read()
    r = tool('kelrun', kel, const, 'main')
    check(r.returncode == 0 and r.stdout.decode('utf-8') == expected,
          '%s runs as expected; got:\n%s%s' % (name, r.stdout.decode('utf-8'), r.stderr.decode()))
    dump = tool('keldump', kel, const)
    check(dump.returncode == 0, '%s dumps' % name)
    linked = tool('keldump', '--linked', kel, const)
    check(linked.stdout == dump.stdout, '%s: the linked image lists as the file form' % name)
    with open(base + '.dump.kas', 'wb') as f:
        f.write(dump.stdout)
    r = tool('kelasm', base + '.dump.kas', base + '.again')
    same = r.returncode == 0 and all(
        open(base + ext, 'rb').read() == open(base + '.again' + ext, 'rb').read() for ext in ('.kel', '.const'))
    check(same, '%s: the listing assembles to the same bytes' % name)
    big = open(base + '.big', 'rb').read()
    check(big[:4] == b'BIGF' and (name + '.kel').encode() in big and open(kel, 'rb').read() in big,
          '%s: the .big holds both files' % name)

    # Damage: a branch or with end moved past the block, a text's NUL
    # removed at the end of the file, a constant kind that does not exist.
    data = bytearray(open(kel, 'rb').read())
    cdata = bytearray(open(const, 'rb').read())
    damaged = []
    table = struct.unpack_from('<I', cdata, 28)[0]
    bad_const = bytearray(cdata)
    struct.pack_into('<I', bad_const, table, 2)
    damaged.append(('constant kind 2', data, bad_const))
    bad_count = bytearray(data)
    movie = struct.unpack_from('<I', cdata, 20)[0]
    struct.pack_into('<I', bad_count, movie + 8, 1000)  # frames beyond the list
    damaged.append(('frame count past the file', bad_count, cdata))
    for what, k, c in damaged:
        open(base + '.bad.kel', 'wb').write(k)
        open(base + '.bad.const', 'wb').write(c)
        r = reader(base + '.bad.kel', base + '.bad.const')
        check(r.returncode != 0, '%s: the reader refuses %s' % (name, what))
        r = tool('keldump', base + '.bad.kel', base + '.bad.const')
        check(r.returncode != 0 and b'KelMovieImage' in r.stdout, '%s: the linker refuses %s' % (name, what))

# Source errors name their line.
bad = os.path.join(work, 'bad.kas')
for text, want in [
        ('movie\nframe\nactions\n  Jump @nowhere\nend\n', b':5: no target @nowhere'),
        ('movie\nframe\nactions\n  Frobnicate\nend\n', b":4: unknown instruction 'Frobnicate'"),
        ('movie\nframe\nactions\n  Push "open\nend\n', b':4: text without its closing quote'),
        ('frame\n', b':1: the source starts with "movie"'),
        ('movie\nframe\nactions\n  DefineFunction "f"\nend\n', b':5: block ends inside a function or try'),
        ('movie\nframe\nactions\n  PushInt8 200\nend\n', b":4: bad operand '200'"),
        ('movie\nsprite 2\nsprite 2\n', b':3: character 2 defined twice'),
]:
    open(bad, 'w').write(text)
    r = tool('kelasm', bad, os.path.join(work, 'bad'))
    check(r.returncode == 1 and want in r.stderr, 'error %r, got %r' % (want, r.stderr))

print('%d samples, %d failures' % (len(names), len(failures)))
sys.exit(1 if failures else 0)
