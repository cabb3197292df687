// SPDX-License-Identifier: GPL-3.0-or-later
// A test's own folder for the files it writes, so that tests running side by
// side never share one:
//
//   TempDir temp("quindle-font");       // makes /tmp/quindle-font-XXXXXX/
//   ASSERT_TRUE(temp.write("f.dat", bytes));
//   load(temp.dir().c_str(), "f.dat");   // dir() ends in '/'
//
// The folder goes, with everything in it, when the TempDir does (or at
// remove(), for a test that wants to see the removal succeed).
#pragma once
#include <string>

class TempDir {
 public:
  explicit TempDir(const char* prefix = "quindle-test");
  ~TempDir() { remove(); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + name; }
  // Writes (or replaces) a file of the folder; false when it cannot be opened.
  bool write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;  // "" when missing
  // Removes the folder now; true when it is gone (or was already).
  bool remove();

 private:
  std::string dir_;
};

// Writes a whole file, replacing it; false when it cannot be opened.
bool write_file_text(const std::string& path, const std::string& content);
