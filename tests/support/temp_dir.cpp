// SPDX-License-Identifier: GPL-3.0-or-later
// A test's own temporary folder (see temp_dir.h).
#include "tests/support/temp_dir.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "tests/support/program.h"

TempDir::TempDir(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  // mkdtemp replaces the X's in place and needs them at the very end, so the slash is added only
  // afterwards.
  if (!mkdtemp(&pattern[0])) {
    perror("mkdtemp");
    abort();  // every test after this would write into the wrong place
  }
  dir_ = pattern + "/";
}

bool TempDir::write(const std::string& name, const std::string& bytes) const {
  return write_file_text(path(name), bytes);
}

std::string TempDir::read(const std::string& name) const { return read_file_text(path(name)); }

// dir_ is cleared only on success: a failed removal is tried again by the destructor, and a
// repeated call after success returns true at once.
bool TempDir::remove() {
  if (dir_.empty()) return true;
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  if (ec) return false;
  dir_.clear();
  return true;
}

bool write_file_text(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << content;
  // Flushing here lets a late write error, such as a full disk, reach the result.
  return (bool)out.flush();
}
