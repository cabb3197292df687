// SPDX-License-Identifier: GPL-3.0-or-later
// Which media folder a game started without --media plays: the desktop
// profile's media/, or a larger profile's media_NAME/ beside it, made for
// that size (never a stretched picture). Chosen by --profile NAME, else by
// the line of profile.txt in the save folder, else by the desktop's height.
#pragma once

// The profile a desktop of that height (0: unknown) starts with, of those
// whose media are there (has_large): "large" at least 1440 pixels high.
const char* profile_for_desktop(int desktop_height, bool has_large);

// The media folder of profile `name` beside the desktop profile's folder
// `desktop_media` ("…/media/"): "desktop" is that folder, another name its
// sibling "…/media_NAME/". False when the name is no profile name (letters,
// digits and '_') or the path is too long.
bool profile_media_folder(const char* desktop_media, const char* name, char out[256]);

// Moves media_folder to the chosen profile's folder; `asked` is --profile's
// value or null. The save folder must be chosen before: the profiles share
// it. False, said, when an asked profile has no media folder.
bool choose_display_profile(const char* asked);
