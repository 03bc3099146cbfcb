// scrtool: inspects, converts, composes and shows screen images.
//
// The commands are a table, as tmux keeps its commands: each command's file
// opens with its row, which names the command, its usage forms with a
// summary each, what it does, the options it takes with their help, and its
// handler. Parsing and the checks (command_line.cpp), the top-level help,
// each command's help and the completion (help.cpp) are made from the rows,
// so they cannot disagree. This file only dispatches.
//
// Exit codes: 0 success, 1 a file that cannot be used (one line on standard
// error naming it), 2 a usage error (one line with a hint to --help), or an
// option that a file's kind cannot use (--width of an XBin), named with the file.
#include <cstdio>
#include <string_view>

#include "authoring/safe_text.h"
#include "scrtool_internal.h"

namespace scrtool {
namespace {

CommandLine Arguments;  // 8 KB of file names: static, not on the stack

// Parses the whole command line and runs the command; returns the exit code.
int RunScrtool(int argc, char** argv) {
  if (argc < 2) return FailUsage("no command given");
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintToolHelp();
    return FinishStandardOutput(kExitSuccess);
  }
  if (name == "--complete-table") {
    PrintCompletionTable();
    return FinishStandardOutput(kExitSuccess);
  }
  if (name == "--complete-members" && argc == 3) {
    PrintMemberCompletion(argv[2]);
    return FinishStandardOutput(kExitSuccess);
  }
  if (name == "--version") {
    std::printf("scrtool %s\n", SCREENSHOW_VERSION);
    return FinishStandardOutput(kExitSuccess);
  }
  const CommandEntry* command = FindCommandEntry(argv[1]);
  if (command == nullptr) {
    char shown[authoring::kSafeNameCapacity];
    authoring::FormatSafeText(argv[1], shown, sizeof shown);
    return FailUsage("unknown command '%s'", shown);
  }
  const int usage = ParseOptions(*command, argc, argv, Arguments);
  if (Arguments.IsHelp) {
    PrintCommandHelp(*command);
    return FinishStandardOutput(kExitSuccess);
  }
  if (usage >= 0) return usage;
  const int check = CheckArguments(*command, Arguments);
  if (check >= 0) return check;
  // A batch over a folder's files (info *, png --each *) passes over folders,
  // and takes an archive as its members.
  if (Arguments.IsEach || command == &kInfoCommand) SkipFolderInputs(Arguments);
  bool isArchiveBad = false;
  const int opened = OpenArchives(*command, Arguments, isArchiveBad);
  if (opened >= 0) return opened;
  const int overlap = CheckOutputIsNoInput(Arguments);
  if (overlap >= 0) return overlap;
  const int code = FinishCommand(command->Run(Arguments));
  return isArchiveBad && code == kExitSuccess ? kExitBadFile : code;
}

}  // namespace
}  // namespace scrtool

int main(int argc, char** argv) { return scrtool::FinishStandardOutput(scrtool::RunScrtool(argc, argv)); }
