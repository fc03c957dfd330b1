// Quorvane: the program's entry. Everything lives in app/launch.cpp.
#include "app/launch.h"

int main(int argc, char** argv) { return app::Main(argc, argv); }
