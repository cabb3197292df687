#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The floors, as the include lines of ROOT's sources state them, bottom up:
# platform/, res/, gfx/, app/ (the frame's services), game/, screens/ and the
# program, app/main/. A file includes only its own floor's and those below.
# Every include that runs up a floor is named; the status is 1 when there is one.
root=${1:-.}
status=0
check() {
  floor=$1
  allowed=$2
  [ -d "$root/$floor" ] || return 0
  find "$root/$floor" \( -path "$root/app/main" -a ! -path "$root/$floor" \) -prune -o \
       \( -name '*.h' -o -name '*.cpp' \) -print | sort | while read -r f; do
    # "#include "dir/name.h"": the folder is what counts; a bare name is the floor's own.
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f" |
      while read -r header; do
        case "$header" in app/main/*) dir=app/main ;; */*) dir=${header%%/*} ;; *) dir=$floor ;; esac
        case " $allowed " in *" $dir "*) ;; *) echo "${f#"$root"/} includes $header, above its floor" ;; esac
      done
  done
}
found=$( {
  check platform "platform"
  check res "res platform"
  check gfx "gfx res platform"
  check app "app gfx res platform"
  check game "game app gfx res platform"
  check screens "screens game app gfx res platform"
} )
if [ -n "$found" ]; then
  echo "$found"
  status=1
fi
exit $status
