// demo: plays the built-in slide show.
#include <cstdio>
#include <cstring>

#include "demo/demo.h"

namespace {

constexpr char kHelp[] =
    "Usage: demo\n"
    "\n"
    "Plays a slide show of nineteen built-in screen images, the PC's 80 x 25 text\n"
    "screen in the top-left corner of the terminal; any key goes on, Ctrl-C ends\n"
    "it. Standard input and output must be the terminal. Other arguments are\n"
    "ignored.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the program's name and version\n";

// Prints `text` on standard output; the exit code, 1 when it cannot be written.
int PrintAnswer(const char* text) {
  const bool isWritten = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
  if (isWritten) return 0;
  std::fprintf(stderr, "demo: cannot write to standard output\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The two words every Unix program answers, before the terminal is taken;
  // any other argument is ignored, as the show takes none.
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return PrintAnswer("demo " SCREENSHOW_VERSION "\n");
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return PrintAnswer(kHelp);
  demo::RunDemo(argc - 1);
}
