// SPDX-License-Identifier: GPL-3.0-or-later
// The device profile of a game started without --media (see display_profile.h).
#include "app/display_profile.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include "app/settings.h"
#include "platform/paths.h"
#include "platform/target.h"
#include "res/archive.h"

// The large profile's 1280 rows and a window's title bar and panels.
static const int LARGE_DESKTOP_HEIGHT = 1440;

const char* profile_for_desktop(int desktop_height, bool has_large) {
  return has_large && desktop_height >= LARGE_DESKTOP_HEIGHT ? "large" : "desktop";
}

static bool is_profile_name(const char* name) {
  if (!*name) return false;
  for (const char* c = name; *c; ++c)
    if (!isalnum((unsigned char)*c) && *c != '_') return false;
  return true;
}

bool profile_media_folder(const char* desktop_media, const char* name, char out[256]) {
  out[0] = 0;
  if (!is_profile_name(name)) return false;
  size_t len = strlen(desktop_media);
  if (strcmp(name, "desktop") == 0) return snprintf(out, 256, "%s", desktop_media) < 256;
  // "…/media/" less its slash, then "_NAME/".
  if (len == 0 || desktop_media[len - 1] != '/') return false;
  int n = snprintf(out, 256, "%.*s_%s/", (int)(len - 1), desktop_media, name);
  if (n < 0 || n >= 256) {
    out[0] = 0;
    return false;
  }
  return true;
}

// The first word of profile.txt in the save folder, if there is one.
static bool profile_setting(char name[64]) {
  static SaveFile setting = {"profile.txt", false, ""};
  char text[256];
  name[0] = 0;
  if (!read_save_file(setting, text, sizeof text)) return false;
  return sscanf(text, "%63s", name) == 1;
}

bool choose_display_profile(const char* asked) {
  char desktop_media[256], folder[256], setting[64];
  snprintf(desktop_media, sizeof desktop_media, "%s", media_folder);
  if (asked) {
    if (!profile_media_folder(desktop_media, asked, folder) || !is_folder(folder)) {
      fprintf(stderr, "No profile %s: no media folder %s\n", asked,
              folder[0] ? folder : "(not a profile name)");
      return false;
    }
  } else if (profile_setting(setting)) {
    // A setting that names no profile here is said, and the desktop decides.
    if (!profile_media_folder(desktop_media, setting, folder) || !is_folder(folder)) {
      fprintf(stderr, "profile.txt: no profile %s here, choosing by the desktop's size\n",
              setting);
      asked = nullptr;
      folder[0] = 0;
    }
  } else {
    folder[0] = 0;
  }
  if (!folder[0]) {
    char large[256];
    bool has_large = profile_media_folder(desktop_media, "large", large) && is_folder(large);
    // Only asked when it can matter: starting SDL's video costs a display connection.
    int height = has_large ? desktop_height() : 0;
    profile_media_folder(desktop_media, profile_for_desktop(height, has_large), folder);
  }
  if (strcmp(folder, media_folder) != 0) {
    keep_save_folder();
    snprintf(media_folder, sizeof media_folder, "%s", folder);
  }
  return true;
}
