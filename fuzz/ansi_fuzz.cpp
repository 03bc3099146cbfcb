// Any bytes as art: ANSI art, text, PCBoard, BinaryText and XBin, each reader forced and
// keeping a window of rows the first byte chooses. Whatever the bytes, the
// canvas stays within its limits and a refusal says why.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "art/canvas.h"

namespace {

art::Canvas Canvas;  // 20 MB: static
art::LoadReport Report;

// The canvas of art that was read.
void CheckCanvas() {
  if (Canvas.Width < 1 || Canvas.Width > art::kMaxColumns) std::abort();
  if (Canvas.Height < 1 || Canvas.Height > art::MaxHeldRows(Canvas.Width)) std::abort();
  if (Canvas.ArtHeight < 0) std::abort();
  // Cells of their own colours only where the reader says it has some, and then every held cell's flags are read.
  volatile uint8_t sum = 0;
  if (Canvas.Reach != art::ColourReach::Palette) {
    sum = sum + art::OwnColoursAt(Canvas, Canvas.Width - 1, Canvas.Height - 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte: the window's first row (bits 0-5), BinaryText's width in eights (bits 6-7 and the row).
  const int fromRow = size > 0 ? (data[0] & 0x3F) : 0;
  const int width = size > 0 ? 8 * (1 + (data[0] >> 6)) * (1 + fromRow) : 0;
  for (const art::ReaderChoice reader : {art::ReaderChoice::Ansi, art::ReaderChoice::Text, art::ReaderChoice::PcBoard,
                                         art::ReaderChoice::BinaryText, art::ReaderChoice::XBin}) {
    art::LoadRequest request;
    request.Reader = reader;
    request.Width = width;
    request.HasRowWindow = true;
    request.FirstRow = fromRow;
    request.RowCount = 25;
    if (art::ReadCanvas("art", data, size, request, Canvas, Report)) {
      CheckCanvas();
      if (Canvas.Height > 25 || Canvas.FirstRow != fromRow) std::abort();
    } else if (Report.Problem.Text[0] == '\0') {
      std::abort();  // a refusal names its reason
    }
  }
  return 0;
}
