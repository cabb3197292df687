// SPDX-License-Identifier: GPL-3.0-or-later
// Paths: joining a folder and a name, the media folder beside a program;
// places outside the media folder: the program's own file and the user's
// data folder, where an installed game keeps its saves.
#pragma once
#include <cstddef>

// dir + name into a 256-byte buffer; a path that does not fit is refused
// with a message and `out` is left empty.
bool join_path(char out[256], const char* dir, const char* name);

// Program path cut after its last '/', then "media/" appended.
void form_media_folder(const char* program_path, char out[256]);

// The running program's file (the kernel's word, not argv[0]); false when unknown.
bool program_file(char out[256]);
// $XDG_DATA_HOME/quindle/, else $HOME/.local/share/quindle/ (each only when
// set and absolute); false when neither gives a folder, with the reason in
// `why` (HOME not set, relative, or the folder's name too long).
bool user_data_folder(char out[256], char* why, size_t why_size);
bool is_folder(const char* path);
// Makes path and any missing parents, each private to the user (mode 0700, as
// the XDG rules ask); false with errno set when one cannot be made.
bool make_folders(const char* path);
