// viewer: shows the screen images of the current directory.
#include <cstdio>
#include <cstring>

#include "viewer/viewer.h"

namespace {

constexpr char kHelp[] =
    "Usage: viewer\n"
    "\n"
    "Shows the screen images (*.scr, *.blk) of the current folder one by one, the\n"
    "last one found first, each after a frame with its number, name and kind; any\n"
    "key goes on, Ctrl-C ends it. Standard input and output must be the terminal.\n"
    "Other arguments are ignored.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the program's name and version\n";

// Prints `text` on standard output; the exit code, 1 when it cannot be written.
int PrintAnswer(const char* text) {
  const bool isWritten = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
  if (isWritten) return 0;
  std::fprintf(stderr, "viewer: cannot write to standard output\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The two words every Unix program answers, before the terminal is taken;
  // any other argument is ignored, as the viewer takes none.
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return PrintAnswer("viewer " SCREENSHOW_VERSION "\n");
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return PrintAnswer(kHelp);
  viewer::RunViewer(argc - 1);
}
