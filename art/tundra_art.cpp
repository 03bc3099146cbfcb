// Reading TundraDraw art (.tnd): the version byte 24 and "TUNDRA24", then
// bytes that are characters, each drawn at the cursor in the pen's 24-bit
// colours and moving it on (to the next row after the last column), or one
// of four commands:
//   1  the cursor to a row and a column, two 32-bit big-endian numbers
//   2  a character drawn in a new foreground: the character, then the colour
//      as four bytes (a zero, red, green, blue)
//   4  the same with a new background
//   6  the same with both, the foreground's four bytes first
// Every other byte, the control bytes included, is a character. The pen
// starts black on black, as TundraDraw's files expect (they name a colour
// only where it changes from that).
//
// Choices for malformed input: a command cut short by the end of the file is
// refused, naming where it starts; a row or column past the art's bounds is
// held to its last.
#include <algorithm>
#include <cstring>

#include "art_internal.h"
#include "pcscreen/cell_store.h"

namespace art {
namespace {

constexpr uint8_t kTundraVersion = 24;
constexpr char kTundraSignature[] = "TUNDRA24";
constexpr size_t kTundraHeaderBytes = 1 + sizeof kTundraSignature - 1;

// The commands, and the bytes each takes after its own.
constexpr uint8_t kTundraPosition = 1;    // row, column: 8 bytes
constexpr uint8_t kTundraForeground = 2;  // character, colour: 5 bytes
constexpr uint8_t kTundraBackground = 4;  // character, colour: 5 bytes
constexpr uint8_t kTundraBoth = 6;        // character, foreground, background: 9 bytes
constexpr size_t kTundraColourBytes = 4;

// The reader's canvas, window, cursor and pen.
struct TundraReader {
  Canvas* Target;
  int Width;
  RowWindow Window;
  int HeldRows;   // rows of the window made blank so far
  int ArtHeight;  // one past the lowest row drawn on
  int Column;
  int Row;
  CellRgb Pen;
};

TundraReader Reader;

// A 32-bit big-endian number.
uint32_t ReadBigEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

// The colour of a command's four bytes: a zero, then red, green, blue.
pcscreen::Rgb ReadTundraColour(const uint8_t* bytes) { return {bytes[1], bytes[2], bytes[3]}; }

// Draws `code` at the cursor in the pen's colours and moves on.
void DrawTundraCharacter(uint8_t code) {
  const int held = Reader.Row - Reader.Window.FirstRow;
  Reader.ArtHeight = std::max(Reader.ArtHeight, Reader.Row + 1);
  if (held >= 0 && held < Reader.Window.RowCount) {
    Canvas& canvas = *Reader.Target;
    const size_t width = static_cast<size_t>(Reader.Width);
    while (Reader.HeldRows <= held) {
      const size_t first = static_cast<size_t>(Reader.HeldRows) * width;
      for (size_t cell = first; cell < first + width; ++cell) {
        canvas.Cells[cell * 2] = ' ';
        canvas.Cells[cell * 2 + 1] = pcscreen::kBlankAttribute;
        canvas.OwnColours[cell] = 0;
      }
      ++Reader.HeldRows;
    }
    const size_t cell = static_cast<size_t>(held) * width + static_cast<size_t>(Reader.Column);
    canvas.Cells[cell * 2] = code;
    canvas.Cells[cell * 2 + 1] =
        pcscreen::MakeAttribute(FindNearestColour(Reader.Pen.Foreground, 16), FindNearestColour(Reader.Pen.Background, 8), false);
    canvas.OwnColours[cell] = kOwnForeground | kOwnBackground;
    canvas.Colours[cell] = Reader.Pen;
  }
  if (++Reader.Column >= Reader.Width) {
    Reader.Column = 0;
    Reader.Row = std::min(Reader.Row + 1, kMaxCursorRow - 1);
  }
}

// The bytes command `command` takes after itself; 0 for a character.
size_t FindCommandBytes(uint8_t command) {
  switch (command) {
    case kTundraPosition: return 8;
    case kTundraForeground:
    case kTundraBackground: return 1 + kTundraColourBytes;
    case kTundraBoth: return 1 + 2 * kTundraColourBytes;
    default: return 0;
  }
}

}  // namespace

bool HasTundraSignature(const uint8_t* bytes, size_t length) {
  return length >= kTundraHeaderBytes && bytes[0] == kTundraVersion &&
         std::memcmp(bytes + 1, kTundraSignature, kTundraHeaderBytes - 1) == 0;
}

bool ReadTundraDraw(const uint8_t* bytes, size_t length, int width, const RowWindow& window, Canvas& canvas,
                    authoring::Diagnostic& problem) {
  if (!HasTundraSignature(bytes, length)) {
    return authoring::SetDiagnosticText(problem, "not TundraDraw: no version byte 24 and \"TUNDRA24\" signature");
  }
  Reader = {};
  Reader.Target = &canvas;
  Reader.Width = std::clamp(width, 1, kMaxColumns);
  Reader.Window = {window.FirstRow, std::min(window.RowCount, MaxHeldRows(Reader.Width))};
  canvas.Reach = ColourReach::TrueColour;
  for (size_t at = kTundraHeaderBytes; at < length; ++at) {
    const uint8_t command = bytes[at];
    const size_t needed = FindCommandBytes(command);
    if (needed == 0) {
      DrawTundraCharacter(command);
      continue;
    }
    if (length - at - 1 < needed) {
      return authoring::SetDiagnosticText(problem, "TundraDraw command %u at byte %zu cut short: %zu bytes needed, %zu in the file",
                                          command, at, needed, length - at - 1);
    }
    const uint8_t* data = bytes + at + 1;
    at += needed;
    if (command == kTundraPosition) {
      Reader.Row = static_cast<int>(std::min<uint32_t>(ReadBigEndian32(data), kMaxCursorRow - 1));
      Reader.Column = static_cast<int>(std::min<uint32_t>(ReadBigEndian32(data + 4), Reader.Width - 1));
      continue;
    }
    const uint8_t* colour = data + 1;
    if (command != kTundraBackground) {
      Reader.Pen.Foreground = ReadTundraColour(colour);
      colour += kTundraColourBytes;
    }
    if (command != kTundraForeground) Reader.Pen.Background = ReadTundraColour(colour);
    DrawTundraCharacter(data[0]);
  }
  canvas.Width = Reader.Width;
  canvas.FirstRow = window.FirstRow;
  canvas.ArtHeight = Reader.ArtHeight;
  const int height = std::clamp(Reader.ArtHeight - window.FirstRow, 1, Reader.Window.RowCount);
  // Rows of the window that nothing reached are blank.
  const size_t rowCells = static_cast<size_t>(Reader.Width);
  for (int row = Reader.HeldRows; row < height; ++row) {
    for (size_t cell = row * rowCells; cell < (row + 1) * rowCells; ++cell) {
      canvas.Cells[cell * 2] = ' ';
      canvas.Cells[cell * 2 + 1] = pcscreen::kBlankAttribute;
      canvas.OwnColours[cell] = 0;
    }
  }
  canvas.Height = height;
  return true;
}

}  // namespace art
