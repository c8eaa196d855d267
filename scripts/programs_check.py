#!/usr/bin/env python3
"""Every program the tests, walks, tools and scripts run is one set-up installs.

A program the developers' machines happen to have (xxd, say) but
scripts/setup.sh never installs passes here and fails on a fresh machine,
far from the cause. This reads what the repository's code runs:

- every shell script git tracks: the word in command position of each
  simple command (after assignments, `env`, `timeout` and the like), in
  command substitutions too; functions the scripts define, builtins,
  keywords, case patterns, arithmetic and paths ("$top/...", ./x) aside;
- the C++ and Python sources: the first word of a command line or argument
  list handed to system, popen, subprocess or the tests' run helpers;

and names each program that is neither in set-up's TOOLS list (program:
package, which set-up installs and then checks is on the PATH) nor part
of a Debian minbase system.

  programs_check.py [ROOT]    exit 1 naming each program and where it runs
  programs_check.py --list    print every program found, with a place
"""
import os
import re
import shlex
import subprocess
import sys

# What `debootstrap --variant=minbase` gives (the packages of priority
# required): coreutils, bash and dash, grep, sed, mawk, findutils, gzip, tar,
# diffutils, util-linux and mount, hostname, debianutils, perl-base, dpkg,
# apt, sysvinit-utils, login.
MINBASE = set('''
arch b2sum base32 base64 basename basenc cat chcon chgrp chmod chown chroot cksum comm cp csplit
cut date dd df dir dircolors dirname du echo env expand expr factor false fmt fold groups head
hostid id install join link ln logname ls md5sum mkdir mkfifo mknod mktemp mv nice nl nohup
nproc numfmt od paste pathchk pinky pr printenv printf ptx pwd readlink realpath rm rmdir runcon
seq sha1sum sha224sum sha256sum sha384sum sha512sum shred shuf sleep sort split stat stdbuf stty
sum sync tac tail tee test timeout touch tr true truncate tsort tty uname unexpand uniq unlink
users vdir wc who whoami yes
bash sh dash rbash grep egrep fgrep sed awk mawk find xargs gzip gunzip zcat tar cmp diff diff3
sdiff setsid taskset flock unshare kill ionice chrt getopt script lsblk more rev renice logger
mount umount findmnt losetup hostname which run-parts tempfile perl dpkg dpkg-query dpkg-deb
apt apt-get apt-cache pidof su
'''.split())

SHELL_BUILTINS = set('''
echo printf read cd pwd test [ [[ wait kill jobs fg bg builtin command type hash let ulimit umask
alias unalias getopts mapfile readarray shopt disown suspend caller enable help history logout
times compgen complete exit return break continue local declare typeset export readonly shift
set unset trap eval exec source . : true false
'''.split())
KEYWORDS = set('if then else elif fi while until do done esac function time coproc { } !'.split())
# Commands that run the command after their options.
WRAPPERS = {'env', 'timeout', 'setsid', 'nice', 'nohup', 'sudo', 'taskset', 'stdbuf', 'ionice',
            'command', 'exec', 'chrt', 'xvfb-run', 'flock', 'unshare'}
# Their options that take a value.
WRAPPER_VALUES = {'-u', '-c', '-k', '-s', '-n', '-t', '-w', '--signal', '--kill-after'}
OPERATORS = set(';&|()<>')
REDIRECTIONS = {'<', '>', '>>', '<<', '<<<', '>&', '<&', '&>', '&>>', '>|'}

NAME = re.compile(r'^[A-Za-z][A-Za-z0-9_.+-]*$')
ASSIGNMENT = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=')


def tokens(text):
    lx = shlex.shlex(text, posix=True, punctuation_chars=';&|()<>')
    lx.whitespace_split = True
    lx.commenters = '#'
    return list(lx)


def complete(text):
    try:
        tokens(text)
        return True
    except ValueError:
        return False


def open_array(text):
    # An array assignment whose parenthesis closes on a later line.
    toks = tokens(text)
    opened = sum(1 for i, t in enumerate(toks) if t == '(' and i > 0 and toks[i - 1].endswith('='))
    return opened > 0 and toks.count('(') > toks.count(')')


class ShellScan:
    def __init__(self, functions):
        self.functions = functions
        self.found = {}
        # Inside a case statement, at a place where a pattern begins: the
        # statement's lines are scanned one by one.
        self.pattern = False

    def line(self, text, where):
        # Arithmetic expansions run nothing; command substitutions are
        # commands of their own and a word of the line around them.
        text = re.sub(r'\$\(\((?:[^()]|\([^()]*\))*\)\)', '_ARITH_', text)

        def inner(m):
            self.line(m.group(1), where)
            return '_SUB_'
        before = None
        while before != text:
            before = text
            text = re.sub(r'\$\(([^()]*)\)', inner, text)
            text = re.sub(r'`([^`]*)`', inner, text)
        try:
            toks = tokens(text)
        except ValueError:
            return
        self.commands(toks, where)

    def commands(self, toks, where):
        n = len(toks)
        start, pattern, i = True, self.pattern, 0

        def until(j, ends):
            while j < n and toks[j] not in ends:
                j += 1
            return j + 1

        def arithmetic_end(j):
            while j < n and toks[j] != '))' and not (toks[j] == ')' and j + 1 < n and toks[j + 1] == ')'):
                j += 1
            return j + 2
        while i < n:
            t = toks[i]
            if t and set(t) <= OPERATORS:
                if t in (';;', ';&', ';;&'):
                    pattern, start, i = True, True, i + 1
                elif t == '((' or (t == '(' and i + 1 < n and toks[i + 1] == '('):
                    start, i = True, arithmetic_end(i + 1)
                elif t in REDIRECTIONS or t.endswith(('>', '<')):
                    i += 2
                else:
                    start, i = True, i + 1
                continue
            if not start:
                i += 1
                continue
            if pattern:
                # A case pattern, up to its closing parenthesis.
                pattern, i = False, until(i, {')'})
                continue
            if ASSIGNMENT.match(t):
                if t.endswith('=') and i + 1 < n and toks[i + 1] == '(':
                    i = until(i + 2, {')'})
                else:
                    i += 1
                continue
            if t in ('for', 'select'):
                if i + 1 < n and toks[i + 1] in ('(', '(('):
                    i = arithmetic_end(i + 1)
                else:
                    i = until(i + 1, {'do', ';'})
                continue
            if t == 'case':
                i, pattern = until(i + 1, {'in'}), True
                continue
            if t in ('[[', '['):
                i, start = until(i + 1, {']]', ']'}), False
                continue
            if t == 'esac':
                pattern, i = False, i + 1
                continue
            if t in KEYWORDS:
                i += 1
                continue
            if t in WRAPPERS:
                i += 1
                while i < n and toks[i] in WRAPPER_VALUES:
                    i += 2
                while i < n and (toks[i].startswith('-') or re.match(r'^[0-9.]+[smhd]?$', toks[i])
                                 or ASSIGNMENT.match(toks[i])):
                    i += 1
                continue
            start = False
            if t in SHELL_BUILTINS or t in self.functions or '/' in t or '$' in t or t.startswith(('-', '~', '*')):
                i += 1
                continue
            if NAME.match(t) and not t.startswith('_'):
                self.found.setdefault(t, where)
            i += 1
        self.pattern = pattern

    def script(self, path, text):
        self.pattern = False
        text = re.sub(r'\\\n', ' ', text)
        lines = text.split('\n')
        heredoc, k = None, 0
        while k < len(lines):
            number, line = k + 1, lines[k]
            k += 1
            if heredoc:
                if line.strip() == heredoc:
                    heredoc = None
                continue
            m = re.search(r"<<-?\s*['\"]?([A-Za-z_]+)['\"]?", line)
            if m:
                heredoc = m.group(1)
            if line.strip().startswith('#'):
                continue
            # A quoted string or an array that runs over lines is one piece.
            joined = 0
            while joined < 400 and k < len(lines) and (not complete(line) or open_array(line)):
                line += '\n' + lines[k]
                k += 1
                joined += 1
            self.line(line, f'{path}:{number}')


# The first word of a command handed to system, popen, subprocess or the
# tests' run helpers (RunCommand("sox ..."), Capture({"ffprobe", ...})).
CALL = re.compile(r'\b(?:system|popen|RunCommand|RunProgram|SpawnProgram|RunTool|SpawnChild|Capture|RunShell|'
                  r'subprocess\.(?:run|call|check_call|check_output|Popen))\(\s*(?:std::string\(|\{|\[)?\s*'
                  r'["\']([^"\' ]+)')


def program_of(word):
    if word.startswith('/usr/bin/') or word.startswith('/bin/') or word.startswith('/usr/sbin/'):
        return os.path.basename(word)
    if '/' in word or not NAME.match(word):
        return None
    return word


def tracked(root):
    try:
        out = subprocess.run(['git', '-C', root, 'ls-files'], capture_output=True, text=True, check=True).stdout
        return out.split()
    except (subprocess.CalledProcessError, FileNotFoundError):
        files = []
        for d, _, names in os.walk(root):
            files += [os.path.relpath(os.path.join(d, f), root) for f in names]
        return files


def setup_tools(root):
    text = open(os.path.join(root, 'scripts', 'setup.sh'), encoding='utf-8').read()
    m = re.search(r'^TOOLS=\((.*?)^\)', text, re.S | re.M)
    if not m:
        sys.exit('programs_check: scripts/setup.sh has no TOOLS=( ... ) list')
    return {t.split(':')[0] for t in m.group(1).split() if ':' in t}


def found_programs(root):
    files = tracked(root)
    shells = [f for f in files if f.endswith('.sh') or f in ('.ci/run',)]
    # The path rewrite's sed lists are no commands.
    shells = [f for f in shells if f != 'scripts/rewrite_moved_includes.sh']
    texts = {f: open(os.path.join(root, f), encoding='utf-8', errors='replace').read() for f in shells}
    functions = set()
    for t in texts.values():
        functions |= set(re.findall(r'^\s*(?:function\s+)?([A-Za-z_][A-Za-z0-9_-]*)\s*\(\)', t, re.M))
    scan = ShellScan(functions)
    for f, t in texts.items():
        scan.script(f, t)
    found = dict(scan.found)
    built = set()
    for f in files:
        if f.endswith(('.cpp', '.h', '.py')):
            text = open(os.path.join(root, f), encoding='utf-8', errors='replace').read()
            for m in CALL.finditer(text):
                p = program_of(m.group(1))
                if p and p not in SHELL_BUILTINS:
                    line = text.count('\n', 0, m.start()) + 1
                    found.setdefault(p, f'{f}:{line}')
        # The project's own programs are built, not installed.
        if os.path.basename(f) == 'CMakeLists.txt':
            text = open(os.path.join(root, f), encoding='utf-8', errors='replace').read()
            built |= set(re.findall(r'add_executable\(\s*([A-Za-z0-9_.+-]+)', text))
    return {p: w for p, w in found.items() if p not in built}


def main(argv):
    listing = '--list' in argv
    args = [a for a in argv if a != '--list']
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = found_programs(root)
    if listing:
        for p in sorted(found):
            print(p, found[p])
        return 0
    known = setup_tools(root) | MINBASE
    missing = sorted(p for p in found if p not in known)
    for p in missing:
        print(f'{found[p]}: runs {p}, which scripts/setup.sh does not install (add it to TOOLS as {p}:PACKAGE)')
    if not missing:
        print(f'programs_check: all {len(found)} programs the code runs are installed by set-up or minbase')
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
