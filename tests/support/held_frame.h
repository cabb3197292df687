// SPDX-License-Identifier: GPL-3.0-or-later
// Holds a whole-program run inside one frame, so a test can act on it at that
// exact point: kill it right after the frame's handler saved, free the disk
// under it, run a second game meanwhile. The script's "shot" writes the
// display into a named pipe that nobody drains, after the frame's handler and
// before the frame ends; writing the picture blocks until the test lets go.
//
//   HeldFrame hold(media.root() + "/hold.bmp");
//   script.line(frame, "shot " + hold.path());
//   BackgroundRun run(args, media.root());
//   ASSERT_TRUE(hold.wait(run));   // the program is inside `frame`
//   ...                            // act on it or on its files
//   hold.release();                // drains the pipe: the program goes on
#pragma once
#include <functional>
#include <string>
#include "tests/support/program.h"

class HeldFrame {
 public:
  explicit HeldFrame(const std::string& path);
  ~HeldFrame();
  HeldFrame(const HeldFrame&) = delete;
  HeldFrame& operator=(const HeldFrame&) = delete;

  const std::string& path() const { return path_; }
  // True once the program is writing into the pipe (false if it ended first).
  bool wait(BackgroundRun& run);
  // Reads the picture to its end, so the program finishes that frame.
  void release();

 private:
  std::string path_;
  int fd_ = -1;
};

// Runs fn in a child process whose own view of the file system has a tmpfs
// of `kilobytes` mounted on `dir` (a private mount namespace, made without
// root's rights through a user namespace where needed). Programs the child
// starts see the same small disk. Returns 0 when fn reported no failure, 1
// when it did, 2 when no such disk can be made here.
int run_on_small_disk(const std::string& dir, int kilobytes, const std::function<void()>& fn);
