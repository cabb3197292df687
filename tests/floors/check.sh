#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The engine's floors, as the include lines of ROOT's sources state them:
# platform/ includes nothing of the game's folders but platform/, res/ only
# res/ and platform/, gfx/ only gfx/, res/ and platform/. Every include that
# runs up a floor is named; the status is 1 when there is one.
root=${1:-.}
status=0
check() {
  floor=$1
  allowed=$2
  find "$root/$floor" -name '*.h' -o -name '*.cpp' | sort | while read -r f; do
    # "#include "dir/name.h"": the folder is what counts; a bare name is the floor's own.
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f" |
      while read -r header; do
        case "$header" in */*) dir=${header%%/*} ;; *) dir=$floor ;; esac
        case " $allowed " in *" $dir "*) ;; *) echo "${f#"$root"/} includes $header, above its floor" ;; esac
      done
  done
}
found=$( {
  check platform "platform"
  check res "res platform"
  check gfx "gfx res platform"
} )
if [ -n "$found" ]; then
  echo "$found"
  status=1
fi
exit $status
