// viewer: shows the screen images of the current directory.
#include "viewer/viewer.h"

int main(int argc, char**) { viewer::RunViewer(argc - 1); }
