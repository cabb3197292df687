# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the whole-program scripts of bench/: game_script SOLVER MEDIA OUT
# [MENU_FRAMES] writes into OUT the script of a whole game on the levels of the
# media folder MEDIA: the menu standing MENU_FRAMES frames (60), "New game",
# every level with the moves SOLVER finds, the end screen's pauses, the intro's
# opening and "Exit" from the menu. LEVELS counts the levels, END is the last
# frame. A level starts in the frame its predecessor's last glide ends; its
# first move waits for the banner and the board's transitions (170 frames).
game_script() {
  start=${4:-60}
  echo "$start key return" >"$3"
  echo "$((start + 1)) keyup return" >>"$3"
  LEVELS=0
  level_script=$(mktemp "${TMPDIR:-/tmp}/quindle-level.XXXXXX")
  while [ $LEVELS -lt 30 ] &&
    "$1" "$2/level.txt" --script $((LEVELS + 1)) --from $((start + 170)) --gap 10 \
      >"$level_script" 2>/dev/null; do
    grep -v '^#' "$level_script" >>"$3"
    start=$(($(sed -n 's/^# end //p' "$level_script") - 1))
    LEVELS=$((LEVELS + 1))
  done
  rm -f "$level_script"
  menu=$((start + 450))
  for i in 0 1 2 3 4; do
    echo "$((menu + 4 * i)) key down" >>"$3"
    echo "$((menu + 4 * i + 1)) keyup down" >>"$3"
  done
  echo "$((menu + 24)) key return" >>"$3"
  END=$((menu + 224))
  echo "$END end" >>"$3"
}
