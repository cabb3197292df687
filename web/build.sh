#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# `make web`: the browser build in build-web/ (or $WEB_OUT; WEB_LOOP=asyncify
# builds the main loop unwound by Asyncify instead of one call a frame).
# Needs Debian's emscripten and a deb-src entry (both from scripts/setup). Steps: the native media generator
# makes each profile's media; libxmp is built with emcc from Debian's source
# package; the game is compiled by emcmake; each profile's media are packed
# into a .data file of its own beside the page; then the page, its icons,
# its offline copy's service worker and compressed copies of it all.
set -e
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${WEB_OUT:-$ROOT/build-web}
JOBS=${JOBS:-$(nproc)}
WEB_LOOP=${WEB_LOOP:-callback}
PROFILES="desktop pocketpc"
# Debian's emscripten runs its JavaScript tools with the system's node modules.
export NODE_PATH=/usr/share/nodejs
EMSCRIPTEN=/usr/share/emscripten

for tool in emcc emcmake; do
  command -v $tool >/dev/null || { echo "$tool not found: run scripts/setup"; exit 1; }
done
mkdir -p "$OUT"

# 1. The media of each profile, made by the native tools.
make --no-print-directory configure >/dev/null
targets=""
for p in $PROFILES; do targets="$targets media_$p"; done
cmake --build build --target $targets -j "$JOBS" >/dev/null

# 2. libxmp for wasm, from the same source Debian builds its package from.
XMP=$OUT/libxmp
if [ ! -f "$XMP/lib/libxmp.a" ]; then
  rm -rf "$OUT/src" && mkdir -p "$OUT/src"
  (cd "$OUT/src" && apt-get source -qq libxmp >/dev/null 2>&1) || {
    echo "apt-get source libxmp failed: scripts/setup adds the deb-src entry it needs"; exit 1; }
  src=$(ls -d "$OUT"/src/libxmp-*/ | head -n 1)
  echo "Building libxmp with emcc ($src)"
  (cd "$src" &&
   emconfigure ./configure --host=wasm32-unknown-emscripten --disable-shared --enable-static \
     --disable-prowizard --disable-depackers >"$OUT/libxmp-build.log" 2>&1 &&
   emmake make -j "$JOBS" >>"$OUT/libxmp-build.log" 2>&1) || {
    echo "libxmp build failed, see $OUT/libxmp-build.log"; exit 1; }
  mkdir -p "$XMP/lib" "$XMP/include"
  cp "$src/lib/libxmp.a" "$XMP/lib/"
  cp "$src/include/xmp.h" "$XMP/include/"
fi

# 3. The game itself.
emcmake cmake -S web -B "$OUT/obj" -DXMP_PREFIX="$XMP" -DWEB_LOOP="$WEB_LOOP" >/dev/null
cmake --build "$OUT/obj" -j "$JOBS"
cp "$OUT/obj/quindle.js" "$OUT/obj/quindle.wasm" "$OUT/"

# 4. One data file per profile: the archives, the level file, the font
# metrics and the device file; the player's own files live in IndexedDB.
for p in $PROFILES; do
  stage=$OUT/stage/$p
  rm -rf "$stage" && mkdir -p "$stage"
  for f in "$ROOT/build/media_$p"/*.def "$ROOT/build/media_$p"/*.pak \
           "$ROOT/build/media_$p"/*.txt "$ROOT/build/media_$p/config.tll"; do
    cp "$f" "$stage/"
  done
  python3 "$EMSCRIPTEN/tools/file_packager.py" "$OUT/$p.data" --preload "$stage@/media" \
    --js-output="$OUT/$p.data.js" >/dev/null
done
# 5. The page, its icons (drawn by the media generator), its manifest, and
# each profile's loading picture, which the page shows until the game runs.
cp web/index.html web/page.js web/manifest.webmanifest "$OUT/"
for p in $PROFILES; do cp "$ROOT/build/media_$p/loading.jpg" "$OUT/loading-$p.jpg"; done
cmake --build build --target mediagen -j "$JOBS" >/dev/null
build/tools/mediagen --web-icons "$OUT"

# 6. What the page and the offline copy need to know of this build: the
# files' sizes (the progress bar counts the bytes as they arrive, unpacked)
# and a version made of their contents, so that a new build replaces the
# cached one.
SHIPPED="index.html page.js quindle.js quindle.wasm manifest.webmanifest icon-32.png icon-192.png icon-512.png"
for p in $PROFILES; do SHIPPED="$SHIPPED $p.data $p.data.js loading-$p.jpg"; done
version=$(cd "$OUT" && cat $SHIPPED | sha256sum | cut -c1-16)
{
  echo "// Written by web/build.sh: this build's version and its files' sizes."
  printf 'var QUINDLE_BUILD = { version: "%s", sizes: {' "$version"
  sep=""
  for f in $SHIPPED; do printf '%s "%s": %s' "$sep" "$f" "$(stat -c %s "$OUT/$f")"; sep=","; done
  echo ' } };'
} > "$OUT/build-info.js"
sed "s/@VERSION@/$version/" web/sw.js > "$OUT/sw.js"

# For `make web-bench`: a minimal SDL page to set the game's first frame against.
mkdir -p "$OUT/bench"
emcc -O2 web/bench/minimal.cpp -o "$OUT/bench/minimal.js" -sEXIT_RUNTIME=0
cp web/bench/minimal.html "$OUT/bench/"
gzip -9 -n -k -f "$OUT/bench/minimal.js" "$OUT/bench/minimal.wasm"

# 7. Compressed copies beside the files, for web/serve.py and static hosts
# that send a file's .gz when the browser accepts gzip.
rm -f "$OUT"/*.gz
for f in $SHIPPED build-info.js sw.js; do
  case $f in *.png | *.jpg) continue ;; esac
  gzip -9 -n -k -f "$OUT/$f"
done
echo "Web build in $OUT: make web-serve to play it"
