// The two words every Unix program answers, --version and --help, answered
// before the terminal is taken; the programs take no other argument.
#pragma once

namespace console {

// When argv[1] is --version or --help, prints "NAME VERSION", or `help`
// followed by the list of these two words, on standard output; sets `code`
// (1 when standard output did not take it, with "NAME: cannot write to
// standard output" on standard error) and returns true. Otherwise returns
// false and the program runs.
bool AnswerProgramWords(int argc, char** argv, const char* name, const char* version, const char* help, int& code);

}  // namespace console
