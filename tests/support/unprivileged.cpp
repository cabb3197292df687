// SPDX-License-Identifier: GPL-3.0-or-later
// Checks run without root's rights (see unprivileged.h).
#include "tests/support/unprivileged.h"
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

static const uid_t kNobody = 65534;

bool become_unprivileged() {
  if (geteuid() != 0) return true;
  // The order matters: once setuid has given up root, the process may no longer change its groups.
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
         geteuid() == kNobody;
}

void give_to_unprivileged(const std::string& path) {
  if (geteuid() == 0 && chown(path.c_str(), kNobody, kNobody) != 0) perror(path.c_str());
}

bool run_unprivileged(const std::function<void()>& fn) {
  // Text still buffered at the fork would be printed twice, as the child flushes its copy too.
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (!become_unprivileged()) {
      fprintf(stderr, "could not drop root's rights\n");
      _exit(2);
    }
    fn();
    fflush(nullptr);
    // Failures recorded in the child stay in its memory, so the exit code carries them to the
    // parent. A failure the test had before the fork is inherited and counts too.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
