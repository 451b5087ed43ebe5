#!/usr/bin/env python3
"""The table generator writes the tables for the real table and refuses tables
that break its figures. Usage: generator_test.py <generator> <emoji_table.txt>"""

import os
import subprocess
import sys
import tempfile

generator, table = sys.argv[1:3]
with open(table, encoding="utf-8") as f:
    lines = f.read().split("\n")


def run(table_lines):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "table.txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write("\n".join(table_lines))
        output = os.path.join(folder, "tables.cpp")
        done = subprocess.run([sys.executable, "-B", generator, source, output],
                              capture_output=True, text=True)
        return done.returncode, done.stderr, os.path.exists(output)


def replaced(old, new):
    assert old in lines, old
    return [new if line == old else line for line in lines]


failures = []
code, errors, written = run(lines)
if code != 0 or not written:
    failures.append("the table itself: exit %d, %s" % (code, errors))

broken = [
    ("an item dropped", [l for l in lines if l != "1F60A"], "items: 2167, expected 2168"),
    ("tones taken away", replaced("1F44D  tones", "1F44D"), "items with tones: 146, expected 147"),
    ("FE0F after a single character", replaced("263A  A", "263A FE0F  A"), "FE0F out of place"),
    ("FE0F missing in a sequence", replaced("1F469 200D 2696 FE0F  tones", "1F469 200D 2696  tones"),
     "FE0F missing after 2696"),
    ("an emoticon moved", replaced("emoticon <3 2764", "emoticon <3 1F49B"),
     "item of emoticon <3: 1645, expected 1644"),
    ("flag A moved", replaced("2639  A", "2639"), "items with flag A: 130, expected 131"),
    ("an unknown mark", replaced("1F600", "1F600  bold"), "not code points: 1F600 bold"),
]
for what, table_lines, message in broken:
    code, errors, written = run(table_lines)
    if code == 0 or written or message not in errors:
        failures.append("%s: exit %d, wrote %s, said %r" % (what, code, written, errors))

if failures:
    sys.exit("\n".join(failures))
