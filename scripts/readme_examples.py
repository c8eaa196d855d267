#!/usr/bin/env python3
"""Runs the example command of every row of the README's tools table, as a
new user would after a build: from the top of the repository, in bash, one
after the other. What an example writes under /tmp/ goes to a scratch
folder of this run instead. A row whose description says the tool serves
"until stopped" passes when it is still running after a few seconds; every
other example must end with status 0 within its time limit. Where a
network namespace can be made, the examples run in one of their own, so
that the servers' fixed example ports never meet another program's.

    scripts/readme_examples.py [README]

Exit status 1 names the examples that failed."""
import os
import re
import signal
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIMIT = 300  # seconds; the slowest example renders two minutes of a match
SERVING = 5  # seconds a server must stay up


def examples(text):
    """(tool, serves, command) of each row of the table under "## Tools"."""
    section = re.search(r"^## Tools\n(.*?)(?=^## |\Z)", text, re.S | re.M)
    if not section:
        return []
    rows = []
    for line in section.group(1).splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.startswith("|") else []
        if len(cells) < 3 or set(cells[0]) <= {"-", " "} or cells[0].lower() == "tool":
            continue
        command = re.fullmatch(r"`(.+)`", cells[-1])
        if command:
            rows.append((cells[0], "until stopped" in cells[1], command.group(1).replace("\\|", "|")))
    return rows


def private_network():
    """The prefix that runs a command in a network namespace of its own with
    loopback up, or none where no namespace can be made here."""
    for prefix in (["unshare", "--net"], ["unshare", "--net", "--map-root-user"]):
        try:
            if subprocess.run(prefix + ["ip", "link", "set", "lo", "up"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=30).returncode == 0:
                return prefix
        except (OSError, subprocess.TimeoutExpired):
            pass
    return []


def run(command, serves, scratch, prefix):
    command = command.replace("/tmp/", scratch + "/")
    if prefix:
        command = "ip link set lo up && " + command
    p = subprocess.Popen(prefix + ["bash", "-c", command], cwd=TOP, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        out, _ = p.communicate(timeout=SERVING if serves else LIMIT)
        return p.returncode == 0, out.decode(errors="replace"), "status %d" % p.returncode
    except subprocess.TimeoutExpired:
        # The whole group: an example may start more than one program.
        os.killpg(p.pid, signal.SIGKILL)
        out, _ = p.communicate()
        return serves, out.decode(errors="replace"), "still running after %d s" % (SERVING if serves else LIMIT)


def main():
    readme = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "README.md")
    with open(readme) as f:
        rows = examples(f.read())
    if not rows:
        print("readme_examples: no tools table in %s" % readme)
        return 1
    failed = []
    prefix = private_network()
    if not prefix:
        print("readme_examples: no network namespace can be made here; the examples share the machine's ports")
    with tempfile.TemporaryDirectory(prefix="ob2-readme-") as scratch:
        for tool, serves, command in rows:
            ok, out, how = run(command, serves, scratch, prefix)
            print("readme_examples: %s %s" % ("ok  " if ok else "FAIL", command))
            if not ok:
                failed.append(tool)
                print("  %s; its last lines:\n    %s" % (how, "\n    ".join(out.splitlines()[-15:])))
    print("readme_examples: %d examples, %d fail%s" % (len(rows), len(failed), (": " + ", ".join(failed)) if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
