// SPDX-License-Identifier: GPL-3.0-or-later
// For tests of what a user may not read or write. Root may open any file, so
// when the tests run as root (as CI does) such a check runs in a child process
// that has become the unprivileged user "nobody"; otherwise it runs as is.
//
//   give_to_unprivileged(temp.dir());        // nobody may write there
//   EXPECT_TRUE(run_unprivileged([&] { ... EXPECT_...; }));
#pragma once
#include <functional>
#include <string>

// In a process about to do the checks: drops root's rights (to uid/gid 65534).
// True when the process now runs without them.
bool become_unprivileged();
// Hands a file or folder to the unprivileged user when running as root.
void give_to_unprivileged(const std::string& path);
// Runs fn in a child that became unprivileged; true when it reported no failure.
bool run_unprivileged(const std::function<void()>& fn);
