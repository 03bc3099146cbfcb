// scrtool: inspects, converts, composes and shows screen images.
//
// Exit codes: 0 success, 1 a file that cannot be used (one line on standard
// error naming it), 2 a usage error (one line with a hint to --help).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "console/renderer.h"
#include "console/terminal_caps.h"
#include "screenlib/image_layout.h"
#include "tools/authoring/ansi_writer.h"
#include "tools/authoring/font_raster.h"
#include "tools/authoring/image_compiler.h"
#include "tools/authoring/image_encoder.h"
#include "tools/authoring/image_decoder.h"
#include "tools/authoring/image_file.h"
#include "tools/authoring/png_writer.h"
#include "tools/authoring/safe_text.h"
#include "tools/authoring/screen_composer.h"
#include "tools/authoring/screen_pixels.h"
#include "tools/authoring/screen_source.h"

namespace scrtool {
namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitBadFile = 1;
constexpr int kExitUsage = 2;

constexpr int kMaxFiles = 1024;

enum class Command : uint8_t { Info, Decode, Encode, Source, Ansi, Png };

// An animation shows each blink phase for 16 frames of the VGA's 70 Hz
// display: one blink cycle every 32 frames, about 229 ms a phase.
constexpr authoring::FrameDelay kBlinkPhase = {16, 70};

// What each command accepts; a table so that parsing and help agree.
struct CommandInfo {
  const char* Name;
  Command Which;
  bool TakesOutput;    // -o OUT, required
  bool TakesMono;      // --mono
  bool TakesRaw;       // --raw, --ansi, --bin, --xbin, --width, --from-row, --block, --rotated
  bool TakesDepth;     // --depth, --cp437
  bool TakesPicture;   // --font, --scale, --blink
  bool IsSingleFile;   // exactly one FILE rather than one or more
  const char* Usage;   // the synopsis line
  const char* Help;    // what the command does, and its options
};

constexpr CommandInfo kCommands[] = {
    {"info", Command::Info, false, false, false, false, false, false, "scrtool info FILE...",
     "Prints one line per file: its name, the kind the viewer reports (compressed screen,\n"
     "compressed block, binary screen or unknown), the variant, a block's size and\n"
     "placement (0-based column and row), and the file's length in bytes.\n"},
    {"decode", Command::Decode, true, true, false, false, false, false, "scrtool decode [--mono] FILE... -o OUT",
     "Starts as the programs do (a screen of spaces in attribute 07), shows each FILE\n"
     "over the last (at most its first 4010 bytes), and writes the 4000 bytes of the\n"
     "screen to OUT, a raw screen image. So a block can be composed over a screen.\n"
     "\n"
     "  --mono   a monochrome display: the attributes of compressed images are folded\n"
     "  -o OUT   the file to write; '-' for standard output when it is not a terminal\n"},
    {"encode", Command::Encode, true, false, true, false, false, true, "scrtool encode SOURCE -o OUT",
     "Compiles a .screen text source into an image file in the shortest form.\n"
     "\n"
     "  scrtool encode --raw FILE [--block LEFT,TOP,WIDTH,HEIGHT] [--rotated] -o OUT\n"
     "  scrtool encode --ansi FILE.ans [--from-row N] [--block L,T,W,H] ... -o OUT\n"
     "  scrtool encode --bin FILE.bin [--width COLUMNS] [--from-row N] [...] -o OUT\n"
     "  scrtool encode --xbin FILE.xb [--from-row N] [...] -o OUT\n"
     "\n"
     "  --raw         FILE is a raw 4000-byte screen; it becomes a compressed screen\n"
     "  --ansi        FILE is ANSI art as the DOS editors save it (code page 437,\n"
     "                cursor and colour sequences, SAUCE); it is drawn as DOS drew\n"
     "                it and encoded as a raw screen is. Binary art is refused\n"
     "  --bin         FILE is BinaryText: character and attribute pairs, row by row,\n"
     "                SAUCE's width, else --width, else 160 columns wide\n"
     "  --width COLUMNS  the width of BinaryText without a SAUCE width (1 to 1000)\n"
     "  --xbin        FILE is XBin; its own palette and font cannot be kept (a warning\n"
     "                says so) and its cells are drawn in the VGA's\n"
     "  --from-row N  the 25 rows from row N (0-based) of taller art; by default 0.\n"
     "                Rows outside them are cut, with a warning that names the art's\n"
     "                height, as are columns past 80\n"
     "  --block L,T,W,H  only the rectangle of W columns and H rows at 0-based column L,\n"
     "                row T, as a compressed block\n"
     "  --rotated     the rotated variant (a source names its variant itself)\n"
     "  -o OUT        the file to write; '-' for standard output when it is not a terminal\n"
     "\n"
     "Art flagged with iCE colours (by SAUCE, or XBin's non-blink flag), where bit 7\n"
     "of an attribute is a bright background, gets a warning: the programs show those\n"
     "cells blinking; png --ice and ansi --ice draw them as made.\n"},
    {"source", Command::Source, true, false, false, false, false, true, "scrtool source FILE -o OUT.screen",
     "Writes any recognised image as a .screen text source. Encoding that source gives\n"
     "back the same bytes for every image that encode wrote; for an image in another\n"
     "form it gives the same cells in the shortest form. A binary screen becomes a\n"
     "plain full screen.\n"
     "\n"
     "  -o OUT   the file to write; '-' for standard output\n"},
    {"ansi", Command::Ansi, false, true, false, true, false, false,
     "scrtool ansi [--mono] [--depth DEPTH | --cp437] [--ice] FILE...",
     "Composes the images as decode does and shows the screen on standard output with\n"
     "terminal colours, then a reset and a line break: scrtool ansi pic.scr | less -R\n"
     "\n"
     "  --mono          a monochrome display, as for decode\n"
     "  --depth DEPTH   mono, 16, 256 or truecolor; by default from NO_COLOR,\n"
     "                  COLORTERM and the terminal's description, as the programs do\n"
     "  --cp437         ANSI art for the DOS editors instead, to redirect to a file:\n"
     "                  code page 437 bytes, the 16 colours as ANSI.SYS reads them,\n"
     "                  and a SAUCE record (scrtool ansi --cp437 pic.scr > pic.ans).\n"
     "                  Codes 0x09, 0x0A, 0x0D, 0x1A and 0x1B, which ANSI art cannot\n"
     "                  hold, are written as spaces\n"
     "  --ice           iCE colours: attribute bit 7 is a bright background, not\n"
     "                  blink; with --cp437, SGR 5 is written for it and SAUCE flags\n"
     "                  the art iCE\n"},
    {"png", Command::Png, true, true, false, false, true, false,
     "scrtool png [--mono] [--font vga8|vga9] [--scale N] [--blink|--ice] FILE...\n"
     "         -o OUT.png\n"
     "       scrtool png --each [options] FILE... -d DIR",
     "Composes the images as decode does and draws the 80 x 25 screen as the VGA does:\n"
     "its palette, its 8 x 16 font, blinking cells in their visible phase. The fonts\n"
     "are those of the Debian package fonts-pc.\n"
     "\n"
     "  --mono          a monochrome display: the attributes folded as for decode and\n"
     "                  drawn as the monochrome adapter draws them (grey, white,\n"
     "                  underlined, reverse or blank) in its 9 x 14 font\n"
     "  --font FONT     vga8 (8 x 16, the default) or vga9 (9 x 16, where the ninth\n"
     "                  column repeats the eighth for the line-drawing codes 0xC0-0xDF)\n"
     "  --scale N       every pixel N x N (1 to 8)\n"
     "  --blink         an animated PNG of the two blink phases, 16/70 s each, as the\n"
     "                  VGA blinks; viewers without animation show the visible phase\n"
     "  --ice           iCE colours: attribute bit 7 is a bright background, not blink\n"
     "  -o OUT          the file to write; '-' for standard output when it is not a terminal\n"
     "  --each          one picture per FILE, each on a fresh screen, rather than one\n"
     "                  of them all composed: DIR/NAME.png for FILE NAME.EXT (in any\n"
     "                  folder). An existing picture is replaced; two FILEs of one\n"
     "                  NAME are refused before any is written\n"
     "  -d DIR          the folder for --each, made when missing\n"},
};

constexpr char kToolHelp[] =
    "scrtool: inspects, converts and makes screen images.\n"
    "\n"
    "  scrtool info FILE...                      kind, variant, placement and length\n"
    "  scrtool decode [--mono] FILE... -o OUT    compose images into a raw screen\n"
    "  scrtool encode SOURCE -o OUT              a .screen text source to an image\n"
    "  scrtool encode --raw FILE [--block L,T,W,H] [--rotated] -o OUT\n"
    "                                            a raw screen to a compressed image\n"
    "  scrtool source FILE -o OUT.screen         an image to a .screen text source\n"
    "  scrtool encode --ansi FILE.ans [--from-row N] [--block L,T,W,H] ... -o OUT\n"
    "                                            ANSI art to a compressed image\n"
    "  scrtool encode --bin FILE.bin [--width COLUMNS] [--from-row N] ... -o OUT\n"
    "  scrtool encode --xbin FILE.xb [--from-row N] ... -o OUT\n"
    "                                            BinaryText or XBin art to an image\n"
    "  scrtool ansi [--mono] [--depth D] FILE... show images on the terminal\n"
    "  scrtool ansi [--mono] --cp437 FILE...     the screen as ANSI art for DOS editors\n"
    "  scrtool ansi --ice FILE...                iCE colours: bit 7 bright background\n"
    "  scrtool png [--mono] [--font F] [--scale N] [--blink|--ice] FILE... -o OUT\n"
    "                                            the screen as a picture\n"
    "  scrtool png --each [options] FILE... -d DIR   one picture per image\n"
    "\n"
    "'scrtool COMMAND --help' describes a command. Exit codes: 0 success, 1 a file\n"
    "that cannot be used, 2 wrong usage.\n";

// A value an option names.
template <typename Value>
struct NamedValue {
  const char* Name;
  Value Named;
};

// The depths --depth names.
constexpr NamedValue<renderer::ColourDepth> kDepthNames[] = {
    {"mono", renderer::ColourDepth::Monochrome},
    {"16", renderer::ColourDepth::Ansi16},
    {"256", renderer::ColourDepth::Colour256},
    {"truecolor", renderer::ColourDepth::TrueColour},
};

// The fonts --font names.
constexpr NamedValue<authoring::CellFontName> kFontNames[] = {
    {"vga8", authoring::CellFontName::Vga8},
    {"vga9", authoring::CellFontName::Vga9},
};

struct CommandLine {
  const CommandInfo* Info;
  const char* Files[kMaxFiles];
  int FileCount;
  const char* Output;  // null when not given
  bool IsHelp;
  bool IsMono;
  bool IsRaw;
  bool IsAnsiArt;  // --ansi
  bool IsBinaryText;  // --bin
  bool IsXBin;        // --xbin
  int ArtWidth;       // --width, 0 when not given
  bool HasFromRow;
  int FromRow;        // --from-row
  bool IsRotated;
  bool HasBlock;
  int Block[4];  // left, top, width, height
  bool HasDepth;
  renderer::ColourDepth Depth;
  bool IsCp437;
  bool HasFont;
  authoring::CellFontName Font;
  int Scale;  // 0 when not given
  bool IsBlink;
  bool IsIce;
  bool IsEach;
  const char* Folder;  // -d DIR, null when not given
};

CommandLine Arguments;
authoring::ImageBytes Image;
authoring::ImageCells Cells;
char SourceText[authoring::kSourceTextCapacity];
char Picture[renderer::kFrameCapacity];
char AnsiArt[authoring::kAnsiArtCapacity];
authoring::CellFont Font;
authoring::ScreenPixels Frames[authoring::kMaxPngFrames];

// Prints a usage error with the hint to --help and returns its exit code.
[[gnu::format(printf, 1, 2)]] int FailUsage(const char* format, ...) {
  char message[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  const char* command = Arguments.Info != nullptr ? Arguments.Info->Name : nullptr;
  std::fprintf(stderr, "scrtool%s%s: %s; try 'scrtool%s%s --help'\n", command ? " " : "", command ? command : "",
               message, command ? " " : "", command ? command : "");
  return kExitUsage;
}

// Prints that `path` cannot be used, and why; returns the exit code.
int FailFile(const char* path, const char* problem) {
  char name[authoring::kSafeNameCapacity];
  authoring::FormatSafeText(path, name, sizeof name);
  std::fprintf(stderr, "%s: %s\n", name, problem);
  return kExitBadFile;
}

// Reads "L,T,W,H" of four decimal numbers.
bool ParseBlock(const char* text, int (&block)[4]) {
  const char* at = text;
  for (int i = 0; i < 4; ++i) {
    if (*at < '0' || *at > '9') return false;
    int value = 0;
    while (*at >= '0' && *at <= '9') {
      value = value * 10 + (*at++ - '0');
      if (value > 999) return false;
    }
    block[i] = value;
    if (*at != (i < 3 ? ',' : '\0')) return false;
    if (i < 3) ++at;
  }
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

// Reads a --scale value: a whole number from 1 to kMaxPngScale.
bool ParseScale(const char* text, int& scale) {
  if (text[0] < '1' || text[0] > '9' || text[1] != '\0') return false;
  scale = text[0] - '0';
  return scale <= authoring::kMaxPngScale;
}

// Fails for an option the command does not know; the option is shown safely.
int FailUnknownOption(const char* option) {
  char shown[authoring::kSafeNameCapacity];
  authoring::FormatSafeText(option, shown, sizeof shown);
  return FailUsage("unknown option '%s'", shown);
}

// Takes the value of an option that needs one: "--name VALUE" or "--name=VALUE".
const char* TakeValue(int argc, char** argv, int& i, std::string_view option) {
  const std::string_view argument = argv[i];
  if (argument.size() > option.size()) return argv[i] + option.size() + 1;  // --name=VALUE
  if (i + 1 >= argc) return nullptr;
  return argv[++i];
}

// Parses the arguments after the command's name; returns -1 or a usage exit code.
int ParseOptions(int argc, char** argv) {
  CommandLine& line = Arguments;
  const CommandInfo& info = *line.Info;
  bool isAfterDashes = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool isOption = !isAfterDashes && argument.size() > 1 && argument[0] == '-';
    if (!isOption) {
      if (line.FileCount == kMaxFiles) return FailUsage("more than %d files", kMaxFiles);
      line.Files[line.FileCount++] = argv[i];
      continue;
    }
    const auto isNamed = [&](std::string_view name) {
      return argument == name || (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
                                  argument[name.size()] == '=' && name.substr(0, 2) == "--");
    };
    if (argument == "--") {
      isAfterDashes = true;
    } else if (argument == "--help" || argument == "-h") {
      line.IsHelp = true;
    } else if (info.TakesOutput && argument == "-o") {
      if (line.Output != nullptr) return FailUsage("-o given twice");
      if (i + 1 >= argc) return FailUsage("-o needs a file name");
      line.Output = argv[++i];
    } else if (info.TakesMono && argument == "--mono") {
      line.IsMono = true;
    } else if (info.TakesRaw && argument == "--raw") {
      line.IsRaw = true;
    } else if (info.TakesRaw && argument == "--ansi") {
      line.IsAnsiArt = true;
    } else if (info.TakesRaw && argument == "--bin") {
      line.IsBinaryText = true;
    } else if (info.TakesRaw && argument == "--xbin") {
      line.IsXBin = true;
    } else if (info.TakesRaw && isNamed("--width")) {
      const char* value = TakeValue(argc, argv, i, "--width");
      if (value == nullptr || !ParseNumber(value, 1, authoring::kMaxAnsiArtWidth, line.ArtWidth)) {
        return FailUsage("--width needs a number of columns from 1 to %d", authoring::kMaxAnsiArtWidth);
      }
    } else if (info.TakesRaw && isNamed("--from-row")) {
      const char* value = TakeValue(argc, argv, i, "--from-row");
      const int lastRow = authoring::kMaxArtRows - console::kScreenRows;
      if (value == nullptr || !ParseNumber(value, 0, lastRow, line.FromRow)) {
        return FailUsage("--from-row needs a row number from 0 to %d", lastRow);
      }
      line.HasFromRow = true;
    } else if (info.TakesRaw && argument == "--rotated") {
      line.IsRotated = true;
    } else if (info.TakesRaw && isNamed("--block")) {
      const char* value = TakeValue(argc, argv, i, "--block");
      if (value == nullptr) return FailUsage("--block needs LEFT,TOP,WIDTH,HEIGHT");
      if (!ParseBlock(value, line.Block)) return FailUsage("--block needs four numbers: LEFT,TOP,WIDTH,HEIGHT");
      line.HasBlock = true;
    } else if (info.TakesDepth && isNamed("--depth")) {
      const char* value = TakeValue(argc, argv, i, "--depth");
      if (value == nullptr || !ParseName(value, kDepthNames, line.Depth)) {
        return FailUsage("--depth needs one of mono, 16, 256, truecolor");
      }
      line.HasDepth = true;
    } else if (info.TakesDepth && argument == "--cp437") {
      line.IsCp437 = true;
    } else if (info.TakesPicture && isNamed("--font")) {
      const char* value = TakeValue(argc, argv, i, "--font");
      if (value == nullptr || !ParseName(value, kFontNames, line.Font)) return FailUsage("--font needs vga8 or vga9");
      line.HasFont = true;
    } else if (info.TakesPicture && isNamed("--scale")) {
      const char* value = TakeValue(argc, argv, i, "--scale");
      if (value == nullptr || !ParseScale(value, line.Scale)) {
        return FailUsage("--scale needs a whole number from 1 to %d", authoring::kMaxPngScale);
      }
    } else if (info.TakesPicture && argument == "--blink") {
      line.IsBlink = true;
    } else if ((info.TakesPicture || info.TakesDepth) && argument == "--ice") {
      line.IsIce = true;
    } else if (info.TakesPicture && argument == "--each") {
      line.IsEach = true;
    } else if (info.TakesPicture && argument == "-d") {
      if (line.Folder != nullptr) return FailUsage("-d given twice");
      if (i + 1 >= argc) return FailUsage("-d needs a folder name");
      line.Folder = argv[++i];
    } else {
      return FailUnknownOption(argv[i]);
    }
  }
  return -1;
}

// Checks what the options and files add up to; returns -1 or a usage exit code.
int CheckArguments() {
  const CommandLine& line = Arguments;
  const CommandInfo& info = *line.Info;
  if (line.FileCount == 0) return FailUsage("no file given");
  if (info.IsSingleFile && line.FileCount > 1) return FailUsage("one file only, %d given", line.FileCount);
  if (line.IsEach && line.Output != nullptr) return FailUsage("--each writes into -d DIR; no -o");
  if (line.IsEach && line.Folder == nullptr) return FailUsage("--each needs -d DIR");
  if (!line.IsEach && line.Folder != nullptr) return FailUsage("-d DIR needs --each");
  if (info.TakesOutput && !line.IsEach && line.Output == nullptr) return FailUsage("missing -o OUT");
  if (line.IsIce && line.IsMono) return FailUsage("--ice needs colour; no --mono");
  if (line.IsIce && line.IsBlink) return FailUsage("--ice draws bit 7 as a background, which does not blink; no --blink");
  const int inputKinds = line.IsRaw + line.IsAnsiArt + line.IsBinaryText + line.IsXBin;
  if (inputKinds > 1) return FailUsage("--raw, --ansi, --bin and --xbin exclude each other");
  if ((line.HasBlock || line.IsRotated) && inputKinds == 0) {
    return FailUsage("--block and --rotated need --raw, --ansi, --bin or --xbin");
  }
  if (line.HasFromRow && !line.IsAnsiArt && !line.IsBinaryText && !line.IsXBin) {
    return FailUsage("--from-row needs --ansi, --bin or --xbin");
  }
  if (line.ArtWidth > 0 && !line.IsBinaryText) return FailUsage("--width needs --bin");
  if (line.IsCp437 && line.HasDepth) return FailUsage("--cp437 and --depth exclude each other");
  if (line.IsMono && line.HasFont) return FailUsage("--mono draws with the monochrome adapter's font; no --font");
  if (line.HasBlock) {
    const int* block = line.Block;
    if (block[2] < 1 || block[3] < 1 || block[0] + block[2] > console::kScreenColumns ||
        block[1] + block[3] > console::kScreenRows) {
      return FailUsage("--block %d,%d,%d,%d does not lie on the 80 x 25 screen", block[0], block[1], block[2],
                       block[3]);
    }
  }
  // Binary images would garble a terminal; a text source is safe to show.
  const bool isBinaryOutput = info.Which == Command::Decode || info.Which == Command::Encode ||
                              info.Which == Command::Png;
  if (isBinaryOutput && line.Output != nullptr && std::strcmp(line.Output, "-") == 0 && isatty(STDOUT_FILENO)) {
    return FailUsage("refusing to write an image to a terminal");
  }
  // Code page 437 bytes from 0x80 up include what a terminal takes for controls.
  if (line.IsCp437 && isatty(STDOUT_FILENO)) {
    return FailUsage("refusing to write code page 437 bytes to a terminal; redirect to a file");
  }
  return -1;
}

// Writes the bytes to the output file; returns the exit code.
int WriteOutput(const void* bytes, size_t length) {
  authoring::FileProblem problem;
  if (!authoring::WriteWholeFile(Arguments.Output, bytes, length, problem)) {
    return FailFile(Arguments.Output, problem.Message);
  }
  return kExitSuccess;
}

// Reads an image file; prints the problem when it cannot be read.
bool ReadImage(const char* path, uint64_t& fileLength) {
  authoring::FileProblem problem;
  if (authoring::ReadImageFile(path, Image, fileLength, problem)) return true;
  FailFile(path, problem.Message);
  return false;
}

// scrtool info: one line per file.
int RunInfo() {
  int code = kExitSuccess;
  for (int i = 0; i < Arguments.FileCount; ++i) {
    const char* path = Arguments.Files[i];
    uint64_t fileLength = 0;
    if (!ReadImage(path, fileLength)) {
      code = kExitBadFile;
      continue;
    }
    bool isRotated = false;
    const screenlib::ImageKind kind = authoring::DetectKind(Image, isRotated);
    char name[authoring::kSafeNameCapacity];
    authoring::FormatSafeText(path, name, sizeof name);
    char details[96] = "";
    if (kind == screenlib::CompressedScreen) {
      std::snprintf(details, sizeof details, ", %s", isRotated ? "rotated" : "plain");
    } else if (kind == screenlib::CompressedBlock) {
      const screenlib::BlockPlacement placement = screenlib::ReadBlockHeader(Image.Bytes);
      std::snprintf(details, sizeof details, ", %s, %d x %d at column %d, row %d", isRotated ? "rotated" : "plain",
                    placement.BlockWidth, placement.BlockHeight, placement.BlockLeft, placement.BlockTop);
    }
    std::printf("%s: %s%s, %llu bytes\n", name, authoring::KindText(kind), details,
                static_cast<unsigned long long>(fileLength));
  }
  return code;
}

// Shows the image file at `path` over the screen being composed; false on a bad file.
bool ComposeFile(const char* path) {
  uint64_t fileLength = 0;
  if (!ReadImage(path, fileLength)) return false;
  if (authoring::ComposeImage(Image) == screenlib::UnknownImage) {
    FailFile(path, "not a screen image");
    return false;
  }
  return true;
}

// Composes the files on a fresh screen, as decode and ansi do; false on a bad file.
bool ComposeFiles() {
  authoring::StartComposing(Arguments.IsMono);
  for (int i = 0; i < Arguments.FileCount; ++i) {
    if (!ComposeFile(Arguments.Files[i])) return false;
  }
  return true;
}

// scrtool decode: the composed screen's 4000 bytes.
int RunDecode() {
  if (!ComposeFiles()) return kExitBadFile;
  return WriteOutput(authoring::ComposedScreen(), console::kScreenBytes);
}

// Warns on standard error of what the screen image cannot hold of the art:
// rows and columns outside the window, an XBin's own palette and font, iCE.
void WarnOfCutArt(const char* path, const authoring::ArtNotes& notes) {
  char name[authoring::kSafeNameCapacity];
  authoring::FormatSafeText(path, name, sizeof name);
  if (notes.RowCount > console::kScreenRows) {
    const int top = Arguments.FromRow;
    const int last = std::min(top + console::kScreenRows, notes.RowCount) - 1;
    std::fprintf(stderr,
                 "%s: warning: the art is %d rows tall; rows %d to %d are taken, and --from-row N takes the 25 from "
                 "row N\n",
                 name, notes.RowCount, top, last);
  }
  if (notes.Width > console::kScreenColumns) {
    std::fprintf(stderr, "%s: warning: the art is %d columns wide; columns past %d are cut\n", name, notes.Width,
                 console::kScreenColumns);
  }
  if (notes.HasPalette || notes.HasFont) {
    const char* what = notes.HasPalette && notes.HasFont ? "palette and font" : (notes.HasPalette ? "palette" : "font");
    std::fprintf(stderr, "%s: warning: a screen image cannot carry the art's own %s; its cells are kept, drawn in the "
                 "VGA's\n", name, what);
  }
  if (notes.IsIce) {
    std::fprintf(stderr, "%s: warning: the art uses iCE colours (attribute bit 7 a bright background), which a screen "
                 "image cannot carry: the programs show those cells blinking; png --ice and ansi --ice draw them as "
                 "made\n", name);
  }
}

// scrtool encode: a text source, ANSI art, or a raw screen or a rectangle of it, to an image.
int RunEncode() {
  char message[authoring::kCompileMessageCapacity];
  bool isCompiled = false;
  const bool isArt = Arguments.IsAnsiArt || Arguments.IsBinaryText || Arguments.IsXBin;
  if (Arguments.IsRaw || isArt) {
    authoring::SetFullScreenPlacement(Cells, Arguments.IsRotated);
    if (Arguments.HasBlock) {
      Cells.IsBlock = true;
      Cells.Left = static_cast<uint8_t>(Arguments.Block[0]);
      Cells.Top = static_cast<uint8_t>(Arguments.Block[1]);
      Cells.Width = static_cast<uint8_t>(Arguments.Block[2]);
      Cells.Height = static_cast<uint8_t>(Arguments.Block[3]);
    }
    if (isArt) {
      const authoring::ArtKind kind = Arguments.IsAnsiArt      ? authoring::ArtKind::Ansi
                                      : Arguments.IsBinaryText ? authoring::ArtKind::BinaryText
                                                               : authoring::ArtKind::XBin;
      const authoring::ArtRequest request = {kind, Arguments.FromRow, Arguments.ArtWidth};
      authoring::ArtNotes notes;
      isCompiled = authoring::CompileArtFile(Arguments.Files[0], request, Cells, Image, notes, message);
      if (isCompiled) WarnOfCutArt(Arguments.Files[0], notes);
    } else {
      isCompiled = authoring::CompileRawScreen(Arguments.Files[0], Cells, Image, message);
    }
  } else {
    isCompiled = authoring::CompileSourceFile(Arguments.Files[0], Image, message);
  }
  if (!isCompiled) {
    std::fprintf(stderr, "%s\n", message);
    return kExitBadFile;
  }
  return WriteOutput(Image.Bytes, Image.Length);
}

// The comment that tells what a source does not keep of its image.
void DescribeDecodeNotes(const authoring::DecodeNotes& notes, uint64_t fileLength, char* out, size_t capacity) {
  size_t at = 0;
  out[0] = '\0';
  const auto add = [&](const char* line) {
    const int written = std::snprintf(out + at, capacity - at, "%s%s", at == 0 ? "" : "\n", line);
    if (written > 0) at = std::min(capacity - 1, at + static_cast<size_t>(written));
  };
  if (notes.IsBinaryScreen) add("From a binary screen, written as a plain full screen.");
  if (fileLength > authoring::kMaxImageBytes) add("Only the first 4010 bytes of the file were read, as the programs read it.");
  if (!notes.IsBinaryScreen && !notes.IsShortestForm) {
    char line[128];
    std::snprintf(line, sizeof line, "The image was not in the shortest form; encoding this source gives %zu bytes.",
                  notes.EncodedLength);
    add(line);
  }
}

// scrtool source: an image to a text source.
int RunSource() {
  const char* path = Arguments.Files[0];
  uint64_t fileLength = 0;
  if (!ReadImage(path, fileLength)) return kExitBadFile;
  authoring::DecodeNotes notes;
  authoring::FileProblem problem;
  if (!authoring::DecodeImageCells(Image, Cells, notes, problem)) return FailFile(path, problem.Message);
  char note[512];
  DescribeDecodeNotes(notes, fileLength, note, sizeof note);
  const size_t length = authoring::WriteScreenSource(Cells, note[0] != '\0' ? note : nullptr, SourceText, sizeof SourceText);
  if (length == 0) return FailFile(path, "the source does not fit in its buffer");
  return WriteOutput(SourceText, length);
}

// Writes `length` bytes to standard output; returns the exit code.
int WriteStandardOutput(const char* bytes, size_t length) {
  const bool isWritten = std::fwrite(bytes, 1, length, stdout) == length && std::fflush(stdout) == 0;
  if (!isWritten) return FailFile("standard output", std::strerror(errno));
  return kExitSuccess;
}

// The SAUCE date of today, CCYYMMDD.
void FormatToday(char (&date)[9]) {
  const std::time_t now = std::time(nullptr);
  std::tm today = {};
  if (localtime_r(&now, &today) == nullptr || std::strftime(date, sizeof date, "%Y%m%d", &today) != 8) {
    std::memcpy(date, "00000000", sizeof date);
  }
}

// scrtool ansi --cp437: the composed screen as ANSI art.
int RunAnsiArt() {
  char date[9];
  FormatToday(date);
  const size_t length =
      authoring::WriteAnsiArt(authoring::ComposedScreen(), date, Arguments.IsIce, AnsiArt, sizeof AnsiArt);
  if (length == 0) return FailFile("standard output", "the art does not fit in its buffer");
  return WriteStandardOutput(AnsiArt, length);
}

// scrtool ansi: the composed screen as terminal text.
int RunAnsi() {
  if (!ComposeFiles()) return kExitBadFile;
  if (Arguments.IsCp437) return RunAnsiArt();
  const renderer::ColourDepth depth =
      Arguments.HasDepth ? Arguments.Depth : console::DetectColourDepth(console::ReadTerminalEnvironment());
  // Every row of the picture, the last too, ends in a reset and a line break.
  const size_t length =
      renderer::RenderIcePicture(authoring::ComposedScreen(), depth, Arguments.IsIce, Picture, sizeof Picture);
  if (length == 0) return FailFile("standard output", "the picture does not fit in its buffer");
  return WriteStandardOutput(Picture, length);
}

// Loads the font the options name into Font; false with the problem printed.
bool LoadPictureFont() {
  const authoring::CellFontName fontName = Arguments.IsMono ? authoring::CellFontName::Mda
                                                            : (Arguments.HasFont ? Arguments.Font
                                                                                 : authoring::CellFontName::Vga8);
  authoring::FontProblem fontProblem;
  if (authoring::LoadCellFont(fontName, authoring::kPcFontDirectory, Font, fontProblem)) return true;
  std::fprintf(stderr, "%s\n", fontProblem.Message);
  return false;
}

// Draws the composed screen with Font, still or blinking, as a PNG at `path`;
// false with the problem printed.
bool WritePicture(const char* path) {
  const int frameCount = Arguments.IsBlink ? 2 : 1;
  const authoring::ScreenPixels* frames[authoring::kMaxPngFrames];
  for (int i = 0; i < frameCount; ++i) {
    // Frame 0 is the phase with the foreground shown.
    authoring::DrawScreenPixels(authoring::ComposedScreen(), Font, Arguments.IsMono, Arguments.IsIce, i == 0,
                                Frames[i]);
    frames[i] = &Frames[i];
  }
  authoring::FileProblem problem;
  const int scale = Arguments.Scale > 0 ? Arguments.Scale : 1;
  if (authoring::WriteScreenPng(path, frames, frameCount, scale, kBlinkPhase, problem)) return true;
  FailFile(path, problem.Message);
  return false;
}

// scrtool png: the composed screen drawn with a PC font.
int RunPng() {
  if (!ComposeFiles() || !LoadPictureFont()) return kExitBadFile;
  return WritePicture(Arguments.Output) ? kExitSuccess : kExitBadFile;
}

// The longest name --each gives a picture: a file name's, and ".png".
constexpr size_t kPictureNameCapacity = 256 + 4;
char PictureNames[kMaxFiles][kPictureNameCapacity];
char PicturePath[4096 + kPictureNameCapacity];

// Sets `name` to the picture's name for the image file at `path`: its last
// part without its extension, and ".png". False when the path names no file.
bool FindPictureName(const char* path, char (&name)[kPictureNameCapacity]) {
  const char* slash = std::strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  if (base[0] == '\0' || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) return false;
  const char* dot = std::strrchr(base, '.');
  // A name that starts with its only dot (".scr") keeps it.
  const size_t stem = dot != nullptr && dot != base ? static_cast<size_t>(dot - base) : std::strlen(base);
  if (stem + 4 >= kPictureNameCapacity) return false;
  std::memcpy(name, base, stem);
  std::memcpy(name + stem, ".png", 5);
  return true;
}

// Makes the folder for --each when it is missing; false with the problem printed.
bool MakePictureFolder(const char* folder) {
  if (mkdir(folder, 0777) == 0 || errno == EEXIST) {
    struct stat status = {};
    if (stat(folder, &status) == 0 && S_ISDIR(status.st_mode)) return true;
    FailFile(folder, "not a folder");
    return false;
  }
  char problem[160];
  std::snprintf(problem, sizeof problem, "cannot make the folder: %s", std::strerror(errno));
  FailFile(folder, problem);
  return false;
}

// scrtool png --each: one picture per image, each on a fresh screen, the font loaded once.
int RunPngEach() {
  const int count = Arguments.FileCount;
  for (int i = 0; i < count; ++i) {
    if (!FindPictureName(Arguments.Files[i], PictureNames[i])) return FailFile(Arguments.Files[i], "names no file");
    for (int j = 0; j < i; ++j) {
      if (std::strcmp(PictureNames[i], PictureNames[j]) != 0) continue;
      char other[authoring::kSafeNameCapacity];
      authoring::FormatSafeText(Arguments.Files[j], other, sizeof other);
      char problem[authoring::kSafeNameCapacity + 64];
      std::snprintf(problem, sizeof problem, "would make the same picture as %s; nothing written", other);
      return FailFile(Arguments.Files[i], problem);
    }
  }
  if (!MakePictureFolder(Arguments.Folder) || !LoadPictureFont()) return kExitBadFile;
  int code = kExitSuccess;
  for (int i = 0; i < count; ++i) {
    const int length = std::snprintf(PicturePath, sizeof PicturePath, "%s/%s", Arguments.Folder, PictureNames[i]);
    if (length < 0 || static_cast<size_t>(length) >= sizeof PicturePath) {
      code = FailFile(Arguments.Folder, "the folder's name is too long");
      break;
    }
    authoring::StartComposing(Arguments.IsMono);
    if (!ComposeFile(Arguments.Files[i]) || !WritePicture(PicturePath)) code = kExitBadFile;
  }
  return code;
}

// Prints a command's help.
void PrintCommandHelp(const CommandInfo& info) { std::printf("Usage: %s\n\n%s", info.Usage, info.Help); }

// Parses the whole command line and runs the command; returns the exit code.
int RunScrtool(int argc, char** argv) {
  if (argc < 2) return FailUsage("no command given");
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    std::fputs(kToolHelp, stdout);
    return kExitSuccess;
  }
  for (const CommandInfo& info : kCommands) {
    if (name == info.Name) Arguments.Info = &info;
  }
  if (Arguments.Info == nullptr) {
    char shown[authoring::kSafeNameCapacity];
    authoring::FormatSafeText(argv[1], shown, sizeof shown);
    return FailUsage("unknown command '%s'", shown);
  }
  const int usage = ParseOptions(argc, argv);
  if (Arguments.IsHelp) {
    PrintCommandHelp(*Arguments.Info);
    return kExitSuccess;
  }
  if (usage >= 0) return usage;
  const int check = CheckArguments();
  if (check >= 0) return check;
  switch (Arguments.Info->Which) {
    case Command::Info: return RunInfo();
    case Command::Decode: return RunDecode();
    case Command::Encode: return RunEncode();
    case Command::Source: return RunSource();
    case Command::Ansi: return RunAnsi();
    case Command::Png: return Arguments.IsEach ? RunPngEach() : RunPng();
  }
  return kExitUsage;
}

}  // namespace
}  // namespace scrtool

int main(int argc, char** argv) { return scrtool::RunScrtool(argc, argv); }
