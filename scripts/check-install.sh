#!/usr/bin/env bash
# Installs a configured and built tree (default build/) into a temporary
# prefix, runs the installed programs from there, and builds the Debian
# package and checks what it declares and holds. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

fail() {
  echo "check-install: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/agvsim bin/agvsim-export share/doc/agvsim/README.md share/doc/agvsim/docs/theory.md \
         share/doc/agvsim/examples/lane-change.csv \
         share/applications/agvsim.desktop share/icons/hicolor/scalable/apps/agvsim.svg \
         share/doc/agvsim/copyright share/doc/agvsim/LICENSE \
         share/man/man1/agvsim.1 share/man/man1/agvsim-export.1 \
         share/man/ja/man1/agvsim.1 share/man/ja/man1/agvsim-export.1; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
# The manual pages carry the programs' own usage, every option of it.
for prog in agvsim agvsim-export; do
  head -1 "$prefix/share/man/man1/$prog.1" | grep -q "^\.TH ${prog^^} 1 " || fail "$prog.1 is no manual page"
  grep -q -- '--lang L' "$prefix/share/man/man1/$prog.1" || fail "$prog.1 lacks the options of its usage"
  # man finds the Japanese page in the prefix's ja/man1 and sets it, Japanese
  # headings and usage, in a UTF-8 locale; the English one stays the default
  found="$(MANPATH="$prefix/share/man" man -L ja -w "$prog")"
  [ "$found" = "$prefix/share/man/ja/man1/$prog.1" ] || fail "man -L ja finds $found for $prog"
  found="$(MANPATH="$prefix/share/man" LC_ALL=C man -w "$prog")"
  [ "$found" = "$prefix/share/man/man1/$prog.1" ] || fail "man finds $found for $prog in English"
  shown="$(MANPATH="$prefix/share/man" LC_ALL=C.UTF-8 MANWIDTH=80 man -L ja "$prog" 2>&1)" ||
    fail "man -L ja $prog failed: $shown"
  for part in 名前 書式 '--lang L' フィードバック; do
    grep -q -- "$part" <<<"$shown" || fail "man -L ja $prog shows no '$part'"
  done
done
# The menu entry passes the desktop-entry check without an error or a hint.
validation="$(desktop-file-validate "$prefix/share/applications/agvsim.desktop" 2>&1)" ||
  fail "the menu entry is not valid: $validation"
[ -z "$validation" ] || fail "the menu entry draws remarks: $validation"
[ -x "$prefix/bin/agvsim" ] || fail "bin/agvsim is not executable"
grep -qx 'Terminal=true' "$prefix/share/applications/agvsim.desktop" || fail "the menu entry needs Terminal=true"
grep -qx 'Icon=agvsim' "$prefix/share/applications/agvsim.desktop" || fail "the menu entry names no icon"

# The installed exporter, from the prefix, away from the source tree.
work="$prefix/work"
mkdir "$work"
(
  cd "$work"
  # read whole: grep -q would stop reading at its match, and the exporter
  # reports the write that then fails
  "$prefix/bin/agvsim-export" --help >help.txt && grep -q '^usage: agvsim-export' help.txt ||
    fail "installed agvsim-export --help"
  "$prefix/bin/agvsim-export" --path 1 --params 1,2,2 --fn 1 --plot fig.png >table.csv 2>/dev/null ||
    fail "installed agvsim-export failed"
  [ "$(grep -c '^[123],[0-4],' table.csv)" -eq 15 ] || fail "installed agvsim-export wrote no table"
  [ -s fig.png ] || fail "installed agvsim-export drew no figure"
)
# The installed Python module imports from the prefix's Python path, away from the source tree.
if [ -d "$prefix/lib/python3/dist-packages/agvsim" ]; then
  (cd "$work" && PYTHONPATH="$prefix/lib/python3/dist-packages" /usr/bin/python3 -c \
    "import agvsim, agvsim.laws; print(agvsim.run(path=15, params=(2, 1), fn=1).table[0])" >py.out 2>&1) ||
    fail "the installed module agvsim failed: $(tail -c 300 "$work/py.out")"
  grep -q "'outcome': 'reached'" "$work/py.out" || fail "the installed module agvsim gave no table"
fi
# The installed window program starts from the prefix: --help prints its
# usage and ends with status 0, with no dialogue; without it the dialogue, at
# the end of its input, ends it with status 1.
"$prefix/bin/agvsim" --help </dev/null >"$work/help.out" 2>&1 || fail "installed agvsim --help failed"
grep -q '^usage: agvsim' "$work/help.out" || fail "installed agvsim --help printed no usage"
set +e
"$prefix/bin/agvsim" </dev/null >"$work/agvsim.out" 2>&1
status=$?
set -e
[ "$status" -eq 1 ] || fail "installed agvsim ended with status $status: $(tail -c 300 "$work/agvsim.out")"

# With the web site (AGVSIM_WEB_SITE): the site under share/agvsim/web, and
# agvsim-web serving it from the prefix on a free port of 127.0.0.1, refusing
# a busy port with one line and status 2.
web_site="$(sed -n 's/^AGVSIM_WEB_SITE:PATH=//p' "$build/CMakeCache.txt")"
if [ -n "$web_site" ]; then
  for f in share/agvsim/web/index.html share/agvsim/web/agvsim.wasm share/agvsim/web/theory.html \
           share/agvsim/web/theory-ja.html bin/agvsim-web; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
  done
  /usr/bin/python3 - "$prefix/bin/agvsim-web" <<'PY' || fail "installed agvsim-web"
import os, socket, struct, subprocess, sys, time, urllib.error, urllib.request
agvsim_web = sys.argv[1]
busy = socket.socket()
busy.bind(("127.0.0.1", 0))
busy.listen(1)
port = busy.getsockname()[1]
# a busy port: one line, status 2
r = subprocess.run([agvsim_web, "--port", str(port)], capture_output=True, text=True, timeout=20)
lines = r.stderr.splitlines()
if r.returncode != 2 or len(lines) != 1 or r.stdout:
    sys.exit("busy port %d: status %d, %r %r" % (port, r.returncode, r.stdout, r.stderr))
# a free port: the address printed, the page and its program served
busy.close()
server = subprocess.Popen([agvsim_web, "--port", str(port)], stdout=subprocess.PIPE, text=True)
try:
    first = server.stdout.readline()
    if "http://127.0.0.1:%d/" % port not in first:
        sys.exit("agvsim-web printed %r" % first)
    for name, kind in (("", "text/html"), ("agvsim.wasm", "application/wasm"), ("theory.html", "text/html"),
                       ("theory-ja.html", "text/html")):
        with urllib.request.urlopen("http://127.0.0.1:%d/%s" % (port, name), timeout=10) as answer:
            body = answer.read()
            if answer.status != 200 or not answer.headers["Content-Type"].startswith(kind) or not body:
                sys.exit("%s: %d %s" % (name or "/", answer.status, answer.headers["Content-Type"]))
finally:
    server.terminate()
    server.wait(timeout=10)

# Only the site's files, and nothing said of a browser that goes away: no
# folder listing, no symbolic link out of the site followed, 400 for a path
# with a NUL byte, and no word on standard error from connections dropped
# idle, dropped mid-request or reset.
site = os.path.join(os.path.dirname(os.path.dirname(agvsim_web)), "share", "agvsim", "web")
outside = os.path.join(os.path.dirname(os.path.dirname(agvsim_web)), "outside.txt")
with open(outside, "w") as f:
    f.write("not the site's\n")
os.symlink(outside, os.path.join(site, "out.txt"))
os.symlink(os.path.dirname(outside), os.path.join(site, "up"))
server = subprocess.Popen([agvsim_web, "--port", str(port)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
try:
    server.stdout.readline()
    def status(path):
        try:
            with urllib.request.urlopen("http://127.0.0.1:%d%s" % (port, path), timeout=10) as answer:
                return answer.status
        except urllib.error.HTTPError as e:
            return e.code
    for path, wanted in (("/xterm/", 404), ("/out.txt", 404), ("/up/outside.txt", 404), ("/%00", 400),
                         ("/index.html%00.txt", 400), ("/xterm/xterm.css", 200)):
        if status(path) != wanted:
            sys.exit("agvsim-web: %s gave %d, not %d" % (path, status(path), wanted))
    held = []
    for k in range(60):
        s = socket.create_connection(("127.0.0.1", port), timeout=10)
        if k % 3 == 1:
            s.sendall(b"GET /agvsim.wasm HTTP/1.1\r\nHost: x\r\n\r\n")
            s.recv(100)
        elif k % 3 == 2:
            s.sendall(b"GET / HTTP/1.1\r\nHo")
        # closed at once with a reset (SO_LINGER 0), or held idle and closed below
        if k % 2 == 0:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            s.close()
        else:
            held.append(s)
    for s in held:
        s.close()
    time.sleep(0.5)
    if status("/") != 200:
        sys.exit("agvsim-web stopped serving after the connections went")
finally:
    server.terminate()
    _, said = server.communicate(timeout=10)
if said:
    sys.exit("agvsim-web printed on its standard error: %s" % said[:300])
PY
fi

# The Debian package: its runtime dependencies and its files.
(cd "$build" && rm -f agvsim_*.deb && cpack -G DEB >/dev/null)
deb="$(ls "$build"/agvsim_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libcairo2 libgif7 libglut libx11-6 libpng16-16 fonts-dejavu-core fonts-ipaexfont-gothic; do
  case "$depends" in *"$lib"*) ;; *) fail "the package does not depend on $lib: $depends" ;; esac
done
case "$depends" in *libgl1* | *libopengl0* | *libglx0*) ;; *) fail "the package names no GL library: $depends" ;; esac
contents="$(dpkg-deb -c "$deb")"
for f in ./usr/bin/agvsim ./usr/bin/agvsim-export ./usr/share/applications/agvsim.desktop \
         ./usr/share/icons/hicolor/scalable/apps/agvsim.svg ./usr/share/doc/agvsim/README.md \
         ./usr/share/doc/agvsim/copyright ./usr/share/man/man1/agvsim.1 ./usr/share/man/man1/agvsim-export.1 \
         ./usr/share/man/ja/man1/agvsim.1 ./usr/share/man/ja/man1/agvsim-export.1; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
if [ -d "$prefix/lib/python3/dist-packages/agvsim" ]; then
  grep -q " ./usr/lib/python3/dist-packages/agvsim/__init__.py\$" <<<"$contents" ||
    fail "the package lacks the Python module agvsim"
  case "$depends" in *python3-numpy*) ;; *) fail "the package does not depend on python3-numpy: $depends" ;; esac
fi
if [ -n "$web_site" ]; then
  for f in ./usr/bin/agvsim-web ./usr/share/agvsim/web/index.html ./usr/share/agvsim/web/agvsim.wasm \
           ./usr/share/agvsim/web/agvsim.js ./usr/share/agvsim/web/xterm/xterm.js ./usr/share/agvsim/web/theory.html \
           ./usr/share/agvsim/web/theory-ja.html; do
    grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
  done
  case "$depends" in *python3*) ;; *) fail "the package with agvsim-web does not depend on python3: $depends" ;; esac
fi
echo "install and package: $(basename "$deb"), Depends: $depends"
