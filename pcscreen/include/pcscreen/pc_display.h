// The PC display's facts, written once: the fields of the attribute byte,
// the VGA's sixteen colours with their names, ANSI numbers and 256-colour
// stand-ins, and how the monochrome adapter shows an attribute.
#pragma once

#include <cstdint>

namespace pcscreen {

// The attribute byte: bits 0-3 the foreground (bit 3 its bright bit), bits
// 4-6 the background, bit 7 blink, or with iCE colours (the VGA with
// blinking turned off) the background's bright bit.
constexpr uint8_t kForegroundBits = 0x0F;
constexpr uint8_t kBrightBit = 0x08;
constexpr uint8_t kBackgroundBits = 0x70;
constexpr uint8_t kBlinkBit = 0x80;

// Light grey on black: what DOS clears the screen to, and the pen after an ANSI reset.
constexpr uint8_t kBlankAttribute = 0x07;

// The fields take an int so that a look wider than the byte (the renderer's) reads the same way.

// The foreground colour, 0-15.
constexpr int ForegroundOf(int attribute) { return attribute & kForegroundBits; }

// The foreground colour without its bright bit, 0-7.
constexpr int BaseForegroundOf(int attribute) { return attribute & (kForegroundBits & ~kBrightBit); }

// The background colour, 0-7: bit 7 is left out.
constexpr int BackgroundOf(int attribute) { return (attribute & kBackgroundBits) >> 4; }

// The background colour with iCE colours, 0-15: bit 7 is its bright bit.
constexpr int IceBackgroundOf(int attribute) { return (attribute & (kBackgroundBits | kBlinkBit)) >> 4; }

// Whether the foreground is one of the bright eight.
constexpr bool IsBright(int attribute) { return (attribute & kBrightBit) != 0; }

// Whether bit 7 is set: the cell blinks, or with iCE colours its background is bright.
constexpr bool IsBlinking(int attribute) { return (attribute & kBlinkBit) != 0; }

// The attribute without bit 7.
constexpr uint8_t WithoutBlink(int attribute) { return static_cast<uint8_t>(attribute & ~kBlinkBit & 0xFF); }

// The attribute of foreground `foreground` (0-15) on background `background` (0-7).
constexpr uint8_t MakeAttribute(int foreground, int background, bool isBlinking) {
  return static_cast<uint8_t>((foreground & kForegroundBits) | ((background << 4) & kBackgroundBits) |
                              (isBlinking ? kBlinkBit : 0));
}

struct Rgb {
  uint8_t Red;
  uint8_t Green;
  uint8_t Blue;
};

// One colour of the attribute byte and how each kind of display shows it.
struct VgaColour {
  const char* Name;  // as a text source's legend words it
  Rgb Exact;         // the VGA's own value: 24-bit colour and pictures
  uint8_t Ansi;      // ANSI colour number: its bits run red, green, blue, the attribute's blue, green, red
  uint8_t Xterm256;  // the nearest of the xterm cube (16-231) and grey ramp (232-255)
};

// Indexed by the attribute's colour number. Indices 0-15 of a 256-colour
// terminal follow its theme, so the 256-colour stand-ins come from the fixed
// part of its palette only.
inline constexpr VgaColour kVgaColours[16] = {
    {"black", {0x00, 0x00, 0x00}, 0, 16},            // 0
    {"blue", {0x00, 0x00, 0xAA}, 4, 19},             // 1
    {"green", {0x00, 0xAA, 0x00}, 2, 34},            // 2
    {"cyan", {0x00, 0xAA, 0xAA}, 6, 37},             // 3
    {"red", {0xAA, 0x00, 0x00}, 1, 124},             // 4
    {"magenta", {0xAA, 0x00, 0xAA}, 5, 127},         // 5
    {"brown", {0xAA, 0x55, 0x00}, 3, 130},           // 6: ANSI's dark yellow is the nearest it has
    {"light grey", {0xAA, 0xAA, 0xAA}, 7, 248},      // 7: grey 168 of the ramp beats cube 175
    {"dark grey", {0x55, 0x55, 0x55}, 8, 240},       // 8: grey 88 of the ramp beats cube 95
    {"bright blue", {0x55, 0x55, 0xFF}, 12, 63},     // 9 (light blue)
    {"bright green", {0x55, 0xFF, 0x55}, 10, 83},    // 10 (light green)
    {"bright cyan", {0x55, 0xFF, 0xFF}, 14, 87},     // 11 (light cyan)
    {"bright red", {0xFF, 0x55, 0x55}, 9, 203},      // 12 (light red)
    {"bright magenta", {0xFF, 0x55, 0xFF}, 13, 207}, // 13 (light magenta)
    {"yellow", {0xFF, 0xFF, 0x55}, 11, 227},         // 14
    {"bright white", {0xFF, 0xFF, 0xFF}, 15, 231},   // 15 (white)
};

// The ANSI number (0-15) of attribute colour `colour` (0-15).
constexpr int AnsiOf(int colour) { return kVgaColours[colour & kForegroundBits].Ansi; }

// The attribute colour (0-15) that ANSI colour `ansi` (0-15) stands for:
// the row of kVgaColours with that ANSI number.
constexpr int ColourOfAnsi(int ansi) {
  for (int colour = 0; colour < 16; ++colour) {
    if (kVgaColours[colour].Ansi == (ansi & kForegroundBits)) return colour;
  }
  return 0;  // not reached: the ANSI numbers are all of 0-15 (checked below)
}

// Every ANSI number names one colour, and the bright bit is the same bit in both orders.
constexpr bool IsAnsiOrderWhole() {
  for (int colour = 0; colour < 16; ++colour) {
    if (ColourOfAnsi(AnsiOf(colour)) != colour || (AnsiOf(colour) >= 8) != (colour >= 8)) return false;
  }
  return true;
}
static_assert(IsAnsiOrderWhole(), "kVgaColours' ANSI numbers must be 0-15, each once");

// How the monochrome adapter draws a cell. It looks for three patterns of
// the colour bits and draws every other attribute as normal text.
enum class MonoKind : uint8_t { Blank, Normal, Underline, Reverse };

struct MonoLook {
  MonoKind Kind;
  bool IsBright;    // the letters in the bright level
  bool IsBlinking;  // the letters blink
};

// The look of `attribute` on the monochrome adapter: foreground 0 on
// background 0 shows nothing (0x00, 0x08, 0x80, 0x88), on background 7 is
// reverse video (0x70); foreground 1 on any background is underlined; every
// other attribute is normal text, backgrounds 1-6 ignored, 7 on 7 (0x77)
// plain text as the card draws it. The bright bit brightens the letters,
// except the black letters of reverse video; bit 7 makes them blink.
constexpr MonoLook FindMonoLook(int attribute) {
  const int foreground = BaseForegroundOf(attribute);
  const int background = BackgroundOf(attribute);
  if (foreground == 0 && background == 0) return {MonoKind::Blank, false, false};
  if (foreground == 0 && background == 7) return {MonoKind::Reverse, false, IsBlinking(attribute)};
  const MonoKind kind = foreground == 1 ? MonoKind::Underline : MonoKind::Normal;
  return {kind, IsBright(attribute), IsBlinking(attribute)};
}

// The monochrome adapter's three levels, as colours of kVgaColours.
constexpr uint8_t kMonoBlack = 0;    // 00 00 00
constexpr uint8_t kMonoNormal = 7;   // AA AA AA
constexpr uint8_t kMonoBright = 15;  // FF FF FF

}  // namespace pcscreen
