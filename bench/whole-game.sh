#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-program frame costs, as a player meets them (a benchmark, not a test):
#
#   bench/whole-game.sh [BUILD]        (BUILD defaults to build; run `make` first)
#
# 1. A scripted run of the whole game with fades on: "New game", every level of
#    the shipped level file played with the solver's moves, the end screen and
#    back to the menu. For each display (480 x 640 and 800 x 600, 16 and 32 bits)
#    it reports the worst and the 99th-percentile work of a frame by screen and
#    phase, and the worst overall. The clock is virtual there, so the run does
#    not wait between frames; the work is timed on the real clock.
# 2. A real-clock run standing in the main menu: the spread of the intervals
#    between flips and the share of one core the game uses.
#
# The 32-bit displays and the real flips need Xvfb; without it the script runs
# on SDL's dummy display, which has 16 bits only, and says so. Set SECONDS_IDLE
# to change the length of the idle run (default 30).
set -e
BUILD=${1:-build}
BIN=$BUILD/quindle
SOLVER=$BUILD/tools/solver
[ -x "$BIN" ] && [ -x "$SOLVER" ] || { echo "Build first (make): no $BIN or $SOLVER" >&2; exit 1; }
cmake --build "$BUILD" --target media_tall >/dev/null  # the 800 x 600 media, kept up to date
SECONDS_IDLE=${SECONDS_IDLE:-30}
WORK=$(mktemp -d /tmp/quindle-bench.XXXXXX)
XPID=""
cleanup() {
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

. "$(dirname "$0")/game-script.sh"
make_script() { game_script "$SOLVER" "$1" "$2"; }

# Frame lines "frame screen phase work_us shown_us cpu_us" on stdin: per screen
# and phase the frames, the 99th percentile and the worst of the frame's work
# (real time) and of its processor time, in milliseconds. Where the two differ
# the machine gave the processor to something else during the frame.
report_frames() {
  cat >"$WORK/frames.txt"
  column_stats 4 >"$WORK/work.txt"
  column_stats 6 >"$WORK/cpu.txt"
  join "$WORK/work.txt" "$WORK/cpu.txt" | awk '
    { printf "    %-20s %6d frames  work p99 %7.3f worst %7.3f ms   cpu p99 %7.3f worst %7.3f ms\n", $1, $2, $3 / 1000, $4 / 1000, $6 / 1000, $7 / 1000
      if ($4 > worst) { worst = $4; wk = $1 }
      if ($7 > worst_cpu) { worst_cpu = $7; ck = $1 }
      total += $2 }
    END { printf "    worst frame: work %.3f ms (%s), cpu %.3f ms (%s); %d frames\n", worst / 1000, wk, worst_cpu / 1000, ck, total }'
}

# "screen/phase frames p99 worst" of column $1 of the frame lines, by screen and phase.
column_stats() {
  awk -v col="$1" '{ print $2 "/" $3, $col }' "$WORK/frames.txt" | sort -k1,1 -k2,2n | awk '
    function flush(   i) {
      if (n == 0) return
      i = int(n * 0.99 + 0.999999); if (i < 1) i = 1; if (i > n) i = n
      print key, n, v[i], v[n]
      n = 0
    }
    $1 != key { flush(); key = $1 }
    { v[++n] = $2 }
    END { flush() }' | sort -k1,1
}

# A fresh copy of media folder $1 with fades on and no level reached.
copy_media() {
  rm -rf "$WORK/media"
  cp -r "$1" "$WORK/media"
  rm -f "$WORK/media/cont.tll"
  echo "5 8 0 0 1" >"$WORK/media/opt.tll"
}
export SDL_AUDIODRIVER=dummy

# An Xvfb of visual depth $1 on a display of its own (a high number, away
# from the ones other programs pick first).
start_x() {
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null || true
  XPID=""
  command -v Xvfb >/dev/null || return 1
  for try in 1 2 3 4 5; do
    number=$((200 + ($$ + try * 37) % 700))
    [ -e "/tmp/.X11-unix/X$number" ] && continue
    Xvfb ":$number" -screen 0 1024x768x"$1" -nolisten tcp 2>/dev/null &
    XPID=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
    if [ -e "/tmp/.X11-unix/X$number" ]; then
      sleep 1  # the socket comes before the server takes clients
      export DISPLAY=":$number" SDL_VIDEODRIVER=x11
      return 0
    fi
    kill "$XPID" 2>/dev/null || true
    XPID=""
  done
  return 1
}

use_dummy() {
  unset DISPLAY
  export SDL_VIDEODRIVER=dummy
}

echo "Whole game, scripted, fades on (work of each frame):"
for bits in 16 32; do
  if [ $bits = 32 ]; then xdepth=24; else xdepth=16; fi
  if start_x $xdepth; then
    where="Xvfb, ${xdepth}-bit visual"
  elif [ $bits = 16 ]; then
    use_dummy
    where="SDL dummy display (no Xvfb)"
  else
    echo "  $bits bits: skipped, Xvfb is not installed"
    continue
  fi
  for media in "$BUILD/media" "$BUILD/media_tall"; do
    size=$(awk '{ print $3 "x" $4 }' "$media/config.tll")
    make_script "$media" "$WORK/script.txt"
    copy_media "$media"
    "$BIN" --media "$WORK/media" --frame-times "$WORK/times.txt" --script "$WORK/script.txt" \
      2>"$WORK/err.txt" || { cat "$WORK/err.txt"; exit 1; }
    said=$(head -1 "$WORK/err.txt")
    first=$(awk 'NR == 1 { printf "%.1f", $5 / 1000 }' "$WORK/times.txt")
    echo "  $size at $bits bits ($where${said:+; it said: $said}), $LEVELS levels:"
    echo "    start-up to the first frame shown: $first ms"
    report_frames <"$WORK/times.txt"
  done
done

echo
echo "Real clock, standing in the main menu for $SECONDS_IDLE s:"
if start_x 24; then where="Xvfb, 24-bit visual"; else use_dummy; where="SDL dummy display"; fi
copy_media "$BUILD/media"
"$BIN" --media "$WORK/media" --frame-times "$WORK/times.txt" 2>/dev/null &
GAME=$!
# The intro's opening takes its first 5 s; the menu stands from then on.
sleep 5
cpu0=$(awk '{ print $1 }' /proc/$GAME/schedstat)
t0=$(date +%s%N)
sleep "$SECONDS_IDLE"
cpu1=$(awk '{ print $1 }' /proc/$GAME/schedstat)
t1=$(date +%s%N)
kill -TERM $GAME
wait $GAME || true
awk -v cpu=$((cpu1 - cpu0)) -v wall=$((t1 - t0)) -v where="$where" '
  NR == 1 { begun = $5 }
  $5 >= begun + 5000000 && $5 <= begun + 5000000 + wall / 1000 { t[++n] = $5; seen[$2 "/" $3] = 1 }
  END {
    lo = 1e9; hi = 0; off = 0
    for (i = 2; i <= n; i++) {
      d = (t[i] - t[i - 1]) / 1000
      if (d < lo) lo = d
      if (d > hi) hi = d
      if (d < 48 || d > 52) off++
      sum += d; m++
    }
    for (k in seen) screens = screens " " k
    printf "  %s,%s: %d intervals, %.3f to %.3f ms (spread %.3f ms), %d outside 50 +- 2 ms,\n", where, screens, m, lo, hi, hi - lo, off
    printf "  %.3f frames a second, CPU %.3f %% of a core\n", 1000 * m / sum, 100 * cpu / wall
  }' "$WORK/times.txt"
