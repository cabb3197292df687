// SPDX-License-Identifier: GPL-3.0-or-later
// Device profiles: four numbers, or a name looked up in the profiles file,
// whose lines read "name scheme scale width height" ('#' starts a comment).
#include "tools/mediagen/profile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

static bool valid(const Profile& p) {
  // The board of ten cells must fit the screen, and the game's layouts need
  // at least a square of 240 x scale.
  return p.scale >= 1 && p.scale <= 8 && p.w >= 240 * p.scale && p.h >= 220 &&
         p.h >= 10 * 24 * p.scale - (p.h == 220 ? 20 : 0) && p.w <= 4096 && p.h <= 4096;
}

bool resolve_profile(const std::string& config, const std::string& profiles_path, Profile* out) {
  Profile p;
  {
    std::istringstream in(config);
    std::string rest;
    if (in >> p.scheme >> p.scale >> p.w >> p.h && !(in >> rest)) {
      if (!valid(p)) {
        fprintf(stderr, "mediagen: profile \"%s\" does not fit the board\n", config.c_str());
        return false;
      }
      p.name = config;
      *out = p;
      return true;
    }
  }
  std::ifstream f(profiles_path);
  if (!f) {
    fprintf(stderr, "mediagen: no profile \"%s\" (cannot read %s)\n", config.c_str(),
            profiles_path.c_str());
    return false;
  }
  std::string line, names;
  while (std::getline(f, line)) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    Profile q;
    if (!(in >> q.name >> q.scheme >> q.scale >> q.w >> q.h)) continue;
    names += (names.empty() ? "" : ", ") + q.name;
    if (q.name == config) {
      if (!valid(q)) {
        fprintf(stderr, "mediagen: profile %s does not fit the board\n", config.c_str());
        return false;
      }
      *out = q;
      return true;
    }
  }
  // One line that says what would have worked.
  fprintf(stderr, "mediagen: no profile \"%s\" in %s; the profiles are: %s\n", config.c_str(),
          profiles_path.c_str(), names.c_str());
  return false;
}
