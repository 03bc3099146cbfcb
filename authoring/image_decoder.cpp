// A recognised image turned back into its cells, by the library's own decoder.
#include "authoring/image_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "authoring/screen_composer.h"
#include "pcscreen/cell_store.h"
#include "screenlib/image_layout.h"
#include "screenlib/screenlib.h"

namespace authoring {
namespace {

ImageBytes ReencodedImage;  // the cells of a decoded image encoded again, to compare

}  // namespace

// The planes follow each other without a gap: `at` runs on while the cell count starts again from
// 0. With cellsPerPlane 0 nothing is read and the stream is complete, with End at `start`.
StreamExtent MeasureCellStream(const uint8_t* image, size_t length, size_t start, int cellsPerPlane,
                               bool isRotated) {
  StreamExtent extent{false, false, length, 0, 0};
  size_t at = start;
  for (int plane = 0; plane < 2; ++plane) {
    int count = 0;
    extent.CutPlane = plane;
    while (count < cellsPerPlane) {
      // CutPlane and CutCells are noted before the read, so that the early return tells where the
      // stream broke off.
      extent.CutCells = count;
      screenlib::StreamItem item;
      if (!screenlib::ReadStreamItem(image, length, at, isRotated, cellsPerPlane - count, item)) return extent;
      at += item.Bytes;
      count += item.Cells;
    }
    // With 2000 cells per plane, an item of 20 cells read at count 1990 brings it to 2010. The 10
    // extra cells are not carried over into the next plane.
    if (count > cellsPerPlane) extent.IsPastPlaneEnd = true;
  }
  extent.IsComplete = true;
  extent.End = at;
  return extent;
}

StreamDamage MeasureStreamDamage(const ImageBytes& image, uint64_t fileLength) {
  StreamDamage damage{};
  const size_t length = std::min(image.Length, kMaxImageBytes);
  // The library's tag test, read here without touching the library, so that
  // a screen being composed stays as it is.
  const auto tagAt = [&](size_t offset, bool& isRotated) {
    if (length < offset + screenlib::kTagBytes) return false;
    isRotated = std::memcmp(image.Bytes + offset, screenlib::kRotatedSignature, screenlib::kTagBytes) == 0;
    return isRotated || std::memcmp(image.Bytes + offset, screenlib::kPlainSignature, screenlib::kTagBytes) == 0;
  };
  bool isRotated = false;
  size_t start = screenlib::kScreenStreamOffset;
  damage.CellsPerPlane = pcscreen::kScreenCells;
  // The full screen's tag is tried first, so an image with both tags counts as a full screen.
  if (!tagAt(screenlib::kScreenTagOffset, isRotated)) {
    if (!tagAt(screenlib::kBlockTagOffset, isRotated)) return damage;
    const pcscreen::CellRect placement = screenlib::ReadBlockHeader(image.Bytes);
    start = screenlib::kBlockStreamOffset;
    // The library's 16-bit count: above 32768 cells it reads no item at all.
    const int cells = placement.Width * placement.Height;
    // A block of 255 x 255 has 65025 cells, which is -511 in 16 bits. With 0 cells the walk ends
    // at `start`, and everything from there on counts as left over.
    damage.CellsPerPlane = cells > 32768 ? 0 : cells;
  }
  damage.IsCompressed = true;
  damage.Extent = MeasureCellStream(image.Bytes, length, start, damage.CellsPerPlane, isRotated);
  // The comparison keeps the unsigned difference from wrapping: End 1200 in a file of 1210 bytes
  // leaves 10. A cut stream has nothing left over.
  damage.LeftOver = damage.Extent.IsComplete && fileLength > damage.Extent.End ? fileLength - damage.Extent.End : 0;
  return damage;
}

bool DecodeImageCells(const ImageBytes& image, ImageCells& cells, DecodeNotes& notes, Diagnostic& problem) {
  notes = DecodeNotes{false, false, 0};
  bool isRotated = false;
  const screenlib::ImageKind kind = DetectKind(image, isRotated);
  const size_t length = std::min(image.Length, kMaxImageBytes);
  size_t start = screenlib::kScreenStreamOffset;
  switch (kind) {
    case screenlib::UnknownImage:
      std::snprintf(problem.Text, sizeof problem.Text, "not a screen image");
      return false;
    case screenlib::BinaryScreen:
      // A raw screen has no variant; it becomes a plain full screen.
      SetFullScreenPlacement(cells, false);
      CopyCellsFromScreen(image.Bytes, cells);
      notes.IsBinaryScreen = true;
      break;
    case screenlib::CompressedScreen:
      SetFullScreenPlacement(cells, isRotated);
      break;
    case screenlib::CompressedBlock: {
      cells.IsBlock = true;
      cells.IsRotated = isRotated;
      cells.Placement = screenlib::ReadBlockHeader(image.Bytes);
      start = screenlib::kBlockStreamOffset;
      // This must come before the cells are copied: Chars and Attrs hold one screen's cells, and
      // CopyCellsFromScreen reads wherever the placement points.
      if (!pcscreen::IsOnScreen(cells.Placement)) {
        const pcscreen::CellRect& placement = cells.Placement;
        std::snprintf(problem.Text, sizeof problem.Text,
                      "a block of %d x %d cells at column %d, row %d does not lie on the screen", placement.Width,
                      placement.Height, placement.Left, placement.Top);
        return false;
      }
      break;
    }
  }
  if (!notes.IsBinaryScreen) {
    const StreamExtent extent = MeasureCellStream(image.Bytes, length, start, CountCells(cells), isRotated);
    // IsPastPlaneEnd is no reason to fail: a run that is too long still gives its plane all its
    // cells.
    if (!extent.IsComplete) {
      std::snprintf(problem.Text, sizeof problem.Text, "the cell stream ends before the image's last cell");
      return false;
    }
    // The library paints every cell of an on-screen rectangle, so the screen
    // holds exactly the decoded cells.
    screenlib::DisplayImage(static_cast<uint16_t>(length));
    CopyCellsFromScreen(pcscreen::TextCellMemory(screenlib::VideoSegment()), cells);
  }
  EncodeImage(cells, ReencodedImage);
  notes.EncodedLength = ReencodedImage.Length;
  // Bytes after the stream make the lengths differ, as does a run of three bytes for two equal
  // non-zero cells, which the encoder writes as two literals. Equal lengths also bound the memcmp.
  notes.IsShortestForm = ReencodedImage.Length == image.Length &&
                         std::memcmp(ReencodedImage.Bytes, image.Bytes, image.Length) == 0;
  return true;
}

}  // namespace authoring
