// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the files the game is handed (see files.h).
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

// Opens, reads and replaces files through POSIX descriptors, reporting failure by return value
// rather than by exception of its own. Reading goes from a checked descriptor to a stream, then to
// a buffer whose size comes from that same open file. Writing goes through a temporary file and a
// rename; the flush happens either before the rename or later in flush_file, which takes over the
// descriptor left open for it.
FILE* open_regular(const char* path, const char** why) {
  const char* reason = nullptr;
  // Non-blocking, so that opening a named pipe without a writer returns at once.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd < 0) {
    reason = strerror(errno);
  } else if (fstat(fd, &st) != 0) {
    reason = strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  } else {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (FILE* f = fdopen(fd, "rb")) return f;
    reason = strerror(errno);
  }
  if (fd >= 0) {
    // close may overwrite errno, and the caller is to see the first failure.
    int saved = errno;
    close(fd);
    errno = saved;
  }
  if (why) *why = reason;
  return nullptr;
}

long long file_length(FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return -1;
  return (long long)st.st_size;
}

bool read_regular(const char* path, size_t limit, std::vector<unsigned char>& out,
                  const char** why) {
  out.clear();
  FILE* f = open_regular(path, why);
  if (!f) return false;
  long long length = file_length(f);
  bool ok = length >= 0 && (unsigned long long)length <= limit;
  if (ok) {
    out.resize((size_t)length);
    // The extra getc must hit the end: a file that grew after its length was taken is refused,
    // like one that shrank.
    ok = fread(out.data(), 1, out.size(), f) == out.size() && getc(f) == EOF && !ferror(f);
    if (!ok && why) *why = "read error or the file changed while read";
  } else if (why) {
    *why = "file too large";
  }
  fclose(f);
  if (!ok) out.clear();
  return ok;
}

ScanResult scan_int(FILE* f, int* out) {
  int c;
  do c = getc(f);
  while (c != EOF && isspace(c));
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = getc(f);
  }
  if (c == EOF || !isdigit(c)) {
    if (c != EOF) ungetc(c, f);
    return SCAN_NONE;
  }
  long long v = 0;
  bool range = false;
  for (; c != EOF && isdigit(c); c = getc(f)) {
    if (!range) v = v * 10 + (c - '0');
    // Stopping here keeps v far from overflow. The limit is one past INT_MAX so that "-2147483648"
    // still passes, while "2147483648" is refused by the last test.
    if (v > (long long)INT_MAX + 1) range = true;
  }
  if (c != EOF) ungetc(c, f);
  if (negative) v = -v;
  if (range || v < INT_MIN || v > INT_MAX) return SCAN_RANGE;
  *out = (int)v;
  return SCAN_OK;
}

// The folder's entry for a file renamed into it, on the disk. A folder that
// cannot be synced still holds the file.
static void sync_folder_of(const char* path) {
  std::string folder = path;
  size_t slash = folder.rfind('/');
  // "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

int write_whole_file(const char* path, const char* data, size_t size, UnflushedFile* later) {
  std::string temp = std::string(path) + ".XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) return errno;
  // mkstemp makes the file private; give it the mode a plain write would:
  // the old file's own, or for a new one what the umask allows.
  struct stat old;
  // The umask can only be read by setting it, so it is put back at once. With 022 a new file gets
  // 0644.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, stat(path, &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask));
  int error = 0;
  // A write may take only part of the data, so each round goes on from done; a return of 0 becomes
  // EIO, or the loop would never end.
  for (size_t done = 0; !error && done < size;) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : EIO;
    else done += (size_t)n;
  }
  if (!later) {
    if (!error && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && !error) error = errno;
  }
  if (!error && rename(temp.c_str(), path) != 0) error = errno;
  if (error) {
    // Without later the descriptor is already closed by now.
    if (later) close(fd);
    unlink(temp.c_str());
    return error;
  }
  if (!later) {
    sync_folder_of(path);
    return 0;
  }
  later->fd = fd;
  snprintf(later->path, sizeof later->path, "%s", path);
  return 0;
}

int flush_file(UnflushedFile& file) {
  int error = fsync(file.fd) != 0 ? errno : 0;
  // Closed even when the flush failed; the first error is the one returned.
  if (close(file.fd) != 0 && !error) error = errno;
  file.fd = -1;
  sync_folder_of(file.path);
  return error;
}
