#!/usr/bin/env python3
"""Writes a manual page (roff) from a program's --help text.

    manpage.py EXECUTABLE SUMMARY DATE OUT.1

EXECUTABLE is run with --help; the page is named after its file name.

The usage's first line(s), up to the first line that does not start with
"usage:" or with blanks, become the synopsis; the rest stands as it is printed,
in a no-fill block, so the page says exactly what --help says and can't drift
from it when an option is added.
"""
import os
import subprocess
import sys


def roff_text(line):
    # A backslash starts a roff escape and a line starting with '.' or "'" is a
    # request; both must be printed as they are.
    line = line.replace("\\", "\\e")
    if line.startswith((".", "'")):
        line = "\\&" + line
    return line


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: manpage.py EXECUTABLE SUMMARY DATE OUT.1")
    exe, summary, date, outpath = sys.argv[1:]
    program = os.path.basename(exe)
    usage = subprocess.run([exe, "--help"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           check=True).stdout.decode("utf-8")
    lines = usage.rstrip("\n").split("\n")
    if not lines or not lines[0].startswith("usage: "):
        sys.exit("manpage.py: the text does not start with 'usage: '")
    synopsis = [lines[0][len("usage: "):]]
    rest = lines[1:]
    while rest and rest[0].startswith(" " * 8):
        synopsis.append(rest.pop(0).strip())

    out = open(outpath + ".tmp", "w", encoding="utf-8")
    out.write('.TH %s 1 "%s" "agvsim" "User Commands"\n' % (program.upper(), date))
    out.write(".SH NAME\n%s \\- %s\n" % (program, roff_text(summary)))
    out.write(".SH SYNOPSIS\n.nf\n")
    for s in synopsis:
        out.write(roff_text(s) + "\n")
    out.write(".fi\n.SH DESCRIPTION\n.nf\n")
    for s in rest:
        out.write(roff_text(s) + "\n")
    out.write(".fi\n")
    other = "agvsim-export" if program == "agvsim" else "agvsim"
    out.write(".SH SEE ALSO\n.BR %s (1)\n" % other)
    out.write(".SH COPYRIGHT\nCopyright (c) 2026 the agvsim authors. MIT licence: "
              "/usr/share/doc/agvsim/copyright.\n")
    out.close()
    os.replace(outpath + ".tmp", outpath)


if __name__ == "__main__":
    main()
