// Composing the frame. Text from outside (file names, SAUCE fields) is put
// into cells as characters only: a cell's glyph goes out as UTF-8, never as
// a control byte, and names are shown as printable ASCII with '?' for the rest.
#include "pager/pager_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pager/pager_files.h"

namespace pager {
namespace {

// Box-drawing characters of code page 437.
constexpr uint8_t kBoxTopLeft = 0xDA;
constexpr uint8_t kBoxTopRight = 0xBF;
constexpr uint8_t kBoxBottomLeft = 0xC0;
constexpr uint8_t kBoxBottomRight = 0xD9;
constexpr uint8_t kBoxHorizontal = 0xC4;
constexpr uint8_t kBoxVertical = 0xB3;

// The list's columns: where each starts, and its heading.
struct ListColumn {
  int Start;
  const char* Heading;
};
constexpr char kAnsimationKind[] = "ansimation";
constexpr ListColumn kListColumns[] = {
    {1, "Name"}, {27, "Kind"}, {40, "Size"}, {52, "Title"}, {88, "Author"},
};

// The help panel's lines.
constexpr const char* kHelpLines[] = {
    "Down, j         one row down          Up, k          one row up",
    "Space, PgDn     a screen down         b, PgUp        a screen up",
    "Home, g         the top               End, G         the bottom",
    "Left, Right     sideways              mouse wheel    three rows",
    "n               the next file         p              the previous file",
    "i               the SAUCE record      ?              this help",
    "Enter           open (in the list)    q, Esc         back to the list, or quit",
    "Backspace       up out of an archive, or back to the list",
    "",
    "Any key closes this panel.",
};

struct Grid {
  uint8_t* Cells;
  int Columns;
  int Rows;
  ScreenColours Own;  // null Flags where the frame keeps none
};

// Puts one cell in the grid, in its attribute's colours; a place outside it is left alone.
void PutGridCell(Grid& grid, int column, int row, uint8_t code, uint8_t attribute) {
  if (column < 0 || row < 0 || column >= grid.Columns || row >= grid.Rows) return;
  const size_t at = static_cast<size_t>(row) * grid.Columns + column;
  uint8_t* cell = grid.Cells + at * 2;
  cell[0] = code;
  cell[1] = attribute;
  if (grid.Own.Flags != nullptr) grid.Own.Flags[at] = 0;
}

// Gives cell (column, row), inside the grid, canvas cell (canvasColumn, canvasRow)'s colours of its own.
void PutOwnColours(Grid& grid, int column, int row, const art::Canvas& canvas, int canvasColumn, int canvasRow) {
  const size_t at = static_cast<size_t>(row) * grid.Columns + column;
  const uint8_t flags = art::OwnColoursAt(canvas, canvasColumn, canvasRow);
  grid.Own.Flags[at] = flags;
  if (flags == 0) return;
  const art::CellRgb& colours = art::ColoursAt(canvas, canvasColumn, canvasRow);
  grid.Own.Foregrounds[at] = colours.Foreground;
  grid.Own.Backgrounds[at] = colours.Background;
}

// Fills a row from `column` on with blanks.
void FillRow(Grid& grid, int row, int column, int count, uint8_t attribute) {
  for (int at = column; at < column + count; ++at) PutGridCell(grid, at, row, ' ', attribute);
}

// Puts code page 437 text at (column, row), at most `most` characters; returns the count put.
int PutText(Grid& grid, int column, int row, const char* text, uint8_t attribute, int most = 1 << 30) {
  int count = 0;
  for (; text[count] != '\0' && count < most; ++count) {
    PutGridCell(grid, column + count, row, static_cast<uint8_t>(text[count]), attribute);
  }
  return count;
}

// Copies a name of the file system as printable ASCII, '?' for the rest.
void CopyPrintableName(char* out, size_t capacity, const char* name) {
  size_t length = 0;
  for (; name[length] != '\0' && length + 1 < capacity; ++length) {
    const char byte = name[length];
    out[length] = byte >= 0x20 && byte < 0x7F ? byte : '?';
  }
  out[length] = '\0';
}

// The art: canvas rows from TopRow, columns from LeftColumn; blank beyond it.
void LayOutArt(Grid& grid, const PagerState& state, const art::Canvas* canvas, int viewRows, bool isOwnColourShown) {
  const bool isOwnKept = isOwnColourShown && grid.Own.Flags != nullptr;
  for (int row = 0; row < viewRows; ++row) {
    const int canvasRow = state.TopRow + row;
    for (int column = 0; column < grid.Columns; ++column) {
      const int canvasColumn = state.LeftColumn + column;
      if (canvas != nullptr && canvasRow < canvas->Height && canvasColumn < canvas->Width) {
        PutGridCell(grid, column, row, art::CharAt(*canvas, canvasColumn, canvasRow),
                art::AttrAt(*canvas, canvasColumn, canvasRow));
        if (isOwnKept) PutOwnColours(grid, column, row, *canvas, canvasColumn, canvasRow);
      } else {
        PutGridCell(grid, column, row, ' ', kPlainAttribute);
      }
    }
  }
}

// "80x25", the size of an entry in cells.
void FormatSize(char (&out)[24], int columns, int rows) { std::snprintf(out, sizeof out, "%dx%d", columns, rows); }

// The folder's list: a heading, then a row per file.
void LayOutList(Grid& grid, const PagerState& state, int viewRows) {
  for (int row = 0; row < viewRows; ++row) FillRow(grid, row, 0, grid.Columns, row == 0 ? kHeadingAttribute : kPlainAttribute);
  for (const ListColumn& column : kListColumns) PutText(grid, column.Start, 0, column.Heading, kHeadingAttribute);
  for (int row = 1; row < viewRows; ++row) {
    const int index = state.ListTop + row - 1;
    if (index >= CountFiles()) break;
    const FileEntry& entry = FileAt(index);
    const uint8_t attribute = index == state.FileIndex ? kChoiceAttribute : kPlainAttribute;
    FillRow(grid, row, 0, grid.Columns, attribute);
    char name[kMaxPathLength + 1];
    CopyPrintableName(name, sizeof name, ShownName(index));
    PutText(grid, kListColumns[0].Start, row, name, attribute, kListColumns[1].Start - kListColumns[0].Start - 1);
    if (!entry.IsReadable) {
      PutText(grid, kListColumns[1].Start, row, entry.Problem, attribute);
      continue;
    }
    if (entry.IsArchive) {
      PutText(grid, kListColumns[1].Start, row, "archive", attribute, 12);  // Enter opens it as a folder
      continue;
    }
    // An ansimation is named so, to be watched with --baud rather than read.
    PutText(grid, kListColumns[1].Start, row, entry.IsAnsimation ? kAnsimationKind : art::FileKindName(entry.Kind),
            attribute, 12);
    char size[24];
    FormatSize(size, entry.Columns, entry.Rows);
    PutText(grid, kListColumns[2].Start, row, size, attribute, 11);
    PutText(grid, kListColumns[3].Start, row, entry.Title, attribute, 35);
    PutText(grid, kListColumns[4].Start, row, entry.Author, attribute, 20);
  }
}

// A box around the `lineCount` lines, as wide as the longest and centred over
// the art; what the grid or the view cannot hold is cut.
void LayOutPanel(Grid& grid, int viewRows, const char* const* lines, int lineCount) {
  int width = 0;
  for (int i = 0; i < lineCount; ++i) width = std::max(width, static_cast<int>(std::strlen(lines[i])));
  const int innerWidth = std::min(width + 2, std::max(grid.Columns - 2, 1));
  const int innerRows = std::min(lineCount, std::max(viewRows - 2, 1));
  const int left = std::max((grid.Columns - innerWidth - 2) / 2, 0);
  const int top = std::max((viewRows - innerRows - 2) / 2, 0);
  PutGridCell(grid, left, top, kBoxTopLeft, kPanelAttribute);
  PutGridCell(grid, left + innerWidth + 1, top, kBoxTopRight, kPanelAttribute);
  PutGridCell(grid, left, top + innerRows + 1, kBoxBottomLeft, kPanelAttribute);
  PutGridCell(grid, left + innerWidth + 1, top + innerRows + 1, kBoxBottomRight, kPanelAttribute);
  for (int at = 1; at <= innerWidth; ++at) {
    PutGridCell(grid, left + at, top, kBoxHorizontal, kPanelAttribute);
    PutGridCell(grid, left + at, top + innerRows + 1, kBoxHorizontal, kPanelAttribute);
  }
  for (int row = 1; row <= innerRows; ++row) {
    PutGridCell(grid, left, top + row, kBoxVertical, kPanelAttribute);
    FillRow(grid, top + row, left + 1, innerWidth, kPanelAttribute);
    PutGridCell(grid, left + innerWidth + 1, top + row, kBoxVertical, kPanelAttribute);
    PutText(grid, left + 2, top + row, lines[row - 1], kPanelAttribute, innerWidth - 2);
  }
}

constexpr int kMaxInfoLines = 16 + art::kMaxSauceComments;
char InfoText[kMaxInfoLines][96];
const char* InfoLines[kMaxInfoLines];

// The SAUCE panel's lines for `canvas`; returns their count.
int MakeInfoLines(const art::Canvas& canvas) {
  int count = 0;
  const auto add = [&count](const char* label, const char* value) {
    if (count < kMaxInfoLines) std::snprintf(InfoText[count++], sizeof InfoText[0], "%-8s %s", label, value);
  };
  char size[24];
  FormatSize(size, canvas.Width, canvas.Height);
  add("Kind", art::FileKindName(canvas.Kind));
  if (canvas.IsAnsimation) add("Drawn", "an ansimation: it draws over its screen; --baud N plays it");
  add("Size", size);
  add("Colours", canvas.IsIce ? "iCE (bit 7 is a bright background)" : "blink");
  if (!canvas.Sauce.IsPresent) {
    add("SAUCE", "none");
  } else {
    const art::SauceRecord& sauce = canvas.Sauce;
    add("Title", sauce.Title);
    add("Author", sauce.Author);
    add("Group", sauce.Group);
    add("Date", sauce.Date);
    add("Font", sauce.FontName);
    for (int i = 0; i < sauce.CommentCount && i < art::kMaxSauceComments; ++i) add(i == 0 ? "Comment" : "", sauce.Comments[i]);
  }
  for (int i = 0; i < count; ++i) InfoLines[i] = InfoText[i];
  return count;
}

// Appends to `line` at `length`, cut at `capacity`.
void AppendStatus(char* line, size_t capacity, size_t& length, const char* text) {
  for (size_t i = 0; text[i] != '\0' && length + 1 < capacity; ++i) line[length++] = text[i];
  line[length] = '\0';
}

// The status line: the name, n/N, the rows shown against the height, SAUCE's title and author.
void LayOutStatus(Grid& grid, const PagerState& state, const ScreenFacts& facts, int row) {
  FillRow(grid, row, 0, grid.Columns, kStatusAttribute);
  char line[kMaxPathLength + 512];
  size_t length = 0;
  line[0] = '\0';
  char part[kMaxPathLength + 64];
  if (CountFiles() == 0) {
    PutText(grid, 1, row, "no files", kStatusAttribute, grid.Columns - 1);
    return;
  }
  const int index = state.FileIndex;
  CopyPrintableName(part, sizeof part, ShownName(index));
  AppendStatus(line, sizeof line, length, part);
  // A folder of more pieces than the list keeps says so beside the count.
  std::snprintf(part, sizeof part, IsListCut() ? "  %d/%d, the first by name: the folder holds more" : "  %d/%d",
                index + 1, CountFiles());
  AppendStatus(line, sizeof line, length, part);
  const FileEntry& entry = FileAt(index);
  if (state.Shown == Mode::List || (state.Shown == Mode::Help && state.Beneath == Mode::List)) {
    // An archive listed only in part says why, before the keys.
    if (FindListingProblem()[0] != '\0') {
      AppendStatus(line, sizeof line, length, ", ");
      AppendStatus(line, sizeof line, length, FindListingProblem());
    }
    AppendStatus(line, sizeof line, length,
                 IsInArchive() ? "  Enter opens, ? help, Backspace or q goes back up" : "  Enter opens, ? help, q quits");
  } else if (facts.Canvas == nullptr) {
    AppendStatus(line, sizeof line, length, "  ");
    AppendStatus(line, sizeof line, length, entry.Problem);
  } else if (state.Shown == Mode::Playback) {
    std::snprintf(part, sizeof part, "  %d baud, %zu of %zu bytes; any key shows all", facts.BaudRate,
                  facts.PlayedBytes, facts.TotalBytes);
    AppendStatus(line, sizeof line, length, part);
  } else {
    const int viewRows = facts.ViewRows > 0 ? facts.ViewRows : grid.Rows - 1;
    const int lastShown = std::min(state.TopRow + viewRows, facts.Canvas->Height);
    std::snprintf(part, sizeof part, "  rows %d-%d of %d", state.TopRow + 1, lastShown, facts.Canvas->Height);
    AppendStatus(line, sizeof line, length, part);
    if (facts.Canvas->Width > grid.Columns && !facts.IsPixelPicture) {
      std::snprintf(part, sizeof part, ", columns %d-%d of %d", state.LeftColumn + 1,
                    std::min(state.LeftColumn + grid.Columns, facts.Canvas->Width), facts.Canvas->Width);
      AppendStatus(line, sizeof line, length, part);
    }
    if (facts.Canvas->Sauce.IsPresent && facts.Canvas->Sauce.Title[0] != '\0') {
      AppendStatus(line, sizeof line, length, "  ");
      AppendStatus(line, sizeof line, length, facts.Canvas->Sauce.Title);
    }
    if (facts.Canvas->Sauce.IsPresent && facts.Canvas->Sauce.Author[0] != '\0') {
      AppendStatus(line, sizeof line, length, " by ");
      AppendStatus(line, sizeof line, length, facts.Canvas->Sauce.Author);
    }
  }
  PutText(grid, 1, row, line, kStatusAttribute, grid.Columns - 1);
}

}  // namespace

void LayOutScreen(const PagerState& state, const ScreenFacts& facts, uint8_t* cells, int columns, int rows,
                  const ScreenColours* own) {
  Grid grid = {cells, columns, rows, own != nullptr ? *own : ScreenColours{nullptr, nullptr, nullptr}};
  if (columns <= 0 || rows <= 0) return;
  const int viewRows = rows - 1;
  const bool isList = state.Shown == Mode::List || (state.Shown == Mode::Help && state.Beneath == Mode::List);
  if (isList) {
    LayOutList(grid, state, viewRows);
  } else if (facts.IsPixelPicture && state.Shown == Mode::Art) {
    for (int row = 0; row < viewRows; ++row) FillRow(grid, row, 0, grid.Columns, kPlainAttribute);
  } else {
    LayOutArt(grid, state, facts.Canvas, viewRows, facts.IsOwnColourShown);
  }
  if (state.Shown == Mode::Help) LayOutPanel(grid, viewRows, kHelpLines, sizeof kHelpLines / sizeof kHelpLines[0]);
  if (state.Shown == Mode::Info && facts.Canvas != nullptr) {
    LayOutPanel(grid, viewRows, InfoLines, MakeInfoLines(*facts.Canvas));
  }
  LayOutStatus(grid, state, facts, rows - 1);
}

}  // namespace pager
