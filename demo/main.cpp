// demo: plays the built-in slide show.
#include "console/program_words.h"
#include "demo/demo.h"

namespace {

constexpr char kHelp[] =
    "Usage: demo\n"
    "\n"
    "Plays a slide show of nineteen built-in screen images, the PC's 80 x 25 text\n"
    "screen in the top-left corner of the terminal; any key goes on, Ctrl-C ends\n"
    "it. Standard input and output must be the terminal. Other arguments are\n"
    "ignored.\n";

}  // namespace

int main(int argc, char** argv) {
  // Any other argument is ignored, as the show takes none.
  int code = 0;
  if (console::AnswerProgramWords(argc, argv, "demo", SCREENSHOW_VERSION, kHelp, code)) return code;
  demo::RunDemo(argc - 1);
}
