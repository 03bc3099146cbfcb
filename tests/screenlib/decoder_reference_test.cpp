// The library's decoder against the plain one-item-at-a-time decoder, on
// random streams of every shape: cut short, running past the planes, blocks
// of any size, both variants, colour and monochrome.
#include <gtest/gtest.h>

#include <random>

#include "pcscreen/cell_store.h"
#include "screen_test_util.h"
#include "tests/support/reference_decoder.h"

namespace {

using namespace screentest;

// A stream biased towards the items that matter: zeros, short and long runs.
std::vector<uint8_t> RandomStream(std::mt19937& random, size_t length) {
  std::vector<uint8_t> stream;
  while (stream.size() < length) {
    switch (random() % 6) {
      case 0: stream.insert(stream.end(), {0x00, 0x00}); break;
      case 1: stream.insert(stream.end(), {0x00, static_cast<uint8_t>(random() % 40 + 1), static_cast<uint8_t>(random())}); break;
      case 2: stream.insert(stream.end(), {0x00, static_cast<uint8_t>(random()), static_cast<uint8_t>(random())}); break;
      default:
        for (int i = random() % 40; i >= 0; --i) stream.push_back(static_cast<uint8_t>(random() % 255 + 1));
    }
  }
  stream.resize(length);
  return stream;
}

TEST(DecodeImage, MatchesThePlainDecoderOnRandomStreams) {
  std::mt19937 random(2026);
  for (int round = 0; round < 4000; ++round) {
    const bool isMono = round % 3 == 0;
    const bool isRotated = round % 2 == 0;
    const bool isFullScreen = round % 5 < 2;
    ResetAll(isMono ? pcscreen::kMonoTextMode : pcscreen::kColourTextMode);
    // Earlier contents of the planes, which cells not produced keep.
    for (int i = 1; i <= pcscreen::kScreenCells; ++i) {
      screenlib::CharPlane[i] = static_cast<uint8_t>(random());
      screenlib::AttrPlane[i] = static_cast<uint8_t>(random());
    }
    const uint8_t width = static_cast<uint8_t>(round % 7 == 0 ? random() : random() % 81);
    const uint8_t height = static_cast<uint8_t>(round % 11 == 0 ? random() : random() % 26);
    screenlib::BlockGeometry = {.Width = width, .Left = 0, .Height = height, .Top = 0};
    // At most what fits in ImageBuffer after a block's eight header bytes.
    const size_t streamLength = random() % (screenlib::kImageBufferSize - 8 + 1);
    std::vector<uint8_t> stream = RandomStream(random, streamLength);
    if (isRotated) stream = RotateLeft(stream);
    const std::vector<uint8_t> header = isFullScreen ? std::vector<uint8_t>{0x01, 0x00} : std::vector<uint8_t>{width, 0, height, 0};
    const std::vector<uint8_t> image = Concat({header, isRotated ? kRotated : kPlain, stream});
    // Bytes past the image, which neither decoder may read.
    std::memset(&screenlib::ImageBuffer[1], 0x5A, screenlib::kImageBufferSize);
    const uint16_t length = Load(image);

    reference::Planes expected;
    std::memcpy(expected.Chars, screenlib::CharPlane, sizeof expected.Chars);
    std::memcpy(expected.Attrs, screenlib::AttrPlane, sizeof expected.Attrs);
    reference::DecodeImage(screenlib::ImageBuffer, length, isFullScreen, isRotated, isMono, width, height, expected);
    screenlib::DecodeImage(isFullScreen, isRotated, length);

    ASSERT_EQ(std::memcmp(screenlib::CharPlane, expected.Chars, sizeof expected.Chars), 0)
        << "round " << round << ": character plane";
    ASSERT_EQ(std::memcmp(screenlib::AttrPlane, expected.Attrs, sizeof expected.Attrs), 0)
        << "round " << round << ": attribute plane";
  }
}

}  // namespace
