#!/usr/bin/env python3
"""programs_check.py on small trees of its own: what counts as a program run,
and what set-up must name."""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SETUP = 'TOOLS=(\n  sox:sox python3:python3\n)\n'
WALK = r'''#!/usr/bin/env bash
set -euo pipefail
top=$1
say() { echo "$*"; }
X=1 timeout -k 5 30 sox in.wav out.wav
case $mode in
  fast | slow) say picked ;;
  *) exit 1 ;;
esac
for ((i = 0; i < 3; i++)); do sleep 1; done
n=$(( i * 2 ))
list=(
  a b
  c
)
text=$(printf '%s' "$hex" | xxd -r -p)
"$top/tools/own.sh" --flag
python3 - <<'PY'
import os
print(os.getcwd())
PY
'''
CPP = 'int main() { return std::system("sox -n out.wav synth 0.1 sine 440") + std::system("/usr/bin/python3 -c 1"); }\n'


def run(root):
    p = subprocess.run([sys.executable, os.path.join(HERE, 'programs_check.py'), root],
                       capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def tree(walk, cpp=CPP, setup=SETUP):
    d = tempfile.mkdtemp(prefix='programs_check.')
    atexit.register(shutil.rmtree, d, True)
    os.makedirs(os.path.join(d, 'scripts'))
    os.makedirs(os.path.join(d, 'tools'))
    open(os.path.join(d, 'scripts', 'setup.sh'), 'w').write(setup)
    open(os.path.join(d, 'tools', 'walk.sh'), 'w').write(walk)
    open(os.path.join(d, 'tools', 'probe_test.cpp'), 'w').write(cpp)
    return d


failures = []


def check(name, ok, detail):
    print(('ok   ' if ok else 'FAIL ') + name)
    if not ok:
        failures.append(name)
        print(detail)


# The one program set-up does not install is named, with where it runs; the
# case patterns, the function, the loop's arithmetic, the array, the
# heredoc's Python and the project's own script are not programs.
rc, out = run(tree(WALK))
check('a program set-up does not install fails the check', rc == 1, out)
check('it is named with its place', 'tools/walk.sh:16: runs xxd' in out, out)
named = [line.split(' runs ')[1].split(',')[0] for line in out.splitlines() if ' runs ' in line]
check('nothing else is named', named == ['xxd'], out)

# With the hex read by Python instead, the tree passes.
rc, out = run(tree(WALK.replace("| xxd -r -p)", "| python3 -c 'import sys')")))
check('a tree whose programs are all installed passes', rc == 0, out)

# A program a C++ test hands to system() counts as well.
rc, out = run(tree(WALK.replace("| xxd -r -p)", ")"), cpp=CPP.replace('"sox -n', '"ffprobe -v')))
check('a C++ test\'s command counts', rc == 1 and 'runs ffprobe' in out, out)

sys.exit(1 if failures else 0)
