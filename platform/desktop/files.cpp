// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's one step of saving that differs: Linux can be asked to start
// writing a file out.
#include "platform/files.h"
#include <fcntl.h>

bool start_writeback(int fd) {
#ifdef __linux__
  return sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
#else
  (void)fd;
  return false;
#endif
}
