// SPDX-License-Identifier: GPL-3.0-or-later
// The tools' command lines, read with getopt_long: a number given to an option
// is refused, said with the option's name, unless the whole text is one.
#pragma once

// `text` as a decimal int, all of it; false after a message naming `option`.
bool option_int(const char* option, const char* text, int* out);
// `text` as a decimal number, all of it; false after a message naming `option`.
bool option_double(const char* option, const char* text, double* out);
