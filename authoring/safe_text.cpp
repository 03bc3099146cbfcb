// Terminal-safe text: escapes whatever could move the cursor, change colours,
// reorder the line or start an escape sequence.
#include "authoring/safe_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "pcscreen/cp437.h"

namespace authoring {
namespace {

constexpr char kCutMark[] = "...";

// Whether the code point may be printed as it is.
bool IsPrintable(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F) return false;     // C0 controls, DEL
  if (codePoint >= 0x80 && codePoint < 0xA0) return false;     // C1 controls
  if (codePoint >= 0x200B && codePoint <= 0x200F) return false;  // zero-width and direction marks
  if (codePoint >= 0x202A && codePoint <= 0x202E) return false;  // bidirectional embeddings, overrides
  if (codePoint >= 0x2066 && codePoint <= 0x2069) return false;  // bidirectional isolates
  if (codePoint == 0xFEFF) return false;                         // byte order mark
  return true;
}

}  // namespace

void FormatSafeText(const char* text, char* out, size_t capacity) {
  if (capacity == 0) return;
  const size_t length = std::strlen(text);
  const size_t room = capacity > sizeof kCutMark ? capacity - sizeof kCutMark : 0;  // keeps space for the mark
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  size_t at = 0;
  size_t in = 0;
  while (in < length) {
    char piece[8];
    size_t pieceLength = 0;
    char32_t codePoint = 0;
    size_t consumed = pcscreen::DecodeUtf8(bytes + in, length - in, codePoint);
    if (consumed != 0 && codePoint == U'\\') {
      std::memcpy(piece, "\\\\", 2);
      pieceLength = 2;
    } else if (consumed != 0 && IsPrintable(codePoint)) {
      std::memcpy(piece, text + in, consumed);
      pieceLength = consumed;
    } else {
      consumed = 1;
      pieceLength = static_cast<size_t>(std::snprintf(piece, sizeof piece, "\\x%02X", bytes[in]));
    }
    if (at + pieceLength > room) {
      if (capacity >= sizeof kCutMark) {
        std::memcpy(out + at, kCutMark, sizeof kCutMark);
      } else {
        out[0] = '\0';
      }
      return;
    }
    std::memcpy(out + at, piece, pieceLength);
    at += pieceLength;
    in += consumed;
  }
  out[at] = '\0';
}

}  // namespace authoring
