// scrtool's help and the table the bash completion is made from, both
// printed from the commands' rows, so that neither can disagree with what
// the parsing takes.
#include <cstdio>
#include <cstring>

#include "archives/archive_members.h"
#include "authoring/safe_text.h"
#include "scrtool_internal.h"

namespace scrtool {
namespace {

constexpr char kToolAbout[] = "scrtool: inspects, converts and makes screen images.\n";
constexpr char kToolNotes[] =
    "'scrtool COMMAND --help' describes a command; 'scrtool --version' names the\n"
    "version. A FILE of '-' is standard input, and -o - standard output; --opt=VALUE\n"
    "is --opt VALUE, and -- ends the options. Messages read 'scrtool: FILE: message'.\n"
    "An archive (ZIP, 7z, LHA, RAR, tar) is read as a folder: ARCHIVE:NAME is one of\n"
    "its members; info, view and --each take the whole archive.\n"
    "Exit codes: 0 success, 1 a file that cannot be used, 2 wrong usage.\n";

// Where the summaries of the top-level help and the options' help start.
constexpr int kSummaryColumn = 44;
constexpr int kOptionTextColumn = 18;

// Prints `text`, its lines after the first indented by `column` spaces.
void PrintIndented(const char* text, int column) {
  for (const char* at = text; *at != '\0'; ++at) {
    std::putchar(*at);
    if (*at == '\n') std::printf("%*s", column, "");
  }
  std::putchar('\n');
}

}  // namespace

void PrintToolHelp() {
  std::printf("%s\n", kToolAbout);
  for (const CommandEntry* command : kCommands) {
    for (const UsageForm& form : command->Forms) {
      if (form.Synopsis == nullptr) break;
      const int width = std::printf("  %s", form.Synopsis);
      // A synopsis that reaches the summaries puts its summary on the next line.
      if (width + 1 > kSummaryColumn) {
        std::printf("\n%*s%s\n", kSummaryColumn, "", form.Summary);
      } else {
        std::printf("%*s%s\n", kSummaryColumn - width, "", form.Summary);
      }
    }
  }
  std::printf("\n%s", kToolNotes);
}

void PrintCommandHelp(const CommandEntry& command) {
  for (int i = 0; i < kMaxForms && command.Forms[i].Synopsis != nullptr; ++i) {
    std::printf("%s%s\n", i == 0 ? "Usage: " : "       ", command.Forms[i].Synopsis);
  }
  std::printf("\n%s", command.About);
  if (command.Options[0].Which != Option::None) std::putchar('\n');
  for (const OptionHelp& help : command.Options) {
    if (help.Which == Option::None) break;
    const OptionSpelling& option = SpellOption(help.Which);
    const int width = option.Value != nullptr ? std::printf("  %s %s", option.Name, option.Value)
                                              : std::printf("  %s", option.Name);
    // A name that reaches the text puts the text on the next line.
    if (width + 2 > kOptionTextColumn) {
      std::printf("\n%*s", kOptionTextColumn, "");
    } else {
      std::printf("%*s", kOptionTextColumn - width, "");
    }
    // A row without a text of its own means what the option means everywhere.
    PrintIndented(help.Text != nullptr ? help.Text : option.Help, kOptionTextColumn);
  }
  if (command.Notes != nullptr) std::printf("\n%s", command.Notes);
}

// An option with a value is written NAME=COMPLETION. So the completion is
// made from the same rows as the help, and cannot drift from them.
void PrintCompletionTable() {
  for (const CommandEntry* command : kCommands) {
    std::printf("%s", command->Name);
    for (const OptionHelp& help : command->Options) {
      if (help.Which == Option::None) break;
      const OptionSpelling& option = SpellOption(help.Which);
      std::printf(" %s", option.Name);
      if (option.Value != nullptr) {
        std::putchar('=');
        PrintValueCompletion(help.Which);
      }
    }
    std::printf(" --help\n");
  }
}

namespace {

archives::ArchiveListing Listing;  // 4.7 MB

}  // namespace

// Only names that are the same made safe are offered: the completion types
// them into the user's command line, where a control character would act.
void PrintMemberCompletion(const char* archive) {
  if (!archives::IsArchiveFile(archive)) return;
  const archives::ArchiveSource source = {archive, nullptr, 0};
  if (!archives::ListArchive(source, Listing)) return;
  for (int i = 0; i < Listing.MemberCount; ++i) {
    const char* path = Listing.Members[i].Path;
    char shown[authoring::kSafeNameCapacity];
    authoring::FormatSafeText(path, shown, sizeof shown);
    if (!Listing.Members[i].IsPathCut && std::strcmp(shown, path) == 0) std::printf("%s\n", path);
  }
}

}  // namespace scrtool
