// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers on the tools' command lines (see options.h).
#include "tools/common/options.h"
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

bool option_int(const char* option, const char* text, int* out) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  long v = strtol(text, &end, 10);
  // No digits, trailing text as in "12x", and values outside int are all refused, with *out left
  // untouched.
  if (end == text || *end != 0 || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    fprintf(stderr, "--%s takes a whole number, not \"%s\"\n", option, text);
    return false;
  }
  *out = (int)v;
  return true;
}

bool option_double(const char* option, const char* text, double* out) {
  char* end = nullptr;
  errno = 0;
  double v = strtod(text, &end);
  // strtod also accepts "inf" and "nan"; isfinite refuses them.
  if (end == text || *end != 0 || errno == ERANGE || !std::isfinite(v)) {
    fprintf(stderr, "--%s takes a number, not \"%s\"\n", option, text);
    return false;
  }
  *out = v;
  return true;
}
