// The art readers seen as encode sees them: a piece read whole into a
// Canvas with one reader forced, then the 25 rows from a row put on an
// 80 x 25 screen, with what the Canvas says of the art beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "art/canvas.h"
#include "art/sauce.h"
#include "pcscreen/cell_store.h"

namespace art_window {

// What the Canvas says of the art, for the tests' checks.
struct ArtNotes {
  int Width;
  int RowCount;  // the art's whole height
  bool HasSauce;
  bool IsIce;
  bool HasPalette;
  bool HasFont;
};

inline art::Canvas& TheCanvas() {
  static art::Canvas canvas;  // 20 MB: never on the stack
  return canvas;
}

// Reads with `reader` from row `fromRow`, the 25 rows on `screen`; false with the problem.
inline bool ReadWindow(art::ReaderChoice reader, const uint8_t* bytes, size_t length, int width, int fromRow,
                       uint8_t* screen, ArtNotes& notes, authoring::Diagnostic& problem) {
  art::Canvas& canvas = TheCanvas();
  art::LoadRequest request;
  request.Reader = reader;
  request.Width = width;
  request.HasRowWindow = true;
  request.FirstRow = fromRow;
  request.RowCount = 25;
  static art::LoadReport report;
  if (!art::ReadCanvas("art", bytes, length, request, canvas, report)) {
    problem = report.Problem;
    return false;
  }
  for (int i = 0; i < pcscreen::kScreenCells; ++i) {
    screen[i * 2] = ' ';
    screen[i * 2 + 1] = 0x07;
  }
  for (int row = 0; row < canvas.Height && row < 25; ++row) {
    for (int column = 0; column < canvas.Width && column < 80; ++column) {
      screen[row * pcscreen::kRowBytes + column * 2] = art::CharAt(canvas, column, row);
      screen[row * pcscreen::kRowBytes + column * 2 + 1] = art::AttrAt(canvas, column, row);
    }
  }
  notes = {canvas.Width, canvas.ArtHeight, canvas.Sauce.IsPresent, canvas.IsIce, canvas.HasOwnPalette,
           canvas.Font.Face == art::FontFace::Own};
  return true;
}

inline void ReadAnsiArt(const uint8_t* bytes, size_t length, int fromRow, uint8_t* screen, ArtNotes& notes) {
  authoring::Diagnostic problem{};
  // A forced reader refuses what SAUCE calls binary art, or a width past the limit: nothing read then.
  if (!ReadWindow(art::ReaderChoice::Ansi, bytes, length, 0, fromRow, screen, notes, problem)) {
    for (int i = 0; i < pcscreen::kScreenCells; ++i) {
      screen[i * 2] = ' ';
      screen[i * 2 + 1] = 0x07;
    }
    notes = {80, 0, true, false, false, false};
  }
}

inline bool ReadBinaryText(const uint8_t* bytes, size_t length, int width, int fromRow, uint8_t* screen,
                           ArtNotes& notes, authoring::Diagnostic& problem) {
  return ReadWindow(art::ReaderChoice::BinaryText, bytes, length, width, fromRow, screen, notes, problem);
}

inline bool ReadXBin(const uint8_t* bytes, size_t length, int fromRow, uint8_t* screen, ArtNotes& notes,
                     authoring::Diagnostic& problem) {
  return ReadWindow(art::ReaderChoice::XBin, bytes, length, 0, fromRow, screen, notes, problem);
}

}  // namespace art_window
