#!/bin/sh
# Remakes the screenshots of the README by scripted runs of the game, for the
# default profile and the 240 x 320 one:
#   docs/screenshots/make.sh [BUILD_DIR]        (default: build)
# Needs a built tree (quindle, tools/mediagen, tools/solver) and ImageMagick's
# convert for the BMP to PNG step.
set -e
cd "$(dirname "$0")/../.."
B=$(realpath "${1:-build}")
OUT=$(realpath docs/screenshots)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

for profile in desktop pocketpc; do
  M=$T/$profile
  "$B/tools/mediagen" --config $profile --content content --out "$M" >/dev/null
  run() {
    (cd "$T" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$B/quindle" --media "$M" \
      --script "$1" >/dev/null 2>&1)
  }
  # Main menu with "Continue" chosen, and the first help page.
  printf '40 key down\n41 keyup down\n50 shot %s\n51 key down\n52 keyup down\n60 key return\n61 keyup return\n100 shot %s\n101 end\n' \
    "$T/menu.bmp" "$T/help.bmp" > "$T/a.txt"
  run "$T/a.txt"
  # A level in play: continue at level 24, its banner, then part of its solution.
  printf 24 > "$M/cont.tll"
  "$B/tools/solver" "$M/level.txt" --script 24 --from 240 | grep -v "^#" | head -n 16 > "$T/moves.txt"
  last=$(tail -n 1 "$T/moves.txt" | cut -d' ' -f1)
  { printf '40 key down\n41 keyup down\n45 key return\n46 keyup return\n100 shot %s\n' "$T/banner.bmp"
    cat "$T/moves.txt"
    printf '%d shot %s\n%d key r\n%d keyup r\n%d shot %s\n%d end\n' $((last + 3)) "$T/game.bmp" \
      $((last + 20)) $((last + 21)) $((last + 40)) "$T/question.bmp" $((last + 41))
  } > "$T/b.txt"
  run "$T/b.txt"
  # The end of the game after the thirtieth level.
  printf 30 > "$M/cont.tll"
  "$B/tools/solver" "$M/level.txt" --script 30 --from 240 | grep -v '^#' > "$T/moves.txt"
  last=$(tail -n 1 "$T/moves.txt" | cut -d' ' -f1)
  { printf '40 key down\n41 keyup down\n45 key return\n46 keyup return\n'
    cat "$T/moves.txt"
    printf '%d shot %s\n%d end\n' $((last + 160)) "$T/end.bmp" $((last + 161))
  } > "$T/c.txt"
  run "$T/c.txt"
  for shot in menu help banner game question end; do
    convert "$T/$shot.bmp" "$OUT/$profile-$shot.png"
  done
done
