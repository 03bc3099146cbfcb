// Any bytes as a `.screen` text source. What parses must write back as a
// source that parses to the same cells.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "authoring/screen_source.h"

namespace {

authoring::ImageCells Parsed, Reparsed;
char Rewritten[authoring::kSourceTextCapacity];

bool IsSameImage(const authoring::ImageCells& a, const authoring::ImageCells& b) {
  const size_t count = static_cast<size_t>(authoring::CountCells(a));
  return a.IsBlock == b.IsBlock && a.IsRotated == b.IsRotated && a.Placement == b.Placement &&
         std::memcmp(a.Chars, b.Chars, count) == 0 &&
         std::memcmp(a.Attrs, b.Attrs, count) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  authoring::Diagnostic error{};
  if (!authoring::ParseScreenSource(reinterpret_cast<const char*>(data), size, Parsed, error)) {
    if (error.Line < 1 || error.Column < 1 || std::memchr(error.Text, '\0', sizeof error.Text) == nullptr) {
      std::abort();
    }
    return 0;
  }
  const size_t length = authoring::WriteScreenSource(Parsed, nullptr, Rewritten, sizeof Rewritten);
  if (length == 0) std::abort();
  if (!authoring::ParseScreenSource(Rewritten, length, Reparsed, error)) std::abort();
  if (!IsSameImage(Parsed, Reparsed)) std::abort();
  return 0;
}
