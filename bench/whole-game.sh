#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-program frame costs, as a player meets them (a benchmark, not a test):
#
#   bench/whole-game.sh [BUILD]        (BUILD defaults to build; run `make` first)
#   XNUM=97 bench/whole-game.sh        also on a 24-bit Xvfb display :97 (the
#                                      caller picks a number no one else uses)
#
# 1. A scripted run of the whole game with fades on, on every profile of
#    content/profiles.txt: "New game", every level of the shipped level file
#    played with the solver's moves, the end screen and back to the menu. For
#    each profile it prints the 99th percentile and the worst processor time of
#    a frame (the game's thread) and of its work in real time, and the screen
#    and phase of the worst. The clock is virtual there, so no frame waits. On
#    SDL's dummy display (16 bits), and at 32 bits on the X display if given.
# 2. Real clock, standing still: the idle floor (bench/floor: a program that
#    pumps events, keeps SDL's audio open and flips an unchanged display 20
#    times a second), the game standing in the main menu, and on X, where
#    xdotool can press keys, the game standing on the first level and (with
#    twm as the window manager, which iconifies windows) the game minimised
#    there by its minimise key, RUNS runs of each at once (5) for
#    SECONDS_IDLE seconds (20) after they settle.
#    For each: the share of one core the whole process used (every thread,
#    from the kernel's per-thread counters), its median over the runs and
#    their spread, the main thread's part and the others', the ratio to the
#    floor's median, and for the game what its frames did: the work of a
#    frame in real time, its processor time, the share of the time spent
#    waiting for the next frame and the share of frames drawn (none when
#    minimised).
set -e
BUILD=${1:-build}
BIN=$BUILD/quindle
SOLVER=$BUILD/tools/solver
FLOOR=$BUILD/bench/quindle_idle_floor
[ -x "$BIN" ] && [ -x "$SOLVER" ] && [ -x "$FLOOR" ] ||
  { echo "Build first (make): no $BIN, $SOLVER or $FLOOR" >&2; exit 1; }
PROFILES=$(awk '/^[A-Za-z]/ { print $1 }' content/profiles.txt)
for p in $PROFILES; do cmake --build "$BUILD" --target "media_$p" >/dev/null; done
SECONDS_IDLE=${SECONDS_IDLE:-20}
RUNS=${RUNS:-5}
WORK=$(mktemp -d /tmp/quindle-bench.XXXXXX)
XPID=""
WMPID=""
PIDS=""
cleanup() {
  for p in $PIDS; do kill "$p" 2>/dev/null || true; done
  [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
. "$(dirname "$0")/game-script.sh"

# A fresh copy of media folder $1 in $2 with fades on and no level reached.
copy_media() {
  rm -rf "$2"
  cp -r "$1" "$2"
  rm -f "$2/cont.tll" "$2/records.txt"
  echo "5 8 0 0 1" >"$2/opt.tll"
}

# The display: dummy, or the Xvfb on :XNUM.
use_dummy() {
  unset DISPLAY
  export SDL_VIDEODRIVER=dummy
  WHERE="SDL dummy display"
}
use_x() {
  [ -n "$XNUM" ] || return 1
  command -v Xvfb >/dev/null || { echo "(no Xvfb: the X display is left out)"; return 1; }
  if [ -z "$XPID" ]; then
    [ -e "/tmp/.X11-unix/X$XNUM" ] && { echo "(display :$XNUM is taken: the X display is left out)"; return 1; }
    Xvfb ":$XNUM" -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
    XPID=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$XNUM" ] && break; sleep 0.1; done
    sleep 1  # the socket comes before the server takes clients
    # A window manager to minimise to: twm, placing windows itself instead of
    # asking the pointer where.
    if command -v twm >/dev/null; then
      printf 'RandomPlacement\nNoGrabServer\n' >"$WORK/twmrc"
      twm -display ":$XNUM" -f "$WORK/twmrc" >/dev/null 2>&1 &
      WMPID=$!
      sleep 1
    fi
  fi
  export DISPLAY=":$XNUM" SDL_VIDEODRIVER=x11
  WHERE="Xvfb :$XNUM, 24-bit visual"
}

# "p99 worst key-of-worst" of column $1 of the frame lines in $2.
column_stats() {
  awk -v col="$1" '{ print $col, $2 "/" $3 }' "$2" | sort -n | awk '
    { v[++n] = $1; k[n] = $2 }
    END { i = int(n * 0.99 + 0.999999); if (i < 1) i = 1
          printf "%.3f %.3f %s", v[i] / 1000, v[n] / 1000, k[n] }'
}

scripted() {
  for p in $PROFILES; do
    media="$BUILD/media_$p"
    size=$(awk '{ print $3 "x" $4 }' "$media/config.tll")
    game_script "$SOLVER" "$media" "$WORK/script.txt"
    copy_media "$media" "$WORK/media"
    "$BIN" --media "$WORK/media" --frame-times "$WORK/times.txt" --script "$WORK/script.txt" \
      2>"$WORK/err.txt" || { cat "$WORK/err.txt"; exit 1; }
    set -- $(column_stats 6 "$WORK/times.txt")
    cpu="cpu p99 $1 worst $2 ms ($3)"
    set -- $(column_stats 4 "$WORK/times.txt")
    printf "  %-9s %-8s %5d frames, %d levels: %s; work p99 %s worst %s ms\n" "$p" "$size" \
      "$(wc -l <"$WORK/times.txt")" "$LEVELS" "$cpu" "$1" "$2"
  done
}

# Processor nanoseconds of every thread of process $1, and of its main thread.
cpu_all() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
cpu_main() { awk '{ print $1 }' /proc/"$1"/task/"$1"/schedstat 2>/dev/null; }

# Key $1 pressed in each of the windows $2...: the pointer goes into the
# window first, as twm gives the keyboard to the window under it.
press() {
  key=$1
  shift
  for w in "$@"; do
    xdotool mousemove --window "$w" 20 20 windowfocus --sync "$w" sleep 0.2 key "$key" 2>/dev/null || true
  done
}

# Starts RUNS programs of kind $1 ("floor", "menu", "level" or "minimised"), lets them
# settle, measures them for SECONDS_IDLE seconds and writes a line a run to
# $WORK/$1.runs: whole-process and main-thread shares of a core (percent).
idle_runs() {
  kind=$1
  PIDS=""
  : >"$WORK/$kind.runs"
  for i in $(seq "$RUNS"); do
    d="$WORK/$kind$i"
    copy_media "$BUILD/media" "$d"
    if [ "$kind" = floor ]; then
      "$FLOOR" 480 640 2>/dev/null &
    else
      "$BIN" --media "$d" --data "$d" --frame-times "$d/times.txt" 2>/dev/null &
    fi
    PIDS="$PIDS $!"
  done
  # The intro's opening takes its first 5 s; a level's banner and the board's
  # transitions another 3 s after Return.
  sleep 6
  if [ "$kind" = level ] || [ "$kind" = minimised ]; then
    # The windows by their title in the menu (a level's title names it).
    windows=$(xdotool search --name '^Quindle$')
    press Return $windows
    sleep 6
  fi
  if [ "$kind" = minimised ]; then
    # The minimise key (the level takes it once its board is at rest),
    # pressed again where the window manager did not iconify the window.
    sleep 2
    for w in $windows; do
      for _ in 1 2 3; do
        press grave "$w"
        sleep 1
        xprop -id "$w" WM_STATE 2>/dev/null | grep -q Iconic && break
      done
      xprop -id "$w" WM_STATE 2>/dev/null | grep -q Iconic ||
        echo "  (minimised: window $w is not iconified)"
    done
  fi
  alive=""
  for p in $PIDS; do
    if kill -0 "$p" 2>/dev/null; then alive="$alive $p"; else echo "  ($kind: a run ended early, left out)"; fi
  done
  for p in $alive; do echo "$p $(cpu_all "$p") $(cpu_main "$p")"; done >"$WORK/start"
  t0=$(date +%s%N)
  sleep "$SECONDS_IDLE"
  t1=$(date +%s%N)
  for p in $alive; do kill -0 "$p" 2>/dev/null && echo "$p $(cpu_all "$p") $(cpu_main "$p")"; done >"$WORK/stop"
  for p in $PIDS; do kill -TERM "$p" 2>/dev/null || true; done
  for p in $PIDS; do wait "$p" 2>/dev/null || true; done
  PIDS=""
  join "$WORK/start" "$WORK/stop" | awk -v wall=$((t1 - t0)) \
    '{ printf "%.4f %.4f\n", 100 * ($4 - $2) / wall, 100 * ($5 - $3) / wall }' >"$WORK/$kind.runs"
  if [ "$kind" != floor ]; then
    # The frames of the measured time (shown_us counts from the first reading).
    for i in $(seq "$RUNS"); do
      awk -v from="$(((t0 - START_NS) / 1000))" -v to="$(((t1 - START_NS) / 1000))" \
        '$5 >= from && $5 <= to' "$WORK/$kind$i/times.txt" 2>/dev/null || true
    done >"$WORK/$kind.frames"
  fi
}

# Median and spread of column $1 of $2.
median_spread() {
  awk -v c="$1" '{ print $c }' "$2" | sort -n | awk '
    { v[++n] = $1 } END { printf "%.3f %.3f %.3f", v[int((n + 1) / 2)], v[1], v[n] }'
}

idle_report() {
  kind=$1
  label=$2
  set -- $(median_spread 1 "$WORK/$kind.runs")
  whole=$1 lo=$2 hi=$3
  set -- $(median_spread 2 "$WORK/$kind.runs")
  main=$1
  [ "$kind" = floor ] && FLOOR_MEDIAN=$whole
  ratio=$(awk -v a="$whole" -v b="$FLOOR_MEDIAN" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  printf "  %-22s %6.3f %% of a core (runs %.3f to %.3f), main thread %.3f, others %.3f; %s x floor\n" \
    "$label" "$whole" "$lo" "$hi" "$main" "$(awk -v a="$whole" -v b="$main" 'BEGIN { print a - b }')" "$ratio"
  if [ "$kind" != floor ] && [ -s "$WORK/$kind.frames" ]; then
    # A minimised game runs no screen, so its frames draw nothing at all
    # (the frame times count only frames found unchanged as not drawn).
    awk -v minimised="$([ "$kind" = minimised ] && echo 1)" '{ work += $4; cpu += $6; drawn += $7; n++ }
      END { if (!n) exit
            printf "  %-22s %d frames: work %.3f ms, cpu %.3f ms a frame; waiting %.1f %% of the time; ",
              "", n, work / n / 1000, cpu / n / 1000, 100 - 100 * work / n / 50000
            if (minimised) print "nothing drawn"; else printf "%.1f %% of frames drawn\n", 100 * drawn / n }' \
      "$WORK/$kind.frames"
  fi
}

echo "Whole game, scripted, fades on (processor time and work of each frame):"
use_dummy
echo " $WHERE:"
scripted
if use_x; then
  echo " $WHERE (32 bits):"
  scripted
fi

echo
echo "Real clock, standing still, $RUNS runs at once, $SECONDS_IDLE s each:"
for display in dummy x; do
  if [ $display = x ]; then use_x || break; else use_dummy; fi
  echo " $WHERE, 480 x 640:"
  kinds="floor menu"
  [ $display = x ] && command -v xdotool >/dev/null && kinds="$kinds level"
  [ $display = x ] && [ -n "$WMPID" ] && command -v xdotool >/dev/null && kinds="$kinds minimised"
  # The frame times count from the game's first clock reading, taken just
  # after it starts; the runs start within a few milliseconds of this.
  for kind in $kinds; do
    START_NS=$(date +%s%N)
    idle_runs "$kind"
  done
  idle_report floor "idle floor"
  idle_report menu "main menu"
  case $kinds in *level*) idle_report level "first level, at rest" ;; esac
  case $kinds in *minimised*) idle_report minimised "minimised on a level" ;; esac
done
