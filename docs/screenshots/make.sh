#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Captures every screen of the game on every device profile of
# content/profiles.txt by scripted runs, and remakes the README's pictures:
#   docs/screenshots/make.sh [BUILD_DIR [GALLERY_DIR]]
# BUILD_DIR (default build) needs quindle, tools/mediagen and tools/solver.
# The gallery, GALLERY_DIR/PROFILE/NN-SCREEN.png (default BUILD_DIR/gallery),
# is for looking at; the README's screenshots and the contact sheet of the six
# profiles (profiles.jpg) go to docs/screenshots. Needs ImageMagick.
set -e
cd "$(dirname "$0")/../.."
B=$(realpath "${1:-build}")
mkdir -p "${2:-$B/gallery}"
G=$(realpath "${2:-$B/gallery}")
OUT=$(realpath docs/screenshots)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# Runs the game on media folder $M with script $1; a trace goes beside it.
run() {
  (cd "$T" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$B/quindle" --media "$M" \
    --script "$1" --trace "$1.trace" >/dev/null 2>&1)
}
# Script lines that pick main menu entry $1 (0 New game ... 5 Exit) once the
# menu is live at frame 30, choosing it at frame 60.
menu() {
  i=0
  while [ $i -lt "$1" ]; do
    printf '%d key down\n%d keyup down\n' $((40 + 2 * i)) $((41 + 2 * i))
    i=$((i + 1))
  done
  printf '60 key return\n61 keyup return\n'
}
# A key pressed and released: key NAME FRAME.
key() { printf '%d key %s\n%d keyup %s\n' "$2" "$1" $(($2 + 1)) "$1"; }
shot() { printf '%d shot %s/%s.bmp\n' "$2" "$T" "$1"; }

profiles=$(grep -v '^#' content/profiles.txt | awk 'NF == 5 { print $1 }')
for profile in $profiles; do
  M=$T/media-$profile
  rm -f "$T"/*.bmp
  "$B/tools/mediagen" --config "$profile" --content content --out "$M" >/dev/null

  # The opening, the menu and the new-game question (a saved game exists).
  printf 24 > "$M/cont.tll"
  { shot 01-loading 1; shot 02-intro 21; shot 03-menu 40; menu 0; shot 04-new-game 80
    key right 82; key return 84; printf '90 end\n'; } > "$T/front.txt"
  run "$T/front.txt"
  # The three help pages.
  { menu 2; shot 05-help1 100; key return 102; shot 06-help2 130; key return 132
    shot 07-help3 160; printf '161 end\n'; } > "$T/help.txt"
  run "$T/help.txt"
  { menu 3; shot 08-options 110; printf '111 end\n'; } > "$T/options.txt"
  run "$T/options.txt"
  { menu 4; shot 09-credits 100; printf '101 end\n'; } > "$T/credits.txt"
  run "$T/credits.txt"

  # Level 24: its banner, the first half of its solution, a glide and both
  # questions.
  "$B/tools/solver" "$M/level.txt" --script 24 --from 240 | grep -v '^#' > "$T/all.txt"
  half=$(($(wc -l < "$T/all.txt") / 4 * 2))
  head -n $((half > 2 ? half : 2)) "$T/all.txt" > "$T/moves.txt"
  last=$(tail -n 1 "$T/moves.txt" | cut -d' ' -f1)
  { menu 1; shot 10-banner 110; cat "$T/moves.txt"
    shot 11-glide $((last + 3)); shot 12-play $((last + 12))
    key r $((last + 20)); shot 13-restart-question $((last + 40))
    key right $((last + 42)); key return $((last + 44))
    key q $((last + 60)); shot 14-quit-question $((last + 80))
    printf '%d end\n' $((last + 81)); } > "$T/game.txt"
  run "$T/game.txt"
  # The hint key halfway through: the next cell of a win ringed.
  { menu 1; cat "$T/moves.txt"; key h $((last + 14)); shot 22-hint-ring $((last + 17))
    printf '%d end\n' $((last + 18)); } > "$T/hint.txt"
  run "$T/hint.txt"

  # Stuck: a copy of the media whose first level ends after one step (the
  # start, a 1 beside it and the goal far away).
  cp -r "$M" "$M-stuck"
  rm -f "$M-stuck/cont.tll"
  dd if=/dev/zero of="$M-stuck/level.txt" bs=100 count=1 conv=notrunc status=none
  printf '\016\001' | dd of="$M-stuck/level.txt" conv=notrunc status=none
  printf '\017' | dd of="$M-stuck/level.txt" bs=1 seek=99 conv=notrunc status=none
  { menu 0; key return 110; key right 180; shot 15-stuck 220; printf '221 end\n'; } \
    > "$T/stuck.txt"
  M=$M-stuck run "$T/stuck.txt"
  # That level can never be won: the hint key says so on its band.
  { menu 0; key return 110; key h 200; shot 23-hint-dead-end 203; printf '204 end\n'; } \
    > "$T/dead-end.txt"
  M=$M-stuck run "$T/dead-end.txt"

  # The end of the game after the thirtieth level: the sequence starts six
  # frames after the last move's key; each frame of it is a picture.
  printf 30 > "$M/cont.tll"
  "$B/tools/solver" "$M/level.txt" --script 30 --from 240 | grep -v '^#' > "$T/moves.txt"
  e=$(($(tail -n 1 "$T/moves.txt" | cut -d' ' -f1) + 6))
  { menu 1; cat "$T/moves.txt"
    shot 16-end-in $((e + 10)); shot 17-end-strips $((e + 32)); shot 18-end-fade1 $((e + 39))
    shot 19-end-pause1 $((e + 80)); shot 20-end-fade2 $((e + 142))
    shot 21-end-pause2 $((e + 200)); printf '%d end\n' $((e + 201)); } > "$T/end.txt"
  run "$T/end.txt"

  # The level map: level 1 won cleanly and level 2 with the hint, both
  # started from the map (level 4 reached), then the map again; its sets,
  # with a pack and a refused one in the save folder's packs/.
  printf 4 > "$M/cont.tll"
  rm -f "$M/records.txt"
  mkdir -p "$M/packs"
  cp tests/fixtures/packs/three.txt "$M/packs/three.txt"
  printf 'level 1: Short\n..S11G...\n' > "$M/packs/broken.txt"
  start=72
  "$B/tools/solver" "$M/level.txt" --script 1 --from $((start + 180)) | grep -v '^#' > "$T/m1.txt"
  e1=$(($(tail -n 1 "$T/m1.txt" | cut -d' ' -f1) + 7))
  "$B/tools/solver" "$M/level.txt" --script 2 --from $((e1 + 180)) | grep -v '^#' > "$T/m2.txt"
  e2=$(($(tail -n 1 "$T/m2.txt" | cut -d' ' -f1) + 7))
  m=$((e2 + 240))
  { key l 40; shot 24-map-opened 56; key left 60; key left 64; key left 68; key return $start
    cat "$T/m1.txt"; key h $((e1 + 176)); cat "$T/m2.txt"
    key q $((e2 + 180)); key return $((e2 + 184)); key l $((m - 20)); shot 25-map-records $m
    key right $((m + 2)); shot 26-map-locked $((m + 6)); key up $((m + 8)); key right $((m + 12))
    shot 27-map-refused-pack $((m + 16)); key right $((m + 18)); shot 28-map-pack $((m + 22))
    key escape $((m + 24)); printf '%d end\n' $((m + 25)); } > "$T/map.txt"
  run "$T/map.txt"
  rm -rf "$M/packs" "$M/pack-saves" "$M/records.txt"

  mkdir -p "$G/$profile"
  rm -f "$G/$profile"/*.png
  # The loading picture as start-up shows it, before the first frame.
  convert "$M/loading.jpg" -strip "$G/$profile/00-loading-picture.png"
  for f in "$T"/*.bmp; do
    convert "$f" -strip "$G/$profile/$(basename "$f" .bmp).png"
  done
done

# The README's screenshots of the desktop and the 240 x 320 hand-held.
for profile in desktop pocketpc; do
  for pair in menu:03-menu help:05-help1 banner:10-banner game:12-play \
              question:13-restart-question end:21-end-pause2 map:25-map-records; do
    cp "$G/$profile/${pair#*:}.png" "$OUT/$profile-${pair%%:*}.png"
  done
done

# The contact sheet: a row a profile, its screens scaled to one height.
rows=""
for profile in $profiles; do
  set --
  for shot in 03-menu 05-help1 08-options 10-banner 12-play 13-restart-question 15-stuck \
              21-end-pause2 25-map-records 27-map-refused-pack; do
    set -- "$@" "$G/$profile/$shot.png"
  done
  convert "$@" -resize x160 -bordercolor '#0c0e26' -border 4 +append \
    -gravity west -background '#0c0e26' -fill white -font DejaVu-Sans -pointsize 14 \
    -splice 110x0 -annotate +8+0 "$profile\n$(awk -v p="$profile" '$1 == p { print $3 "x  " $4 "x" $5 }' content/profiles.txt)" \
    "$T/row-$profile.png"
  rows="$rows $T/row-$profile.png"
done
# shellcheck disable=SC2086
convert $rows -background '#0c0e26' -gravity west -append -strip -quality 88 "$OUT/profiles.jpg"
