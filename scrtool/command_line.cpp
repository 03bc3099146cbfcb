// scrtool's command line: every option (how it is written, how its value is
// read, and the help text the commands share), the parsing of a command's
// arguments by its row, and the checks of what they add up to.
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "art/canvas.h"
#include "authoring/safe_text.h"
#include "pager/pager.h"
#include "pcscreen/cell_store.h"
#include "picture/ansimation.h"
#include "picture/font_raster.h"
#include "picture/png_writer.h"
#include "scrtool_internal.h"
#include "terminal/renderer.h"

namespace scrtool {
namespace {

// Stores an option's value in the command line; `value` is null when none was
// given. Returns -1 or a usage exit code.
using OptionTaker = int (*)(CommandLine& line, const char* value);

// How an option is written and read: a flag sets its field, an option with a
// value is stored by its taker.
struct OptionInfo {
  Option Which;
  OptionSpelling Spelling;  // a long option with a value also takes "--name=VALUE"
  bool CommandLine::*Flag;
  OptionTaker Take;
};

const CommandEntry* Chosen;  // the command whose arguments are read, named in a usage error's hint

// A value an option names.
template <typename Value>
struct NamedValue {
  const char* Name;
  Value Named;
};

// The depths --depth names.
constexpr NamedValue<terminal::ColourDepth> kDepthNames[] = {
    {"mono", terminal::ColourDepth::Monochrome},
    {"16", terminal::ColourDepth::Ansi16},
    {"256", terminal::ColourDepth::Colour256},
    {"truecolor", terminal::ColourDepth::TrueColour},
};

// The fonts --font names: each ROM face, 8 pixels wide or in nine-pixel cells.
constexpr NamedValue<art::FontChoice> kFontNames[] = {
    {"vga8", {art::FontFace::Vga, false}},
    {"vga9", {art::FontFace::Vga, true}},
    {"ega8", {art::FontFace::Ega, false}},
    {"ega9", {art::FontFace::Ega, true}},
    {"cga8", {art::FontFace::Cga, false}},
    {"cga9", {art::FontFace::Cga, true}},
};

// What --aspect names.
constexpr NamedValue<AspectChoice> kAspectNames[] = {
    {"dos", AspectChoice::Dos},
    {"square", AspectChoice::Square},
};

// Reads --block's "L,T,W,H", four decimal numbers in that order: left column,
// top row, width, height. A rectangle that does not lie on the screen is kept
// as its numbers, for the message of CheckArguments.
bool ParseBlock(const char* text, CommandLine& line) {
  int numbers[4];  // in the option's order
  const char* at = text;
  for (int i = 0; i < 4; ++i) {
    if (*at < '0' || *at > '9') return false;
    int value = 0;
    while (*at >= '0' && *at <= '9') {
      value = value * 10 + (*at++ - '0');
      if (value > 999) return false;
    }
    numbers[i] = value;
    if (*at != (i < 3 ? ',' : '\0')) return false;
    if (i < 3) ++at;
  }
  const int left = numbers[0];
  const int top = numbers[1];
  const int width = numbers[2];
  const int height = numbers[3];
  // A number past a byte cannot lie on the screen; the others are held as the rectangle.
  const bool isByteSized = std::max({left, top, width, height}) <= UINT8_MAX;
  line.Block = {};
  if (isByteSized) {
    line.Block = {.Width = static_cast<uint8_t>(width),
                  .Left = static_cast<uint8_t>(left),
                  .Height = static_cast<uint8_t>(height),
                  .Top = static_cast<uint8_t>(top)};
  }
  line.IsBlockOnScreen = isByteSized && pcscreen::IsOnScreen(line.Block);
  std::snprintf(line.BlockText, sizeof line.BlockText, "%d,%d,%d,%d", left, top, width, height);
  return true;
}

// Reads an option's value that is one of the names in `table`.
template <typename Value, size_t Count>
bool ParseName(const char* text, const NamedValue<Value> (&table)[Count], Value& value) {
  for (const NamedValue<Value>& entry : table) {
    if (std::strcmp(text, entry.Name) == 0) {
      value = entry.Named;
      return true;
    }
  }
  return false;
}

// Reads a whole number from `low` to `high`, decimal digits only.
bool ParseNumber(const char* text, int low, int high, int& value) {
  if (*text == '\0') return false;
  long number = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return false;
    number = number * 10 + (*at - '0');
    if (number > high) return false;
  }
  value = static_cast<int>(number);
  return number >= low;
}

// Reads "FIRST,COUNT": a 0-based row of art and a number of rows.
bool ParseRows(const char* text, int (&rows)[2]) {
  const char* comma = std::strchr(text, ',');
  if (comma == nullptr || comma - text > 7) return false;
  char first[8] = {};
  std::memcpy(first, text, static_cast<size_t>(comma - text));
  // The window may start anywhere the art reaches, so art taller than a
  // canvas holds is read a window at a time.
  return ParseNumber(first, 0, art::kMaxCursorRow - 1, rows[0]) && ParseNumber(comma + 1, 1, art::kMaxRows, rows[1]);
}

// Stores a SAUCE field's value, given once.
int StoreSauceOption(const char*& field, const char* name, const char* value) {
  if (field != nullptr) return FailUsage("%s given twice", name);
  if (value == nullptr) return FailUsage("%s needs a value", name);
  field = value;
  return -1;
}

// Stores --cells or --pixels; the two together contradict each other.
int TakeGraphicsChoice(CommandLine& line, terminal::GraphicsChoice choice) {
  if (line.Graphics != terminal::GraphicsChoice::Detect && line.Graphics != choice) {
    return FailUsage("--cells and --pixels: give one of them");
  }
  line.Graphics = choice;
  return -1;
}

// Stores -o's file name, given once.
int TakeOutput(CommandLine& line, const char* value) {
  if (line.Output != nullptr) return FailUsage("-o given twice");
  if (value == nullptr) return FailUsage("-o needs a file name");
  line.Output = value;
  return -1;
}

// Reads a --scale value: a whole number from 1 to kMaxPngScale.
bool ParseScale(const char* text, int& scale) {
  if (text[0] < '1' || text[0] > '9' || text[1] != '\0') return false;
  scale = text[0] - '0';
  return scale <= picture::kMaxPngScale;
}

// The last row --from-row may name: 25 rows must follow it.
constexpr int kLastFromRow = art::kMaxRows - pcscreen::kScreenRows;

// The texts the commands share, each written once: what the option means
// for every command whose row gives it no text of its own.
constexpr char kImageOutputHelp[] = "the file to write; '-' for standard output when it is\nnot a terminal";
constexpr char kFolderHelp[] = "the folder for --each, made when missing";
constexpr char kWidthHelp[] = "the width of ANSI art, text or BinaryText that has none\nof its own (1 to 4096)";
constexpr char kFromRowHelp[] = "the 25 rows of art from row N (0-based), as for encode";
constexpr char kRowsHelp[] = "rows FIRST (0-based) to FIRST + COUNT - 1 of art, at\nmost 25, from the screen's top";
constexpr char kAnsiArtHelp[] = "read FILE as ANSI art";
constexpr char kBinaryTextHelp[] = "read FILE as BinaryText";
constexpr char kXBinHelp[] = "read FILE as XBin";
constexpr char kAspectHelp[] = "dos: stretched as a 4:3 monitor showed text mode (pixel\n"
                               "rows 1.35 high with nine-pixel cells, 1.2 with eight);\n"
                               "square: not stretched. By default SAUCE's aspect-ratio\n"
                               "flag decides";

// Every option: how it is written, its shared text and how it is stored, one row each.
constexpr OptionInfo kOptions[] = {
    // -o OUT: one output file, never two.
    {Option::Output, {"-o", "OUT", kImageOutputHelp}, nullptr, TakeOutput},
    // -d DIR: the folder for png --each.
    {Option::Folder, {"-d", "DIR", kFolderHelp}, nullptr,
     [](CommandLine& line, const char* value) {
       if (line.Folder != nullptr) return FailUsage("-d given twice");
       if (value == nullptr) return FailUsage("-d needs a folder name");
       line.Folder = value;
       return -1;
     }},
    {Option::Mono, {"--mono", nullptr, nullptr}, &CommandLine::IsMono, nullptr},
    {Option::Raw, {"--raw", nullptr, nullptr}, &CommandLine::IsRaw, nullptr},
    {Option::AnsiArt, {"--ansi", nullptr, kAnsiArtHelp}, &CommandLine::IsAnsiArt, nullptr},
    {Option::BinaryText, {"--bin", nullptr, kBinaryTextHelp}, &CommandLine::IsBinaryText, nullptr},
    {Option::XBin, {"--xbin", nullptr, kXBinHelp}, &CommandLine::IsXBin, nullptr},
    {Option::Width, {"--width", "COLUMNS", kWidthHelp}, nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseNumber(value, 1, art::kMaxColumns, line.ArtWidth)) {
         return FailUsage("--width needs a number of columns from 1 to %d", art::kMaxColumns);
       }
       return -1;
     }},
    {Option::FromRow, {"--from-row", "N", kFromRowHelp}, nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseNumber(value, 0, kLastFromRow, line.FromRow)) {
         return FailUsage("--from-row needs a row number from 0 to %d", kLastFromRow);
       }
       line.HasFromRow = true;
       return -1;
     }},
    {Option::Block, {"--block", "L,T,W,H", nullptr}, nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr) return FailUsage("--block needs LEFT,TOP,WIDTH,HEIGHT");
       if (!ParseBlock(value, line)) return FailUsage("--block needs four numbers: LEFT,TOP,WIDTH,HEIGHT");
       line.HasBlock = true;
       return -1;
     }},
    {Option::Rotated, {"--rotated", nullptr, nullptr}, &CommandLine::IsRotated, nullptr},
    {Option::Depth, {"--depth", "DEPTH", nullptr}, nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseName(value, kDepthNames, line.Depth)) {
         return FailUsage("--depth needs one of mono, 16, 256, truecolor");
       }
       line.HasDepth = true;
       return -1;
     }},
    {Option::Cp437, {"--cp437", nullptr, nullptr}, &CommandLine::IsCp437, nullptr},
    {Option::Ice, {"--ice", nullptr, nullptr}, &CommandLine::IsIce, nullptr},
    {Option::Font, {"--font", "FONT", nullptr}, nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseName(value, kFontNames, line.Font)) {
         return FailUsage("--font needs vga8 or vga9, ega8 or ega9, cga8 or cga9");
       }
       line.HasFont = true;
       return -1;
     }},
    {Option::Scale, {"--scale", "N", nullptr}, nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseScale(value, line.Scale)) {
         return FailUsage("--scale needs a whole number from 1 to %d", picture::kMaxPngScale);
       }
       return -1;
     }},
    {Option::Blink, {"--blink", nullptr, nullptr}, &CommandLine::IsBlink, nullptr},
    {Option::Aspect, {"--aspect", "dos|square", kAspectHelp}, nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseName(value, kAspectNames, line.Aspect)) {
         return FailUsage("--aspect needs dos or square");
       }
       return -1;
     }},
    {Option::Each, {"--each", nullptr, nullptr}, &CommandLine::IsEach, nullptr},
    {Option::Rows, {"--rows", "FIRST,COUNT", kRowsHelp}, nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseRows(value, line.Rows)) {
         return FailUsage("--rows needs FIRST,COUNT: a row from 0 to %d and a count from 1 to %d",
                          art::kMaxCursorRow - 1, art::kMaxRows);
       }
       line.HasRows = true;
       return -1;
     }},
    {Option::Json, {"--json", nullptr, nullptr}, &CommandLine::IsJson, nullptr},
    // The SAUCE fields: each given once; whether it fits is checked with the art.
    {Option::Title, {"--title", "T", nullptr}, nullptr,
     [](CommandLine& line, const char* value) { return StoreSauceOption(line.Title, "--title", value); }},
    {Option::Author, {"--author", "A", nullptr}, nullptr,
     [](CommandLine& line, const char* value) { return StoreSauceOption(line.Author, "--author", value); }},
    {Option::Group, {"--group", "G", nullptr}, nullptr,
     [](CommandLine& line, const char* value) { return StoreSauceOption(line.Group, "--group", value); }},
    {Option::Date, {"--date", "YYYYMMDD", nullptr}, nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || std::strlen(value) != 8 || std::strspn(value, "0123456789") != 8) {
         return FailUsage("--date needs eight digits, YYYYMMDD");
       }
       return StoreSauceOption(line.Date, "--date", value);
     }},
    {Option::Baud, {"--baud", "N", nullptr}, nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseNumber(value, pager::kMinBaudRate, pager::kMaxBaudRate, line.BaudRate)) {
         return FailUsage("--baud needs a line speed from %d to %d", pager::kMinBaudRate, pager::kMaxBaudRate);
       }
       return -1;
     }},
    {Option::Fps, {"--fps", "N", nullptr}, nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseNumber(value, 1, picture::kMaxFramesPerSecond, line.FramesPerSecond)) {
         return FailUsage("--fps needs a number of frames a second from 1 to %d", picture::kMaxFramesPerSecond);
       }
       return -1;
     }},
    {Option::Loop, {"--loop", nullptr, nullptr}, &CommandLine::IsLooping, nullptr},
    {Option::Gif, {"--gif", nullptr, nullptr}, &CommandLine::IsGif, nullptr},
    {Option::Cursor, {"--cursor", nullptr, nullptr}, &CommandLine::IsCursorShown, nullptr},
    // --cells and --pixels: one way or the other, once.
    {Option::Cells, {"--cells", nullptr, nullptr}, nullptr,
     [](CommandLine& line, const char*) { return TakeGraphicsChoice(line, terminal::GraphicsChoice::Cells); }},
    {Option::Pixels, {"--pixels", nullptr, nullptr}, nullptr,
     [](CommandLine& line, const char*) { return TakeGraphicsChoice(line, terminal::GraphicsChoice::Pixels); }},
    // -o PAGE: as -o, but optional.
    {Option::PageOutput, {"-o", "PAGE", nullptr}, nullptr, TakeOutput},
};

}  // namespace

int FailUsage(const char* format, ...) {
  char message[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  const char* command = Chosen != nullptr ? Chosen->Name : nullptr;
  char line[640];
  std::snprintf(line, sizeof line, "%s; try 'scrtool%s%s --help'", message, command ? " " : "",
                command ? command : "");
  PrintMessage(authoring::MakeDiagnostic(nullptr, line));
  return kExitUsage;
}

namespace {

// The row of kOptions for `which`.
const OptionInfo& FindOption(Option which) {
  for (const OptionInfo& option : kOptions) {
    if (option.Which == which) return option;
  }
  return kOptions[0];  // not reached: every option has a row
}

// Whether the command takes the option.
bool HasOption(const CommandEntry& command, Option which) {
  for (const OptionHelp& help : command.Options) {
    if (help.Which == which) return true;
  }
  return false;
}

// Whether `argument` names `option`: its name, or for a long option with a
// value "--name=VALUE".
bool IsNamed(std::string_view argument, const OptionSpelling& option) {
  const std::string_view name = option.Name;
  if (argument == name) return true;
  return option.Value != nullptr && name.substr(0, 2) == "--" && argument.size() > name.size() &&
         argument.substr(0, name.size()) == name && argument[name.size()] == '=';
}

// Fails for an option the command does not know; the option is shown safely.
int FailUnknownOption(const char* option) {
  char shown[authoring::kSafeNameCapacity];
  authoring::FormatSafeText(option, shown, sizeof shown);
  return FailUsage("unknown option '%s'", shown);
}

}  // namespace

const CommandEntry* FindCommandEntry(const char* name) {
  for (const CommandEntry* command : kCommands) {
    if (std::strcmp(name, command->Name) == 0) return command;
  }
  return nullptr;
}

int ParseOptions(const CommandEntry& command, int argc, char** argv, CommandLine& line) {
  Chosen = &command;
  bool isAfterDashes = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool isOption = !isAfterDashes && argument.size() > 1 && argument[0] == '-';
    if (!isOption) {
      if (line.FileCount == kMaxCommandFiles) return FailUsage("more than %d files", kMaxCommandFiles);
      line.Files[line.FileCount++] = argv[i];
      continue;
    }
    if (argument == "--") {
      isAfterDashes = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      line.IsHelp = true;
      continue;
    }
    const OptionInfo* named = nullptr;
    for (const OptionInfo& option : kOptions) {
      if (HasOption(command, option.Which) && IsNamed(argument, option.Spelling)) named = &option;
    }
    if (named == nullptr) return FailUnknownOption(argv[i]);
    const char* value = nullptr;
    if (named->Spelling.Value != nullptr && argument.size() > std::strlen(named->Spelling.Name)) {
      value = argv[i] + std::strlen(named->Spelling.Name) + 1;  // --name=VALUE
    } else if (named->Spelling.Value != nullptr && i + 1 < argc) {
      value = argv[++i];
    }
    if (named->Flag != nullptr) {
      line.*named->Flag = true;
      continue;
    }
    const int usage = named->Take(line, value);
    if (usage >= 0) return usage;
  }
  return -1;
}

int CheckArguments(const CommandEntry& command, const CommandLine& line) {
  Chosen = &command;
  if (line.FileCount == 0 && !command.IsFileOptional) return FailUsage("no file given");
  if (command.IsSingleFile && !line.IsEach && line.FileCount > 1) {
    return FailUsage("one file only, %d given", line.FileCount);
  }
  if (line.IsEach && line.Output != nullptr) return FailUsage("--each writes into -d DIR; no -o");
  if (line.IsEach && line.Folder == nullptr) return FailUsage("--each needs -d DIR");
  if (!line.IsEach && line.Folder != nullptr) return FailUsage("-d DIR needs --each");
  if (HasOption(command, Option::Output) && !line.IsEach && line.Output == nullptr) return FailUsage("missing -o OUT");
  if (line.IsIce && line.IsMono) return FailUsage("--ice needs colour; no --mono");
  if (line.IsIce && line.IsBlink) return FailUsage("--ice draws bit 7 as a background, which does not blink; no --blink");
  const bool isAnimating = line.FramesPerSecond > 0 || line.IsLooping || line.IsGif || line.IsCursorShown;
  if (isAnimating && line.BaudRate == 0) return FailUsage("--fps, --loop, --gif and --cursor animate --baud N");
  if (line.BaudRate > 0 && line.HasRows && HasOption(command, Option::Fps)) {
    return FailUsage("--baud draws the screen as a terminal showed it; no --rows");
  }
  const int inputKinds = line.IsRaw + line.IsAnsiArt + line.IsBinaryText + line.IsXBin;
  if (inputKinds > 1) return FailUsage("--raw, --ansi, --bin and --xbin exclude each other");
  if ((line.HasBlock || line.IsRotated) && inputKinds == 0) {
    return FailUsage("--block and --rotated need --raw, --ansi, --bin or --xbin");
  }
  if (line.HasFromRow && line.IsRaw) return FailUsage("--from-row is for art; a raw screen has its 25 rows");
  if (line.HasFromRow && line.HasRows) return FailUsage("--from-row and --rows exclude each other");
  // A screen image holds 25 rows; png draws any number.
  if (line.HasRows && line.Rows[1] > pcscreen::kScreenRows && !command.IsAnyHeight) {
    return FailUsage("--rows %d,%d: a screen image holds %d rows", line.Rows[0], line.Rows[1], pcscreen::kScreenRows);
  }
  if (line.ArtWidth > 0 && (line.IsRaw || line.IsXBin)) {
    return FailUsage("--width is for art without a width of its own; not with --raw or --xbin");
  }
  const bool hasSauceField = line.Title != nullptr || line.Author != nullptr || line.Group != nullptr ||
                             line.Date != nullptr;
  if (hasSauceField && !line.IsCp437) return FailUsage("--title, --author, --group and --date need --cp437");
  if (line.IsCp437 && line.HasDepth) return FailUsage("--cp437 and --depth exclude each other");
  if (line.IsMono && line.HasFont) return FailUsage("--mono draws with the monochrome adapter's font; no --font");
  if (line.HasBlock && !line.IsBlockOnScreen) {
    return FailUsage("--block %s does not lie on the 80 x 25 screen", line.BlockText);
  }
  // Binary images would garble a terminal; a text source is safe to show.
  if (command.IsImageOutput && line.Output != nullptr && std::strcmp(line.Output, "-") == 0 &&
      isatty(STDOUT_FILENO)) {
    return FailUsage("refusing to write an image to a terminal");
  }
  // A page is some 100 KB of markup: on a terminal only by asking (-o -).
  if (HasOption(command, Option::PageOutput) && !line.IsEach && line.Output == nullptr && isatty(STDOUT_FILENO)) {
    return FailUsage("refusing to write a web page to a terminal; give -o PAGE (-o - writes it there all the same)");
  }
  // Code page 437 bytes from 0x80 up include what a terminal takes for controls.
  if (line.IsCp437 && isatty(STDOUT_FILENO)) {
    return FailUsage("refusing to write code page 437 bytes to a terminal; redirect to a file");
  }
  return -1;
}

const OptionSpelling& SpellOption(Option which) { return FindOption(which).Spelling; }

namespace {

// Prints the names of `table`, comma-separated.
template <typename Value, size_t Count>
void PrintNames(const NamedValue<Value> (&table)[Count]) {
  for (size_t i = 0; i < Count; ++i) std::printf("%s%s", i == 0 ? "" : ",", table[i].Name);
}

}  // namespace

void PrintValueCompletion(Option which) {
  const std::string_view kind = SpellOption(which).Value;
  if (kind == "OUT") std::printf("file");
  if (kind == "DIR") std::printf("dir");
  if (kind == "DEPTH") PrintNames(kDepthNames);
  if (kind == "FONT") PrintNames(kFontNames);
}

}  // namespace scrtool
