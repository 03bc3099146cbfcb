// --version and --help of the programs.
#include "console/program_words.h"

#include <cstdio>
#include <cstring>

namespace console {
namespace {

// What follows every program's own help text: the two words it answers.
constexpr char kOptionsText[] =
    "\n"
    "  -h, --help  this text\n"
    "  --version   the program's name and version\n";

}  // namespace

bool AnswerProgramWords(int argc, char** argv, const char* name, const char* version, const char* help, int& code) {
  if (argc < 2) return false;
  const bool isVersion = std::strcmp(argv[1], "--version") == 0;
  // -h as well as --help: what users of any tool type first.
  const bool isHelp = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
  if (!isVersion && !isHelp) return false;
  const bool isShown = isVersion ? std::printf("%s %s\n", name, version) >= 0
                                  : std::fputs(help, stdout) >= 0 && std::fputs(kOptionsText, stdout) >= 0;
  const bool isWritten = isShown && std::fflush(stdout) == 0;
  if (!isWritten) std::fprintf(stderr, "%s: cannot write to standard output\n", name);
  code = isWritten ? 0 : 1;
  return true;
}

}  // namespace console
