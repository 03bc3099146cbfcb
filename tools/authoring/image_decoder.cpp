// A recognised image turned back into its cells, by the library's own decoder.
#include "tools/authoring/image_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pcscreen/cell_store.h"
#include "screenlib/image_layout.h"
#include "screenlib/screenlib.h"
#include "tools/authoring/screen_composer.h"

namespace authoring {
namespace {

ImageBytes ReencodedImage;  // the cells of a decoded image encoded again, to compare

}  // namespace

StreamExtent MeasureCellStream(const uint8_t* image, size_t length, size_t start, int cellsPerPlane,
                               bool isRotated) {
  // The byte at `offset` as the decoder reads it.
  const auto streamByte = [&](size_t offset) {
    const uint8_t value = image[offset];
    return isRotated ? static_cast<uint8_t>((value >> 1) | (value << 7)) : value;
  };
  StreamExtent extent{false, false, length, 0, 0};
  size_t at = start;
  for (int plane = 0; plane < 2; ++plane) {
    int count = 0;
    extent.CutPlane = plane;
    while (count < cellsPerPlane) {
      extent.CutCells = count;
      // A literal is one byte and one cell; after a 0x00, a count of 0 makes an
      // escaped zero (two bytes, one cell), any other count a run of three bytes.
      size_t itemLength = 1;
      int itemCells = 1;
      if (at >= length) return extent;
      if (streamByte(at) == screenlib::kEscapeByte) {
        if (at + 1 >= length) return extent;
        const uint8_t runLength = streamByte(at + 1);
        itemLength = runLength == 0 ? 2 : 3;
        itemCells = runLength == 0 ? 1 : runLength;
      }
      if (at + itemLength > length) return extent;
      at += itemLength;
      count += itemCells;
    }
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
  damage.CellsPerPlane = screenlib::kPlaneCells;
  if (!tagAt(screenlib::kScreenTagOffset, isRotated)) {
    if (!tagAt(screenlib::kBlockTagOffset, isRotated)) return damage;
    const screenlib::BlockPlacement placement = screenlib::ReadBlockHeader(image.Bytes);
    start = screenlib::kBlockStreamOffset;
    // The library's 16-bit count: above 32768 cells it reads no item at all.
    const int cells = placement.BlockWidth * placement.BlockHeight;
    damage.CellsPerPlane = cells > 32768 ? 0 : cells;
  }
  damage.IsCompressed = true;
  damage.Extent = MeasureCellStream(image.Bytes, length, start, damage.CellsPerPlane, isRotated);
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
      const screenlib::BlockPlacement placement = screenlib::ReadBlockHeader(image.Bytes);
      cells.IsBlock = true;
      cells.IsRotated = isRotated;
      cells.Width = placement.BlockWidth;
      cells.Top = placement.BlockTop;
      cells.Height = placement.BlockHeight;
      cells.Left = placement.BlockLeft;
      start = screenlib::kBlockStreamOffset;
      if (!IsOnScreen(cells)) {
        std::snprintf(problem.Text, sizeof problem.Text,
                      "a block of %d x %d cells at column %d, row %d does not lie on the screen", cells.Width,
                      cells.Height, cells.Left, cells.Top);
        return false;
      }
      break;
    }
  }
  if (!notes.IsBinaryScreen) {
    const StreamExtent extent = MeasureCellStream(image.Bytes, length, start, CountCells(cells), isRotated);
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
  notes.IsShortestForm = ReencodedImage.Length == image.Length &&
                         std::memcmp(ReencodedImage.Bytes, image.Bytes, image.Length) == 0;
  return true;
}

}  // namespace authoring
