// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's files live in memory: there is no disk to start writing to.
#include "platform/files.h"

bool start_writeback(int) { return false; }
