// SPDX-License-Identifier: GPL-3.0-or-later
// Places outside the media folder, as Linux desktops define them.
#include "platform/paths.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool join_path(char out[256], const char* dir, const char* name) {
  size_t a = strlen(dir), b = strlen(name);
  // The sum leaves out the closing null, so 255 characters is the longest path that fits.
  if (a + b >= 256) {
    fprintf(stderr, "Path too long: %s%s\n", dir, name);
    out[0] = 0;
    return false;
  }
  memcpy(out, dir, a);
  memcpy(out + a, name, b + 1);
  return true;
}

void form_media_folder(const char* program_path, char out[256]) {
  char folder[256];
  const char* slash = strrchr(program_path, '/');
  // The slash itself is kept: "/opt/game" gives length 5, "/opt/". Without a slash the result is
  // "media/", relative to the working directory.
  size_t len = slash ? (size_t)(slash - program_path) + 1 : 0;
  if (len >= sizeof folder) {
    fprintf(stderr, "Path too long: %s\n", program_path);
    out[0] = 0;
    return;
  }
  memcpy(folder, program_path, len);
  folder[len] = 0;
  join_path(out, folder, "media/");
}

bool program_file(char out[256]) {
  ssize_t n = readlink("/proc/self/exe", out, 255);
  // readlink cuts a long name silently and adds no null, so a full 255 bytes is taken as cut. On
  // false, out may hold no terminated string.
  if (n <= 0 || n >= 255) return false;
  out[n] = 0;
  return true;
}

bool user_data_folder(char out[256], char* why, size_t why_size) {
  const char* xdg = getenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  bool from_xdg = xdg && xdg[0] == '/';  // a relative XDG value is ignored
  const char* base = from_xdg ? xdg : home;
  const char* below = from_xdg ? "quindle/" : ".local/share/quindle/";
  out[0] = 0;
  if (!base || !base[0]) {
    snprintf(why, why_size, "HOME is not set");
    return false;
  }
  if (base[0] != '/') {
    snprintf(why, why_size, "HOME is not an absolute path: %s", base);
    return false;
  }
  size_t len = strlen(base);
  while (len > 0 && base[len - 1] == '/') --len;
  // The format supplies the one slash after the base, so a base of "/" has length 0 and still
  // gives "/.local/share/quindle/". snprintf returns the length it wanted, so 256 or more means
  // the name was cut.
  if (snprintf(out, 256, "%.*s/%s", (int)len, base, below) < 256) return true;
  out[0] = 0;
  snprintf(why, why_size, "%s gives too long a folder name: %.*s/%s",
           from_xdg ? "XDG_DATA_HOME" : "HOME", (int)len, base, below);
  return false;
}

bool is_folder(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_folders(const char* path) {
  char part[256];
  size_t len = strlen(path);
  if (len >= sizeof part) {
    errno = ENAMETOOLONG;
    return false;
  }
  memcpy(part, path, len + 1);
  // Starting at 1 skips a leading slash, which would leave an empty name. The closing null counts
  // as a separator too, so "/a/b" makes "/a", then "/a/b".
  for (size_t i = 1; i <= len; ++i) {
    if (part[i] != '/' && part[i] != 0) continue;
    char keep = part[i];
    part[i] = 0;
    if (mkdir(part, 0700) != 0 && errno != EEXIST) return false;
    // EEXIST is also what mkdir gives for a plain file of that name, so the kind is checked here.
    // Folders already there keep their mode.
    if (!is_folder(part)) {
      errno = ENOTDIR;
      return false;
    }
    part[i] = keep;
  }
  return true;
}
