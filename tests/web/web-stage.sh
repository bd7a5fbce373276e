#!/usr/bin/env bash
# The web page in a real browser (Debian's chromium, headless, driven by
# playwright-core), against the desktop programs of build/: the first run's
# transcript in both languages, bad input, the canvas against the native
# window through keys, playback, the wheel and a drag, a second path after 'c';
# the page at three screen sizes, its keys to tap, touch, links to a run, its
# own words in both languages, file://, and the zip's site unpacked and served;
# what the student sees in the terminal (each answer once, hostile links, the
# prompt in view on a phone), and the canvas and its link in step;
# then the law panel (law_test.mjs).
# Usage: tests/web/web-stage.sh (from ./test.sh, after build/ is built).
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
./scripts/install-deps.sh web webtest
npm ci --no-audit --no-fund >/dev/null
./scripts/build-web.sh

work=$(mktemp -d /tmp/agvsim-web-XXXXXX)
xpid=""
apid=""
spid=""
zpid=""
cleanup() {
  [ -n "$apid" ] && kill "$apid" 2>/dev/null || true
  [ -n "$spid" ] && kill "$spid" 2>/dev/null || true
  [ -n "$zpid" ] && kill "$zpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp -r "$work"/. "$KEEP"/ 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
native=$work/native
mkdir -p "$native"

# The transcripts: the dialogue on a pipe, no display (the window then fails
# after the key, which ends the transcript the page must show).
transcript() {
  local name=$1 input=$2
  shift 2
  printf '%b' "$input" | env -u DISPLAY "$repo/build/agvsim" "$@" >"$native/$name.txt" 2>/dev/null || true
}
transcript first-ja '1\n1 2 2\n1\nx\n'
transcript first-en '1\n1 2 2\n1\nx\n' --lang en
transcript bad-ja 'abc\n99\n1\n1 x 2\n1 2 2\nzz\n1\nx\n'
transcript second-ja '2\n1 2\n2\nx\n'
# the samples file of the first run's scheme P, and of the lost runs of scheme d
"$repo/build/agvsim-export" --path 1 --params 1,2,2 --fn 1 --schemes P --samples "$native/samples-P.csv" >/dev/null 2>&1
"$repo/build/agvsim-export" --path 1 --params 1,2,2 --fn 1 --schemes d --samples "$native/samples-d.csv" >/dev/null 2>&1
# and of scheme P after 'o' with an offset and a late, noisy sensor
"$repo/build/agvsim-export" --path 1 --params 1,2,2 --fn 1 --schemes P --offset 0.02,5 --delay 40 --noise 0.01,0.5 \
  --samples "$native/samples-sensor.csv" >/dev/null 2>&1
# the page's linear starter law as a Python law of the same formula through the
# module, on the arc its test runs it on: the own runs' samples (full digits),
# called at every stage and once every 50 ms (then its calls counted too)
PYTHONPATH=build/python /usr/bin/python3 - "$native" <<'PY'
import math, sys
import agvsim
calls = 0
def law(obs):
    global calls
    calls += 1
    wn = 0.5 * obs.stanley_gain
    zeta = 0.7
    kd = obs.Lw * wn * wn / (obs.V * obs.V)
    kh = 2 * zeta * wn * obs.Lw / obs.V
    return math.atan(obs.Lw * obs.kappa_r) - kd * obs.d - kh * obs.heading_error
columns = ("t", "x", "y", "theta", "phi", "d")
for name, period in (("linear-own", None), ("linear-own-period", 0.05)):
    calls = 0
    r = agvsim.run(path=15, params=(2, 0.5), fn=1, schemes="P", law=law, period=period, threads=1)
    with open("%s/%s.csv" % (sys.argv[1], name), "w") as f:
        f.write("agv,mode," + ",".join(columns) + "\n")
        for a in (1, 2, 3):
            s = r.samples(a, "own")
            for k in range(len(s["t"])):
                f.write("%d,7,%s\n" % (a, ",".join("%.17g" % s[c][k] for c in columns)))
    with open("%s/%s.calls" % (sys.argv[1], name), "w") as f:
        f.write("%d\n" % calls)
PY

# The native window through the same sequence the page goes through, each
# picture as raw 800 x 800 RGB once it has settled.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xpid=$!
for i in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
mkfifo "$work/stdin"
"$repo/build/agvsim" -geometry 800x800+0+0 <"$work/stdin" >"$work/native-console.txt" 2>&1 &
apid=$!
exec 5>"$work/stdin"
printf '1\n1 2 2\n1\nx\n' >&5
win=""
for i in $(seq 1 300); do
  win=$(xdotool search --onlyvisible --name '^1,2,3' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "web stage: the native window did not open"; cat "$work/native-console.txt"; exit 1; }
xdotool mousemove --window "$win" 790 790
sleep 0.5
settle() {
  local a=$work/a.rgb b=$work/b.rgb i
  xwd -silent -id "$win" | convert xwd:- rgb:- >"$a"
  for i in $(seq 1 100); do
    sleep 0.2
    xwd -silent -id "$win" | convert xwd:- rgb:- >"$b"
    cmp -s "$a" "$b" && break
    mv "$b" "$a"
  done
  mv "$a" "$native/$1.rgb"
}
settle first
# the keys' pictures are named by their place in the sequence (the page's test has the same list)
n=0
for k in 2 3 1 d D P s s; do
  n=$((n + 1))
  xdotool key --window "$win" "$k" 2>/dev/null
  settle "step-$n"
done
for k in plus plus plus plus; do xdotool key --window "$win" "$k" 2>/dev/null; done
xdotool key --window "$win" space 2>/dev/null
sleep 4
settle played
xdotool key --window "$win" 0 2>/dev/null
xdotool mousemove --window "$win" 250 300 click 4
settle wheel
xdotool mousemove --window "$win" 200 400 mousedown 1
sleep 0.1
xdotool mousemove --window "$win" 260 350
sleep 0.1
xdotool mousemove --window "$win" 300 330 mouseup 1
settle drag
xdotool key --window "$win" Escape 2>/dev/null || true
exec 5>&-
wait "$apid" 2>/dev/null || true
apid=""

# The site on loopback, on a free port.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd build-web/site && exec python3 -m http.server --bind 127.0.0.1 "$port" >/dev/null 2>&1) &
spid=$!
python3 - "$port" <<'PY'
import sys, time, urllib.request
for _ in range(100):
    try:
        urllib.request.urlopen("http://127.0.0.1:%s/" % sys.argv[1]).read()
        break
    except OSError:
        time.sleep(0.1)
PY
# The zip a teacher publishes, unpacked elsewhere and served on its own port.
zip=$(ls build-web/agvsim-web-*.zip)
zipdir=$(basename "$zip" .zip)
mkdir -p "$work/zip"
unzip -q "$zip" -d "$work/zip"
[ -s "$work/zip/$zipdir/README.txt" ] || { echo "web stage: the zip has no README.txt"; exit 1; }
zport=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work/zip" && exec python3 -m http.server --bind 127.0.0.1 "$zport" >/dev/null 2>&1) &
zpid=$!
python3 - "$zport" <<'PY'
import sys, time, urllib.request
for _ in range(100):
    try:
        urllib.request.urlopen("http://127.0.0.1:%s/" % sys.argv[1]).read()
        break
    except OSError:
        time.sleep(0.1)
PY
status=0
node tests/web/web_test.mjs "$work" "$port" "$zport" "$zipdir" || status=$?
# the law panel: the own law in the browser
node tests/web/law_test.mjs "$work" "$port" || status=$((status + $?))
exit "$status"
