// A libvterm terminal for the renderer's tests: it takes the renderer's bytes
// and tells what a real terminal would show.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testing_terminal {

struct Emulator {
  VTerm* Terminal = nullptr;
  VTermScreen* Screen = nullptr;
  int Columns = 0;
  int Rows = 0;
  int ScrolledLines = 0;  // lines that scrolled off the top
  bool IsCursorVisible = true;

  Emulator() = default;
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  ~Emulator();
};

// A fresh terminal of `columns` x `rows` in UTF-8.
std::unique_ptr<Emulator> OpenEmulator(int columns, int rows);

// Feeds bytes as if the program had written them.
void FeedEmulator(Emulator& emulator, const std::string& bytes);

// The cell at 0-based (column, row).
VTermScreenCell ReadCell(const Emulator& emulator, int column, int row);

// The code point a cell shows; an untouched cell shows 0.
char32_t ReadGlyph(const Emulator& emulator, int column, int row);

// The glyphs of `row` from column 0 up to `columns`, in UTF-8, untouched cells as '.'.
std::string ReadRowText(const Emulator& emulator, int row, int columns);

// What the terminal shows, a row a string: the glyphs, then each cell's
// foreground and background as RGB and a 'b' where it blinks. Two runs that
// end on the same picture give the same rows.
std::vector<std::string> DescribeScreen(Emulator& emulator);

// Where the cursor is.
VTermPos ReadCursor(const Emulator& emulator);

// Empty when `bytes` holds only UTF-8 text without controls and well-formed
// CSI sequences (plus CR and LF when `isLineBreakAllowed`); else what is wrong.
std::string CheckTerminalBytes(const std::string& bytes, bool isLineBreakAllowed);

}  // namespace testing_terminal
