// --version and --help of the programs.
#include "console/program_words.h"

#include <cstdio>
#include <cstring>

namespace console {

bool AnswerProgramWords(int argc, char** argv, const char* name, const char* version, const char* help, int& code) {
  if (argc < 2) return false;
  const bool isVersion = std::strcmp(argv[1], "--version") == 0;
  if (!isVersion && std::strcmp(argv[1], "--help") != 0) return false;
  const bool isWritten = (isVersion ? std::printf("%s %s\n", name, version) >= 0 : std::fputs(help, stdout) >= 0) &&
                         std::fflush(stdout) == 0;
  if (!isWritten) std::fprintf(stderr, "%s: cannot write to standard output\n", name);
  code = isWritten ? 0 : 1;
  return true;
}

}  // namespace console
