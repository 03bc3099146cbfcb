// demo: plays the built-in slide show.
#include "demo/demo.h"

int main() { demo::RunDemo(); }
