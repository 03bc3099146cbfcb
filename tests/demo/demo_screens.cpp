// The demo's images told from the screen, and the wrapper that looks at the
// cell store after every drawing.
#include "tests/demo/demo_screens.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <iterator>
#include <memory>

#include "authoring/screen_source.h"
#include "demo/demo.h"

// The linker sends the demo's calls of screenlib::DisplayImage(uint16_t) here
// (-Wl,--wrap=_ZN9screenlib12DisplayImageEt); __real_ is the library's own.
extern "C" void __real__ZN9screenlib12DisplayImageEt(uint16_t length);
extern "C" void __wrap__ZN9screenlib12DisplayImageEt(uint16_t length);

namespace demotest {
namespace {

std::vector<int> Drawn;
uint32_t ShownBeforeDrawing = 0;  // the images the store showed before the next drawing

// Parses the source of image `number` into `cells`.
void ParseSource(int number, authoring::ImageCells& cells) {
  const std::string path = std::string(DEMO_IMAGES_DIR "/") + demo::DemoImage(number).Name + ".screen";
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  authoring::Diagnostic error{};
  const bool isParsed = file && authoring::ParseScreenSource(text.data(), text.size(), cells, error);
  EXPECT_TRUE(isParsed) << path << ":" << error.Line << ":" << error.Column << ": " << error.Text;
  if (!isParsed) cells = authoring::ImageCells{};
}

// Whether `cells` hold image `image` whole at its place.
bool IsShown(const uint8_t* cells, const authoring::ImageCells& image) {
  const pcscreen::CellRect& placement = image.Placement;
  if (placement.Width == 0) return false;
  for (int row = 0; row < placement.Height; ++row) {
    for (int column = 0; column < placement.Width; ++column) {
      const int k = row * placement.Width + column;
      const uint8_t* cell = cells + (placement.Top + row) * pcscreen::kRowBytes + (placement.Left + column) * 2;
      if (cell[0] != image.Chars[k] || cell[1] != image.Attrs[k]) return false;
    }
  }
  return true;
}

}  // namespace

const authoring::ImageCells& SourceCells(int number) {
  // Parsed once per test program: 19 images of about 8 KB each.
  static const std::unique_ptr<authoring::ImageCells[]> sources = [] {
    std::unique_ptr<authoring::ImageCells[]> parsed(new authoring::ImageCells[demo::kDemoImageCount + 1]());
    for (int n = 1; n <= demo::kDemoImageCount; ++n) ParseSource(n, parsed[n]);
    return parsed;
  }();
  return sources[number];
}

uint32_t ShownImages(const uint8_t* cells) {
  uint32_t shown = 0;
  for (int n = 1; n <= demo::kDemoImageCount; ++n) {
    if (IsShown(cells, SourceCells(n))) shown |= 1u << n;
  }
  return shown;
}

int NewlyShownImage(uint32_t before, uint32_t after) {
  const uint32_t fresh = after & ~before;
  if (fresh == 0 || (fresh & (fresh - 1)) != 0) return 0;
  return std::countr_zero(fresh);
}

std::vector<int> ImagesInFrames(const std::vector<scripted::Frame>& frames) {
  std::vector<int> images;
  uint32_t before = 0;
  for (const scripted::Frame& frame : frames) {
    const uint32_t after = ShownImages(frame.Cells.data());
    if (const int image = NewlyShownImage(before, after); image != 0) images.push_back(image);
    before = after;
  }
  return images;
}

const std::vector<int>& ImagesDrawn() { return Drawn; }

void ForgetImagesDrawn() {
  Drawn.clear();
  ShownBeforeDrawing = 0;
}

}  // namespace demotest

extern "C" void __wrap__ZN9screenlib12DisplayImageEt(uint16_t length) {
  __real__ZN9screenlib12DisplayImageEt(length);
  using namespace demotest;
  const uint32_t shown = ShownImages(pcscreen::TextCellMemory(pcscreen::kColourSegment));
  Drawn.push_back(NewlyShownImage(ShownBeforeDrawing, shown));
  ShownBeforeDrawing = shown;
}
