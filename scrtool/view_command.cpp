// scrtool view: what the command line names, handed to the pager. A piece
// on standard input is read whole first; the keys then come from the
// terminal itself (/dev/tty), which takes standard input's place.
#include "scrtool_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "archives/archive_members.h"
#include "art/sauce.h"
#include "authoring/screen_source.h"
#include "pager/pager.h"
#include "pager/pager_files.h"
#include "picture/canvas_font.h"
#include "picture/screen_pixels.h"

namespace scrtool {
namespace {

int RunView(const CommandLine& line);

}  // namespace

// view: art and screen images read full screen, with the folder's list.
const CommandEntry kViewCommand = {
    .Name = "view",
    .Forms = {{"scrtool view [--baud N] [--ansi|--bin|--xbin] [--width N] [--cells|--pixels] FILE...",
               "read art and images full screen"},
              {"scrtool view [--baud N] [--width N] [--cells|--pixels] [DIR]", "a folder's art as a list, then each piece"}},
    .About = "Shows each file full screen at its own width and height, with a status line:\n"
             "the name, n/N, the rows shown and SAUCE's title and author. Given a folder (or\n"
             "nothing: the current folder), first a list of its art and screen images with\n"
             "their kind, size and SAUCE title and author, and its archives: Enter opens one\n"
             "as a folder, Backspace or q goes back up; an archive named alone is listed so.\n"
             "'-' reads a piece from standard input; keys come from the terminal. Keys:\n"
             "Down/j, Up/k a row; Space/PgDn, b/PgUp a screen; g/Home, G/End the top and\n"
             "the bottom; Left, Right sideways; n, p the next and previous file; i the SAUCE\n"
             "record; ? help; q/Esc back to the list, or quit; Backspace up a level. The\n"
             "mouse wheel scrolls three rows.\n"
             "Where the terminal shows pixels (sixel, or kitty's graphics protocol), the\n"
             "art is drawn as png draws it, at the largest whole scale that fits (all of it\n"
             "where it fits whole, else its width); elsewhere, inside tmux or GNU screen,\n"
             "and with SCRTOOL_GRAPHICS=cells, cells.\n",
    .Options = {{Option::Baud, "play each file at N baud (300 to 115200) as a BBS showed\n"
                               "it, N / 10 bytes a second; any key shows the final picture"},
                {Option::AnsiArt, "read every FILE as ANSI art"},
                {Option::BinaryText, "read every FILE as BinaryText"},
                {Option::XBin, "read every FILE as XBin"},
                {Option::Width},
                {Option::Cells, "text cells in the terminal's font: the terminal is not asked\n"
                                "whether it shows pixels"},
                {Option::Pixels, "pixels where the terminal answers that it shows them, also\n"
                                 "inside tmux or GNU screen and over SCRTOOL_GRAPHICS=cells"}},
    .Notes = nullptr,
    .IsSingleFile = false,
    .IsImageOutput = false,
    .Run = RunView,
    .IsFileOptional = true,
};

namespace {

// The pager's pictures as pixels, drawn as png draws them: the canvas's own
// font and palette, nine-pixel cells, the blink's visible phase.
picture::CellFont PixelFont;
picture::CanvasPicture PixelPicture;

bool PreparePixels(const art::Canvas& canvas, const art::CanvasLook& look, pager::PixelLook& pixels) {
  // The sixel and kitty pictures hold the look's sixteen colours; art with colours of its own stays cells.
  if (art::HasOwnColours(canvas, look)) return false;
  authoring::Diagnostic problem;
  if (!picture::LoadLookFont(look, canvas, picture::kPcFontDirectory, PixelFont, problem)) return false;
  // Stretched as png draws it by default: where SAUCE asks for the legacy aspect ratio.
  PixelPicture = {.Canvas = &canvas,
                  .Font = &PixelFont,
                  .Look = look,
                  .FirstRow = 0,
                  .RowCount = 1,
                  .IsDosAspect = art::IsSauceLegacyAspect(canvas.Sauce)};
  pixels.CellWidth = PixelFont.Width;
  pixels.CellHeight = PixelFont.Height;
  for (int i = 0; i < 16; ++i) pixels.Palette[i] = look.Palette[i];
  return true;
}

void DrawPixelRow(int firstRow, int rowCount, int y, uint8_t* indices) {
  PixelPicture.FirstRow = firstRow;
  PixelPicture.RowCount = rowCount;
  picture::DrawPixelRow(PixelPicture, true, picture::FindSourcePixelRow(PixelPicture, y), indices);
}

int FindPixelHeight(int rowCount) {
  PixelPicture.FirstRow = 0;
  PixelPicture.RowCount = rowCount;
  return picture::DosStretchedHeight(PixelPicture);
}


}  // namespace

const pager::PixelDrawing kPixelDrawing = {PreparePixels, DrawPixelRow, FindPixelHeight};

// Every file a command line names fits in the pager's list.
static_assert(kMaxCommandFiles <= pager::kMaxFiles);

namespace {

// A piece on standard input, read whole by the loader before the terminal takes its place.
art::InputBytes StandardInput;
art::LoadReport Report;

// Puts the terminal in standard input's place, for the keys; false when there is none.
bool TakeTerminalAsInput() {
  const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return false;
  const bool isMoved = dup2(terminal, STDIN_FILENO) == STDIN_FILENO;
  close(terminal);
  return isMoved;
}


bool IsFolder(const char* path) {
  struct stat status = {};
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Refuses, before the pager starts, a named file that cannot take the
// reader or width the command line gives; false with it named.
bool CheckNamedFiles(const CommandLine& line, const art::LoadRequest& request) {
  static art::Canvas canvas;  // 150 MB: static, as the header asks
  static art::LoadReport report;
  for (int i = 0; i < line.FileCount; ++i) {
    if (std::strcmp(line.Files[i], "-") == 0 || IsFolder(line.Files[i])) continue;
    if (ReadFileCanvas(line.Files[i], request, canvas, report) || !report.IsOptionRefused) continue;
    PrintMessage(report.Problem);
    return false;
  }
  return true;
}

// scrtool view: the pager on the files, a folder, or the current folder.
int RunView(const CommandLine& line) {
  const art::LoadRequest load = MakeLoadRequest(line);
  const bool hasReadingOption = line.ArtWidth > 0 || line.IsAnsiArt || line.IsBinaryText || line.IsXBin;
  if (hasReadingOption && !CheckNamedFiles(line, load)) return kExitBadFile;
  pager::SetLoadRequest(load);
  const terminal::GraphicsEnvironment environment = terminal::ReadGraphicsEnvironment();
  pager::ViewRequest request = {line.Files, line.FileCount, false, line.BaudRate, nullptr, 0,
                                line.Graphics, environment, &kPixelDrawing};
  static const char* const kCurrentFolder[] = {"."};
  if (line.FileCount == 0) {
    request.Paths = kCurrentFolder;
    request.PathCount = 1;
    request.IsFolder = true;
  } else if (line.FileCount == 1 && (IsFolder(line.Files[0]) || archives::IsArchiveNamedFile(line.Files[0]))) {
    request.IsFolder = true;  // an archive is listed as a folder is
  }
  bool isStandardInputNamed = false;
  for (int i = 0; i < line.FileCount; ++i) isStandardInputNamed |= std::strcmp(line.Files[i], "-") == 0;
  if (isStandardInputNamed) {
    // Read from the terminal, the piece would be what the user types, and the keys would follow it.
    if (isatty(STDIN_FILENO) != 0) return FailFile("-", "standard input is the terminal: pipe a piece in");
    if (!art::ReadInput("-", StandardInput, Report)) return FailFile("-", Report.Problem);
    request.StandardInput = StandardInput.Bytes;
    request.StandardInputLength = StandardInput.Length;
    // Without a terminal to read keys from, the pager refuses as it does without one on standard input.
    if (isatty(STDIN_FILENO) == 0 && !TakeTerminalAsInput()) close(STDIN_FILENO);
  }
  const pager::ViewEnd end = pager::RunPager(request);
  if (end.Problem.Text[0] != '\0') PrintMessage(end.Problem);
  return end.Code;
}

}  // namespace
}  // namespace scrtool
