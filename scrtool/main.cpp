// scrtool: inspects, converts, composes and shows screen images.
//
// The commands are a table: each row names the command, its usage forms with
// a summary each, what it does, the options it takes with their help, and its
// handler. Parsing, the checks, the top-level help and each command's help are
// made from the table, so they cannot disagree.
//
// Exit codes: 0 success, 1 a file that cannot be used (one line on standard
// error naming it), 2 a usage error (one line with a hint to --help).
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
#include "picture/font_raster.h"
#include "picture/png_writer.h"
#include "scrtool_internal.h"
#include "terminal/renderer.h"

namespace scrtool {
namespace {

// Every option of any command; which command takes which is in kCommands.
enum class Option : uint8_t {
  None,  // ends a command's list
  Output,
  Folder,
  Mono,
  Raw,
  AnsiArt,
  BinaryText,
  XBin,
  Width,
  FromRow,
  Block,
  Rotated,
  Depth,
  Cp437,
  Ice,
  Font,
  Scale,
  Blink,
  Each,
  Rows,
  Json,
  Title,
  Author,
  Group,
  Date,
  Baud,
  PageOutput,  // -o for html, where standard output is the default
};

// Stores an option's value in the command line; `value` is null when none was
// given. Returns -1 or a usage exit code.
using OptionTaker = int (*)(CommandLine& line, const char* value);

// How an option is written and read: a flag sets its field, an option with a
// value is stored by its taker.
struct OptionInfo {
  Option Which;
  const char* Name;   // "--mono", "-o"; a long option with a value also takes "--name=VALUE"
  const char* Value;  // the value's name in help, null for a flag
  bool CommandLine::*Flag;
  OptionTaker Take;
};

// An option a command takes, with what it means for that command.
struct OptionHelp {
  Option Which;
  const char* Text;  // lines after the first are indented under it
};

// One way to call a command, as the help shows it.
struct UsageForm {
  const char* Synopsis;  // null ends a command's list
  const char* Summary;   // one line for the top-level help
};

constexpr int kMaxForms = 6;
constexpr int kMaxCommandOptions = 16;

// A command: what parsing, the checks, the help and dispatch need of it.
struct CommandEntry {
  const char* Name;
  UsageForm Forms[kMaxForms];  // the first is the one "Usage:" names
  const char* About;           // what the command does, before its options
  OptionHelp Options[kMaxCommandOptions];
  const char* Notes;  // after the options, or null
  bool IsSingleFile;   // exactly one FILE rather than one or more (unless --each)
  bool IsImageOutput;  // -o writes binary bytes, which must not reach a terminal
  CommandHandler Run;
  bool IsFileOptional = false;  // no FILE is a command of its own (view: the current folder)
};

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
constexpr NamedValue<picture::FontChoice> kFontNames[] = {
    {"vga8", {art::FontFace::Vga, false}},
    {"vga9", {art::FontFace::Vga, true}},
    {"ega8", {art::FontFace::Ega, false}},
    {"ega9", {art::FontFace::Ega, true}},
    {"cga8", {art::FontFace::Cga, false}},
    {"cga9", {art::FontFace::Cga, true}},
};

int FailUsage(const char* format, ...);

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

// Reads a --scale value: a whole number from 1 to kMaxPngScale.
bool ParseScale(const char* text, int& scale) {
  if (text[0] < '1' || text[0] > '9' || text[1] != '\0') return false;
  scale = text[0] - '0';
  return scale <= picture::kMaxPngScale;
}

// The last row --from-row may name: 25 rows must follow it.
constexpr int kLastFromRow = art::kMaxRows - pcscreen::kScreenRows;

// Every option: its name, its value's name and how it is stored, one row each.
constexpr OptionInfo kOptions[] = {
    // -o OUT: one output file, never two.
    {Option::Output, "-o", "OUT", nullptr,
     [](CommandLine& line, const char* value) {
       if (line.Output != nullptr) return FailUsage("-o given twice");
       if (value == nullptr) return FailUsage("-o needs a file name");
       line.Output = value;
       return -1;
     }},
    // -d DIR: the folder for png --each.
    {Option::Folder, "-d", "DIR", nullptr,
     [](CommandLine& line, const char* value) {
       if (line.Folder != nullptr) return FailUsage("-d given twice");
       if (value == nullptr) return FailUsage("-d needs a folder name");
       line.Folder = value;
       return -1;
     }},
    {Option::Mono, "--mono", nullptr, &CommandLine::IsMono, nullptr},
    {Option::Raw, "--raw", nullptr, &CommandLine::IsRaw, nullptr},
    {Option::AnsiArt, "--ansi", nullptr, &CommandLine::IsAnsiArt, nullptr},
    {Option::BinaryText, "--bin", nullptr, &CommandLine::IsBinaryText, nullptr},
    {Option::XBin, "--xbin", nullptr, &CommandLine::IsXBin, nullptr},
    {Option::Width, "--width", "COLUMNS", nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseNumber(value, 1, art::kMaxColumns, line.ArtWidth)) {
         return FailUsage("--width needs a number of columns from 1 to %d", art::kMaxColumns);
       }
       return -1;
     }},
    {Option::FromRow, "--from-row", "N", nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseNumber(value, 0, kLastFromRow, line.FromRow)) {
         return FailUsage("--from-row needs a row number from 0 to %d", kLastFromRow);
       }
       line.HasFromRow = true;
       return -1;
     }},
    {Option::Block, "--block", "L,T,W,H", nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr) return FailUsage("--block needs LEFT,TOP,WIDTH,HEIGHT");
       if (!ParseBlock(value, line)) return FailUsage("--block needs four numbers: LEFT,TOP,WIDTH,HEIGHT");
       line.HasBlock = true;
       return -1;
     }},
    {Option::Rotated, "--rotated", nullptr, &CommandLine::IsRotated, nullptr},
    {Option::Depth, "--depth", "DEPTH", nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseName(value, kDepthNames, line.Depth)) {
         return FailUsage("--depth needs one of mono, 16, 256, truecolor");
       }
       line.HasDepth = true;
       return -1;
     }},
    {Option::Cp437, "--cp437", nullptr, &CommandLine::IsCp437, nullptr},
    {Option::Ice, "--ice", nullptr, &CommandLine::IsIce, nullptr},
    {Option::Font, "--font", "FONT", nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseName(value, kFontNames, line.Font)) {
         return FailUsage("--font needs vga8 or vga9, ega8 or ega9, cga8 or cga9");
       }
       line.HasFont = true;
       return -1;
     }},
    {Option::Scale, "--scale", "N", nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseScale(value, line.Scale)) {
         return FailUsage("--scale needs a whole number from 1 to %d", picture::kMaxPngScale);
       }
       return -1;
     }},
    {Option::Blink, "--blink", nullptr, &CommandLine::IsBlink, nullptr},
    {Option::Each, "--each", nullptr, &CommandLine::IsEach, nullptr},
    {Option::Rows, "--rows", "FIRST,COUNT", nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseRows(value, line.Rows)) {
         return FailUsage("--rows needs FIRST,COUNT: a row from 0 to %d and a count from 1 to %d",
                          art::kMaxCursorRow - 1, art::kMaxRows);
       }
       line.HasRows = true;
       return -1;
     }},
    {Option::Json, "--json", nullptr, &CommandLine::IsJson, nullptr},
    // The SAUCE fields: each given once; whether it fits is checked with the art.
    {Option::Title, "--title", "T", nullptr,
     [](CommandLine& line, const char* value) { return StoreSauceOption(line.Title, "--title", value); }},
    {Option::Author, "--author", "A", nullptr,
     [](CommandLine& line, const char* value) { return StoreSauceOption(line.Author, "--author", value); }},
    {Option::Group, "--group", "G", nullptr,
     [](CommandLine& line, const char* value) { return StoreSauceOption(line.Group, "--group", value); }},
    {Option::Date, "--date", "YYYYMMDD", nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || std::strlen(value) != 8 || std::strspn(value, "0123456789") != 8) {
         return FailUsage("--date needs eight digits, YYYYMMDD");
       }
       return StoreSauceOption(line.Date, "--date", value);
     }},
    {Option::Baud, "--baud", "N", nullptr,
     [](CommandLine& line, const char* value) {
       if (value == nullptr || !ParseNumber(value, pager::kMinBaudRate, pager::kMaxBaudRate, line.BaudRate)) {
         return FailUsage("--baud needs a line speed from %d to %d", pager::kMinBaudRate, pager::kMaxBaudRate);
       }
       return -1;
     }},
    // -o PAGE: as -o, but optional.
    {Option::PageOutput, "-o", "PAGE", nullptr,
     [](CommandLine& line, const char* value) {
       if (line.Output != nullptr) return FailUsage("-o given twice");
       if (value == nullptr) return FailUsage("-o needs a file name");
       line.Output = value;
       return -1;
     }},
};

// The text of -o for commands whose output must not reach a terminal.
constexpr char kImageOutputHelp[] = "the file to write; '-' for standard output when it is\nnot a terminal";

// Every command, one row each.
constexpr CommandEntry kCommands[] = {
    // info: what the viewer would say of each file.
    {.Name = "info",
     .Forms = {{"scrtool info [--json] FILE...", "kind, size, SAUCE and length"}},
     .About = "Prints one line per screen image: its name, the kind the viewer reports\n"
              "(compressed screen, compressed block, binary screen or unknown), the variant, a\n"
              "block's size and placement (0-based column and row), and the file's length in\n"
              "bytes. For art (ANSI, text, BinaryText, XBin) the line gives its kind, its width\n"
              "and height in cells and its length, and the lines under it every field of its\n"
              "SAUCE record with the comment lines, and for XBin the font height and whether\n"
              "it has a palette and a font of its own. Text from the file is shown as the\n"
              "glyphs of code page 437.\n",
     .Options = {{Option::Json, "one JSON object per file (an array for several files),\n"
                                "with the keys that man scrtool lists"},
                 {Option::AnsiArt, "read FILE as ANSI art"},
                 {Option::BinaryText, "read FILE as BinaryText"},
                 {Option::Width, "the width of BinaryText without a SAUCE width (1 to\n1000)"},
                 {Option::XBin, "read FILE as XBin"}},
     .Notes = "A file is told by its content, then SAUCE, then its name: a screen image (a tag,\n"
              "or 4000 bytes not named .ans, .asc, .diz or .nfo), the XBin signature, SAUCE's\n"
              "data type, the name (.ans, .asc, .diz, .nfo; .bin; .xb), escape sequences.\n",
     .IsSingleFile = false,
     .IsImageOutput = false,
     .Run = RunInfo},
    // decode: the screen the programs would show, as raw bytes.
    {.Name = "decode",
     .Forms = {{"scrtool decode [--mono] FILE... -o OUT", "compose images into a raw screen"},
               {"scrtool decode [--from-row N | --rows FIRST,COUNT] ART -o OUT", "25 rows of art as a raw screen"}},
     .About = "Starts as the programs do (a screen of spaces in attribute 07), shows each FILE\n"
              "over the last (at most its first 4010 bytes), and writes the 4000 bytes of the\n"
              "screen to OUT, a raw screen image. So a block can be composed over a screen.\n"
              "A piece of art, given alone, is drawn as encode draws it, with the same\n"
              "warnings for what the screen cannot hold.\n",
     .Options = {{Option::Mono, "a monochrome display: the attributes of compressed\nimages are folded"},
                 {Option::AnsiArt, "read the file as ANSI art"},
                 {Option::BinaryText, "read the file as BinaryText"},
                 {Option::Width, "the width of BinaryText without a SAUCE width (1 to\n1000)"},
                 {Option::XBin, "read the file as XBin"},
                 {Option::FromRow, "the 25 rows of art from row N (0-based), as for encode"},
                 {Option::Rows, "rows FIRST (0-based) to FIRST + COUNT - 1 of art, at\n"
                                "most 25, from the screen's top"},
                 {Option::Output, kImageOutputHelp}},
     .Notes = nullptr,
     .IsSingleFile = false,
     .IsImageOutput = true,
     .Run = RunDecode},
    // encode: a source, a raw screen or art into an image file.
    {.Name = "encode",
     .Forms = {{"scrtool encode SOURCE -o OUT", "a .screen text source to an image"},
               {"scrtool encode --raw FILE [--block L,T,W,H] [--rotated] -o OUT", "a raw screen to a compressed image"},
               {"scrtool encode --ansi FILE.ans [--from-row N] ... -o OUT", "ANSI art to a compressed image"},
               {"scrtool encode --bin FILE.bin [--width COLUMNS] [--from-row N] ... -o OUT",
                "BinaryText art to a compressed image"},
               {"scrtool encode --xbin FILE.xb [--from-row N] ... -o OUT", "XBin art to a compressed image"},
               {"scrtool encode ART [--from-row N | --rows FIRST,COUNT] -o OUT",
                "art of any kind to a compressed image"}},
     .About = "Compiles a .screen text source into an image file in the shortest form, or a raw\n"
              "screen or art, or a rectangle of it, into a compressed image. A FILE not named\n"
              ".screen is told by its content as info tells it; one that is neither a screen\n"
              "image nor art is read as a source.\n",
     .Options = {{Option::Raw, "FILE is a raw 4000-byte screen; it becomes a compressed\nscreen"},
                 {Option::AnsiArt, "FILE is ANSI art as the DOS editors save it (code page\n"
                                   "437, cursor and colour sequences, SAUCE); it is drawn\n"
                                   "as DOS drew it and encoded as a raw screen is. Binary\n"
                                   "art is refused"},
                 {Option::BinaryText, "FILE is BinaryText: character and attribute pairs, row\n"
                                      "by row, SAUCE's width, else --width, else 160 columns\n"
                                      "wide"},
                 {Option::Width, "the width of BinaryText without a SAUCE width (1 to\n1000)"},
                 {Option::XBin, "FILE is XBin; its own palette and font cannot be kept (a\n"
                                "warning says so) and its cells are drawn in the VGA's"},
                 {Option::FromRow, "the 25 rows from row N (0-based) of taller art; by\n"
                                   "default 0. Rows outside them are cut, with a warning\n"
                                   "that names the art's height, as are columns past 80"},
                 {Option::Rows, "rows FIRST (0-based) to FIRST + COUNT - 1 of art, at\n"
                                "most 25, from the screen's top; the rest is blank"},
                 {Option::Block, "only the rectangle of W columns and H rows at 0-based\n"
                                 "column L, row T, as a compressed block"},
                 {Option::Rotated, "the rotated variant (a source names its variant itself)"},
                 {Option::Output, kImageOutputHelp}},
     .Notes = "Art flagged with iCE colours (by SAUCE, or XBin's non-blink flag), where bit 7\n"
              "of an attribute is a bright background, gets a warning: the programs show those\n"
              "cells blinking; png --ice and ansi --ice draw them as made.\n",
     .IsSingleFile = true,
     .IsImageOutput = true,
     .Run = RunEncode},
    // source: an image back into a text source.
    {.Name = "source",
     .Forms = {{"scrtool source FILE -o OUT.screen", "an image or art to a .screen text source"}},
     .About = "Writes any recognised image as a .screen text source. Encoding that source gives\n"
              "back the same bytes for every image that encode wrote; for an image in another\n"
              "form it gives the same cells in the shortest form. A binary screen becomes a\n"
              "plain full screen. Art becomes the full screen of its 25 rows, as encode\n"
              "draws it, with the same warnings.\n",
     .Options = {{Option::AnsiArt, "read FILE as ANSI art"},
                 {Option::BinaryText, "read FILE as BinaryText"},
                 {Option::Width, "the width of BinaryText without a SAUCE width (1 to\n1000)"},
                 {Option::XBin, "read FILE as XBin"},
                 {Option::FromRow, "the 25 rows of art from row N (0-based), as for encode"},
                 {Option::Rows, "rows FIRST (0-based) to FIRST + COUNT - 1 of art, at\n"
                                "most 25, from the screen's top"},
                 {Option::Output, "the file to write; '-' for standard output"}},
     .Notes = nullptr,
     .IsSingleFile = true,
     .IsImageOutput = false,
     .Run = RunSource},
    // ansi: the screen on a terminal, or as ANSI art.
    {.Name = "ansi",
     .Forms = {{"scrtool ansi [--mono] [--depth DEPTH] [--ice] FILE...", "show images or art on the terminal"},
               {"scrtool ansi [--mono] [--ice] --cp437 [--title T] [--author A] [--group G] [--date YYYYMMDD] FILE...",
                "ANSI art for the DOS editors"}},
     .About = "Composes the images as decode does and shows the screen on standard output with\n"
              "terminal colours, then a reset and a line break: scrtool ansi pic.scr | less -R\n"
              "A piece of art is shown on its own and whole, a line per row at its own width,\n"
              "with iCE colours when the file says so, and an XBin's own palette at 24-bit\n"
              "colour (its nearest entries at 256): scrtool ansi piece.ans | less -RS\n",
     .Options = {{Option::Mono, "a monochrome display, as for decode"},
                 {Option::Depth, "mono, 16, 256 or truecolor; by default from NO_COLOR,\n"
                                 "COLORTERM and the terminal's description, as the\n"
                                 "programs do"},
                 {Option::Cp437, "ANSI art for the DOS editors instead, to redirect to a\n"
                                 "file: code page 437 bytes, the 16 colours as ANSI.SYS\n"
                                 "reads them, and a SAUCE record (scrtool ansi --cp437\n"
                                 "pic.scr > pic.ans). Codes 0x09, 0x0A, 0x0D, 0x1A and\n"
                                 "0x1B, which ANSI art cannot hold, are written as spaces"},
                 {Option::Ice, "iCE colours: attribute bit 7 is a bright background, not\n"
                               "blink; with --cp437, SGR 5 is written for it and SAUCE\n"
                               "flags the art iCE"},
                 {Option::Title, "with --cp437, SAUCE's title: at most 35 characters of\n"
                                 "code page 437"},
                 {Option::Author, "with --cp437, SAUCE's author: at most 20 characters"},
                 {Option::Group, "with --cp437, SAUCE's group: at most 20 characters"},
                 {Option::Date, "with --cp437, SAUCE's date; today's by default"}},
     .Notes = nullptr,
     .IsSingleFile = false,
     .IsImageOutput = false,
     .Run = RunAnsi},
    // view: art and screen images read full screen, with the folder's list.
    {.Name = "view",
     .Forms = {{"scrtool view [--baud N] FILE...", "read art and images full screen"},
               {"scrtool view [--baud N] [DIR]", "a folder's art as a list, then each piece"}},
     .About = "Shows each file full screen at its own width and height, with a status line:\n"
              "the name, n/N, the rows shown and SAUCE's title and author. Given a folder (or\n"
              "nothing: the current folder), first a list of its art and screen images with\n"
              "their kind, size and SAUCE title and author. '-' reads a piece from standard\n"
              "input; keys come from the terminal. Keys: Down/j, Up/k a row; Space/PgDn,\n"
              "b/PgUp a screen; g/Home, G/End the top and the bottom; Left, Right sideways;\n"
              "n, p the next and previous file; i the SAUCE record; ? help; q/Esc back to\n"
              "the list, or quit. The mouse wheel scrolls three rows.\n",
     .Options = {{Option::Baud, "play each file at N baud (300 to 115200) as a BBS showed\n"
                                "it, N / 10 bytes a second; any key shows the final picture"}},
     .Notes = nullptr,
     .IsSingleFile = false,
     .IsImageOutput = false,
     .Run = RunView,
     .IsFileOptional = true},
    // png: the screen or the art as the VGA draws it, in a picture.
    {.Name = "png",
     .Forms = {{"scrtool png [options] FILE... -o OUT", "the screen, or art whole, as a picture"},
               {"scrtool png --each [options] FILE... -d DIR", "one picture per image or piece"}},
     .About = "Composes the images as decode does and draws the 80 x 25 screen as the VGA does:\n"
              "its palette, its 8 x 16 font, blinking cells in their visible phase. The fonts\n"
              "are those of the Debian package fonts-pc.\n"
              "A piece of art (ANSI, BinaryText, XBin; told by its content, SAUCE and name, or\n"
              "by --ansi, --bin or --xbin) is drawn on its own and whole: every row it reaches,\n"
              "at its own width, in the font SAUCE names (IBM VGA 8 x 16, IBM EGA 8 x 14,\n"
              "IBM VGA50 and IBM EGA43 8 x 8) or an XBin's own, nine pixels wide when SAUCE's\n"
              "letter spacing says so, in its own palette and with iCE colours when flagged.\n"
              "A font that scrtool lacks is named in a warning and the VGA's is used.\n",
     .Options = {{Option::Mono, "a monochrome display: the attributes folded as for\n"
                                "decode and drawn as the monochrome adapter draws them\n"
                                "(grey, white, underlined, reverse or blank) in its\n"
                                "9 x 14 font"},
                 {Option::Font, "vga8 (8 x 16, the default) or vga9 (9 x 16, where the\n"
                                "ninth column repeats the eighth for the line-drawing\n"
                                "codes 0xC0-0xDF); ega8 or ega9 (8 x 14), cga8 or cga9\n"
                                "(8 x 8) likewise. Wins over the art's own font"},
                 {Option::Scale, "every pixel N x N (1 to 8)"},
                 {Option::Blink, "an animated PNG of the two blink phases, 16/70 s each,\n"
                                 "as the VGA blinks; viewers without animation show the\n"
                                 "visible phase. Wins over art flagged iCE"},
                 {Option::Ice, "iCE colours: attribute bit 7 is a bright background, not\nblink"},
                 {Option::Rows, "only rows FIRST (0-based) to FIRST + COUNT - 1 of the art\n"
                                "(or of the screen); a window past the last row ends there"},
                 {Option::AnsiArt, "FILE is ANSI art, whatever its name and content"},
                 {Option::BinaryText, "FILE is BinaryText"},
                 {Option::Width, "the width of BinaryText without a SAUCE width (1 to\n1000)"},
                 {Option::XBin, "FILE is XBin"},
                 {Option::Output, kImageOutputHelp},
                 {Option::Each, "one picture per FILE, each on a fresh screen, rather\n"
                                "than one of them all composed: DIR/NAME.png for FILE\n"
                                "NAME.EXT (in any folder). An existing picture is\n"
                                "replaced; two FILEs of one NAME are refused before any\n"
                                "is written"},
                 {Option::Folder, "the folder for --each, made when missing"}},
     .Notes = nullptr,
     .IsSingleFile = false,
     .IsImageOutput = true,
     .Run = RunPng},
    // html: the screen or the art as a web page, drawn as png draws it.
    {.Name = "html",
     .Forms = {{"scrtool html [options] FILE [-o PAGE]", "a file as a web page"},
               {"scrtool html --each [options] FILE... -d DIR", "a gallery: one page per file, and an index"}},
     .About = "Writes a web page that a browser draws pixel for pixel as png draws the file:\n"
              "screen images, and art whole in its own font and palette. The cells are text in\n"
              "the PC's TrueType font (fonts-pc), so the page can be selected, copied and\n"
              "searched; one page holds its style and font. Blinking cells blink at the VGA's\n"
              "rate, and stand still in their visible phase where motion is reduced. A font\n"
              "that no TrueType file holds (an XBin's own) is png's picture under the text.\n",
     .Options = {{Option::Font, "a font as for png; by default the file's own (SAUCE's\n"
                                "font and letter spacing, an XBin's glyphs)"},
                 {Option::Scale, "every pixel N x N (1 to 8): the font at N times its size"},
                 {Option::Rows, "only rows FIRST (0-based) to FIRST + COUNT - 1 of the art,\n"
                                "as for png"},
                 {Option::AnsiArt, "FILE is ANSI art, whatever its name and content"},
                 {Option::BinaryText, "FILE is BinaryText"},
                 {Option::Width, "the width of BinaryText without a SAUCE width (1 to\n1000)"},
                 {Option::XBin, "FILE is XBin"},
                 {Option::Ice, "iCE colours: attribute bit 7 is a bright background, not\n"
                               "blink (art flagged iCE is drawn so anyway)"},
                 {Option::PageOutput, "the page to write; by default, or with '-', standard\noutput"},
                 {Option::Each, "one page per FILE: DIR/NAME.html for FILE NAME.EXT (in\n"
                                "any folder), as png --each names pictures, and\n"
                                "DIR/index.html, a table of them with their kind, size\n"
                                "and SAUCE fields; the pages share the font files in\n"
                                "DIR. A bad FILE is named and the others still written"},
                 {Option::Folder, "the folder for --each, made when missing"}},
     .Notes = nullptr,
     .IsSingleFile = true,
     .IsImageOutput = false,
     .Run = RunHtml},
};

constexpr char kToolAbout[] = "scrtool: inspects, converts and makes screen images.\n";
constexpr char kToolNotes[] =
    "'scrtool COMMAND --help' describes a command; 'scrtool --version' names the\n"
    "version. A FILE of '-' is standard input, and -o - standard output; --opt=VALUE\n"
    "is --opt VALUE, and -- ends the options. Messages read 'scrtool: FILE: message'.\n"
    "Exit codes: 0 success, 1 a file that cannot be used, 2 wrong usage.\n";

// Where the summaries of the top-level help and the options' help start.
constexpr int kSummaryColumn = 44;
constexpr int kOptionTextColumn = 18;

CommandLine Arguments;
const CommandEntry* Chosen;  // the command named, null until one is

// Prints a usage error with the hint to --help and returns its exit code.
[[gnu::format(printf, 1, 2)]] int FailUsage(const char* format, ...) {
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
bool IsNamed(std::string_view argument, const OptionInfo& option) {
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

// Parses the arguments after the command's name; returns -1 or a usage exit code.
int ParseOptions(int argc, char** argv) {
  CommandLine& line = Arguments;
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
      if (HasOption(*Chosen, option.Which) && IsNamed(argument, option)) named = &option;
    }
    if (named == nullptr) return FailUnknownOption(argv[i]);
    const char* value = nullptr;
    if (named->Value != nullptr && argument.size() > std::strlen(named->Name)) {
      value = argv[i] + std::strlen(named->Name) + 1;  // --name=VALUE
    } else if (named->Value != nullptr && i + 1 < argc) {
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

// Checks what the options and files add up to; returns -1 or a usage exit code.
int CheckArguments() {
  const CommandLine& line = Arguments;
  const CommandEntry& command = *Chosen;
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
  const int inputKinds = line.IsRaw + line.IsAnsiArt + line.IsBinaryText + line.IsXBin;
  if (inputKinds > 1) return FailUsage("--raw, --ansi, --bin and --xbin exclude each other");
  if ((line.HasBlock || line.IsRotated) && inputKinds == 0) {
    return FailUsage("--block and --rotated need --raw, --ansi, --bin or --xbin");
  }
  if (line.HasFromRow && line.IsRaw) return FailUsage("--from-row is for art; a raw screen has its 25 rows");
  if (line.HasFromRow && line.HasRows) return FailUsage("--from-row and --rows exclude each other");
  // A screen image holds 25 rows; png draws any number.
  if (line.HasRows && line.Rows[1] > pcscreen::kScreenRows && command.Run != RunPng && command.Run != RunHtml) {
    return FailUsage("--rows %d,%d: a screen image holds %d rows", line.Rows[0], line.Rows[1], pcscreen::kScreenRows);
  }
  if (line.ArtWidth > 0 && (line.IsRaw || line.IsAnsiArt || line.IsXBin)) {
    return FailUsage("--width is BinaryText's; not with --raw, --ansi or --xbin");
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
  // Code page 437 bytes from 0x80 up include what a terminal takes for controls.
  if (line.IsCp437 && isatty(STDOUT_FILENO)) {
    return FailUsage("refusing to write code page 437 bytes to a terminal; redirect to a file");
  }
  return -1;
}

// Prints `text`, its lines after the first indented by `column` spaces.
void PrintIndented(const char* text, int column) {
  for (const char* at = text; *at != '\0'; ++at) {
    std::putchar(*at);
    if (*at == '\n') std::printf("%*s", column, "");
  }
  std::putchar('\n');
}

// Prints the top-level help: every usage form of every command with its summary.
void PrintToolHelp() {
  std::printf("%s\n", kToolAbout);
  for (const CommandEntry& command : kCommands) {
    for (const UsageForm& form : command.Forms) {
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

// Prints a command's help: its usage forms, what it does, and every option it takes.
void PrintCommandHelp(const CommandEntry& command) {
  for (int i = 0; i < kMaxForms && command.Forms[i].Synopsis != nullptr; ++i) {
    std::printf("%s%s\n", i == 0 ? "Usage: " : "       ", command.Forms[i].Synopsis);
  }
  std::printf("\n%s", command.About);
  if (command.Options[0].Which != Option::None) std::putchar('\n');
  for (const OptionHelp& help : command.Options) {
    if (help.Which == Option::None) break;
    const OptionInfo& option = FindOption(help.Which);
    const int width = option.Value != nullptr ? std::printf("  %s %s", option.Name, option.Value)
                                              : std::printf("  %s", option.Name);
    // A name that reaches the text puts the text on the next line.
    if (width + 2 > kOptionTextColumn) {
      std::printf("\n%*s", kOptionTextColumn, "");
    } else {
      std::printf("%*s", kOptionTextColumn - width, "");
    }
    PrintIndented(help.Text, kOptionTextColumn);
  }
  if (command.Notes != nullptr) std::printf("\n%s", command.Notes);
}

// Prints the names of `table`, comma-separated.
template <typename Value, size_t Count>
void PrintNames(const NamedValue<Value> (&table)[Count]) {
  for (size_t i = 0; i < Count; ++i) std::printf("%s%s", i == 0 ? "" : ",", table[i].Name);
}

// Prints how an option's value is completed: "file", "dir", the names it
// takes (comma-separated), or nothing for a number.
void PrintValueCompletion(const char* value) {
  const std::string_view kind = value;
  if (kind == "OUT") std::printf("file");
  if (kind == "DIR") std::printf("dir");
  if (kind == "DEPTH") PrintNames(kDepthNames);
  if (kind == "FONT") PrintNames(kFontNames);
}

// Prints the table that the build makes the bash completion from (not in
// the help): a line per command, its name and the options it takes, an
// option with a value as NAME=COMPLETION. So the completion is made from the
// same table as the help, and cannot drift from it.
void PrintCompletionTable() {
  for (const CommandEntry& command : kCommands) {
    std::printf("%s", command.Name);
    for (const OptionHelp& help : command.Options) {
      if (help.Which == Option::None) break;
      const OptionInfo& option = FindOption(help.Which);
      std::printf(" %s", option.Name);
      if (option.Value != nullptr) {
        std::putchar('=');
        PrintValueCompletion(option.Value);
      }
    }
    std::printf(" --help\n");
  }
}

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
  if (name == "--version") {
    std::printf("scrtool %s\n", SCREENSHOW_VERSION);
    return FinishStandardOutput(kExitSuccess);
  }
  for (const CommandEntry& command : kCommands) {
    if (name == command.Name) Chosen = &command;
  }
  if (Chosen == nullptr) {
    char shown[authoring::kSafeNameCapacity];
    authoring::FormatSafeText(argv[1], shown, sizeof shown);
    return FailUsage("unknown command '%s'", shown);
  }
  const int usage = ParseOptions(argc, argv);
  if (Arguments.IsHelp) {
    PrintCommandHelp(*Chosen);
    return FinishStandardOutput(kExitSuccess);
  }
  if (usage >= 0) return usage;
  const int check = CheckArguments();
  if (check >= 0) return check;
  const int overlap = CheckOutputIsNoInput(Arguments);
  if (overlap >= 0) return overlap;
  return Chosen->Run(Arguments);
}

}  // namespace
}  // namespace scrtool

int main(int argc, char** argv) { return scrtool::FinishStandardOutput(scrtool::RunScrtool(argc, argv)); }
