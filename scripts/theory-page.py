#!/usr/bin/python3
"""Writes docs/theory.md (or its Japanese docs/ja/theory.md) as one HTML page
for the web site: Debian's python3-markdown with tables, its formulas as the
Unicode text they are written in, its pictures (if any) copied beside it,
nothing that loads from elsewhere. The English page (theory.html) and the
Japanese one (theory-ja.html) link to each other; a link to another document
of the tree, which the site does not carry, stays as its text.
Usage: theory-page.py THEORY.md OUT.html [en|ja]"""
import html
import os
import re
import shutil
import sys

import markdown

PAGE = """<!doctype html>
<html lang="{lang}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<link rel="icon" href="favicon.svg" type="image/svg+xml">
<style>
body {{ max-width: 52em; margin: 0 auto; padding: 8px 16px 48px; font-family: sans-serif; line-height: 1.5; }}
table {{ border-collapse: collapse; display: block; overflow-x: auto; }}
th, td {{ border: 1px solid #bbb; padding: 2px 8px; vertical-align: top; }}
code, pre {{ font-family: "DejaVu Sans Mono", monospace; }}
code {{ overflow-wrap: anywhere; }}
pre {{ background: #f4f4f4; padding: 8px; overflow-x: auto; }}
img {{ max-width: 100%; }}
nav {{ margin: 8px 0; }}
p.web {{ background: #f4f4f4; padding: 6px 10px; font-size: 14px; }}
</style>
</head>
<body>
<nav>{nav}</nav>
<p class="web">{note}</p>
{body}
</body>
</html>
"""


# The site's pages in each language: the navigation line, and the page each
# theory document becomes (by its name relative to the source).
NAV = {
    "en": '<a href="index.html">agvsim</a> · <a href="index.html?lang=en">agvsim (English)</a>'
          ' · <a href="theory-ja.html" lang="ja">日本語の解説</a>',
    "ja": '<a href="index.html">agvsim</a> · <a href="index.html?lang=en">agvsim (English)</a>'
          ' · <a href="theory.html" lang="en">the theory in English</a>',
}
# What the page says first: where the runs below come from in the web page,
# and what the exporter's commands named in it are.
NOTE = {
    "en": "In the web page the runs below come from the dialogue's answers (the path and its constants, fn;"
          " <code>o</code> for the initial offset, the steering limits and the sensor) and the window keys."
          " The commands of <code>agvsim-export</code> named here are those of the desktop package's exporter,"
          " which writes the same runs as tables and figures; its options are named as the page's link names"
          " the run, and a command that names a run links to it in the page.",
    "ja": "Webページでは，以下の走行は対話の答え（経路とその定数，fn．初期偏差・操舵の制限・センサは"
          "<code>o</code>のあと）と描画画面のキーで得られる．ここに出てくる<code>agvsim-export</code>の"
          "コマンドはデスクトップ版のエクスポータのもので，同じ走行を表と図にする．そのオプションは"
          "ページのリンクが走行を表す名前と同じで，走行を指定するコマンドはページのその走行へのリンクになっている．",
}
PAGES = {"en": {"ja/theory.md": "theory-ja.html"}, "ja": {"../theory.md": "theory.html"}}


def sitelinks(body, lang):
    """the links of the page as the site has them: the other language's theory
    by its page, a link to another document of the tree by its text alone"""
    def link(m):
        href, text = m.group(1), m.group(2)
        if re.match(r"[a-z]+:|#", href) or not re.search(r"\.md(#|$)", href):
            return m.group(0)
        page = PAGES[lang].get(href.split("#")[0])
        return '<a href="%s">%s</a>' % (page, text) if page else text
    return re.sub(r'<a href="([^"]*)">(.*?)</a>', link, body)


# Kana, kanji and the fullwidth forms: Japanese is written without blanks, so a
# line break between two of them, which a browser would show as a blank, goes.
CJK = "\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef"


def joinjapanese(body):
    """the page with its paragraphs' line breaks between Japanese characters
    taken out; preformatted blocks stay as they are"""
    parts = re.split(r"(<pre>.*?</pre>)", body, flags=re.S)
    join = re.compile(r"([%s])\n([%s])" % (CJK, CJK))
    return "".join(p if p.startswith("<pre>") else join.sub(r"\1\2", p) for p in parts)


def main():
    if len(sys.argv) not in (3, 4) or (len(sys.argv) == 4 and sys.argv[3] not in NAV):
        sys.exit("usage: theory-page.py THEORY.md OUT.html [en|ja]")
    source, out = sys.argv[1], sys.argv[2]
    lang = sys.argv[3] if len(sys.argv) == 4 else "en"
    with open(source, encoding="utf-8") as f:
        text = f.read()
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc", "sane_lists"])
    body = sitelinks(body, lang)
    if lang == "ja":
        body = joinjapanese(body)
    # a page of the site loads nothing from elsewhere: a picture is copied beside
    # it, and an address of another host is refused rather than fetched
    for src in re.findall(r'<img[^>]*src="([^"]+)"', body):
        if re.match(r"[a-z]+:", src):
            sys.exit("theory-page.py: %s: a picture from elsewhere: %s" % (source, src))
        picture = os.path.normpath(os.path.join(os.path.dirname(source), src))
        target = os.path.join(os.path.dirname(out), os.path.basename(picture))
        shutil.copyfile(picture, target)
        body = body.replace('src="%s"' % src, 'src="%s"' % os.path.basename(picture))
    # an exporter's command that names a run links to that run in the page
    def runlink(m):
        query = "path=%s&amp;params=%s" % (m.group(2), m.group(3)) + ("&amp;fn=%s" % m.group(4) if m.group(4) else "")
        query += "&amp;lang=en" if lang == "en" else ""
        return '<a href="index.html?%s">%s</a>' % (query, m.group(1))
    body = re.sub(r"(<code>agvsim-export --path (\d+) --params ([-\d.,]+)(?:\s+--fn ([\d.]+))?[^<]*</code>)", runlink, body)
    first = re.search(r"<h1[^>]*>(.*?)</h1>", body)
    title = re.sub(r"<[^>]+>", "", first.group(1)) if first else "agvsim"
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(PAGE.format(lang=lang, nav=NAV[lang], note=NOTE[lang], title=html.escape(html.unescape(title)), body=body))
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
