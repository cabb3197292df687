# SPDX-License-Identifier: GPL-3.0-or-later
# The game's sources, one list for the desktop build (CMakeLists.txt) and the
# browser's (web/CMakeLists.txt): the floors bottom up, and of platform/ also
# the files of the one target built (platform/desktop/ or platform/browser/).
# app/main/main.cpp is the executable's own, apart from the program's library.
set(QUINDLE_FOLDERS platform res gfx app game screens app/main)

# The .cpp files of `folder` (one of QUINDLE_FOLDERS) below `root` for
# `target` (desktop or browser), into `out`.
function(quindle_sources out root folder target)
  file(GLOB srcs CONFIGURE_DEPENDS ${root}/${folder}/*.cpp)
  if(folder STREQUAL "platform")
    file(GLOB own CONFIGURE_DEPENDS ${root}/platform/${target}/*.cpp)
    list(APPEND srcs ${own})
  endif()
  list(FILTER srcs EXCLUDE REGEX "/app/main/main\\.cpp$")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()
