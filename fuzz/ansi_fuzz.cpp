// Any bytes as ANSI art. The screen it draws is always 4000 bytes of the
// store's layout, and the notes stay in range.
#include <cstdint>
#include <cstdlib>

#include "console/cell_store.h"
#include "tools/authoring/ansi_reader.h"

namespace {

uint8_t Screen[console::kScreenBytes + 16];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A guard past the screen's end shows a write beyond the 4000 bytes.
  for (int i = console::kScreenBytes; i < console::kScreenBytes + 16; ++i) Screen[i] = 0xA5;
  authoring::ArtNotes notes{};
  authoring::ReadAnsiArt(data, size, 0, Screen, notes);
  for (int i = console::kScreenBytes; i < console::kScreenBytes + 16; ++i) {
    if (Screen[i] != 0xA5) std::abort();
  }
  if (notes.Width < 1 || notes.Width > authoring::kMaxAnsiArtWidth || notes.RowCount < 0) std::abort();
  return 0;
}
