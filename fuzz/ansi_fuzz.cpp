// Any bytes as art: ANSI art, BinaryText and XBin, each read from a window
// the first byte chooses. The screen each draws is always 4000 bytes of the
// store's layout, and the notes stay in range.
#include <cstdint>
#include <cstdlib>

#include "pcscreen/cell_store.h"
#include "tools/authoring/ansi_reader.h"
#include "tools/authoring/binary_art.h"

namespace {

uint8_t Screen[pcscreen::kScreenBytes + 16];

// A guard past the screen's end shows a write beyond the 4000 bytes.
void SetGuard() {
  for (int i = pcscreen::kScreenBytes; i < pcscreen::kScreenBytes + 16; ++i) Screen[i] = 0xA5;
}

void CheckGuard() {
  for (int i = pcscreen::kScreenBytes; i < pcscreen::kScreenBytes + 16; ++i) {
    if (Screen[i] != 0xA5) std::abort();
  }
}

// The notes of art that was read.
void CheckNotes(const authoring::ArtNotes& notes) {
  if (notes.Width < 1 || notes.RowCount < 0 || notes.RowCount > authoring::kMaxArtRows) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte: the window's first row (bits 0-5), BinaryText's width in eights (bits 6-7 and the row).
  const int fromRow = size > 0 ? (data[0] & 0x3F) : 0;
  const int width = size > 0 ? 8 * (1 + (data[0] >> 6)) * (1 + fromRow) : 0;
  authoring::ArtNotes notes{};
  SetGuard();
  authoring::ReadAnsiArt(data, size, fromRow, Screen, notes);
  CheckGuard();
  CheckNotes(notes);
  if (notes.Width > authoring::kMaxAnsiArtWidth) std::abort();
  authoring::ArtProblem problem{};
  SetGuard();
  if (authoring::ReadBinaryText(data, size, width, fromRow, Screen, notes, problem)) CheckNotes(notes);
  CheckGuard();
  SetGuard();
  if (authoring::ReadXBin(data, size, fromRow, Screen, notes, problem)) CheckNotes(notes);
  CheckGuard();
  return 0;
}
