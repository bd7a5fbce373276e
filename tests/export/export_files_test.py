#!/usr/bin/env python3
"""Every table the exporter writes, read as a user would with Python's csv
module (comment lines dropped), and its SVG figure read with Python's XML
parser. Usage: export_files_test.py PATH/TO/agvsim-export"""
import csv
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

EXPORT = sys.argv[1]
TABLE = ["agv", "mode", "count", "end_time", "end_dist", "max_abs_d", "rms_d"]
SAMPLES = ["agv", "mode", "k", "t", "s", "theta", "x", "y", "phi", "kappa", "u",
           "ds", "dtheta", "dx", "dy", "dphi", "dkappa", "du", "d"]
# The scheme colours of the figure (P, d, D), as red, green, blue in 0..1.
SCHEME_COLOURS = [(0.000, 0.447, 0.698), (0.835, 0.369, 0.000), (0.000, 0.620, 0.451)]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(args):
    p = subprocess.run([EXPORT] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    check(p.returncode == 0, "%s exits 0 (stderr %r)" % (args, p.stderr[-300:]))
    # standard error, a pipe here, gets warnings and errors only: these calls have none
    check(p.stderr == "", "%s: nothing on standard error (%r)" % (args, p.stderr[-300:]))
    return p.stdout


def rows(lines):
    """The table of a text as csv reads it once comment lines are dropped."""
    return list(csv.reader(l for l in lines if not l.startswith("#")))


def check_table(name, table, header, blocks, per_block):
    check(len(table) >= 1 and table[0] == header, "%s: header %r" % (name, table[:1]))
    body = table[1:]
    check(len(body) == blocks * per_block if per_block else len(body) > 0,
          "%s: %d rows for %d blocks" % (name, len(body), blocks))
    for i, r in enumerate(body):
        check(len(r) == len(header), "%s row %d: %d fields, header has %d" % (name, i, len(r), len(header)))
        if len(r) != len(header):
            break
        # every field is a number, or empty where a CP run has no deviation
        for field, col in zip(r, header):
            if field == "" and col in SAMPLES[11:]:
                continue
            try:
                float(field)
            except ValueError:
                check(False, "%s row %d: %s=%r is not a number" % (name, i, col, field))
                break


def tables(tmp):
    cases = [
        ("one value", ["--fn", "1"], 1, []),
        ("list", ["--fn", "0.5,2"], 2, ["fn"]),
        ("range", ["--fn", "1:2:0.5"], 3, ["fn"]),
    ]
    for name, fnargs, n, lead in cases:
        samples = os.path.join(tmp, "samples.csv")
        out = run(["--path", "11", "--params", "2,1"] + fnargs + ["--samples", samples])
        lines = out.splitlines()
        check(sum(l.startswith("# gains ") for l in lines) == n, "%s: one '# gains' line per value" % name)
        check(sum(l.startswith("# path ") for l in lines) == 1, "%s: one '# path' line" % name)
        check_table(name + " table", rows(lines), lead + TABLE, n, 15)
        with open(samples, newline="") as f:
            sample_rows = list(csv.reader(f))
        check_table(name + " samples", sample_rows, lead + SAMPLES, n, 0)
        if lead:
            values = sorted({r[0] for r in sample_rows[1:]}, key=float)
            check(len(values) == n, "%s samples: %d fn values" % (name, len(values)))


def links_and_spellings(tmp):
    """--opt=value spellings, and samples written through a symbolic link: the
    link stays a link and the file it names holds the table; nothing else is
    left in the directory."""
    work = os.path.join(tmp, "links")
    os.mkdir(work)
    target = os.path.join(work, "target.csv")
    link = os.path.join(work, "link.csv")
    os.symlink("target.csv", link)
    out = run(["--path=11", "--params=2,1", "--fn=1:2:0.5", "--samples=" + link])
    check_table("spellings table", rows(out.splitlines()), ["fn"] + TABLE, 3, 15)
    check(os.path.islink(link) and os.readlink(link) == "target.csv", "the link stays a link to target.csv")
    with open(target, newline="") as f:
        check_table("samples through a link", list(csv.reader(f)), ["fn"] + SAMPLES, 3, 0)
    check(sorted(os.listdir(work)) == ["link.csv", "target.csv"], "only the link and its file: %s" % os.listdir(work))


def colours(svg_text):
    """Every stroke colour of an SVG as (r, g, b) in 0..1."""
    found = set()
    for m in re.finditer(r"stroke:\s*rgb\(([\d.]+)%,\s*([\d.]+)%,\s*([\d.]+)%\)", svg_text):
        found.add(tuple(float(v) / 100.0 for v in m.groups()))
    for m in re.finditer(r'stroke="rgb\(([\d.]+)%,\s*([\d.]+)%,\s*([\d.]+)%\)"', svg_text):
        found.add(tuple(float(v) / 100.0 for v in m.groups()))
    return found


def svg(tmp):
    for name, fnargs in (("runs", ["--fn", "1"]), ("study", ["--fn", "0.5,1,2"])):
        fig = os.path.join(tmp, name + ".svg")
        run(["--path", "1", "--params", "1,2,2"] + fnargs + ["--plot", fig])
        with open(fig, encoding="utf-8") as f:
            text = f.read()
        root = ET.fromstring(text)
        check(root.tag == "{http://www.w3.org/2000/svg}svg", "%s: root element %s" % (name, root.tag))
        # 510 pt wide (180 mm, A4 less its margins), one 200 pt row per mechanism under a 54 pt head
        check(root.get("width") == "510pt" and root.get("height") == "660pt",
              "%s: size %s x %s" % (name, root.get("width"), root.get("height")))
        check(root.get("viewBox") == "0 0 510 660", "%s: viewBox %s" % (name, root.get("viewBox")))
        have = colours(text)
        for s, want in zip("PdD", SCHEME_COLOURS):
            check(any(all(abs(a - b) < 0.002 for a, b in zip(c, want)) for c in have),
                  "%s: a stroke in the colour of scheme %s" % (name, s))


with tempfile.TemporaryDirectory() as tmp:
    tables(tmp)
    links_and_spellings(tmp)
    svg(tmp)
if failures:
    print("%d failures" % len(failures))
    sys.exit(1)
print("all tables and figures read")
