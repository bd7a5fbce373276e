#!/usr/bin/env python3
"""Writes a manual page (roff) from a program's --help text.

    manpage.py EXECUTABLE SUMMARY DATE OUT.1 LANG

EXECUTABLE is run with --help --lang LANG (ja or en), so that the page is in
the language asked for whatever the build's environment says; the page is named
after its file name and its headings are in that language.

The usage's first line(s), up to the first line that does not start with
"usage:" ("使い方:" in Japanese) or with blanks, become the synopsis; the rest stands as it is printed,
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


# The words of the page in each language: the usage's first word, the title's
# section name and the headings.
WORDS = {
    "en": {"usage": "usage: ", "manual": "User Commands", "name": "NAME", "synopsis": "SYNOPSIS",
           "description": "DESCRIPTION", "see": "SEE ALSO", "copyright": "COPYRIGHT",
           "notice": "Copyright (c) 2026 the agvsim authors. MIT licence: /usr/share/doc/agvsim/copyright."},
    "ja": {"usage": "使い方: ", "manual": "ユーザーコマンド", "name": "名前", "synopsis": "書式",
           "description": "説明", "see": "関連項目", "copyright": "著作権",
           "notice": "Copyright (c) 2026 the agvsim authors. MIT ライセンス: /usr/share/doc/agvsim/copyright."},
}


def main():
    if len(sys.argv) != 6 or sys.argv[5] not in WORDS:
        sys.exit("usage: manpage.py EXECUTABLE SUMMARY DATE OUT.1 ja|en")
    exe, summary, date, outpath, lang = sys.argv[1:]
    words = WORDS[lang]
    program = os.path.basename(exe)
    usage = subprocess.run([exe, "--help", "--lang", lang], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           check=True).stdout.decode("utf-8")
    lines = usage.rstrip("\n").split("\n")
    first = words["usage"]
    if not lines or not lines[0].startswith(first):
        sys.exit("manpage.py: the text does not start with '%s'" % first)
    synopsis = [lines[0][len(first):]]
    rest = lines[1:]
    while rest and rest[0].startswith(" " * 8):
        synopsis.append(rest.pop(0).strip())

    out = open(outpath + ".tmp", "w", encoding="utf-8")
    out.write('.TH %s 1 "%s" "agvsim" "%s"\n' % (program.upper(), date, words["manual"]))
    out.write(".SH %s\n%s \\- %s\n" % (words["name"], program, roff_text(summary)))
    out.write(".SH %s\n.nf\n" % words["synopsis"])
    for s in synopsis:
        out.write(roff_text(s) + "\n")
    out.write(".fi\n.SH %s\n.nf\n" % words["description"])
    for s in rest:
        out.write(roff_text(s) + "\n")
    out.write(".fi\n")
    other = "agvsim-export" if program == "agvsim" else "agvsim"
    out.write(".SH %s\n.BR %s (1)\n" % (words["see"], other))
    out.write(".SH %s\n%s\n" % (words["copyright"], words["notice"]))
    out.close()
    os.replace(outpath + ".tmp", outpath)


if __name__ == "__main__":
    main()
