// Process entry: everything else lives in the libraries so tests can link it.
#include "app/app.h"

int main(int argc, char** argv) { return quindle_main(argc, argv); }
