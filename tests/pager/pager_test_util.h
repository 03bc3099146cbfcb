// What the pager's tests share: fixtures written into a temporary folder, a
// run of the pager on the scripted host, and the screen a terminal shows
// after the run's bytes.
#pragma once

#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pager/pager.h"
#include "pcscreen/cp437.h"
#include "tests/support/emulator.h"
#include "tests/support/scripted_host.h"

namespace pagertest {

// Writes `bytes` to `path`.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// ANSI art of `rows` rows, "Row NNN" and its number in a colour of its own
// per row (foreground 1 to 7, bright), at 80 columns.
inline std::string MakeTallArt(int rows) {
  std::string art;
  for (int row = 0; row < rows; ++row) {
    char line[64];
    std::snprintf(line, sizeof line, "\x1b[1;3%dmRow %03d\x1b[0m\r\n", row % 7 + 1, row);
    art += line;
  }
  return art;
}

// A field of a SAUCE record: `text` padded with spaces to `width`.
inline std::string PadField(const std::string& text, size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}

// `art`, then an end-of-file mark and a SAUCE record of character art
// (ANSI) with `title` and `author`, `columns` x `rows`, iCE when `isIce`.
inline std::string AddSauce(const std::string& art, const std::string& title, const std::string& author,
                            int columns, int rows, bool isIce = false) {
  std::string record = "SAUCE00";
  record += PadField(title, 35);
  record += PadField(author, 20);
  record += PadField("group", 20);
  record += "20261225";
  const uint32_t size = static_cast<uint32_t>(art.size());
  for (int i = 0; i < 4; ++i) record += static_cast<char>((size >> (8 * i)) & 0xFF);
  record += static_cast<char>(1);  // character
  record += static_cast<char>(1);  // ANSI
  const int infos[4] = {columns, rows, 0, 0};
  for (int info : infos) {
    record += static_cast<char>(info & 0xFF);
    record += static_cast<char>((info >> 8) & 0xFF);
  }
  record += static_cast<char>(0);  // no comments
  record += static_cast<char>(isIce ? 1 : 0);
  record += PadField("IBM VGA", 22).replace(7, 15, std::string(15, '\0'));
  return art + '\x1a' + record;
}

// Every byte the terminal got during the last run, from frame `from` on.
inline std::string SentBytes(size_t from = 0) {
  std::string bytes;
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  for (size_t i = from; i < frames.size(); ++i) bytes += frames[i].Bytes;
  return bytes;
}

// What a terminal of `columns` x `rows` shows after `bytes`.
inline std::unique_ptr<testing_terminal::Emulator> ShowBytes(const std::string& bytes, int columns, int rows) {
  std::unique_ptr<testing_terminal::Emulator> emulator = testing_terminal::OpenEmulator(columns, rows);
  testing_terminal::FeedEmulator(*emulator, bytes);
  return emulator;
}

// The rows of text the terminal shows, trailing spaces dropped, untouched cells as spaces.
inline std::vector<std::string> TextRows(const testing_terminal::Emulator& emulator) {
  std::vector<std::string> rows;
  for (int row = 0; row < emulator.Rows; ++row) {
    std::string text;
    for (int column = 0; column < emulator.Columns; ++column) {
      // A cell never written shows as a blank, as the terminal shows it.
      const char32_t glyph = testing_terminal::ReadGlyph(emulator, column, row);
      const int code = glyph == 0 ? ' ' : pcscreen::CodeOfGlyph(glyph);
      char bytes[4];
      text.append(bytes, pcscreen::EncodeGlyphUtf8(static_cast<uint8_t>(code > 0 ? code : '?'), bytes));
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    rows.push_back(text);
  }
  return rows;
}

// The row of colour keys of `row`: each cell's foreground as the hex digit
// of the VGA colour it is (exactly), '?' for any other colour.
inline std::string ForegroundRow(testing_terminal::Emulator& emulator, int row, int columns) {
  std::string keys;
  for (int column = 0; column < columns; ++column) {
    VTermScreenCell cell = testing_terminal::ReadCell(emulator, column, row);
    vterm_screen_convert_color_to_rgb(emulator.Screen, &cell.fg);
    char key = '?';
    for (int colour = 0; colour < 16; ++colour) {
      const pcscreen::Rgb& exact = pcscreen::kVgaColours[colour].Exact;
      if (exact.Red == cell.fg.rgb.red && exact.Green == cell.fg.rgb.green && exact.Blue == cell.fg.rgb.blue) {
        key = "0123456789ABCDEF"[colour];
      }
    }
    keys += key;
  }
  return keys;
}

// A run of the pager on `paths` (or a folder), returning how it ended.
struct PagerRun {
  scripted::RunResult Result;
  pager::ViewEnd End;
};

inline PagerRun RunScriptedPager(const std::vector<const char*>& paths, bool isFolder, int baudRate = 0) {
  PagerRun run = {};
  const pager::ViewRequest request = {paths.data(), static_cast<int>(paths.size()), isFolder, baudRate, nullptr, 0,
                                      terminal::GraphicsChoice::Detect, {}, nullptr};
  pager::ViewEnd* end = &run.End;
  const pager::ViewRequest* asked = &request;
  run.Result = scripted::RunProgram([end, asked] { *end = pager::RunPager(*asked); });
  return run;
}

}  // namespace pagertest
