// Images shown one over the other on a screen with the library, as the
// programs show them.
#include "authoring/screen_composer.h"

#include <algorithm>
#include <cstring>

#include "pcscreen/cell_store.h"
#include "screenlib/screenlib.h"

namespace authoring {
namespace {

// Copies the first kMaxImageBytes of `image` into ImageBuffer from position 1;
// returns the count, as a program passes it on.
uint16_t LoadImageBuffer(const ImageBytes& image) {
  const size_t count = std::min(image.Length, kMaxImageBytes);
  std::memcpy(&screenlib::ImageBuffer[1], image.Bytes, count);
  return static_cast<uint16_t>(count);
}

// A fresh library on a blank screen, as at program start.
void ResetLibrary(uint16_t videoMode) {
  pcscreen::SetStartupVideoMode(videoMode);
  pcscreen::ClearCellStore();
  screenlib::ResetScreenLibrary();  // zeroes the buffer, planes and placement, then InitVideo
}

}  // namespace

screenlib::ImageKind DetectKind(const ImageBytes& image, bool& isRotated) {
  ResetLibrary(pcscreen::kColourTextMode);
  return screenlib::DetectImageKind(LoadImageBuffer(image), isRotated);
}

const char* ImageKindName(screenlib::ImageKind kind) {
  const char* text = screenlib::KindText(kind);
  return text != nullptr ? text : "unknown";
}

void StartComposing(bool isMonochrome) {
  ResetLibrary(isMonochrome ? pcscreen::kMonoTextMode : pcscreen::kColourTextMode);
}

screenlib::ImageKind ComposeImage(const ImageBytes& image) {
  const uint16_t count = LoadImageBuffer(image);
  bool isRotated = false;
  const screenlib::ImageKind kind = screenlib::DetectImageKind(count, isRotated);
  screenlib::DisplayImage(count);
  return kind;
}

const uint8_t* ComposedScreen() { return pcscreen::TextCellMemory(screenlib::VideoSegment()); }

}  // namespace authoring
