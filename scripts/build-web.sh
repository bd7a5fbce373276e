#!/usr/bin/env bash
# Builds the web page: the program compiled to WebAssembly with the browser's
# compiler, the page and its terminal, the theory page, into build-web/site/
# (plain static files with relative paths, for any static host), and the same
# site as build-web/agvsim-web-VERSION.zip with a README.txt. Only builds: the
# packages come from scripts/install-deps.sh web and `npm ci`.
set -euo pipefail
cd "$(dirname "$0")/.."
# the compiler's JS optimiser finds Debian's acorn there, whichever node runs it
export NODE_PATH=/usr/share/nodejs
out=build-web
site=$out/site
obj=$out/obj
mkdir -p "$obj" "$site/xterm"

if [ ! -f node_modules/@xterm/xterm/lib/xterm.js ] || [ ! -d node_modules/@codemirror/view ]; then
  echo "build-web.sh: node_modules is missing the terminal or the editor; run npm ci first" >&2
  exit 1
fi

# The engine, the console dialogue and the scene; the SVG target (Ctrl+S); what
# the programs share (the session, the keys, mouse and playback); the web
# shell in place of the window. No OpenGL, no GLUT, no libpng, no cairo: the
# window's OpenGL target, the exporter's raster target and the PNG saver stay out.
sources=(src/base/*.cpp src/path/*.cpp src/control/*.cpp src/sim/*.cpp src/console/*.cpp
  src/view/*.cpp src/render/svg.cpp src/render/shapes.cpp src/app/*.cpp src/web/*.cpp)
kept=()
for s in "${sources[@]}"; do
  [ -f "$s" ] || continue
  case "$s" in src/app/snapshot.cpp) continue ;; esac
  kept+=("$s")
done

flags=(-std=c++17 -Isrc -Wall -Wextra -Werror=switch)
# The engine (path, control, sim) and the scene (view) are compiled for speed:
# the runs and every frame are theirs. The dialogue, the console texts, what
# the programs share, the SVG writer and the shell are compiled for size (the
# page's program is downloaded; they run once per answer or key). Both keep
# the doubles: neither level changes what a floating-point operation gives.
level() {
  case "$1" in src/path/* | src/control/* | src/sim/* | src/view/*) echo O2 ;; *) echo Os ;; esac
}
# each unit compiled once, in parallel, again only when it or a header changed
objects=()
for s in "${kept[@]}"; do
  objects+=("$obj/$(echo "$s" | tr / _).$(level "$s").o")
done
for s in "${kept[@]}"; do echo "$s $(level "$s")"; done | xargs -P "${AGVSIM_WEB_JOBS:-6}" -L1 sh -c '
  o="$0/$(echo "$1" | tr / _).$2.o"
  if [ ! -f "$o" ] || [ -n "$(find src -name "*.h" -newer "$o" | head -1)" ] || [ "$1" -nt "$o" ]; then
    em++ -"$2" '"${flags[*]}"' -c "$1" -o "$o" || exit 255
  fi' "$obj"

# The waiting routines of web/library.js suspend the program (Asyncify); one
# thread; memory grows with the store; nothing but the exported routines is called from the page.
# Asyncify instruments every routine that might be on the stack when the
# program suspends, and counts every call through a pointer (the laws, the
# trackers) as one that might: the integration of a run (calrun, the
# Runge-Kutta-Gill step and the derivatives it evaluates, some nine tenths of
# a batch's time) would pay for that at every step. It never suspends: a run
# computes into its own RunData and prints nothing (the commit that follows
# it prints its messages, so runs can go on worker threads), and the page
# suspends only at a console line or a read. So it stays as compiled.
# The same program and wasm also run in the own law's worker (web/lawworker.js),
# which never runs main and calls the law import synchronously.
em++ -O2 "${objects[@]}" -o "$site/agvsim.js" \
  --js-library web/library.js \
  -sASYNCIFY -sASYNCIFY_IMPORTS='["agv_read_line","agv_read_key","agv_yield"]' \
  -sASYNCIFY_REMOVE='["calrun*","rkg*","calderiv*"]' \
  -sASYNCIFY_STACK_SIZE=65536 \
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 \
  -sEXPORTED_RUNTIME_METHODS='["ccall","UTF8ToString","HEAPF64","HEAPU8"]' \
  -sEXPORTED_FUNCTIONS='["_main","_webkey","_webmouse","_webmotion","_webwheel","_webredraw","_webtimer","_websamples","_webrunquery","_webconstantcount","_webshowview","_webownsettings","_webownsettingsbytes","_webownprepare","_webownperiod","_webownrun","_webownrecordbytes","_webownrecord","_webownpoint","_webowncurvature","_webownarclength","_webownuat","_webownfail","_webowncommit","_webownoutcome","_webownmessage"]' \
  -sENVIRONMENT=web,worker -sFILESYSTEM=0 \
  -sINCOMING_MODULE_JS_API='["arguments","print","printErr","instantiateWasm","onRuntimeInitialized","noInitialRun"]'
# (no file system: the page's program opens no file; its console is the
# page's terminal through its own streams, and standard error the page's printErr)
# The program's glue minified by the bundler too: its local names shortened,
# the names the page and the worker reach (Module and its fields) kept.
node_modules/.bin/esbuild "$site/agvsim.js" --minify --legal-comments=none --log-level=warning --outfile="$obj/agvsim.min.js"
mv "$obj/agvsim.min.js" "$site/agvsim.js"

# a style sheet without its comments and indentation
bare_css() {
  /usr/bin/python3 -c 'import re, sys; sys.stdout.write(re.sub(r"/\*.*?\*/\n?|^[ \t]+", "", sys.stdin.read(), flags=re.S | re.M))'
}
cp web/index.html "$site/"
# The law's editor: the code editor's packages bundled into one script
# (node_modules only, nothing fetched when the page loads), loaded by the
# panel when it first opens; the page's script, the law panel and its worker
# minified by the same bundler (a script each, its top-level names kept).
node_modules/.bin/esbuild web/editor.mjs --bundle --minify --format=iife --legal-comments=none \
  --log-level=warning --outfile="$site/editor.js"
for script in page lawpanel lawworker; do
  node_modules/.bin/esbuild "web/$script.js" --minify --legal-comments=none --log-level=warning --outfile="$site/$script.js"
done
bare_css <web/page.css >"$site/page.css"
cp node_modules/@xterm/xterm/lib/xterm.js "$site/xterm/"
bare_css <node_modules/@xterm/xterm/css/xterm.css >"$site/xterm/xterm.css"
# the theory note as a page of the site in both languages, and the program's icon as its favicon
# (the .ico, a PNG inside, for browsers that ask for /favicon.ico by name); its
# figures at a phone's width and in the few colours of the plots they are
/usr/bin/python3 scripts/theory-page.py docs/theory.md "$site/theory.html" en
/usr/bin/python3 scripts/theory-page.py docs/ja/theory.md "$site/theory-ja.html" ja
for picture in "$site"/*.png; do
  [ -f "$picture" ] && convert "$picture" -resize '560x>' -colors 10 "PNG8:$picture"
done
cp data/agvsim.svg "$site/favicon.svg"
rsvg-convert -w 32 -h 32 data/agvsim.svg -o "$obj/favicon.png"
/usr/bin/python3 - "$obj/favicon.png" "$site/favicon.ico" <<'PY'
import struct, sys
png = open(sys.argv[1], "rb").read()
header = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 32, len(png), 22)
open(sys.argv[2], "wb").write(header + png)
PY
echo "build-web.sh: the site is in $site/: $(find "$site" -type f -printf '%s\n' | awk '{ s += $1; n++ } END { print s " bytes in " n " files" }')"
# The site's budget, for a class on a slow network or a phone's data: 700 000
# bytes for the page, its program, its terminal and the theory, 400 KiB for the
# law's editor and panel, and the theory in Japanese beside the English.
site_bytes=$(find "$site" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
budget=$((700000 + 409600 + $(stat -c %s "$site/theory-ja.html")))
if [ "$site_bytes" -gt "$budget" ]; then
  echo "build-web.sh: the site is $site_bytes bytes, over its budget of $budget" >&2
  exit 1
fi

# The site for a teacher to publish as it is: agvsim-web-VERSION.zip, the
# site's files under one folder and a README.txt on putting it on a static host.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION \([^)]*\)).*/\1/p' CMakeLists.txt)
name=agvsim-web-$version
stage=$obj/zip
rm -rf "$stage" "$out/$name.zip"
mkdir -p "$stage/$name"
cp -r "$site"/. "$stage/$name/"
cp web/README.txt "$stage/$name/README.txt"
(cd "$stage" && TZ=UTC find "$name" -exec touch -d 2000-01-01T00:00:00 {} + && zip -qrX "../../$name.zip" "$name")
echo "build-web.sh: the site to publish is $out/$name.zip"
