// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's SDL has no event states (passes_by keeps the unused events
// out there) and a page gets no signals.
#include "platform/events.h"

void keep_unused_events_out() {}

void quit_on_hangup() {}
