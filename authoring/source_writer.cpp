// Writing a text source from cells: the glyph of every character, and the
// colours as a grid of keys with a legend, or as a grid of attribute bytes
// when the image uses more attributes than there are keys.
#include <cstdio>
#include <cstring>

#include "authoring/screen_source.h"
#include "pcscreen/cp437.h"
#include "pcscreen/pc_display.h"

namespace authoring {
namespace {

constexpr int kAttributeCount = 256;

// Keys in the order they are handed out: '.' for the attribute most cells
// have, then letters, digits and punctuation for the others in order of first
// use. Every printable ASCII character but the space, '|' and '#'.
constexpr char kKeyAlphabet[] =
    "."                                                     // the most used attribute
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"  // letters
    "0123456789"                                            // digits
    "!\"$%&'()*+,-/:;<=>?@[\\]^_`{}~";                      // punctuation
static_assert(sizeof kKeyAlphabet - 1 == kLegendKeyCount);

// The two codes without a visible glyph of their own, as sources write them.
constexpr char kNullGlyphUtf8[] = "\u2400";   // ␀ for 0x00
constexpr char kBlankGlyphUtf8[] = "\u237D";  // ⍽ for 0xFF

// A text being written into a caller's buffer; IsFull once anything did not fit.
struct TextOut {
  char* Out;
  size_t Capacity;
  size_t Length;
  bool IsFull;
};

// Appends `length` bytes.
void Append(TextOut& text, const char* bytes, size_t length) {
  if (text.IsFull || text.Length + length > text.Capacity) {
    text.IsFull = true;
    return;
  }
  std::memcpy(text.Out + text.Length, bytes, length);
  text.Length += length;
}

// Appends a NUL-terminated string.
void Append(TextOut& text, const char* string) { Append(text, string, std::strlen(string)); }

// Appends the glyph of one character code.
void AppendGlyph(TextOut& text, uint8_t code) {
  if (code == 0x00) return Append(text, kNullGlyphUtf8);
  if (code == 0xFF) return Append(text, kBlankGlyphUtf8);
  char glyph[4];
  Append(text, glyph, pcscreen::EncodeGlyphUtf8(code, glyph));
}

// Appends the note as comment lines, one per line of the note.
void AppendNote(TextOut& text, const char* note) {
  Append(text, "# ");
  for (const char* at = note; *at != '\0'; ++at) {
    if (*at == '\n') {
      Append(text, "\n# ");
    } else {
      Append(text, at, 1);
    }
  }
  Append(text, "\n");
}

// Appends the header line and the blank line after it.
void AppendHeader(TextOut& text, const ImageCells& cells) {
  char header[40];
  const char* variant = cells.IsRotated ? "rotated" : "plain";
  if (cells.IsBlock) {
    std::snprintf(header, sizeof header, "block %s %d %d\n\n", variant, cells.Placement.Left, cells.Placement.Top);
  } else {
    std::snprintf(header, sizeof header, "screen %s\n\n", variant);
  }
  Append(text, header);
}

// Appends the picture section.
void AppendPicture(TextOut& text, const ImageCells& cells) {
  Append(text, "picture\n");
  const int width = cells.Placement.Width;
  for (int row = 0; row < cells.Placement.Height; ++row) {
    Append(text, "|");
    for (int column = 0; column < width; ++column) AppendGlyph(text, cells.Chars[row * width + column]);
    Append(text, "|\n");
  }
  Append(text, "\n");
}

// Hands out keys: '.' to the attribute used most (the first such on a tie),
// then the others in order of first use. Returns false when there are more
// attributes than keys.
bool AssignKeys(const ImageCells& cells, char (&keyOf)[kAttributeCount]) {
  int uses[kAttributeCount] = {};
  uint8_t order[kAttributeCount] = {};
  int distinct = 0;
  const int count = CountCells(cells);
  for (int cell = 0; cell < count; ++cell) {
    const uint8_t attribute = cells.Attrs[cell];
    if (uses[attribute]++ == 0) order[distinct++] = attribute;
  }
  if (distinct > kLegendKeyCount) return false;
  int most = 0;
  for (int i = 1; i < distinct; ++i) {
    if (uses[order[i]] > uses[order[most]]) most = i;
  }
  std::memset(keyOf, 0, sizeof keyOf);
  keyOf[order[most]] = kKeyAlphabet[0];
  int next = 1;
  for (int i = 0; i < distinct; ++i) {
    if (i != most) keyOf[order[i]] = kKeyAlphabet[next++];
  }
  return true;
}

// Appends the colours grid and its legend, keys in the alphabet's order.
void AppendColours(TextOut& text, const ImageCells& cells, const char (&keyOf)[kAttributeCount]) {
  Append(text, "colours\n");
  const int width = cells.Placement.Width;
  for (int row = 0; row < cells.Placement.Height; ++row) {
    Append(text, "|");
    for (int column = 0; column < width; ++column) Append(text, &keyOf[cells.Attrs[row * width + column]], 1);
    Append(text, "|\n");
  }
  Append(text, "\nlegend\n");
  for (int k = 0; k < kLegendKeyCount; ++k) {
    for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
      if (keyOf[attribute] != kKeyAlphabet[k]) continue;
      char words[64];
      DescribeAttribute(static_cast<uint8_t>(attribute), words, sizeof words);
      char entry[96];
      std::snprintf(entry, sizeof entry, "%c %02X  # %s\n", kKeyAlphabet[k], attribute, words);
      Append(text, entry);
    }
  }
}

// Appends the attributes grid: two hex digits per cell, a space between.
void AppendAttributes(TextOut& text, const ImageCells& cells) {
  Append(text, "attributes\n");
  const int width = cells.Placement.Width;
  for (int row = 0; row < cells.Placement.Height; ++row) {
    Append(text, "|");
    for (int column = 0; column < width; ++column) {
      char byte[4];
      std::snprintf(byte, sizeof byte, column == 0 ? "%02X" : " %02X", cells.Attrs[row * width + column]);
      Append(text, byte);
    }
    Append(text, "|\n");
  }
}

}  // namespace

size_t DescribeAttribute(uint8_t attribute, char* out, size_t capacity) {
  const char* foreground = pcscreen::kVgaColours[pcscreen::ForegroundOf(attribute)].Name;
  const char* background = pcscreen::kVgaColours[pcscreen::BackgroundOf(attribute)].Name;
  const char* blinking = pcscreen::IsBlinking(attribute) ? ", blinking" : "";
  const int written = std::snprintf(out, capacity, "%s on %s%s", foreground, background, blinking);
  if (written < 0 || capacity == 0) return 0;
  return static_cast<size_t>(written) < capacity ? static_cast<size_t>(written) : capacity - 1;
}

size_t WriteScreenSource(const ImageCells& cells, const char* note, char* out, size_t capacity) {
  TextOut text{out, capacity, 0, false};
  if (note != nullptr) AppendNote(text, note);
  AppendHeader(text, cells);
  AppendPicture(text, cells);
  char keyOf[kAttributeCount];
  if (AssignKeys(cells, keyOf)) {
    AppendColours(text, cells, keyOf);
  } else {
    AppendAttributes(text, cells);
  }
  return text.IsFull ? 0 : text.Length;
}

}  // namespace authoring
