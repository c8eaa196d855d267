#!/usr/bin/env python3
"""Checks the engine's configuration reader against libxml2 (through lxml).

For the sample config.xml and 300 seeded random variants of it, the entries
that ob2configdump reports must equal what the reading rules give on the
tree lxml parses: keys outside any group form the path table, "group"
elements make (or reopen) the group of their id, groups nest, the first key
of a name in a group wins, "key" children are never visited, and elements of
other names are skipped with their content.

usage: check_config.py OB2CONFIGDUMP CONFIG.XML WORKDIR
"""
import random
import subprocess
import sys

from lxml import etree


def expected(root):
    glob, groups, order = [], {}, []

    def add(target, name, value):
        if all(n != name for n, _ in target):
            target.append((name, value))

    def walk(element, current):
        for child in element:
            if not isinstance(child.tag, str):
                continue  # comments and processing instructions
            if child.tag == "group":
                gid = child.get("id")
                if gid is None:
                    continue
                if gid not in groups:
                    groups[gid] = []
                    order.append(gid)
                walk(child, gid)
            elif child.tag == "key":
                name, value = child.get("name"), child.get("value")
                if name is None or value is None:
                    continue
                add(glob if current is None else groups[current], name, value)

    walk(root, None)
    lines = ["global\t%s\t%s" % kv for kv in glob]
    for gid in order:
        lines.append("group\t%s" % gid)
        lines += ["key\t%s\t%s\t%s" % (gid, n, v) for n, v in groups[gid]]
    return lines


def variant(rng, base_keys):
    names = [n for n, _ in base_keys] + ["dup", "Dup", "DUP", "x" * 40, "camera.dat", "ai.ebo"]
    values = [v for _, v in base_keys] + ["1", "2", "", "a b", "data/%d.fsh"]
    ids = ["bigfiles", "light", "global", "dummy", "Light", "active_config", "g" * 35]
    root = etree.Element(rng.choice(["config", "root", "group", "key"]))

    def fill(parent, depth):
        for _ in range(rng.randint(0, 8)):
            r = rng.random()
            if r < 0.5:
                e = etree.SubElement(parent, "key")
                if rng.random() > 0.08:
                    e.set("name", rng.choice(names))
                if rng.random() > 0.08:
                    e.set("value", rng.choice(values))
                if rng.random() < 0.1:
                    etree.SubElement(e, "key", name="child_of_key", value="never")
            elif r < 0.75 and depth < 5:
                e = etree.SubElement(parent, "group")
                if rng.random() > 0.08:
                    e.set("id", rng.choice(ids))
                fill(e, depth + 1)
            elif r < 0.9 and depth < 5:
                e = etree.SubElement(parent, rng.choice(["other", "Key", "GROUP", "keys"]))
                fill(e, depth + 1)
            else:
                parent.append(etree.Comment("a comment"))

    fill(root, 0)
    return etree.tostring(root, xml_declaration=True, encoding="utf-8")


def run(tool, path):
    out = subprocess.run([tool, path], capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def main():
    tool, config, work = sys.argv[1:4]
    with open(config, "rb") as f:
        data = f.read()
    tree = etree.fromstring(data)
    base = [(e.get("name"), e.get("value")) for e in tree.iter("key") if e.get("name") and e.get("value")]
    cases = [("config.xml", data)]
    rng = random.Random(20261217)
    cases += [("variant %d" % i, variant(rng, base)) for i in range(300)]
    failed = 0
    for name, doc in cases:
        path = "%s/variant.xml" % work
        with open(path, "wb") as f:
            f.write(doc)
        want = expected(etree.fromstring(doc))
        got = run(tool, path)
        if got != want:
            failed += 1
            print("%s differs:\n  ours:  %s\n  lxml:  %s" % (name, got[:12], want[:12]))
    if failed:
        print("%d of %d documents differ" % (failed, len(cases)))
        return 1
    print("%d documents agree" % len(cases))
    return 0


if __name__ == "__main__":
    sys.exit(main())
