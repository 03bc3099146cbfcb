// The encoder: hand-checked streams, shortest streams, and images that the
// library decodes back into exactly the cells encoded.
#include "authoring/image_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "authoring_test_util.h"
#include "pcscreen/cell_store.h"

namespace {

using namespace authoring_test;
using authoring::ImageCells;

// `n` cells of `value`.
Bytes Cells(int n, uint8_t value) { return Bytes(static_cast<size_t>(n), value); }

Bytes EncodePlainPlane(const Bytes& cells, bool isRotated = false) {
  Bytes out(2 * cells.size() + 1);
  out.resize(authoring::EncodePlane(cells.data(), static_cast<int>(cells.size()), isRotated, out.data()));
  return out;
}

TEST(EncodePlane, HandCheckedStreams) {
  struct Case {
    const char* name;
    Bytes cells;
    Bytes stream;
  };
  const Case cases[] = {
      {"literals", {0x41, 0x42, 0x43}, {0x41, 0x42, 0x43}},
      {"one zero is escaped", {0x00}, {0x00, 0x00}},
      {"two zeros are a run", Cells(2, 0), {0x00, 0x02, 0x00}},
      {"zero between literals", {0x41, 0x00, 0x41}, {0x41, 0x00, 0x00, 0x41}},
      {"two equal cells stay literals", Cells(2, 0x41), {0x41, 0x41}},
      {"three equal cells are a run", Cells(3, 0x41), {0x00, 0x03, 0x41}},
      {"four equal cells are a run", Cells(4, 0x41), {0x00, 0x04, 0x41}},
      {"a run of 250", Cells(250, 0x41), {0x00, 0xFA, 0x41}},
      {"255 is the longest run", Cells(255, 0x41), {0x00, 0xFF, 0x41}},
      {"256: a run and a literal", Cells(256, 0x41), {0x00, 0xFF, 0x41, 0x41}},
      {"257: a run and two literals", Cells(257, 0x41), {0x00, 0xFF, 0x41, 0x41, 0x41}},
      {"258: two runs", Cells(258, 0x41), {0x00, 0xFF, 0x41, 0x00, 0x03, 0x41}},
      {"256 zeros: a run and an escaped zero", Cells(256, 0), {0x00, 0xFF, 0x00, 0x00, 0x00}},
      {"257 zeros: two runs", Cells(257, 0), {0x00, 0xFF, 0x00, 0x00, 0x02, 0x00}},
      {"stretches side by side", Join({Cells(5, 0x20), {0x41}, Cells(2, 0x00), Cells(4, 0xFF)}),
       {0x00, 0x05, 0x20, 0x41, 0x00, 0x02, 0x00, 0x00, 0x04, 0xFF}},
      {"2000 equal cells in 8 runs",  Cells(2000, 0x07),
       Join({{0x00, 0xFF, 0x07, 0x00, 0xFF, 0x07, 0x00, 0xFF, 0x07, 0x00, 0xFF, 0x07},
             {0x00, 0xFF, 0x07, 0x00, 0xFF, 0x07, 0x00, 0xFF, 0x07, 0x00, 0xD7, 0x07}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodePlainPlane(c.cells), c.stream);
  }
}

TEST(EncodePlane, RotatedStoresEveryStreamByteRotatedLeft) {
  EXPECT_EQ(EncodePlainPlane(Cells(250, 0x41), true), (Bytes{0x00, 0xF5, 0x82}));
  EXPECT_EQ(EncodePlainPlane({0x41, 0x00, 0x81}, true), (Bytes{0x82, 0x00, 0x00, 0x03}));
}

// The fewest bytes any item sequence needs for `cells`, by dynamic
// programming over every literal, escaped zero and run of up to 255.
size_t ShortestLength(const Bytes& cells) {
  const size_t n = cells.size();
  std::vector<size_t> best(n + 1, SIZE_MAX);
  best[0] = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t single = cells[i] == 0 ? 2 : 1;
    best[i + 1] = std::min(best[i + 1], best[i] + single);
    for (size_t length = 1; length <= 255 && i + length <= n && cells[i + length - 1] == cells[i]; ++length) {
      best[i + length] = std::min(best[i + length], best[i] + 3);
    }
  }
  return best[n];
}

TEST(EncodePlane, IsAsShortAsAnyItemSequence) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    ImageCells cells = MakeCells(false, false);
    // Long and short stretches over few values, so zeros and long runs are common.
    FillRandom(cells, random, trial % 2 == 0 ? 8 : 600, trial % 3 == 0 ? 2 : 256);
    const Bytes plane(cells.Chars, cells.Chars + pcscreen::kScreenCells);
    EXPECT_EQ(EncodePlainPlane(plane).size(), ShortestLength(plane));
  }
}

TEST(EncodeImage, LeadingBytesPlacementAndTag) {
  ImageCells block = MakeCells(true, false, {.Width = 3, .Left = 0, .Height = 1, .Top = 0});
  const uint8_t chars[] = {0x41, 0x42, 0x43};
  std::memcpy(block.Chars, chars, 3);
  std::fill(block.Attrs, block.Attrs + 3, 0x07);
  // The 14-byte block of the format's description, and its rotated form.
  EXPECT_EQ(Encode(block), (Bytes{0x03, 0x00, 0x01, 0x00, 0x24, 0x9C, 0x9C, 0x24, 0x41, 0x42, 0x43, 0x00, 0x03, 0x07}));
  block.IsRotated = true;
  EXPECT_EQ(Encode(block), (Bytes{0x03, 0x00, 0x01, 0x00, 0x9C, 0x24, 0x24, 0x9C, 0x82, 0x84, 0x86, 0x00, 0x06, 0x0E}));

  // Placement stored as width, top, height, left.
  ImageCells placed = MakeCells(true, false, {.Width = 46, .Left = 19, .Height = 14, .Top = 7});
  const Bytes placedImage = Encode(placed);
  EXPECT_EQ(Bytes(placedImage.begin(), placedImage.begin() + 8), (Bytes{46, 7, 14, 19, 0x24, 0x9C, 0x9C, 0x24}));

  ImageCells screen = MakeCells(false, true);
  std::fill(screen.Chars, screen.Chars + pcscreen::kScreenCells, 0x41);
  std::fill(screen.Attrs, screen.Attrs + pcscreen::kScreenCells, 0x41);
  const Bytes image = Encode(screen);
  EXPECT_EQ(image.size(), 6u + 48u);
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 6), (Bytes{0x01, 0x00, 0x9C, 0x24, 0x24, 0x9C}));
}

// Encodes, checks the stream is exact, and decodes with the library.
void ExpectRoundTrip(const ImageCells& cells) {
  const Bytes image = Encode(cells);
  ASSERT_LE(image.size(), authoring::kMaxImageBytes);
  const authoring::StreamExtent extent = authoring::MeasureCellStream(
      image.data(), image.size(), cells.IsBlock ? 8 : 6, authoring::CountCells(cells), cells.IsRotated);
  EXPECT_TRUE(extent.IsComplete);
  EXPECT_FALSE(extent.IsPastPlaneEnd);
  EXPECT_EQ(extent.End, image.size());
  EXPECT_EQ(CompareScreen(ComposeWithLibrary({image}), cells), "");
}

TEST(EncodeImage, RandomBlocksDecodeToTheirCells) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 600; ++trial) {
    SCOPED_TRACE(trial);
    ImageCells cells = MakeRandomBlock(random, trial % 2 == 1);
    // Larger blocks get stretches, so that they fit.
    const bool isAnyBytes = authoring::CountCells(cells) <= kAnyBytesCells;
    FillRandom(cells, random, isAnyBytes ? 1 : 6, isAnyBytes && trial % 4 == 0 ? 2 : 256);
    ExpectRoundTrip(cells);
  }
}

TEST(EncodeImage, RandomScreensDecodeToTheirCells) {
  std::mt19937 random(13);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    ImageCells cells = MakeCells(false, trial % 2 == 1);
    FillRandom(cells, random, 2 + trial % 300, trial % 5 == 0 ? 3 : 256);
    ExpectRoundTrip(cells);
  }
}

TEST(EncodeImage, ScreensOfAnyBytesAreTooLongForTheBuffer) {
  // 4000 independent random cells need about 4000 stream bytes and more, past
  // the 4010 that a program reads: such an image can be made but not shown,
  // and the tools refuse it.
  std::mt19937 random(17);
  ImageCells cells = MakeCells(false, false);
  FillRandom(cells, random, 1);
  std::replace(cells.Chars, cells.Chars + pcscreen::kScreenCells, uint8_t{0}, uint8_t{1});
  std::replace(cells.Attrs, cells.Attrs + pcscreen::kScreenCells, uint8_t{0}, uint8_t{1});
  EXPECT_EQ(Encode(cells).size(), 4006u);  // no zeros: one byte a cell
  cells.Chars[0] = 0;
  cells.Attrs[1999] = 0;
  cells.Chars[1000] = 0;
  cells.Chars[1001] = 0;
  EXPECT_EQ(Encode(cells).size(), 4006u + 3u);  // two escaped zeros and one run of two
  cells.Chars[5] = 0;
  cells.Chars[7] = 0;
  EXPECT_GT(Encode(cells).size(), authoring::kMaxImageBytes);
}

}  // namespace
