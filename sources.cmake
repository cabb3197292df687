# SPDX-License-Identifier: GPL-3.0-or-later
# The game's sources, one list for the desktop build (CMakeLists.txt) and the
# browser's (web/CMakeLists.txt): the engine's floors and the game's folders,
# bottom up, and of platform/ also the files of the one target built
# (platform/desktop/ or platform/browser/).
set(QUINDLE_FOLDERS platform res gfx app game screens)

# The .cpp files of `folder` (one of QUINDLE_FOLDERS) below `root` for
# `target` (desktop or browser), into `out`.
function(quindle_sources out root folder target)
  file(GLOB srcs CONFIGURE_DEPENDS ${root}/${folder}/*.cpp)
  if(folder STREQUAL "platform")
    file(GLOB own CONFIGURE_DEPENDS ${root}/platform/${target}/*.cpp)
    list(APPEND srcs ${own})
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()
