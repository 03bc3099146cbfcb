// demo: plays the built-in slide show.
#include "demo/demo.h"

int main(int argc, char**) { demo::RunDemo(argc - 1); }
