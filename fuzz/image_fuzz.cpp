// Any bytes, as a run of images through the library on a colour or a
// monochrome display. The planes and the block placement carry over from one
// image to the next, as in the programs. Every image is shown twice from the
// same state, once with the rest of the buffer zeroed and once filled: the
// screen must depend only on the bytes loaded, and the planes must be what
// the plain one-item-at-a-time decoder makes of the same bytes. The measure
// of the stream that scrtool warns with stays within each image.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "authoring/image_decoder.h"
#include "pcscreen/cell_store.h"
#include "screenlib/screenlib_internal.h"  // the planes and placement, to check the decoder itself
#include "tests/support/reference_decoder.h"

namespace {

struct LibraryState {
  uint8_t Cells[pcscreen::kScreenBytes];
  uint8_t CharPlane[pcscreen::kScreenCells + 1];
  uint8_t AttrPlane[pcscreen::kScreenCells + 1];
  pcscreen::CellRect Geometry;
};

void SaveState(LibraryState& state) {
  std::memcpy(state.Cells, pcscreen::TextCellMemory(pcscreen::kColourSegment), pcscreen::kScreenBytes);
  std::memcpy(state.CharPlane, screenlib::CharPlane, sizeof state.CharPlane);
  std::memcpy(state.AttrPlane, screenlib::AttrPlane, sizeof state.AttrPlane);
  state.Geometry = screenlib::BlockGeometry;
}

void RestoreState(const LibraryState& state) {
  std::memcpy(pcscreen::TextCellMemory(pcscreen::kColourSegment), state.Cells, pcscreen::kScreenBytes);
  std::memcpy(screenlib::CharPlane, state.CharPlane, sizeof state.CharPlane);
  std::memcpy(screenlib::AttrPlane, state.AttrPlane, sizeof state.AttrPlane);
  screenlib::BlockGeometry = state.Geometry;
}

bool IsSameState(const LibraryState& a, const LibraryState& b) {
  return std::memcmp(a.Cells, b.Cells, sizeof a.Cells) == 0 &&
         std::memcmp(a.CharPlane, b.CharPlane, sizeof a.CharPlane) == 0 &&
         std::memcmp(a.AttrPlane, b.AttrPlane, sizeof a.AttrPlane) == 0 &&
         std::memcmp(&a.Geometry, &b.Geometry, sizeof a.Geometry) == 0;
}

// Shows `image` with the unloaded rest of the buffer set to `fill`.
void ShowWithFill(const uint8_t* image, uint16_t length, uint8_t fill) {
  std::memset(&screenlib::ImageBuffer[1], fill, screenlib::kImageBufferSize);
  if (length > 0) std::memcpy(&screenlib::ImageBuffer[1], image, length);
  bool isRotated = false;
  screenlib::DetectImageKind(length, isRotated);
  screenlib::DisplayImage(length);
}

LibraryState Before, AfterZeros, AfterFill;
reference::Planes Expected;
authoring::ImageBytes Measured;

// The measure of the stream that info and decode warn with stays within the
// image: its end among the bytes, a cut plane with fewer cells than it needs.
void CheckStreamMeasure(const uint8_t* image, uint16_t length) {
  std::memcpy(Measured.Bytes, image, length);
  Measured.Length = length;
  const authoring::StreamDamage damage = authoring::MeasureStreamDamage(Measured, length);
  if (!damage.IsCompressed) return;
  const authoring::StreamExtent& extent = damage.Extent;
  if (extent.End > length || damage.LeftOver > length || damage.CellsPerPlane < 0) std::abort();
  if (!extent.IsComplete && (extent.CutCells >= damage.CellsPerPlane || extent.CutPlane < 0 || extent.CutPlane > 1)) {
    std::abort();
  }
}

// Whether the planes after the image hold what the plain decoder makes of it.
bool IsDecodedAsThePlainDecoder(const uint8_t* image, uint16_t length, bool isMono) {
  std::memset(&screenlib::ImageBuffer[1], 0x00, screenlib::kImageBufferSize);
  if (length > 0) std::memcpy(&screenlib::ImageBuffer[1], image, length);
  bool isRotated = false;
  const screenlib::ImageKind kind = screenlib::DetectImageKind(length, isRotated);
  if (kind != screenlib::CompressedScreen && kind != screenlib::CompressedBlock) return true;
  std::memcpy(Expected.Chars, Before.CharPlane, sizeof Expected.Chars);
  std::memcpy(Expected.Attrs, Before.AttrPlane, sizeof Expected.Attrs);
  reference::DecodeImage(screenlib::ImageBuffer, length, kind == screenlib::CompressedScreen, isRotated, isMono,
                         screenlib::BlockGeometry.Width, screenlib::BlockGeometry.Height, Expected);
  return std::memcmp(Expected.Chars, AfterZeros.CharPlane, sizeof Expected.Chars) == 0 &&
         std::memcmp(Expected.Attrs, AfterZeros.AttrPlane, sizeof Expected.Attrs) == 0;
}

}  // namespace

// Input: one byte of options (bit 0 monochrome), then images, each preceded
// by a two-byte length (taken modulo 4011 and cut to what remains).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  pcscreen::SetStartupVideoMode((data[0] & 1) ? pcscreen::kMonoTextMode : pcscreen::kColourTextMode);
  pcscreen::ClearCellStore();
  screenlib::ResetScreenLibrary();
  size_t at = 1;
  while (at + 2 <= size) {
    size_t length = ((data[at] << 8) | data[at + 1]) % (screenlib::kImageBufferSize + 1);
    at += 2;
    length = length < size - at ? length : size - at;
    SaveState(Before);
    ShowWithFill(data + at, static_cast<uint16_t>(length), 0x00);
    SaveState(AfterZeros);
    RestoreState(Before);
    ShowWithFill(data + at, static_cast<uint16_t>(length), 0xA5);
    SaveState(AfterFill);
    if (!IsSameState(AfterZeros, AfterFill)) std::abort();
    if (!IsDecodedAsThePlainDecoder(data + at, static_cast<uint16_t>(length), (data[0] & 1) != 0)) std::abort();
    RestoreState(AfterFill);
    CheckStreamMeasure(data + at, static_cast<uint16_t>(length));
    at += length;
  }
  return 0;
}
