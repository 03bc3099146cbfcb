// scrtool's commands that turn images and art into images: decode, encode
// and source. Art is read whole into a Canvas; the 25 rows asked for become
// the screen, and whatever the screen cannot hold is named once on
// standard error.
#include "scrtool_internal.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "art/canvas.h"
#include "authoring/image_cells.h"
#include "authoring/image_compiler.h"
#include "authoring/image_decoder.h"
#include "authoring/safe_text.h"
#include "authoring/screen_composer.h"
#include "authoring/screen_source.h"
#include "pcscreen/cell_store.h"

namespace scrtool {
namespace {

int RunDecode(const CommandLine& line);
int RunEncode(const CommandLine& line);
int RunSource(const CommandLine& line);

}  // namespace

// decode: the screen the programs would show, as raw bytes.
const CommandEntry kDecodeCommand = {
    .Name = "decode",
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
                {Option::Width},
                {Option::XBin, "read the file as XBin"},
                {Option::FromRow},
                {Option::Rows},
                {Option::Output}},
    .Notes = nullptr,
    .IsSingleFile = false,
    .IsImageOutput = true,
    .Run = RunDecode,
};

// encode: a source, a raw screen or art into an image file.
const CommandEntry kEncodeCommand = {
    .Name = "encode",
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
                {Option::Width},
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
                {Option::Output}},
    .Notes = "Art flagged with iCE colours (by SAUCE, or XBin's non-blink flag), where bit 7\n"
             "of an attribute is a bright background, gets a warning: the programs show those\n"
             "cells blinking; png --ice and ansi --ice draw them as made.\n",
    .IsSingleFile = true,
    .IsImageOutput = true,
    .Run = RunEncode,
};

// source: an image back into a text source.
const CommandEntry kSourceCommand = {
    .Name = "source",
    .Forms = {{"scrtool source FILE -o OUT.screen", "an image or art to a .screen text source"}},
    .About = "Writes any recognised image as a .screen text source. Encoding that source gives\n"
             "back the same bytes for every image that encode wrote; for an image in another\n"
             "form it gives the same cells in the shortest form. A binary screen becomes a\n"
             "plain full screen. Art becomes the full screen of its 25 rows, as encode\n"
             "draws it, with the same warnings.\n",
    .Options = {{Option::AnsiArt},
                {Option::BinaryText},
                {Option::Width},
                {Option::XBin},
                {Option::FromRow},
                {Option::Rows},
                {Option::Output, "the file to write; '-' for standard output"}},
    .Notes = nullptr,
    .IsSingleFile = true,
    .IsImageOutput = false,
    .Run = RunSource,
};

namespace {

using pcscreen::kScreenColumns;
using pcscreen::kScreenRows;

art::Canvas Canvas;  // 20 MB: static, never on the stack
art::LoadReport Report;  // what the art loader said of the file
art::InputBytes Input;   // encode's file as read: a text source is compiled from these bytes
authoring::ImageBytes Image;
authoring::ImageCells Cells;
uint8_t Screen[pcscreen::kScreenBytes];
char SourceText[authoring::kSourceTextCapacity];

// The rows of art a screen takes: --rows, else --from-row's 25.
struct ScreenRows {
  int First;
  int Count;
  const char* Option;  // the option that chose them, for a message
};

ScreenRows FindScreenRows(const CommandLine& line) {
  if (line.HasRows) return {line.Rows[0], line.Rows[1], "--rows"};
  return {line.HasFromRow ? line.FromRow : 0, kScreenRows, "--from-row"};
}

// Puts the rows of Canvas that `rows` names on Screen from its top, 80
// columns of each; the rest of the screen is blank. False with the problem
// printed when the rows lie past the art.
bool TakeArtScreen(const char* path, const ScreenRows& rows) {
  if (rows.First > 0 && rows.First >= Canvas.ArtHeight) {
    char problem[160];
    std::snprintf(problem, sizeof problem, "%s %d is past the art, which is %d rows tall", rows.Option, rows.First,
                  Canvas.ArtHeight);
    FailFile(path, problem);
    return false;
  }
  for (int i = 0; i < pcscreen::kScreenCells; ++i) {
    Screen[i * 2] = ' ';
    Screen[i * 2 + 1] = pcscreen::kBlankAttribute;
  }
  const int columns = std::min(Canvas.Width, kScreenColumns);
  for (int row = 0; row < rows.Count; ++row) {
    const int held = rows.First + row - Canvas.FirstRow;
    if (held < 0 || held >= Canvas.Height) continue;
    std::memcpy(Screen + row * pcscreen::kRowBytes, &Canvas.Cells[static_cast<size_t>(held) * Canvas.Width * 2],
                static_cast<size_t>(columns) * 2);
  }
  return true;
}

// The cells of the screen taken (`rows`, the first 80 columns) that carry
// their own RGB colours, which a screen image holds as the nearest of the 16.
int CountOwnColourCells(const ScreenRows& rows) {
  if (Canvas.Reach == art::ColourReach::Palette) return 0;
  int count = 0;
  const int columns = std::min(Canvas.Width, kScreenColumns);
  for (int row = 0; row < rows.Count; ++row) {
    const int held = rows.First + row - Canvas.FirstRow;
    if (held < 0 || held >= Canvas.Height) continue;
    for (int column = 0; column < columns; ++column) count += art::OwnColoursAt(Canvas, column, held) != 0 ? 1 : 0;
  }
  return count;
}

// The font a screen image cannot carry, named for a warning; null for the VGA's.
const char* FindLostFont() {
  switch (Canvas.Font.Face) {
    case art::FontFace::Ega: return "IBM EGA font (8 x 14)";
    case art::FontFace::Cga: return "8 x 8 font";
    case art::FontFace::Own:
    case art::FontFace::Vga: break;
  }
  return nullptr;
}

// Warns on standard error of what the screen image cannot hold of the art in
// Canvas: rows outside the window and columns past 80, its own palette and
// font or the font SAUCE names, iCE.
void WarnOfLostArt(const char* path, const ScreenRows& rows) {
  const auto warn = [path](const char* message) { WarnFile(path, message); };
  char message[512];
  if (rows.First > 0 || Canvas.ArtHeight > rows.First + rows.Count) {
    const int last = std::min(rows.First + rows.Count, std::max(Canvas.ArtHeight, rows.First + 1)) - 1;
    std::snprintf(message, sizeof message,
                  "the art is %d rows tall; rows %d to %d are taken, and --from-row N takes the 25 from row N",
                  Canvas.ArtHeight, rows.First, last);
    warn(message);
  }
  if (Canvas.Width > kScreenColumns) {
    std::snprintf(message, sizeof message, "the art is %d columns wide; columns past %d are cut", Canvas.Width,
                  kScreenColumns);
    warn(message);
  }
  const bool hasOwnFont = Canvas.Font.Face == art::FontFace::Own;
  if (Canvas.HasOwnPalette || hasOwnFont) {
    const char* what = Canvas.HasOwnPalette && hasOwnFont ? "palette and font"
                                                          : (Canvas.HasOwnPalette ? "palette" : "font");
    std::snprintf(message, sizeof message,
                  "a screen image cannot carry the art's own %s; its cells are kept, drawn in the VGA's", what);
    warn(message);
  }
  if (const char* font = FindLostFont()) {
    std::snprintf(message, sizeof message,
                  "a screen image cannot carry the %s that SAUCE names; its cells are kept, drawn in the VGA's", font);
    warn(message);
  }
  const int changed = CountOwnColourCells(rows);
  if (changed > 0) {
    std::snprintf(message, sizeof message,
                  "a screen image holds the 16 colours only: %d cells of 24-bit or 256 colours take the nearest of them",
                  changed);
    warn(message);
  }
  if (Canvas.IsIce) {
    warn("the art uses iCE colours (attribute bit 7 a bright background), which a screen image cannot carry: the "
         "programs show those cells blinking; png --ice and ansi --ice draw them as made");
  }
}

// Whether the canvas holds art rather than a screen image.
bool IsArt(const art::Canvas& canvas) {
  return canvas.Kind != art::FileKind::ScreenImage && canvas.Kind != art::FileKind::Unknown;
}

// Whether `path` names a .screen text source.
bool IsSourceName(const char* path) {
  const size_t length = std::strlen(path);
  return length >= 7 && strcasecmp(path + length - 7, ".screen") == 0;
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

// Sets Cells' placement to what --block and --rotated give.
void SetPlacement(const CommandLine& line) {
  authoring::SetFullScreenPlacement(Cells, line.IsRotated);
  if (line.HasBlock) {
    Cells.IsBlock = true;
    Cells.Placement = line.Block;
  }
}

// Encodes Screen with the placement the options give; the exit code.
int EncodeScreen(const CommandLine& line) {
  SetPlacement(line);
  authoring::Diagnostic problem;
  if (!authoring::CompileScreen(line.Files[0], Screen, Cells, Image, problem)) {
    PrintMessage(problem);
    return kExitBadFile;
  }
  return WriteOutput(line, Image.Bytes, Image.Length);
}

// Compiles the text source in Input, read from the command line's file; the exit code.
int EncodeSource(const CommandLine& line) {
  authoring::Diagnostic problem;
  // A text source is held to its own limit, below what the loader reads.
  if (Input.Length > authoring::kMaxSourceBytes) {
    authoring::SetDiagnosticText(problem, "longer than %zu bytes", authoring::kMaxSourceBytes);
    return FailFile(line.Files[0], problem);
  }
  const auto* text = reinterpret_cast<const char*>(Input.Bytes);
  if (!authoring::CompileSourceText(line.Files[0], text, Input.Length, Image, problem)) {
    PrintMessage(problem);  // at the line and column of the fault, when it has one
    return kExitBadFile;
  }
  return WriteOutput(line, Image.Bytes, Image.Length);
}

// scrtool decode: the composed screen's bytes, or the 25 rows of one piece of art.
int RunDecode(const CommandLine& line) {
  if (!LoadInputCanvas(line, Canvas, true)) return kExitBadFile;
  if (!IsArt(Canvas)) return WriteOutput(line, Canvas.Cells, pcscreen::kScreenBytes);
  const ScreenRows rows = FindScreenRows(line);
  if (!TakeArtScreen(line.Files[0], rows)) return kExitBadFile;
  WarnOfLostArt(line.Files[0], rows);
  return WriteOutput(line, Screen, sizeof Screen);
}

// scrtool encode: a text source, art, or a raw screen or a rectangle of it, to an image.
int RunEncode(const CommandLine& line) {
  const char* path = line.Files[0];
  const bool isForced = line.IsAnsiArt || line.IsBinaryText || line.IsXBin;
  if (line.IsRaw) {
    if (!art::ReadInput(path, Input, Report)) return FailFile(path, Report.Problem);
    if (Input.Length != pcscreen::kScreenBytes) {
      char problem[96];
      std::snprintf(problem, sizeof problem, "a raw screen has %d bytes; this file has %zu", pcscreen::kScreenBytes,
                    Input.Length);
      return FailFile(path, problem);
    }
    std::memcpy(Screen, Input.Bytes, sizeof Screen);
    return EncodeScreen(line);
  }
  if (!isForced && IsSourceName(path)) {
    if (!art::ReadInput(path, Input, Report)) return FailFile(path, Report.Problem);
    return EncodeSource(line);
  }
  const bool isLoaded = art::LoadCanvas(path, MakeLoadRequest(line), Input, Canvas, Report);
  NoteLoadReport(Report);
  // Sources are taken by any name, as before: what no rule knows, or what only
  // looks like lines of text, is read as one.
  if (!isForced && (Report.IsUnknownKind || Report.IsTextByContent)) return EncodeSource(line);
  if (!isLoaded) return FailFile(path, Report.Problem);
  if (!IsArt(Canvas)) {
    std::memcpy(Screen, Canvas.Cells, sizeof Screen);  // a screen image: its 25 rows as the programs show them
    return EncodeScreen(line);
  }
  const ScreenRows rows = FindScreenRows(line);
  if (!TakeArtScreen(path, rows)) return kExitBadFile;
  PrintLoadWarnings(Report);
  WarnOfLostArt(path, rows);
  return EncodeScreen(line);
}

// scrtool source: an image, or the 25 rows of art, to a text source.
int RunSource(const CommandLine& line) {
  const char* path = line.Files[0];
  if (!LoadFileCanvas(line, path, Canvas)) return kExitBadFile;
  char note[512];
  if (IsArt(Canvas)) {
    const ScreenRows rows = FindScreenRows(line);
    if (!TakeArtScreen(path, rows)) return kExitBadFile;
    WarnOfLostArt(path, rows);
    authoring::SetFullScreenPlacement(Cells, false);
    authoring::CopyCellsFromScreen(Screen, Cells);
    std::snprintf(note, sizeof note, "From %s art of %d x %d cells: rows %d to %d, as encode takes them.",
                  art::FileKindName(Canvas.Kind), Canvas.Width, Canvas.ArtHeight, rows.First,
                  rows.First + rows.Count - 1);
  } else {
    // The image as the loader read it: the file is not read again.
    authoring::DecodeNotes notes;
    authoring::Diagnostic problem;
    if (!authoring::DecodeImageCells(Canvas.Image, Cells, notes, problem)) return FailFile(path, problem);
    DescribeDecodeNotes(notes, Canvas.ByteCount, note, sizeof note);
  }
  const size_t length = authoring::WriteScreenSource(Cells, note[0] != '\0' ? note : nullptr, SourceText, sizeof SourceText);
  if (length == 0) return FailFile(path, "the source does not fit in its buffer");
  return WriteOutput(line, SourceText, length);
}

}  // namespace
}  // namespace scrtool
