// SPDX-License-Identifier: GPL-3.0-or-later
// The build installed with `cmake --install` into a temporary DESTDIR under
// the prefix /usr/local, as a package build installs it: the program is then
// prefix + "games/quindle" and finds its media from its own place.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

class Installed {
 public:
  Installed() {
    ProgramRun run = run_program_raw({"--install", QUINDLE_BUILD_DIR, "--prefix", "/usr/local"},
                                     temp.dir(), 120, QUINDLE_CMAKE,
                                     {"DESTDIR=" + temp.dir() + "root"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    prefix = temp.dir() + "root/usr/local/";
  }
  std::string program() const { return prefix + "games/quindle"; }
  TempDir temp{"quindle-install"};
  std::string prefix;
};
