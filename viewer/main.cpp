// viewer: shows the screen images of the current directory.
#include "console/program_words.h"
#include "viewer/viewer.h"

namespace {

constexpr char kHelp[] =
    "Usage: viewer\n"
    "\n"
    "Shows the screen images (*.scr, *.blk) of the current folder one by one, the\n"
    "last one found first, each after a frame with its number, name and kind; any\n"
    "key goes on, Ctrl-C ends it. Standard input and output must be the terminal.\n"
    "Other arguments are ignored.\n";

}  // namespace

int main(int argc, char** argv) {
  // Any other argument is ignored, as the viewer takes none.
  int code = 0;
  if (console::AnswerProgramWords(argc, argv, "viewer", SCREENSHOW_VERSION, kHelp, code)) return code;
  viewer::RunViewer(argc - 1);
}
