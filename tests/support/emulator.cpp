/*
 * Runs terminal output through libvterm and reads back what the screen would show. OpenEmulator
 * builds the terminal and registers callbacks that record scrolled lines and cursor visibility in
 * the Emulator itself. FeedEmulator then changes the screen, and the read functions query the
 * state it left, with DescribeScreen joining text and colours for whole-screen comparison.
 * CheckTerminalBytes needs no terminal: it scans the raw bytes on their own.
 */
#include "emulator.h"

#include "pcscreen/cp437.h"

namespace testing_terminal {
namespace {

// Counts the lines pushed into the scrollback: a scrolling terminal.
int CountPushedLine(int, const VTermScreenCell*, void* user) {
  ++static_cast<Emulator*>(user)->ScrolledLines;
  return 1;
}

// Notes the cursor's visibility.
int NoteTerminalProperty(VTermProp property, VTermValue* value, void* user) {
  // VTermValue is a union, so its boolean is read only for a property that carries one.
  if (property == VTERM_PROP_CURSORVISIBLE) static_cast<Emulator*>(user)->IsCursorVisible = value->boolean != 0;
  return 1;
}

// libvterm finds each callback by its position here, and null leaves that event unhandled. It
// keeps the pointer to this table, so the table must outlive every terminal.
const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, NoteTerminalProperty, nullptr, nullptr, CountPushedLine, nullptr,
};

// Appends code point `glyph` in UTF-8.
void AppendUtf8(std::string& text, char32_t glyph) {
  if (glyph < 0x80) {
    text += static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    text += static_cast<char>(0xC0 | (glyph >> 6));
    text += static_cast<char>(0x80 | (glyph & 0x3F));
  } else if (glyph < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2588 gives 0xE2, 0x96, 0x88.
    text += static_cast<char>(0xE0 | (glyph >> 12));
    text += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (glyph & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (glyph >> 18));
    text += static_cast<char>(0x80 | ((glyph >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (glyph & 0x3F));
  }
}

}  // namespace

Emulator::~Emulator() {
  // Freeing the terminal also frees its screen, so Screen is not released separately.
  if (Terminal != nullptr) vterm_free(Terminal);
}

std::unique_ptr<Emulator> OpenEmulator(int columns, int rows) {
  auto emulator = std::make_unique<Emulator>();
  // libvterm takes rows before columns, the reverse of this function's order.
  emulator->Terminal = vterm_new(rows, columns);
  emulator->Columns = columns;
  emulator->Rows = rows;
  vterm_set_utf8(emulator->Terminal, 1);
  emulator->Screen = vterm_obtain_screen(emulator->Terminal);
  // The callbacks keep this raw address. It stays valid when the unique_ptr is moved, because the
  // Emulator itself stays in place on the heap.
  vterm_screen_set_callbacks(emulator->Screen, &kCallbacks, emulator.get());
  // A hard reset readies the screen for use. It follows the callback setup so that the properties
  // it sets are reported too.
  vterm_screen_reset(emulator->Screen, 1);
  return emulator;
}

void FeedEmulator(Emulator& emulator, const std::string& bytes) {
  vterm_input_write(emulator.Terminal, bytes.data(), bytes.size());
  vterm_screen_flush_damage(emulator.Screen);
}

VTermScreenCell ReadCell(const Emulator& emulator, int column, int row) {
  VTermScreenCell cell{};
  VTermPos position{};
  position.row = row;
  position.col = column;
  vterm_screen_get_cell(emulator.Screen, position, &cell);
  return cell;
}

char32_t ReadGlyph(const Emulator& emulator, int column, int row) {
  return ReadCell(emulator, column, row).chars[0];
}

std::string ReadRowText(const Emulator& emulator, int row, int columns) {
  std::string text;
  for (int column = 0; column < columns; ++column) {
    const char32_t glyph = ReadGlyph(emulator, column, row);
    AppendUtf8(text, glyph == 0 ? U'.' : glyph);
  }
  return text;
}

std::vector<std::string> DescribeScreen(Emulator& emulator) {
  std::vector<std::string> rows;
  for (int row = 0; row < emulator.Rows; ++row) {
    std::string text = ReadRowText(emulator, row, emulator.Columns) + " |";
    for (int column = 0; column < emulator.Columns; ++column) {
      const VTermScreenCell cell = ReadCell(emulator, column, row);
      VTermColor colours[2] = {cell.fg, cell.bg};
      for (VTermColor& colour : colours) {
        // A cell's colour may be a palette index or the default, so it is converted in place
        // before its rgb fields are read.
        vterm_screen_convert_color_to_rgb(emulator.Screen, &colour);
        text += ' ' + std::to_string(colour.rgb.red) + '.' + std::to_string(colour.rgb.green) + '.' +
                std::to_string(colour.rgb.blue);
      }
      text += cell.attrs.blink != 0 ? "b" : "";
    }
    rows.push_back(text);
  }
  return rows;
}

VTermPos ReadCursor(const Emulator& emulator) {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(emulator.Terminal), &position);
  return position;
}

std::string CheckTerminalBytes(const std::string& bytes, bool isLineBreakAllowed) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t byte = data[i];
    const std::string where = " at byte " + std::to_string(i);
    if (byte == 0x1B) {
      if (i + 1 >= bytes.size() || data[i + 1] != '[') return "ESC without [" + where;
      // Parameter bytes come first, then intermediates, then one final byte. For ESC [ 0 m at i =
      // 0, end goes from 2 to 3, finds 'm', and scanning resumes at 4.
      size_t end = i + 2;
      while (end < bytes.size() && data[end] >= 0x30 && data[end] <= 0x3F) ++end;
      while (end < bytes.size() && data[end] >= 0x20 && data[end] <= 0x2F) ++end;
      if (end >= bytes.size() || data[end] < 0x40 || data[end] > 0x7E) return "unfinished CSI" + where;
      i = end + 1;
    } else if (byte == '\r' || byte == '\n') {
      if (!isLineBreakAllowed) return "line break" + where;
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      return "control byte " + std::to_string(byte) + where;
    } else {
      char32_t glyph = 0;
      const size_t length = pcscreen::DecodeUtf8(data + i, bytes.size() - i, glyph);
      if (length == 0) return "invalid UTF-8" + where;
      // U+0080 to U+009F take two bytes in UTF-8, so the single-byte control test above cannot
      // catch them.
      if (glyph >= 0x80 && glyph < 0xA0) return "C1 control" + where;
      i += length;
    }
  }
  return "";
}

}  // namespace testing_terminal
