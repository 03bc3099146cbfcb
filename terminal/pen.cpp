// A cell's look at the terminal's depth and the SGR that sets it: the VGA colours
// as 16 ANSI colours, the xterm 256 palette or 24-bit, and the monochrome
// adapter's looks as bold, underline, reverse and blink.
#include "terminal/renderer.h"
#include "terminal_internal.h"

namespace terminal {
namespace {

// Each style with its SGR numbers to switch it on and off.
struct StyleCodes {
  int Style;
  int On;
  int Off;
};
constexpr StyleCodes kStyleCodes[] = {
    {kStyleBold, 1, 22},
    {kStyleUnderline, 4, 24},
    {kStyleReverse, 7, 27},
    {kStyleBlink, 5, 25},
};

// Blink on and off in SGRs of their own, where IsBlinkApart.
constexpr char kBlinkOn[] = "\x1b[5m";
constexpr char kBlinkOff[] = "\x1b[25m";

// A look bit beside the attribute's 8: the background colour is bright
// (attribute bit 7 read as iCE colours rather than blink).
constexpr int kLookBrightBackground = 0x100;

// SGR parameters being collected, separated by ';'.
struct SgrParams {
  char Text[64];
  size_t Length;
};

// Adds one SGR parameter.
void AddSgrParam(SgrParams& params, int value) {
  if (params.Length > 0) params.Text[params.Length++] = ';';
  params.Length += FormatNumber(value, params.Text + params.Length);
}

// Attribute colour `colour` (0-15) as the pen sets it: the VGA's, or its
// entry in `palette` where one is given, at 256 and 24-bit colour.
PenColour FindPenColour(int colour, const PenPalette* palette) {
  const pcscreen::VgaColour& entry = pcscreen::kVgaColours[colour];
  if (palette == nullptr) return {entry.Ansi, entry.Xterm256, entry.Exact};
  return {entry.Ansi, palette->Xterm256[colour], palette->Exact[colour]};
}

// Adds the parameters that set the foreground (or, when `isBackground`, the
// background) to `colour`.
void AddPenColour(SgrParams& params, ColourDepth depth, const PenColour& colour, bool isBackground) {
  if (depth == ColourDepth::TrueColour) {
    AddSgrParam(params, isBackground ? 48 : 38);
    AddSgrParam(params, 2);
    AddSgrParam(params, colour.Exact.Red);
    AddSgrParam(params, colour.Exact.Green);
    AddSgrParam(params, colour.Exact.Blue);
  } else if (depth == ColourDepth::Colour256) {
    AddSgrParam(params, isBackground ? 48 : 38);
    AddSgrParam(params, 5);
    AddSgrParam(params, colour.Xterm256);
  } else if (isBackground) {
    // The bright eight as 100-107, which only iCE colours use.
    AddSgrParam(params, colour.Ansi < 8 ? 40 + colour.Ansi : 100 + colour.Ansi - 8);
  } else {
    // The bright eight as 90-97 rather than bold, which some terminals draw as a heavier font only.
    AddSgrParam(params, colour.Ansi < 8 ? 30 + colour.Ansi : 90 + colour.Ansi - 8);
  }
}

// Adds the parameters that set the foreground (or the background) to
// attribute colour `colour`, in `palette` where one is given.
void AddColour(SgrParams& params, ColourDepth depth, int colour, bool isBackground, const PenPalette* palette) {
  AddPenColour(params, depth, FindPenColour(colour, palette), isBackground);
}

// The monochrome look of attribute `attribute`, as the monochrome adapter shows it.
int FindMonoStyle(uint8_t attribute) {
  const pcscreen::MonoLook look = pcscreen::FindMonoLook(attribute);
  int style = 0;
  if (look.Kind == pcscreen::MonoKind::Underline) style |= kStyleUnderline;
  if (look.Kind == pcscreen::MonoKind::Reverse) style |= kStyleReverse;
  if (look.IsBright) style |= kStyleBold;
  if (look.IsBlinking) style |= kStyleBlink;
  return style;
}

// The background colour (0-15) of a colour look.
int FindBackground(int look) {
  return pcscreen::BackgroundOf(look) | ((look & kLookBrightBackground) != 0 ? pcscreen::kBrightBit : 0);
}

// Whether colours at `depth` go out as 256-colour or 24-bit parameters.
// Those SGRs begin with the colours, and a reset, which would undo colours
// set before it, goes out in an SGR of its own: mlterm 3.9 reads no more
// than ten parameters of an SGR, and two 24-bit colours are ten.
bool IsExtendedColour(ColourDepth depth) {
  return depth == ColourDepth::Colour256 || depth == ColourDepth::TrueColour;
}

// Whether blink goes out in an SGR of its own, after the one with the
// colours: after two 24-bit colours it would be mlterm's eleventh parameter,
// which it does not see, so a cell would keep the blink of the one before.
bool IsBlinkApart(ColourDepth depth) { return depth == ColourDepth::TrueColour; }

// Adds the parameters that draw `look` starting from attributes off.
void AddWholeLook(SgrParams& params, ColourDepth depth, int look, const PenPalette* palette) {
  if (depth == ColourDepth::Monochrome) {
    for (const StyleCodes& codes : kStyleCodes) {
      if ((look & codes.Style) != 0) AddSgrParam(params, codes.On);
    }
    return;
  }
  AddColour(params, depth, pcscreen::ForegroundOf(look), false, palette);
  AddColour(params, depth, FindBackground(look), true, palette);
  if (pcscreen::IsBlinking(look) && !IsBlinkApart(depth)) AddSgrParam(params, 5);
}

// Adds the parameters that turn look `pen` into `look`, changing only what
// differs: the colours first, then the attributes.
void AddLookChange(SgrParams& params, ColourDepth depth, int pen, int look, const PenPalette* palette) {
  if (depth == ColourDepth::Monochrome) {
    for (const StyleCodes& codes : kStyleCodes) {
      const bool isOn = (look & codes.Style) != 0;
      if (isOn != ((pen & codes.Style) != 0)) AddSgrParam(params, isOn ? codes.On : codes.Off);
    }
    return;
  }
  const int foreground = pcscreen::ForegroundOf(look);
  if (pcscreen::ForegroundOf(pen) != foreground) AddColour(params, depth, foreground, false, palette);
  if (FindBackground(pen) != FindBackground(look)) AddColour(params, depth, FindBackground(look), true, palette);
  const bool isBlinking = pcscreen::IsBlinking(look);
  if (pcscreen::IsBlinking(pen) != isBlinking && !IsBlinkApart(depth)) AddSgrParam(params, isBlinking ? 5 : 25);
  // The Linux console makes 90-97 bold as well, and 30-37 do not undo it.
  const bool isBrightLost = pcscreen::IsBright(pen) && !pcscreen::IsBright(look);
  if (depth == ColourDepth::Ansi16 && isBrightLost) AddSgrParam(params, 22);
}

// Adds one SGR of `params`; a lone 0 is left out.
void AppendSgr(ByteSink& sink, const SgrParams& params) {
  AppendText(sink, "\x1b[");
  const bool isLoneZero = params.Length == 1 && params.Text[0] == '0';
  if (!isLoneZero) AppendBytes(sink, params.Text, params.Length);
  AppendText(sink, "m");
}

// Adds the SGRs that draw `look` from attributes off, after a reset where
// `isResetNeeded` (the pen is not known to be reset).
void AppendWholeLook(ByteSink& sink, ColourDepth depth, int look, bool isResetNeeded, const PenPalette* palette) {
  const bool isResetApart = isResetNeeded && IsExtendedColour(depth);
  SgrParams params = {{}, 0};
  if (isResetApart) AppendText(sink, kResetApart);
  if (isResetNeeded && !isResetApart) AddSgrParam(params, 0);
  AddWholeLook(params, depth, look, palette);
  AppendSgr(sink, params);
  if (IsBlinkApart(depth) && pcscreen::IsBlinking(look)) AppendText(sink, kBlinkOn);
}

// Adds the SGRs that turn look `pen` (a look, not kPenUnknown or kPenDefault)
// into `look`, changing only what differs.
void AppendLookChange(ByteSink& sink, ColourDepth depth, int pen, int look, const PenPalette* palette) {
  SgrParams params = {{}, 0};
  AddLookChange(params, depth, pen, look, palette);
  // Blink alone may differ, and an SGR without parameters would be a reset.
  if (params.Length > 0) AppendSgr(sink, params);
  const bool isBlinking = pcscreen::IsBlinking(look);
  if (IsBlinkApart(depth) && pcscreen::IsBlinking(pen) != isBlinking) {
    AppendText(sink, isBlinking ? kBlinkOn : kBlinkOff);
  }
}

}  // namespace

PenPalette MakePenPalette(const pcscreen::Rgb* colours) {
  PenPalette palette = {};
  for (int colour = 0; colour < 16; ++colour) {
    palette.Exact[colour] = colours[colour];
    palette.Xterm256[colour] = static_cast<uint8_t>(FindNearestXterm256(colours[colour]));
  }
  return palette;
}

// Whether the monochrome adapter shows nothing of a cell with `attribute`.
bool IsMonoBlank(uint8_t attribute) { return pcscreen::FindMonoLook(attribute).Kind == pcscreen::MonoKind::Blank; }

// The look of `attribute` at `depth`: the attribute itself in colour, a set of styles in monochrome.
// With `isIce`, bit 7 is a bright background in colour and nothing in monochrome.
int FindAttributeLook(ColourDepth depth, uint8_t attribute, bool isIce) {
  const bool isBrightBackground = isIce && pcscreen::IsBlinking(attribute);
  if (isIce) attribute = pcscreen::WithoutBlink(attribute);
  if (depth == ColourDepth::Monochrome) return FindMonoStyle(attribute);
  return attribute | (isBrightBackground ? kLookBrightBackground : 0);
}

// The pen that SGR 0 leaves at `depth`.
int FindResetPen(ColourDepth depth) { return depth == ColourDepth::Monochrome ? 0 : kPenDefault; }

// Sends the shortest SGRs that make the terminal's pen `look`.
void AppendPenChange(ByteSink& sink, ColourDepth depth, int& pen, int look, const PenPalette* palette) {
  if (pen == look) return;
  char wholeBytes[kLongestSgr];
  ByteSink whole = {wholeBytes, sizeof wholeBytes, 0, false};
  AppendWholeLook(whole, depth, look, pen != kPenDefault, palette);
  char changeBytes[kLongestSgr];
  ByteSink change = {changeBytes, sizeof changeBytes, 0, false};
  if (pen >= 0) AppendLookChange(change, depth, pen, look, palette);
  const bool isChange = pen >= 0 && !change.IsFull && change.Count <= whole.Count;
  AppendBytes(sink, isChange ? changeBytes : wholeBytes, isChange ? change.Count : whole.Count);
  pen = look;
}

PenColours FindLookColours(int look, const PenPalette* palette) {
  return {FindPenColour(pcscreen::ForegroundOf(look), palette), FindPenColour(FindBackground(look), palette),
          pcscreen::IsBlinking(look)};
}

namespace {

// Whether two colours go out alike at `depth` (256 or 24-bit colour).
bool IsSamePenColour(ColourDepth depth, const PenColour& a, const PenColour& b) {
  if (depth == ColourDepth::Colour256) return a.Xterm256 == b.Xterm256;
  return a.Exact.Red == b.Exact.Red && a.Exact.Green == b.Exact.Green && a.Exact.Blue == b.Exact.Blue;
}

}  // namespace

void AppendOwnPenChange(ByteSink& sink, ColourDepth depth, int& pen, PenColours& ownPen, const PenColours& wanted,
                        const PenPalette* palette) {
  const bool hasColours = pen >= 0 || pen == kPenOwn;
  const PenColours from = pen >= 0 ? FindLookColours(pen, palette) : ownPen;
  const bool isForegroundSame = hasColours && IsSamePenColour(depth, from.Foreground, wanted.Foreground);
  const bool isBackgroundSame = hasColours && IsSamePenColour(depth, from.Background, wanted.Background);
  const bool isBlinkSame = hasColours && from.IsBlinking == wanted.IsBlinking;
  const bool isBlinkApart = IsBlinkApart(depth);
  if (pen == kPenOwn && isForegroundSame && isBackgroundSame && isBlinkSame) return;
  // Whole, after a reset of its own unless the pen is the reset one.
  char wholeBytes[kLongestSgr];
  ByteSink whole = {wholeBytes, sizeof wholeBytes, 0, false};
  if (pen != kPenDefault) AppendText(whole, kResetApart);
  SgrParams params = {{}, 0};
  AddPenColour(params, depth, wanted.Foreground, false);
  AddPenColour(params, depth, wanted.Background, true);
  if (wanted.IsBlinking && !isBlinkApart) AddSgrParam(params, 5);
  AppendSgr(whole, params);
  if (wanted.IsBlinking && isBlinkApart) AppendText(whole, kBlinkOn);
  // Or only what differs.
  char changeBytes[kLongestSgr];
  ByteSink change = {changeBytes, sizeof changeBytes, 0, false};
  if (hasColours) {
    SgrParams changed = {{}, 0};
    if (!isForegroundSame) AddPenColour(changed, depth, wanted.Foreground, false);
    if (!isBackgroundSame) AddPenColour(changed, depth, wanted.Background, true);
    if (!isBlinkSame && !isBlinkApart) AddSgrParam(changed, wanted.IsBlinking ? 5 : 25);
    if (changed.Length > 0) AppendSgr(change, changed);
    if (!isBlinkSame && isBlinkApart) AppendText(change, wanted.IsBlinking ? kBlinkOn : kBlinkOff);
  }
  const bool isChange = hasColours && !change.IsFull && change.Count <= whole.Count;
  AppendBytes(sink, isChange ? changeBytes : wholeBytes, isChange ? change.Count : whole.Count);
  pen = kPenOwn;
  ownPen = wanted;
}

// Adds the glyph of character `code`, or a blank where the attribute shows nothing.
void AppendCellGlyph(ByteSink& sink, ColourDepth depth, uint8_t code, uint8_t attribute) {
  char glyph[4];
  const bool isBlank = depth == ColourDepth::Monochrome && IsMonoBlank(attribute);
  const size_t length = isBlank ? 1 : pcscreen::EncodeGlyphUtf8(code, glyph);
  if (isBlank) glyph[0] = ' ';
  AppendBytes(sink, glyph, length);
}

// The number of glyph bytes of a cell.
size_t MeasureGlyph(ColourDepth depth, uint8_t code, uint8_t attribute) {
  char glyph[4];
  if (depth == ColourDepth::Monochrome && IsMonoBlank(attribute)) return 1;
  return pcscreen::EncodeGlyphUtf8(code, glyph);
}

}  // namespace terminal
