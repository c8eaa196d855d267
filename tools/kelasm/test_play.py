#!/usr/bin/env python3
"""Every movie under testdata/play: assembled into an archive in a fresh
FE_DIR, played by kelrun --play for the updates its first line asks for
("# kelrun: UPDATES MS [ARGS...]"), and its trace lines and display-list
dump compared with NAME.expected. Other movies of the folder go into the
same FE_DIR first, so one movie can load another.

usage: test_play.py BIN_DIR PLAY_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys

bin_dir, play, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(os.path.join(work, 'gui_new'))
failures = []
names = sorted(f[:-4] for f in os.listdir(play) if f.endswith('.kas'))
for name in names:
    sub = 'gui_new/' if name == 'notfound' else ''
    out = os.path.join(work, sub + name)
    r = subprocess.run([os.path.join(bin_dir, 'kelasm'), os.path.join(play, name + '.kas'), out,
                        '--big', out + '.big', name], capture_output=True, text=True)
    if r.returncode:
        failures.append('%s does not assemble: %s' % (name, r.stderr))
for name in names:
    expected_path = os.path.join(play, name + '.expected')
    if not os.path.exists(expected_path):
        continue
    first = open(os.path.join(play, name + '.kas'), encoding='utf-8').readline().split()
    if first[:2] != ['#', 'kelrun:']:
        failures.append('%s: first line is not "# kelrun: UPDATES MS"' % name)
        continue
    updates, ms, extra = first[2], first[3], first[4:]
    r = subprocess.run([os.path.join(bin_dir, 'kelrun'), '--play', work, name, updates, '--ms', ms] + extra,
                       capture_output=True)
    # Paths under the FE_DIR of this run print as FE_DIR/.
    got = r.stdout.decode('utf-8').replace(work.rstrip('/') + '/', 'FE_DIR/')
    want = open(expected_path, encoding='utf-8').read()
    if r.returncode or got != want:
        failures.append('%s plays otherwise; got:\n%s%s' % (name, got, r.stderr.decode()))
for f in failures:
    print('FAIL', f)
sys.exit(1 if failures else 0)
