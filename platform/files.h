// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the files the game is handed: regular files only (a directory would
// read as empty, a named pipe would block start-up for ever), whole files up to
// a limit, and decimal numbers read as "%d" reads them but refused when an int
// cannot hold them instead of wrapping; and replacing a file whole, so that
// nothing is half written.
#pragma once
#include <cstddef>
#include <cstdio>
#include <vector>

// Opens `path` for reading ("rb") when it is a regular file. Otherwise null,
// with errno kept from the system (ENOENT for a missing file) and *why, when
// given, the reason in words ("not a regular file" for a pipe or a folder).
FILE* open_regular(const char* path, const char** why = nullptr);

// The whole regular file `path` when it holds at most `limit` bytes; otherwise
// false with *why as open_regular gives it, or "file too large".
bool read_regular(const char* path, size_t limit, std::vector<unsigned char>& out,
                  const char** why = nullptr);

// The length of an open file, or -1.
long long file_length(FILE* f);

enum ScanResult { SCAN_OK, SCAN_NONE, SCAN_RANGE };
// One decimal integer as "%d" reads it: white space skipped, an optional sign,
// digits. SCAN_NONE when no number starts here; SCAN_RANGE when it does not fit
// an int (its digits are read all the same, so reading may go on after it).
ScanResult scan_int(FILE* f, int* out);

// A file renamed into place whose flush to the disk is left for later.
struct UnflushedFile {
  int fd;
  char path[256];
};

// Replaces `path` with `size` bytes as a whole: written to a temporary file
// beside it ("NAME.XXXXXX", with the mode a plain write would give) and
// renamed over it, so a crash or a kill leaves the old file or the new one,
// never a half-written one. Without `later` the data is flushed to the disk
// before the rename, and the folder's entry after it; with `later` the file is
// renamed into place at once and left open in *later for flush_file. Returns
// 0 or the errno of the step that failed (nothing is then left behind).
int write_whole_file(const char* path, const char* data, size_t size,
                     UnflushedFile* later = nullptr);
// Asks the disk to start writing a file's data out without waiting for it, so
// that a later fsync is cheap; false where the system offers no such request
// (platform/desktop/files.cpp, platform/browser/files.cpp).
bool start_writeback(int fd);
// The file's data and its new name in the folder, on the disk; closes it.
// Returns 0 or the errno of the flush or the close.
int flush_file(UnflushedFile& file);
