// scrtool ansi: the composed screen or a piece of art as terminal text, or the
// screen as ANSI art.
#include "scrtool_internal.h"

#include <cstring>
#include <cstdio>
#include <ctime>

#include <unistd.h>

#include "art/ansi_writer.h"
#include "host/host.h"
#include "host/terminal_query.h"
#include "pager/pager_pixels.h"
#include "pcscreen/cp437.h"
#include "picture/screen_pixels.h"
#include "terminal/byte_sink.h"
#include "terminal/graphics_query.h"
#include "terminal/pixel_image.h"
#include "terminal/renderer.h"
#include "terminal/terminal_caps.h"

namespace scrtool {
namespace {

int RunAnsi(const CommandLine& line);

}  // namespace

// ansi: the screen on a terminal, or as ANSI art.
const CommandEntry kAnsiCommand = {
    .Name = "ansi",
    .Forms = {{"scrtool ansi [--mono] [--depth DEPTH] [--ice] [--cells | --pixels] FILE...",
               "show images or art on the terminal"},
              {"scrtool ansi [--mono] [--ice] --cp437 [--title T] [--author A] [--group G] [--date YYYYMMDD] FILE...",
               "ANSI art for the DOS editors"}},
    .About = "Composes the images as decode does and shows the screen on standard output with\n"
             "terminal colours, then a reset and a line break: scrtool ansi pic.scr | less -R\n"
             "A piece of art is shown on its own and whole, a line per row at its own width,\n"
             "with iCE colours when the file says so, and an XBin's own palette at 24-bit\n"
             "colour (its nearest entries at 256): scrtool ansi piece.ans | less -RS\n"
             "On a terminal that shows pixels (sixel, or kitty's graphics protocol), the\n"
             "picture is drawn as png draws it instead: whole at the largest whole scale at\n"
             "which it fits, or, taller, at the largest at which its width fits, in bands\n"
             "of the window's height; the cursor is left below it.\n",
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
                {Option::Date, "with --cp437, SAUCE's date; today's by default"},
                {Option::Cells, "text cells whatever the terminal shows: the terminal is not\n"
                                "asked whether it shows pixels"},
                {Option::Pixels, "pixels where the terminal answers that it shows them, also\n"
                                 "inside tmux or GNU screen and over SCRTOOL_GRAPHICS=cells"}},
    .Notes = nullptr,
    .IsSingleFile = false,
    .IsImageOutput = false,
    .Run = RunAnsi,
};

namespace {

char ScreenText[terminal::kFrameCapacity];
char AnsiArt[art::kAnsiArtCapacity];
art::Canvas Canvas;  // 20 MB, so not on the stack

// Art goes out a batch of rows at a time: room for at least one row of the widest art.
constexpr size_t kRowBatchCapacity = 4 * art::kMaxColumns * terminal::kPictureRowCellBytes;
char RowBatch[kRowBatchCapacity];

// The SAUCE date of today, CCYYMMDD.
void FormatToday(char (&date)[9]) {
  const std::time_t now = std::time(nullptr);
  std::tm today = {};
  if (localtime_r(&now, &today) == nullptr || std::strftime(date, sizeof date, "%Y%m%d", &today) != 8) {
    std::memcpy(date, "00000000", sizeof date);
  }
}

// A SAUCE field given on the command line, as code page 437 bytes.
struct SauceField {
  char Bytes[35 + 1];
};

// Converts the UTF-8 `value` of option `option` to code page 437 into
// `field`; false with the problem printed when a character has no code in
// code page 437 or the value is longer than the field's `limit` characters.
bool ConvertSauceField(const char* option, const char* value, size_t limit, SauceField& field) {
  field.Bytes[0] = '\0';
  if (value == nullptr) return true;
  char problem[128];
  const auto* bytes = reinterpret_cast<const uint8_t*>(value);
  const size_t length = std::strlen(value);
  size_t count = 0;
  for (size_t at = 0; at < length;) {
    char32_t glyph = 0;
    const size_t used = pcscreen::DecodeUtf8(bytes + at, length - at, glyph);
    // Controls have no glyph of their own here: code page 437 draws 0x01-0x1F as pictures.
    const int code = used == 0 ? -1 : pcscreen::CodeOfGlyph(glyph);
    if (code <= 0) {
      std::snprintf(problem, sizeof problem, "a character at byte %zu is not in code page 437, which SAUCE holds",
                    at + 1);
      FailFile(option, problem);
      return false;
    }
    if (count == limit) {
      std::snprintf(problem, sizeof problem, "longer than the %zu characters SAUCE holds", limit);
      FailFile(option, problem);
      return false;
    }
    field.Bytes[count++] = static_cast<char>(code);
    at += used;
  }
  field.Bytes[count] = '\0';
  return true;
}

// scrtool ansi --cp437: the composed screen in Canvas as ANSI art, with the SAUCE fields given.
int RunAnsiArt(const CommandLine& line) {
  SauceField title;
  SauceField author;
  SauceField group;
  if (!ConvertSauceField("--title", line.Title, art::kSauceTitleLength, title) ||
      !ConvertSauceField("--author", line.Author, art::kSauceAuthorLength, author) ||
      !ConvertSauceField("--group", line.Group, art::kSauceGroupLength, group)) {
    return kExitBadFile;
  }
  art::SauceText sauce = {title.Bytes, author.Bytes, group.Bytes, {}, line.IsIce};
  if (line.Date != nullptr) {
    std::memcpy(sauce.Date, line.Date, sizeof sauce.Date);  // eight digits, checked with the options
  } else {
    FormatToday(sauce.Date);
  }
  const size_t length = art::WriteAnsiArt(Canvas.Cells, sauce, AnsiArt, sizeof AnsiArt);
  if (length == 0) return FailFile("standard output", "the art does not fit in its buffer");
  return WriteAllToStandardOutput(AnsiArt, length);
}

// The own colours of Canvas's row `row`, as the renderer takes them.
static_assert(art::kOwnForeground == terminal::kOwnForegroundFlag && art::kOwnBackground == terminal::kOwnBackgroundFlag);
uint8_t RowOwnFlags[art::kMaxColumns];
pcscreen::Rgb RowForegrounds[art::kMaxColumns];
pcscreen::Rgb RowBackgrounds[art::kMaxColumns];
terminal::OwnCellColours TakeOwnColours(int row) {
  for (int column = 0; column < Canvas.Width; ++column) {
    RowOwnFlags[column] = art::OwnColoursAt(Canvas, column, row);
    const art::CellRgb& colours = art::ColoursAt(Canvas, column, row);
    RowForegrounds[column] = colours.Foreground;
    RowBackgrounds[column] = colours.Background;
  }
  return {RowOwnFlags, RowForegrounds, RowBackgrounds};
}

// Canvas's art, whole, at its width: each row a line, in iCE colours when
// the file or --ice says so, in the file's own palette where the depth can
// show it.
int ShowArt(const art::CanvasLook& look, terminal::ColourDepth depth) {
  const bool isIce = look.IsIce;
  const pcscreen::Rgb* palette = look.HasOwnPalette ? look.Palette : nullptr;
  const size_t rowBytes = static_cast<size_t>(Canvas.Width) * 2;
  const bool hasOwnColours = art::HasOwnColours(Canvas, look);
  size_t batched = 0;
  for (int row = 0; row < Canvas.Height; ++row) {
    const uint8_t* cells = Canvas.Cells + static_cast<size_t>(row) * rowBytes;
    const terminal::OwnCellColours own = hasOwnColours ? TakeOwnColours(row) : terminal::OwnCellColours{};
    size_t length = terminal::RenderOwnColourPictureRow(cells, own, Canvas.Width, depth, isIce, palette, row == 0,
                                                        RowBatch + batched, sizeof RowBatch - batched);
    if (length == 0 && batched > 0) {
      const int code = WriteAllToStandardOutput(RowBatch, batched);
      if (code != kExitSuccess) return code;
      batched = 0;
      length = terminal::RenderOwnColourPictureRow(cells, own, Canvas.Width, depth, isIce, palette, row == 0, RowBatch,
                                                   sizeof RowBatch);
    }
    if (length == 0) return FailFile("standard output", "a row of the picture does not fit in its buffer");
    batched += length;
  }
  return WriteAllToStandardOutput(RowBatch, batched);
}

char PixelBytes[pager::kPixelPictureCapacity];

// Asks the terminal on standard output how it shows pixels, where the command
// line and the environment allow it; Cells when it shows none or cannot be
// asked. The keys typed meanwhile are dropped: no program is there to read them.
terminal::GraphicsWay AskGraphicsWay(const CommandLine& line, host::TerminalInfo& info, terminal::CellPixels& cell) {
  const terminal::GraphicsEnvironment environment = terminal::ReadGraphicsEnvironment();
  if (isatty(STDOUT_FILENO) == 0 || !terminal::IsGraphicsQueryWanted(environment, line.Graphics)) {
    return terminal::GraphicsWay::Cells;
  }
  if (!host::StartHost(info)) return terminal::GraphicsWay::Cells;
  static terminal::AnswerFilter filter;
  static uint8_t keys[host::kMaxQueryKeyBytes];
  size_t keyCount = 0;
  uint32_t events = 0;
  host::AskTerminalAnswers(terminal::kGraphicsQuery, sizeof terminal::kGraphicsQuery - 1, terminal::kGraphicsWaitNs,
                           filter, keys, sizeof keys, keyCount, events);
  int windowWidth = 0;
  int windowHeight = 0;
  host::QueryTerminalPixels(windowWidth, windowHeight);
  host::RestoreHost();
  return terminal::ChooseGraphicsWay(filter.Answers, info.Columns, info.Rows, windowWidth, windowHeight, cell);
}

// A band of the picture at its scale, for the encoders: pixel rows
// FirstPixelRow on, each pixel already Scale x Scale.
struct PictureBand {
  int FirstPixelRow;
  int Scale;
  int Width;  // unscaled
};
uint8_t UnscaledRow[picture::kMaxPictureWidth];

void DrawBandRow(const void* context, int y, uint8_t* indices) {
  const auto& band = *static_cast<const PictureBand*>(context);
  kPixelDrawing.DrawRow(0, Canvas.Height, (band.FirstPixelRow + y) / band.Scale, UnscaledRow);
  for (int x = 0; x < band.Width * band.Scale; ++x) indices[x] = UnscaledRow[x / band.Scale];
}

// Appends a band of `height` pixel rows from `top` as a picture below the
// cursor: room made first (the screen scrolls as it must), the picture
// drawn there with the cursor kept, then the cursor below it. False when
// it does not fit.
bool AppendBand(terminal::GraphicsWay way, const pager::PixelLook& look, const pager::PixelView& view, int top,
                int height, int cellHeight, terminal::ByteSink& sink) {
  static PictureBand band;
  band = {top, view.Scale, Canvas.Width * look.CellWidth};
  const terminal::PixelImage image = {band.Width * view.Scale, height, 1, look.Palette, 16, DrawBandRow, &band};
  const int cellRows = (height + cellHeight - 1) / cellHeight;
  char move[32];
  terminal::AppendBytes(sink, "\r", 1);
  for (int i = 0; i < cellRows; ++i) terminal::AppendBytes(sink, "\n", 1);
  int length = std::snprintf(move, sizeof move, "\x1b[%dA\x1b" "7", cellRows);
  terminal::AppendBytes(sink, move, static_cast<size_t>(length));
  // Each band a kitty image of its own number, which no later one replaces.
  const bool isEncoded = way == terminal::GraphicsWay::Kitty
                             ? terminal::AppendKittyImage(image, {1, 0, 0, false, true}, sink)
                             : terminal::AppendSixelImage(image, sink);
  length = std::snprintf(move, sizeof move, "\x1b" "8\x1b[%dB\r", cellRows);
  terminal::AppendBytes(sink, move, static_cast<size_t>(length));
  return isEncoded && !sink.IsFull;
}

// Shows Canvas as pixels where the terminal can and its width fits the
// window at scale 1 at least: a piece that fits whole at the largest scale
// at which it does, a taller one at the largest at which its width fits, in
// bands of the window's height above a line for the prompt; false (nothing
// written) to show it as cells. `code` is the exit code when true.
bool ShowPixels(const CommandLine& line, const art::CanvasLook& canvasLook, int& code) {
  if (line.IsMono) return false;  // the pixels are drawn in colour; the monochrome looks are the cells'
  host::TerminalInfo info = {};
  terminal::CellPixels cell = {};
  const terminal::GraphicsWay way = AskGraphicsWay(line, info, cell);
  if (way == terminal::GraphicsWay::Cells) return false;
  pager::StartPixels(way, cell, &kPixelDrawing);
  pager::PreparePixelCanvas(&Canvas, canvasLook);
  const pager::PixelView view = pager::MeasurePixelView(Canvas, info.Columns, info.Rows);
  pager::PixelLook look = {};
  if (!view.IsShown || !kPixelDrawing.Prepare(Canvas, canvasLook, look)) return false;
  // Bands of whole cell rows, so that each begins where the one before ended:
  // the window's rows above the prompt's, within xterm's largest sixel picture.
  int bandRows = info.Rows - 1;
  if (way == terminal::GraphicsWay::Sixel && bandRows * cell.Height > pager::kMaxSixelSide) {
    bandRows = pager::kMaxSixelSide / cell.Height;
  }
  const int bandHeight = bandRows * cell.Height;
  const int height = kPixelDrawing.FindHeight(Canvas.Height) * view.Scale;
  terminal::ByteSink sink = {PixelBytes, sizeof PixelBytes, 0, false};
  for (int top = 0; top < height; top += bandHeight) {
    const int rows = height - top < bandHeight ? height - top : bandHeight;
    if (!AppendBand(way, look, view, top, rows, cell.Height, sink)) {
      if (top == 0) return false;  // nothing written yet: cells instead
      code = FailFile("standard output", "a band of the picture does not fit in its buffer");
      return true;
    }
    // Each band goes out as it is made; the buffer holds one.
    code = WriteAllToStandardOutput(PixelBytes, sink.Count);
    if (code != kExitSuccess) return true;
    sink.Count = 0;
  }
  return true;
}

// scrtool ansi: the composed screen, or one piece of art, as terminal text.
int RunAnsi(const CommandLine& line) {
  if (!LoadInputCanvas(line, Canvas)) return kExitBadFile;
  if (line.IsCp437) {
    // Art is written for the editors as it came; only a screen is converted.
    if (Canvas.Kind != art::FileKind::ScreenImage) return FailFile(line.Files[0], "not a screen image");
    return RunAnsiArt(line);
  }
  // --mono composes a screen on the monochrome display (the reading's); the
  // terminal draws the folded attributes in its own colours.
  const art::LookRequest request = {.IsIceForced = line.IsIce};
  const art::CanvasLook look = art::ResolveLook(Canvas, request);
  int code = kExitSuccess;
  if (ShowPixels(line, look, code)) return code;
  const terminal::ColourDepth depth =
      line.HasDepth ? line.Depth : terminal::DetectColourDepth(terminal::ReadTerminalEnvironment());
  if (Canvas.Kind != art::FileKind::ScreenImage) return ShowArt(look, depth);
  // Every row of the picture, the last too, ends in a reset and a line break.
  const size_t length = terminal::RenderIcePicture(Canvas.Cells, depth, look.IsIce, ScreenText, sizeof ScreenText);
  if (length == 0) return FailFile("standard output", "the picture does not fit in its buffer");
  return WriteAllToStandardOutput(ScreenText, length);
}

}  // namespace
}  // namespace scrtool
