#!/usr/bin/env bash
# Builds agvsim at two commits on this machine and compares the window's pixels
# byte for byte through a fixed sequence of keys and mouse actions: every key
# of the window that changes the picture, playback to the end, a wheel notch,
# a drag, 'a', and the 138 s arc. Mesa's pixels depend on the machine, so the
# two builds are compared with each other, never with stored pictures.
#
# Usage: scripts/compare-window.sh [OLD [NEW]]
#   OLD  the commit to compare with (default: where this branch left main)
#   NEW  the commit to check (default: HEAD; "work" for the working tree)
# Needs Xvfb, xdotool, xwd and ImageMagick's convert (scripts/install-deps.sh).
# Prints one line per picture and "all N pictures equal" (exit 0) or the
# pictures that differ (exit 1). KEEP=dir keeps the pictures there.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
old=${1:-$(git -C "$repo" merge-base main HEAD)}
new=${2:-HEAD}
work=$(mktemp -d /tmp/agvsim-compare-XXXXXX)
jobs=${JOBS:-8}
xpid=""
ppid_=""

cleanup() {
  [ -n "$ppid_" ] && kill "$ppid_" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  git -C "$repo" worktree remove --force "$work/src-old" 2>/dev/null || true
  git -C "$repo" worktree remove --force "$work/src-new" 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp -r "$work"/shots-* "$KEEP"/ 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# build NAME COMMIT: the program of that commit in $work/build-NAME.
build() {
  local name=$1 commit=$2 src
  if [ "$commit" = work ]; then
    src=$repo
  else
    src=$work/src-$name
    git -C "$repo" worktree add --detach "$src" "$commit" >/dev/null 2>&1
  fi
  cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$work/build-$name" -j"$jobs" --target agvsim >/dev/null
  echo "built $name: $(git -C "$src" rev-parse --short HEAD)$([ "$commit" = work ] && echo ' + working tree')"
}

# The pixels of the one window, as raw RGB.
shot() {
  xwd -silent -id "$win" | convert xwd:- rgb:-
}

# Saves the picture as it settles (two equal shots 0.2 s apart) under $shots/NN-what.
settle() {
  local what=$1 a b i
  a=$(mktemp "$work/a-XXXX")
  b=$(mktemp "$work/b-XXXX")
  shot >"$a"
  for i in $(seq 1 100); do
    sleep 0.2
    shot >"$b"
    if cmp -s "$a" "$b"; then break; fi
    mv "$b" "$a"
  done
  step=$((step + 1))
  mv "$a" "$shots/$(printf %02d $step)-$what.rgb"
  rm -f "$b"
}

# start BIN INPUT: agvsim with the dialogue answers on a pipe kept open, its window found.
start() {
  local bin=$1 input=$2 i
  rm -f "$work/stdin"
  mkfifo "$work/stdin"
  "$bin" -geometry 800x800+0+0 <"$work/stdin" >"$work/console.txt" 2>&1 &
  ppid_=$!
  exec 5>"$work/stdin"
  printf '%b' "$input" >&5
  win=""
  for i in $(seq 1 300); do
    win=$(xdotool search --onlyvisible --name '^1,2,3' 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no window"; cat "$work/console.txt"; exit 2; }
  xdotool mousemove --window "$win" 400 400
  sleep 0.5
}

stop() {
  xdotool key --window "$win" Escape 2>/dev/null || true
  exec 5>&-
  for i in $(seq 1 50); do kill -0 "$ppid_" 2>/dev/null || break; sleep 0.1; done
  kill "$ppid_" 2>/dev/null || true
  wait "$ppid_" 2>/dev/null || true
  ppid_=""
}

key() {
  xdotool key --window "$win" "$1"
  settle "key-$1"
}

# The sequence, in one build.
run() {
  local name=$1 bin=$work/build-$1/agvsim
  shots=$work/shots-$name
  mkdir -p "$shots"
  step=0
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xpid=$!
  for i in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -1 "$work/display")

  start "$bin" '1\n1 2 2\n1\n\n'  # the cosine defaults
  settle first
  for k in 2 3 1 d D P s s w W W x X x y Y y 0; do key "$k"; done
  # Playback at 16 times real speed, to its last sample, where it stops.
  for k in plus plus plus plus; do xdotool key --window "$win" "$k"; done
  xdotool key --window "$win" space
  sleep 4
  settle played
  key 0
  # A wheel notch about a point of the path view, a drag, and 'a'.
  xdotool mousemove --window "$win" 250 300 click 4
  settle wheel-up
  xdotool mousemove --window "$win" 250 300 click 5
  settle wheel-down
  xdotool mousemove --window "$win" 200 400 mousedown 1
  sleep 0.1
  xdotool mousemove --window "$win" 260 350
  sleep 0.1
  xdotool mousemove --window "$win" 300 330 mouseup 1
  settle drag
  key a
  stop

  start "$bin" '15\n10 1.1\n1\n\n'  # the 138 s arc
  settle arc-first
  for k in d 2 s 3 D a; do key "$k"; done
  for k in plus plus plus plus plus plus; do xdotool key --window "$win" "$k"; done
  xdotool key --window "$win" space
  sleep 5
  settle arc-played
  stop

  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  xpid=""
}

build old "$old"
build new "$new"
run old
run new

differ=0
total=0
for f in "$work"/shots-old/*.rgb; do
  g=$work/shots-new/$(basename "$f")
  total=$((total + 1))
  if cmp -s "$f" "$g"; then
    echo "equal   $(basename "$f" .rgb)"
  else
    echo "DIFFERS $(basename "$f" .rgb)"
    differ=$((differ + 1))
  fi
done
if [ "$differ" -eq 0 ]; then
  echo "all $total pictures equal"
else
  echo "$differ of $total pictures differ"
  exit 1
fi
