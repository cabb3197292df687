// SPDX-License-Identifier: GPL-3.0-or-later
// Process entry: everything else lives in the libraries so tests can link it.
#include "app/main/app.h"
#include "platform/target.h"

int main(int argc, char** argv) {
  int status = quindle_main(argc, argv);
  if (status != 0) start_refused();
  return status;
}
