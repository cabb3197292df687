// SPDX-License-Identifier: GPL-3.0-or-later
// Held frames and small disks for whole-program tests (see held_frame.h).
#include "tests/support/held_frame.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "tests/support/temp_dir.h"

HeldFrame::HeldFrame(const std::string& path) : path_(path) {
  if (mkfifo(path.c_str(), 0600) != 0) perror(path.c_str());
  // Opened at once without waiting: the program's open for writing then
  // never blocks, its writing does once the smallest pipe is full.
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd_ >= 0) fcntl(fd_, F_SETPIPE_SZ, 4096);
}

HeldFrame::~HeldFrame() {
  if (fd_ >= 0) close(fd_);
  unlink(path_.c_str());
}

bool HeldFrame::wait(BackgroundRun& run) {
  return fd_ >= 0 && run.wait_until([&] {
    pollfd p = {fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
  });
}

void HeldFrame::release() {
  if (fd_ < 0) return;
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  char buffer[4096];
  while (read(fd_, buffer, sizeof buffer) > 0) {
  }
  close(fd_);
  fd_ = -1;
}

// A mount namespace of its own: root has the right to make one; anyone else
// makes a user namespace first, where they are root of their own mounts.
static bool own_mounts() {
  if (unshare(CLONE_NEWNS) == 0) return true;
  uid_t uid = geteuid();
  gid_t gid = getegid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  std::string uid_map = std::to_string(uid) + " " + std::to_string(uid) + " 1\n";
  std::string gid_map = std::to_string(gid) + " " + std::to_string(gid) + " 1\n";
  return write_file_text("/proc/self/setgroups", "deny") &&
         write_file_text("/proc/self/uid_map", uid_map) &&
         write_file_text("/proc/self/gid_map", gid_map);
}

int run_on_small_disk(const std::string& dir, int kilobytes, const std::function<void()>& fn) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    std::string size = "size=" + std::to_string(kilobytes) + "k";
    if (!own_mounts() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("quindle-test", dir.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      fprintf(stderr, "no small disk here: %s\n", strerror(errno));
      _exit(2);
    }
    fn();
    fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
