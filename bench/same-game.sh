#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Whether two builds play the whole game alike, frame by frame (a check to run
# by hand before and after work on the drawing, not a test):
#
#   bench/same-game.sh OLD_BUILD NEW_BUILD [PROFILE...]
#
# For each profile of content/profiles.txt (all of them by default) both builds
# play the same scripted game on SDL's dummy display: the menu standing idle,
# "New game", every level with the solver's moves, the end screen and "Exit".
# The traces must be equal line for line and the display saved after every
# frame equal byte for byte. With DISPLAY_BITS=32 and Xvfb installed the runs
# use a 24-bit X display of number XNUM (default 97) instead.
set -e
[ -n "$1" ] && [ -n "$2" ] || { echo "usage: $0 OLD_BUILD NEW_BUILD [PROFILE...]" >&2; exit 2; }
OLD=$(cd "$1" && pwd)  # the games run in a folder of their own
NEW=$(cd "$2" && pwd)
shift 2
PROFILES=${*:-$(awk '/^[A-Za-z]/ { print $1 }' content/profiles.txt)}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quindle-same.XXXXXX")
XPID=""
cleanup() {
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
if [ "${DISPLAY_BITS:-16}" = 32 ]; then
  XNUM=${XNUM:-97}
  Xvfb ":$XNUM" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
  XPID=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$XNUM" ] && break; sleep 0.1; done
  sleep 1
  export DISPLAY=":$XNUM" SDL_VIDEODRIVER=x11
fi

. "$(dirname "$0")/game-script.sh"

# The whole game for the levels of media folder $1 into $2, a shot after every frame.
make_script() {
  game_script "$OLD/tools/solver" "$1" "$2" 100
  seq 1 "$END" | awk '{ print $1 " shot f" $1 ".bmp" }' >>"$2"
  sort -n -s -k1,1 "$2" -o "$2"
}

# Sums into $2 the shots in $WORK/run from frame $1 on, each once the next
# frame's shot is there (so it is written whole), and removes them: a whole
# game's frames at the large profile would fill tens of gigabytes. With $3 =
# last, the shots left too. Prints the first frame not summed.
sum_shots() {
  n=$1
  while [ -e "$WORK/run/f$((n + 1)).bmp" ] || { [ "$3" = last ] && [ -e "$WORK/run/f$n.bmp" ]; }; do
    (cd "$WORK/run" && md5sum "f$n.bmp" && rm "f$n.bmp") >>"$2"
    n=$((n + 1))
  done
  echo "$n"
}

# Plays build $1 on media $2 with script $3; the frames' sums into $4.
play() {
  rm -rf "$WORK/run" && mkdir -p "$WORK/run"
  cp -r "$2" "$WORK/run/media"
  rm -f "$WORK/run/media/cont.tll" "$WORK/run/media/records.txt"
  echo "5 8 0 0 1" >"$WORK/run/media/opt.tll"
  : >"$4"
  (cd "$WORK/run" && exec "$1/quindle" --media media --script "$3" --trace trace.txt 2>err.txt) &
  game=$!
  next=1
  while kill -0 "$game" 2>/dev/null; do
    next=$(sum_shots "$next" "$4")
    sleep 0.2
  done
  wait "$game" || { cat "$WORK/run/err.txt"; return 1; }
  sum_shots "$next" "$4" last >/dev/null
  cp "$WORK/run/trace.txt" "$4.trace"
}

status=0
for p in $PROFILES; do
  cmake --build "$OLD" --target "media_$p" >/dev/null
  media="$OLD/media_$p"
  make_script "$media" "$WORK/script.txt"
  play "$OLD" "$media" "$WORK/script.txt" "$WORK/old.sums"
  play "$NEW" "$media" "$WORK/script.txt" "$WORK/new.sums"
  frames=$(wc -l <"$WORK/old.sums")
  if cmp -s "$WORK/old.sums.trace" "$WORK/new.sums.trace" && cmp -s "$WORK/old.sums" "$WORK/new.sums"; then
    echo "$p: $frames frames, the same trace and pictures"
  else
    status=1
    echo "$p: $frames frames, DIFFERENT:"
    diff "$WORK/old.sums.trace" "$WORK/new.sums.trace" | head -5
    diff "$WORK/old.sums" "$WORK/new.sums" | head -5
  fi
done
exit $status
