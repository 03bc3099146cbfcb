// Any bytes under any name read into a Canvas as the commands read them:
// detection first, then the reader it picks, whole or in a window. The first
// byte picks the name and the window. Whatever the bytes, the canvas stays
// within its limits, its cells are the width and height it states, every
// SAUCE string ends inside its field, and a refusal says why.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "art/canvas.h"
#include "fuzz/fuzz_canvas_input.h"

namespace {

art::Canvas Canvas;  // 20 MB: static
art::LoadReport Report;

// Whether `text` ends within its `capacity` bytes.
template <size_t Capacity>
bool IsEnded(const char (&text)[Capacity]) {
  return std::memchr(text, '\0', Capacity) != nullptr;
}

void CheckCanvas() {
  if (Canvas.Width < 1 || Canvas.Width > art::kMaxColumns) std::abort();
  if (Canvas.Height < 1 || Canvas.Height > art::MaxHeldRows(Canvas.Width)) std::abort();
  if (Canvas.Kind == art::FileKind::Unknown) std::abort();
  // TundraDraw's cells all carry their own colours.
  if (Canvas.Kind == art::FileKind::TundraDraw && Canvas.Reach != art::ColourReach::TrueColour) std::abort();
  const art::SauceRecord& sauce = Canvas.Sauce;
  if (sauce.IsPresent) {
    if (!IsEnded(sauce.Title) || !IsEnded(sauce.Author) || !IsEnded(sauce.Group) || !IsEnded(sauce.Date) ||
        !IsEnded(sauce.FontName)) {
      std::abort();
    }
    if (sauce.CommentCount < 0 || sauce.CommentCount > sauce.DeclaredComments) std::abort();
    for (int i = 0; i < sauce.CommentCount; ++i) {
      if (!IsEnded(sauce.Comments[i])) std::abort();
    }
  }
  if (Canvas.Font.Face == art::FontFace::Own &&
      (Canvas.Font.GlyphHeight < 1 || Canvas.Font.GlyphHeight > art::kMaxOwnGlyphHeight ||
       (Canvas.Font.GlyphCount != 256 && Canvas.Font.GlyphCount != 512))) {
    std::abort();
  }
  // Every cell the canvas states is there to read (AddressSanitizer checks the reach).
  volatile uint8_t sum = 0;
  sum = sum + art::CharAt(Canvas, Canvas.Width - 1, Canvas.Height - 1);
  sum = sum + art::AttrAt(Canvas, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (!fuzzing::ReadFuzzCanvas(data, size, Canvas, Report)) return 0;
  CheckCanvas();
  if (Report.WarningCount < 0 || Report.WarningCount > art::kMaxLoadWarnings) std::abort();
  // Every warning is about the file read.
  for (int i = 0; i < Report.WarningCount; ++i) {
    if (Report.Warnings[i].Level != authoring::Severity::Warning || Report.Warnings[i].Text[0] == '\0') std::abort();
  }
  return 0;
}
