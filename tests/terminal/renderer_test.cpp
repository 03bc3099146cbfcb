// The renderer's bytes fed into libvterm: what a terminal shows must be the
// cell store, at every colour depth and terminal size.
#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "pcscreen/cell_store.h"
#include "pcscreen/cp437.h"
#include "tests/support/emulator.h"

namespace {

using terminal::ColourDepth;
using testing_terminal::CheckTerminalBytes;
using testing_terminal::Emulator;
using testing_terminal::FeedEmulator;
using testing_terminal::OpenEmulator;
using testing_terminal::ReadCell;
using testing_terminal::ReadCursor;
using testing_terminal::ReadGlyph;
using testing_terminal::ReadRowText;

constexpr int kColumns = 80;
constexpr int kRows = 25;
using Store = std::array<uint8_t, pcscreen::kScreenBytes>;

// The VGA palette as the issue gives it, by attribute colour number.
constexpr uint8_t kVgaRgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

constexpr ColourDepth kAllDepths[] = {ColourDepth::Monochrome, ColourDepth::Ansi16, ColourDepth::Colour256,
                                      ColourDepth::TrueColour};

const char* NameDepth(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Monochrome:
      return "monochrome";
    case ColourDepth::Ansi16:
      return "ansi16";
    case ColourDepth::Colour256:
      return "colour256";
    case ColourDepth::TrueColour:
      return "truecolour";
  }
  return "?";
}

Store FillStore(uint8_t code, uint8_t attribute) {
  Store store{};
  for (size_t i = 0; i < store.size(); i += 2) {
    store[i] = code;
    store[i + 1] = attribute;
  }
  return store;
}

void SetCell(Store& store, int column, int row, uint8_t code, uint8_t attribute) {
  store[row * pcscreen::kRowBytes + column * 2] = code;
  store[row * pcscreen::kRowBytes + column * 2 + 1] = attribute;
}

std::string RenderFrameText(const Store& store, int cursorColumn, int cursorRow) {
  std::vector<char> out(terminal::kFrameCapacity);
  const size_t count = terminal::RenderFrame(store.data(), cursorColumn, cursorRow, out.data(), out.size());
  return std::string(out.data(), count);
}

std::string RenderExitText() {
  char out[256];
  return std::string(out, terminal::RenderExit(out, sizeof out));
}

// The ANSI colour number of attribute colour `colour`: red and blue bits swap places.
int FindAnsiIndex(int colour) { return (colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2); }

// The nearest colour of xterm's fixed 240 (cube and grey ramp), searched in full.
int FindNearestXterm256(int colour) {
  constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  int best = -1;
  int bestDistance = 1 << 30;
  for (int index = 16; index < 256; ++index) {
    int rgb[3];
    if (index < 232) {
      rgb[0] = kLevels[(index - 16) / 36];
      rgb[1] = kLevels[(index - 16) / 6 % 6];
      rgb[2] = kLevels[(index - 16) % 6];
    } else {
      rgb[0] = rgb[1] = rgb[2] = 8 + 10 * (index - 232);
    }
    int distance = 0;
    for (int i = 0; i < 3; ++i) distance += (rgb[i] - kVgaRgb[colour][i]) * (rgb[i] - kVgaRgb[colour][i]);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = index;
    }
  }
  return best;
}

// Empty when `colour` as the emulator holds it is attribute colour `expected` at `depth`.
std::string CheckColour(const VTermColor& colour, ColourDepth depth, int expected) {
  if (depth == ColourDepth::TrueColour) {
    if (!VTERM_COLOR_IS_RGB(&colour) || VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
      return "not an explicit RGB colour";
    }
    const bool isSame = colour.rgb.red == kVgaRgb[expected][0] && colour.rgb.green == kVgaRgb[expected][1] &&
                        colour.rgb.blue == kVgaRgb[expected][2];
    return isSame ? "" : "RGB differs from VGA colour " + std::to_string(expected);
  }
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return "not an indexed colour";
  const int index = depth == ColourDepth::Ansi16 ? FindAnsiIndex(expected) : FindNearestXterm256(expected);
  if (colour.indexed.idx != index) {
    return "index " + std::to_string(colour.indexed.idx) + " instead of " + std::to_string(index);
  }
  return "";
}

// How a monochrome terminal must show an attribute.
struct MonoLook {
  bool IsBold;
  bool IsUnderline;
  bool IsReverse;
  bool IsBlink;
  bool IsBlank;
};

// The monochrome adapter's rules, restated: 0x00-style blanks, reverse for
// foreground 0 on background 7, underline for foreground 1, bright as bold.
MonoLook FindMonoLook(uint8_t attribute) {
  const int foreground = attribute & 7;
  const int background = (attribute >> 4) & 7;
  MonoLook look{};
  look.IsBlank = foreground == 0 && background == 0;
  if (look.IsBlank) return look;
  look.IsReverse = foreground == 0 && background == 7;
  look.IsUnderline = foreground == 1;
  look.IsBold = (attribute & 0x08) != 0 && !look.IsReverse;
  look.IsBlink = (attribute & 0x80) != 0;
  return look;
}

// The feature sets a terminal may offer: none, each alone, both.
constexpr terminal::TerminalFeatures kAllFeatures[] = {{false, false}, {true, false}, {false, true}, {true, true}};

std::string NameFeatures(terminal::TerminalFeatures features) {
  return std::string(features.HasRepeat ? "+rep" : "-rep") + (features.HasErase ? "+ech" : "-ech");
}

// Empty when an erased cell (one that holds no character) shows what a
// blank `code` in `attribute` shows: its background only, and in monochrome
// neither underline nor reverse, which show on a blank too.
std::string CheckErasedCell(const VTermScreenCell& cell, ColourDepth depth, uint8_t code, uint8_t attribute,
                            const std::string& where) {
  const bool isBlankCode = code == ' ' || code == 0x00 || code == 0xFF;
  if (depth == ColourDepth::Monochrome) {
    const MonoLook look = FindMonoLook(attribute);
    if (!isBlankCode && !look.IsBlank) return "erased glyph" + where;
    if (!look.IsBlank && (look.IsUnderline || look.IsReverse)) return "erased underline or reverse" + where;
    if (cell.attrs.underline != 0 || cell.attrs.reverse != 0) return "visible blank" + where;
    if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) return "colour" + where;
    return "";
  }
  if (!isBlankCode) return "erased glyph" + where;
  if (cell.attrs.underline != 0 || cell.attrs.reverse != 0) return "style" + where;
  const std::string background = CheckColour(cell.bg, depth, (attribute >> 4) & 7);
  return background.empty() ? "" : "erased background: " + background + where;
}

// Empty when the emulator's cell at (column, row) shows `code` in `attribute`
// at `depth`; with `isEraseAllowed` a blank may be an erased cell.
std::string CheckCell(const Emulator& emulator, int column, int row, ColourDepth depth, uint8_t code,
                      uint8_t attribute, bool isEraseAllowed = false) {
  const VTermScreenCell cell = ReadCell(emulator, column, row);
  const std::string where = " at column " + std::to_string(column) + " row " + std::to_string(row) + " (" +
                            NameDepth(depth) + ", code " + std::to_string(code) + ", attribute " +
                            std::to_string(attribute) + ")";
  if (isEraseAllowed && cell.chars[0] == 0) return CheckErasedCell(cell, depth, code, attribute, where);
  const bool isBlank = depth == ColourDepth::Monochrome && FindMonoLook(attribute).IsBlank;
  const char32_t glyph = isBlank ? U' ' : pcscreen::GlyphOf(code);
  if (cell.chars[0] != glyph || cell.chars[1] != 0) return "wrong glyph" + where;
  if (depth == ColourDepth::Monochrome) {
    const MonoLook look = FindMonoLook(attribute);
    if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) return "colour" + where;
    if (look.IsBlank) {
      if (cell.attrs.underline != 0 || cell.attrs.reverse != 0) return "visible blank" + where;
      return "";
    }
    const bool isSame = cell.attrs.bold == look.IsBold && (cell.attrs.underline != 0) == look.IsUnderline &&
                        cell.attrs.reverse == look.IsReverse && cell.attrs.blink == look.IsBlink;
    return isSame ? "" : "wrong style" + where;
  }
  if (cell.attrs.bold != 0 || cell.attrs.underline != 0 || cell.attrs.reverse != 0) return "style" + where;
  if (cell.attrs.blink != ((attribute & 0x80) != 0)) return "blink" + where;
  const std::string foreground = CheckColour(cell.fg, depth, attribute & 0x0F);
  if (!foreground.empty()) return "foreground: " + foreground + where;
  const std::string background = CheckColour(cell.bg, depth, (attribute >> 4) & 7);
  if (!background.empty()) return "background: " + background + where;
  return "";
}

// Empty when the emulator shows the part of `store` that fits in it; with
// `isEraseAllowed` blanks may be erased cells.
std::string CheckScreen(const Emulator& emulator, const Store& store, ColourDepth depth, bool isEraseAllowed = false) {
  for (int row = 0; row < std::min(kRows, emulator.Rows); ++row) {
    for (int column = 0; column < std::min(kColumns, emulator.Columns); ++column) {
      const std::string problem = CheckCell(emulator, column, row, depth, store[row * pcscreen::kRowBytes + column * 2],
                                            store[row * pcscreen::kRowBytes + column * 2 + 1], isEraseAllowed);
      if (!problem.empty()) return problem;
    }
  }
  return "";
}

// The numbers of every SGR sequence in `bytes`.
std::vector<int> CollectSgrParams(const std::string& bytes) {
  std::vector<int> params;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    size_t end = i + 2;
    while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3F) ++end;
    if (end >= bytes.size() || bytes[end] != 'm') continue;
    int value = 0;
    for (size_t j = i + 2; j <= end; ++j) {
      if (bytes[j] == ';' || bytes[j] == 'm') {
        params.push_back(value);
        value = 0;
      } else {
        value = value * 10 + (bytes[j] - '0');
      }
    }
  }
  return params;
}

// Each CSI sequence of `bytes`: its parameter text and final byte, and
// whether a glyph came right before it.
struct CsiSequence {
  std::string Params;
  char Final;
  bool IsAfterGlyph;
};

std::vector<CsiSequence> CollectCsiSequences(const std::string& bytes) {
  std::vector<CsiSequence> sequences;
  bool isAfterGlyph = false;
  for (size_t i = 0; i < bytes.size();) {
    if (bytes[i] != '\x1b' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      isAfterGlyph = true;
      ++i;
      continue;
    }
    size_t end = i + 2;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) ++end;
    if (end >= bytes.size()) break;
    sequences.push_back({bytes.substr(i + 2, end - i - 2), bytes[end], isAfterGlyph});
    isAfterGlyph = false;
    i = end + 1;
  }
  return sequences;
}

// Empty when every SGR of `bytes` that sets a 256-colour or 24-bit colour
// begins with its colours, has its attributes after them and no reset (which
// would undo them), an SGR with a 24-bit colour has nothing else (mlterm
// reads ten parameters, two 24-bit colours' worth), and every REP comes
// right after the glyph it repeats.
std::string CheckSequenceOrder(const std::string& bytes) {
  for (const CsiSequence& sequence : CollectCsiSequences(bytes)) {
    if (sequence.Final == 'b' && !sequence.IsAfterGlyph) return "REP after no glyph";
    if (sequence.Final != 'm') continue;
    std::vector<int> params;
    int value = 0;
    for (char c : sequence.Params + ";") {
      if (c == ';') {
        params.push_back(value);
        value = 0;
      } else {
        value = value * 10 + (c - '0');
      }
    }
    const bool isExtended = std::find(params.begin(), params.end(), 38) != params.end() ||
                            std::find(params.begin(), params.end(), 48) != params.end();
    if (!isExtended) continue;
    bool isAttributeSeen = false;
    bool isTrueColourSeen = false;
    for (size_t i = 0; i < params.size(); ++i) {
      if (params[i] == 38 || params[i] == 48) {
        if (isAttributeSeen) return "attribute before a colour in SGR " + sequence.Params;
        isTrueColourSeen = isTrueColourSeen || params[i + 1] == 2;
        i += params[i + 1] == 5 ? 2 : 4;  // 38;5;n or 38;2;r;g;b
      } else if (isTrueColourSeen) {
        return "attribute after a 24-bit colour in SGR " + sequence.Params;
      } else if (params[i] == 0) {
        return "reset in a colour SGR " + sequence.Params;
      } else {
        isAttributeSeen = true;
      }
    }
  }
  return "";
}

// The number of CSI sequences of `bytes` with final `final`.
size_t CountCsi(const std::string& bytes, char final) {
  size_t count = 0;
  for (const CsiSequence& sequence : CollectCsiSequences(bytes)) count += sequence.Final == final ? 1 : 0;
  return count;
}

// A store with every attribute on rows 0-3 and every character code on rows 5-8.
Store MakeSampler() {
  Store store = FillStore(' ', 0x07);
  for (int i = 0; i < 256; ++i) {
    SetCell(store, i % 64, i / 64, 'X', static_cast<uint8_t>(i));
    SetCell(store, i % 64, 5 + i / 64, static_cast<uint8_t>(i), 0x07);
  }
  return store;
}

TEST(RendererTest, EveryCodeAndAttributeShowsAtEveryDepth) {
  const Store store = MakeSampler();
  for (ColourDepth depth : kAllDepths) {
    for (terminal::TerminalFeatures features : kAllFeatures) {
      SCOPED_TRACE(std::string(NameDepth(depth)) + NameFeatures(features));
      auto emulator = OpenEmulator(kColumns, kRows);
      terminal::ResetRenderer(depth, kColumns, kRows, features);
      const std::string frame = RenderFrameText(store, 0, 0);
      EXPECT_EQ(CheckTerminalBytes(frame, false), "");
      EXPECT_EQ(CheckSequenceOrder(frame), "");
      FeedEmulator(*emulator, frame);
      EXPECT_EQ(CheckScreen(*emulator, store, depth, features.HasErase), "");
    }
  }
}

TEST(RendererTest, ControlCodesShowAsTheirSymbols) {
  const Store store = MakeSampler();
  auto emulator = OpenEmulator(kColumns, kRows);
  terminal::ResetRenderer(ColourDepth::Ansi16, kColumns, kRows);
  FeedEmulator(*emulator, RenderFrameText(store, 0, 0));
  EXPECT_EQ(ReadRowText(*emulator, 5, 32), " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  EXPECT_EQ(ReadGlyph(*emulator, 0x7F % 64, 5 + 0x7F / 64), U'⌂');
  EXPECT_EQ(ReadGlyph(*emulator, 0xFF % 64, 5 + 0xFF / 64), U'\u00A0');
}

struct MonoCase {
  uint8_t Attribute;
  const char* Shows;  // b bold, u underline, r reverse, k blink, "blank", "" plain
};

TEST(RendererTest, MonochromeShowsTheAdaptersStyles) {
  // The folded attributes first, then what raw screens may carry.
  const MonoCase cases[] = {
      {0x07, ""},   {0x0F, "b"},  {0x70, "r"},     {0x77, ""},      {0x7F, "b"},      {0x87, "k"},
      {0x8F, "bk"}, {0xF0, "rk"}, {0xF7, "k"},     {0xFF, "bk"},    {0x01, "u"},      {0x09, "bu"},
      {0x81, "uk"}, {0x71, "u"},  {0x00, "blank"}, {0x08, "blank"}, {0x80, "blank"},  {0x88, "blank"},
      {0x78, "r"},  {0x10, ""},   {0x1E, "b"},     {0x4C, "b"},
  };
  for (const MonoCase& testCase : cases) {
    const MonoLook look = FindMonoLook(testCase.Attribute);
    const std::string shows = look.IsBlank ? "blank"
                                           : std::string(look.IsBold ? "b" : "") + (look.IsUnderline ? "u" : "") +
                                                 (look.IsReverse ? "r" : "") + (look.IsBlink ? "k" : "");
    EXPECT_EQ(shows, testCase.Shows) << "attribute " << int(testCase.Attribute);
  }
  // The emulator half of the check ran over all 256 attributes above; here the bytes: no colour at all.
  terminal::ResetRenderer(ColourDepth::Monochrome, kColumns, kRows);
  const std::string frame = RenderFrameText(MakeSampler(), 0, 0);
  for (int param : CollectSgrParams(frame)) {
    const bool isColour = (param >= 30 && param <= 49) || (param >= 90 && param <= 107);
    EXPECT_FALSE(isColour) << "SGR " << param;
  }
}

TEST(RendererTest, FrameHidesTheCursorFirstAndShowsItWhereAsked) {
  auto emulator = OpenEmulator(kColumns, kRows);
  terminal::ResetRenderer(ColourDepth::Ansi16, kColumns, kRows);
  const std::string frame = RenderFrameText(FillStore('a', 0x1E), 12, 7);
  // Synchronized output may wrap the frame; inside it the cursor is hidden first.
  const std::string begin = "\x1b[?2026h";
  const size_t start = frame.starts_with(begin) ? begin.size() : 0;
  EXPECT_EQ(frame.substr(start, 6), "\x1b[?25l");
  // The terminal is cleared with the colours reset, before any glyph.
  EXPECT_EQ(frame.find("\x1b[m\x1b[2J\x1b[H"), start + 6);
  EXPECT_TRUE(frame.ends_with(start > 0 ? "\x1b[?25h\x1b[?2026l" : "\x1b[?25h"));
  FeedEmulator(*emulator, frame);
  EXPECT_TRUE(emulator->IsCursorVisible);
  EXPECT_EQ(ReadCursor(*emulator).col, 12);
  EXPECT_EQ(ReadCursor(*emulator).row, 7);
}

TEST(RendererTest, UnchangedScreenSendsNothingAndCursorMoveLittle) {
  auto emulator = OpenEmulator(kColumns, kRows);
  terminal::ResetRenderer(ColourDepth::TrueColour, kColumns, kRows);
  const Store store = FillStore('a', 0x1E);
  FeedEmulator(*emulator, RenderFrameText(store, 0, 0));
  EXPECT_EQ(RenderFrameText(store, 0, 0), "");
  const std::string move = RenderFrameText(store, 40, 20);
  EXPECT_LE(move.size(), 20u);
  FeedEmulator(*emulator, move);
  EXPECT_EQ(ReadCursor(*emulator).col, 40);
  EXPECT_EQ(ReadCursor(*emulator).row, 20);
  EXPECT_TRUE(emulator->IsCursorVisible);
}

TEST(RendererTest, BrightToDarkForegroundEndsBoldToo) {
  // The Linux console makes 90-97 bold, and 30-37 alone would leave the
  // dark colour bright there; libvterm does not show this, so the bytes are checked.
  Store store = FillStore(' ', 0x07);
  SetCell(store, 0, 0, 'a', 0x0C);
  SetCell(store, 1, 0, 'b', 0x04);
  terminal::ResetRenderer(ColourDepth::Ansi16, kColumns, kRows);
  const std::vector<int> params = CollectSgrParams(RenderFrameText(store, 0, 0));
  // The colours first, then the attributes.
  const std::vector<int> expected = {91, 40, 31, 22};
  EXPECT_NE(std::search(params.begin(), params.end(), expected.begin(), expected.end()), params.end());
}

TEST(RendererTest, SecondFrameSendsOnlyTheChangedCells) {
  auto emulator = OpenEmulator(kColumns, kRows);
  terminal::ResetRenderer(ColourDepth::Ansi16, kColumns, kRows);
  Store store = FillStore('.', 0x07);
  FeedEmulator(*emulator, RenderFrameText(store, 0, 0));
  SetCell(store, 3, 1, 'A', 0x07);
  SetCell(store, 70, 1, 'B', 0x07);
  SetCell(store, 5, 3, 'C', 0x4E);
  const std::string frame = RenderFrameText(store, 0, 0);
  // Hide and show, three moves, one colour change and its way back, three glyphs, the cursor's move home.
  EXPECT_LE(frame.size(), 50u) << frame;
  EXPECT_EQ(CheckTerminalBytes(frame, false), "");
  FeedEmulator(*emulator, frame);
  const std::string dots(80, '.');
  EXPECT_EQ(ReadRowText(*emulator, 0, 80), dots);
  EXPECT_EQ(ReadRowText(*emulator, 1, 80), "...A" + dots.substr(0, 66) + "B" + dots.substr(0, 9));
  EXPECT_EQ(ReadRowText(*emulator, 2, 80), dots);
  EXPECT_EQ(ReadRowText(*emulator, 3, 80), ".....C" + dots.substr(0, 74));
  EXPECT_EQ(CheckScreen(*emulator, store, ColourDepth::Ansi16), "");
}

TEST(RendererTest, NearbyChangeCostsNoMoreThanTheGlyphsBetween) {
  Store store = FillStore('.', 0x07);
  terminal::ResetRenderer(ColourDepth::Ansi16, kColumns, kRows);
  RenderFrameText(store, 0, 0);
  SetCell(store, 10, 4, 'A', 0x07);
  const size_t alone = RenderFrameText(store, 0, 0).size();
  SetCell(store, 10, 4, 'B', 0x07);
  SetCell(store, 12, 4, 'B', 0x07);
  // The second change rewrites the unchanged cell between: two bytes more.
  EXPECT_LE(RenderFrameText(store, 0, 0).size(), alone + 2);
}

TEST(RendererTest, InterleavedColoursChangeThePenOncePerColour) {
  for (ColourDepth depth : {ColourDepth::Ansi16, ColourDepth::Colour256, ColourDepth::TrueColour}) {
    auto emulator = OpenEmulator(kColumns, kRows);
    terminal::ResetRenderer(depth, kColumns, kRows);
    Store store = FillStore('.', 0x07);
    FeedEmulator(*emulator, RenderFrameText(store, 0, 0));
    // Two colours taking turns along a row and down a column.
    for (int i = 0; i < 30; ++i) {
      SetCell(store, 10 + i, 5, 'a', i % 2 == 0 ? 0x1E : 0x4F);
      SetCell(store, 60, 6 + i % 15, 'b', i % 2 == 0 ? 0x4F : 0x1E);
    }
    const std::string frame = RenderFrameText(store, 0, 0);
    size_t sgrCount = 0;
    for (size_t at = frame.find("\x1b["); at != std::string::npos; at = frame.find("\x1b[", at + 1)) {
      if (frame[frame.find_first_not_of("0123456789;", at + 2)] == 'm') ++sgrCount;
    }
    EXPECT_LE(sgrCount, 2u) << NameDepth(depth);
    FeedEmulator(*emulator, frame);
    EXPECT_EQ(CheckScreen(*emulator, store, depth), "") << NameDepth(depth);
  }
}

TEST(RendererTest, ChangedRowCostsAtMostHalfAgainItsGlyphs) {
  for (ColourDepth depth : kAllDepths) {
    Store store = FillStore('.', 0x17);
    terminal::ResetRenderer(depth, kColumns, kRows);
    RenderFrameText(store, 0, 0);
    for (int column = 0; column < kColumns; ++column) SetCell(store, column, 12, 'A' + column % 26, 0x17);
    EXPECT_LE(RenderFrameText(store, 0, 0).size(), 120u) << NameDepth(depth);
  }
}

TEST(RendererTest, FullScreenOfTextCostsLittleMoreThanItsGlyphs) {
  Store store = FillStore(' ', 0x1F);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      SetCell(store, column, row, static_cast<uint8_t>(0xB0 + (row + column) % 3), row < 3 ? 0x4E : 0x1F);
    }
  }
  terminal::ResetRenderer(ColourDepth::TrueColour, kColumns, kRows);
  const size_t glyphBytes = pcscreen::kScreenCells * 3;
  EXPECT_LE(RenderFrameText(store, 0, 0).size(), glyphBytes * 3 / 2);
}

TEST(RendererTest, SmallerTerminalShowsTheTopLeftWithoutScrolling) {
  Store store{};
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      SetCell(store, column, row, static_cast<uint8_t>('A' + (row + column) % 26), static_cast<uint8_t>(row + 1));
    }
  }
  const Store original = store;
  for (ColourDepth depth : kAllDepths) {
    store = original;
    auto emulator = OpenEmulator(40, 10);
    terminal::ResetRenderer(depth, 40, 10);
    // The cursor lies outside the terminal: it stays hidden.
    const std::string frame = RenderFrameText(store, 50, 5);
    EXPECT_EQ(CheckTerminalBytes(frame, false), "");
    FeedEmulator(*emulator, frame);
    EXPECT_EQ(CheckScreen(*emulator, store, depth), "");
    EXPECT_EQ(emulator->ScrolledLines, 0) << NameDepth(depth);
    EXPECT_FALSE(emulator->IsCursorVisible);
    // Only the bottom-right cell changes, then the cursor comes inside.
    SetCell(store, 39, 9, '#', 0x2F);
    FeedEmulator(*emulator, RenderFrameText(store, 39, 9));
    EXPECT_EQ(CheckScreen(*emulator, store, depth), "");
    EXPECT_EQ(emulator->ScrolledLines, 0);
    EXPECT_TRUE(emulator->IsCursorVisible);
    EXPECT_EQ(ReadCursor(*emulator).col, 39);
    EXPECT_EQ(ReadCursor(*emulator).row, 9);
  }
}

TEST(RendererTest, ExactTerminalTakesTheLastCellWithoutScrolling) {
  auto emulator = OpenEmulator(kColumns, kRows);
  terminal::ResetRenderer(ColourDepth::Ansi16, kColumns, kRows);
  Store store = FillStore('o', 0x07);
  FeedEmulator(*emulator, RenderFrameText(store, 79, 24));
  SetCell(store, 79, 24, 'Z', 0x70);
  SetCell(store, 0, 0, 'Y', 0x70);
  FeedEmulator(*emulator, RenderFrameText(store, 2, 24));
  EXPECT_EQ(emulator->ScrolledLines, 0);
  EXPECT_EQ(CheckScreen(*emulator, store, ColourDepth::Ansi16), "");
  EXPECT_EQ(ReadCursor(*emulator).col, 2);
  EXPECT_EQ(ReadCursor(*emulator).row, 24);
}

TEST(RendererTest, LargerTerminalShowsTheScreenAtItsTopLeft) {
  auto emulator = OpenEmulator(100, 30);
  terminal::ResetRenderer(ColourDepth::Colour256, 100, 30);
  const Store store = MakeSampler();
  FeedEmulator(*emulator, RenderFrameText(store, 0, 0));
  EXPECT_EQ(CheckScreen(*emulator, store, ColourDepth::Colour256), "");
  for (int row = 0; row < 30; ++row) {
    for (int column = row < kRows ? kColumns : 0; column < 100; ++column) {
      ASSERT_EQ(ReadGlyph(*emulator, column, row), 0u) << column << "," << row;
    }
  }
}

TEST(RendererTest, ResetRedrawsEverythingAtTheNewSize) {
  auto emulator = OpenEmulator(kColumns, kRows);
  terminal::ResetRenderer(ColourDepth::TrueColour, kColumns, kRows);
  const Store store = MakeSampler();
  FeedEmulator(*emulator, RenderFrameText(store, 0, 0));
  // The terminal shrinks and something else scribbles on it.
  vterm_set_size(emulator->Terminal, 20, 60);
  emulator->Columns = 60;
  emulator->Rows = 20;
  emulator->ScrolledLines = 0;  // libvterm keeps the rows it cut off
  FeedEmulator(*emulator, "\x1b[H\x1b[7;31mjunk junk junk\x1b[9;9Hjunk");
  terminal::ResetRenderer(ColourDepth::TrueColour, 60, 20);
  const std::string frame = RenderFrameText(store, 0, 0);
  EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);
  FeedEmulator(*emulator, frame);
  EXPECT_EQ(CheckScreen(*emulator, store, ColourDepth::TrueColour), "");
  // And grows again.
  vterm_set_size(emulator->Terminal, 28, 90);
  emulator->Columns = 90;
  emulator->Rows = 28;
  terminal::ResetRenderer(ColourDepth::TrueColour, 90, 28);
  FeedEmulator(*emulator, RenderFrameText(store, 0, 0));
  EXPECT_EQ(CheckScreen(*emulator, store, ColourDepth::TrueColour), "");
  EXPECT_EQ(emulator->ScrolledLines, 0);
}

TEST(RendererTest, RandomFramesKeepTheTerminalRight) {
  struct Setup {
    ColourDepth Depth;
    int Columns;
    int Rows;
  };
  const Setup setups[] = {
      {ColourDepth::TrueColour, 80, 25}, {ColourDepth::Ansi16, 100, 30}, {ColourDepth::Monochrome, 40, 10},
      {ColourDepth::Colour256, 80, 24},  {ColourDepth::Ansi16, 79, 25},  {ColourDepth::Monochrome, 81, 26},
  };
  // Few attributes and codes, so that unchanged gaps share the pen and get rewritten.
  constexpr uint8_t kAttributes[] = {0x07, 0x1F, 0x70, 0x00, 0x8C, 0x01, 0x77, 0xF0};
  constexpr uint8_t kCodes[] = {' ', 'a', 0x00, 0xFF, 0xB2, 0x01, 0x7F, 0x1B};
  constexpr int kChangeCounts[] = {0, 1, 2, 3, 7, 40, 300};
  std::mt19937 random(20240611);
  for (const Setup& setup : setups) {
    auto emulator = OpenEmulator(setup.Columns, setup.Rows);
    terminal::ResetRenderer(setup.Depth, setup.Columns, setup.Rows);
    Store store = FillStore(' ', 0x07);
    for (int frameNumber = 0; frameNumber < 80; ++frameNumber) {
      const int changes = kChangeCounts[random() % std::size(kChangeCounts)];
      const int row = static_cast<int>(random() % kRows);
      for (int i = 0; i < changes; ++i) {
        // Half of the changes cluster on one row, where the moves are short.
        const int cellRow = random() % 2 == 0 ? row : static_cast<int>(random() % kRows);
        SetCell(store, static_cast<int>(random() % kColumns), cellRow, kCodes[random() % std::size(kCodes)],
                kAttributes[random() % std::size(kAttributes)]);
      }
      const int cursorColumn = static_cast<int>(random() % kColumns);
      const int cursorRow = static_cast<int>(random() % kRows);
      const std::string frame = RenderFrameText(store, cursorColumn, cursorRow);
      ASSERT_EQ(CheckTerminalBytes(frame, false), "") << NameDepth(setup.Depth) << " frame " << frameNumber;
      FeedEmulator(*emulator, frame);
      ASSERT_EQ(CheckScreen(*emulator, store, setup.Depth), "") << "frame " << frameNumber;
      ASSERT_EQ(emulator->ScrolledLines, 0);
      const bool isCursorInside = cursorColumn < setup.Columns && cursorRow < setup.Rows;
      ASSERT_EQ(emulator->IsCursorVisible, isCursorInside) << "frame " << frameNumber;
      if (isCursorInside) {
        ASSERT_EQ(ReadCursor(*emulator).col, cursorColumn) << "frame " << frameNumber;
        ASSERT_EQ(ReadCursor(*emulator).row, cursorRow) << "frame " << frameNumber;
      }
    }
  }
}

TEST(RendererTest, ExitLeavesTheCursorBelowTheScreen) {
  auto emulator = OpenEmulator(kColumns, 30);
  terminal::ResetRenderer(ColourDepth::Ansi16, kColumns, 30);
  FeedEmulator(*emulator, RenderFrameText(FillStore('x', 0x9E), 5, 5));
  const std::string exit = RenderExitText();
  EXPECT_EQ(CheckTerminalBytes(exit, true), "");
  FeedEmulator(*emulator, exit + "p");
  EXPECT_EQ(emulator->ScrolledLines, 0);
  EXPECT_TRUE(emulator->IsCursorVisible);
  EXPECT_EQ(ReadCursor(*emulator).row, 25);
  // What the shell writes next has the terminal's own colours.
  const VTermScreenCell cell = ReadCell(*emulator, 0, 25);
  EXPECT_EQ(cell.chars[0], U'p');
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  EXPECT_EQ(cell.attrs.blink, 0u);
}

TEST(RendererTest, ExitOnAFullTerminalScrollsThePictureUpByOne) {
  for (int rows : {25, 10}) {
    auto emulator = OpenEmulator(kColumns, rows);
    terminal::ResetRenderer(ColourDepth::Ansi16, kColumns, rows);
    Store store = FillStore('.', 0x07);
    for (int column = 0; column < kColumns; ++column) SetCell(store, column, rows - 1, '=', 0x07);
    FeedEmulator(*emulator, RenderFrameText(store, 0, 0));
    const std::string exit = RenderExitText();
    EXPECT_EQ(CheckTerminalBytes(exit, true), "");
    FeedEmulator(*emulator, exit);
    EXPECT_EQ(emulator->ScrolledLines, 1) << rows;
    EXPECT_EQ(ReadRowText(*emulator, rows - 2, kColumns), std::string(kColumns, '='));
    EXPECT_EQ(ReadCursor(*emulator).row, rows - 1);
    EXPECT_EQ(ReadCursor(*emulator).col, 0);
    EXPECT_TRUE(emulator->IsCursorVisible);
  }
}

TEST(RendererTest, PictureIsEveryRowInFullWithoutCursorMoves) {
  const Store store = MakeSampler();
  for (ColourDepth depth : kAllDepths) {
    std::vector<char> out(terminal::kFrameCapacity);
    const std::string picture(out.data(), terminal::RenderPicture(store.data(), depth, out.data(), out.size()));
    EXPECT_EQ(CheckTerminalBytes(picture, true), "") << NameDepth(depth);
    EXPECT_EQ(CheckSequenceOrder(picture), "") << NameDepth(depth);
    // Every sequence is an SGR; every row ends with a reset and a line feed.
    for (size_t at = picture.find('\x1b'); at != std::string::npos; at = picture.find('\x1b', at + 1)) {
      const size_t final = picture.find_first_not_of("0123456789;", at + 2);
      ASSERT_EQ(picture[final], 'm') << NameDepth(depth) << " at " << at;
    }
    size_t rowCount = 0;
    std::string terminalBytes;
    for (size_t start = 0; start < picture.size(); ++rowCount) {
      const size_t end = picture.find('\n', start);
      ASSERT_NE(end, std::string::npos);
      const std::string row = picture.substr(start, end - start);
      EXPECT_TRUE(row.ends_with("\x1b[0m")) << "row " << rowCount;
      EXPECT_EQ(row.find('\r'), std::string::npos);
      terminalBytes += row + "\r\n";  // what the tty's ONLCR makes of it
      start = end + 1;
    }
    EXPECT_EQ(rowCount, 25u);
    auto emulator = OpenEmulator(kColumns, 26);
    FeedEmulator(*emulator, terminalBytes);
    EXPECT_EQ(CheckScreen(*emulator, store, depth), "");
  }
}

TEST(RendererTest, SmallBufferGivesNothingAndTheNextFrameIsWhole) {
  terminal::ResetRenderer(ColourDepth::TrueColour, kColumns, kRows);
  const Store store = MakeSampler();
  char tiny[64];
  EXPECT_EQ(terminal::RenderFrame(store.data(), 0, 0, tiny, sizeof tiny), 0u);
  EXPECT_EQ(terminal::RenderPicture(store.data(), ColourDepth::Ansi16, tiny, sizeof tiny), 0u);
  auto emulator = OpenEmulator(kColumns, kRows);
  FeedEmulator(*emulator, RenderFrameText(store, 0, 0));
  EXPECT_EQ(CheckScreen(*emulator, store, ColourDepth::TrueColour), "");
}

TEST(RendererTest, ColoursComeFirstInEverySgrAtEveryDepth) {
  // Every pair of looks in turn, blink on and off, from every depth's reset pen.
  Store store = FillStore('x', 0x07);
  for (int i = 0; i < pcscreen::kScreenCells; ++i) {
    SetCell(store, i % kColumns, i / kColumns, 'x', static_cast<uint8_t>(i * 37 % 256));
  }
  for (ColourDepth depth : kAllDepths) {
    terminal::ResetRenderer(depth, kColumns, kRows);
    const std::string frame = RenderFrameText(store, 0, 0);
    EXPECT_EQ(CheckSequenceOrder(frame), "") << NameDepth(depth);
    // From a pen left by the frame before, too.
    const std::string next = RenderFrameText(MakeSampler(), 0, 0);
    EXPECT_EQ(CheckSequenceOrder(next), "") << NameDepth(depth);
    std::vector<char> out(terminal::kFrameCapacity);
    const std::string picture(out.data(), terminal::RenderPicture(store.data(), depth, out.data(), out.size()));
    EXPECT_EQ(CheckSequenceOrder(picture), "") << NameDepth(depth);
  }
  // The checker itself: what the renderer used to send is refused.
  EXPECT_NE(CheckSequenceOrder("\x1b[5;38;2;1;2;3mA"), "");
  EXPECT_NE(CheckSequenceOrder("\x1b[0;38;5;19mA"), "");
  EXPECT_NE(CheckSequenceOrder("\x1b[38;5;19;0mA"), "");
  EXPECT_EQ(CheckSequenceOrder("\x1b[m\x1b[38;5;19;48;5;16;5mA\x1b[3b"), "");
  EXPECT_EQ(CheckSequenceOrder("\x1b[m\x1b[38;5;19;48;2;0;0;0m\x1b[5mA\x1b[3b"), "");
  EXPECT_NE(CheckSequenceOrder("\x1b[38;2;255;255;85;48;2;0;0;170;25mA"), "");
  EXPECT_NE(CheckSequenceOrder("\x1b[48;2;0;0;170;5mA"), "");
  EXPECT_NE(CheckSequenceOrder("\x1b[2;3H\x1b[3b"), "");
}

// Every SGR of `bytes`, one after the other, without what lies between them.
std::string CollectSgrs(const std::string& bytes) {
  std::string sgrs;
  for (const CsiSequence& sequence : CollectCsiSequences(bytes)) {
    if (sequence.Final == 'm') sgrs += "\x1b[" + sequence.Params + "m";
  }
  return sgrs;
}

// rxvt's terminal: SGR 5 shows the background bright and blinks nothing.
constexpr terminal::TerminalFeatures kRxvtFeatures = {false, true, true};

TEST(RendererTest, BlinkGoesInAnSgrOfItsOwnAfter24BitColours) {
  // A screen of one look, then one cell of another: the SGRs of the second frame.
  // 0x9E blinks yellow (FFFF55) on blue (0000AA).
  struct Case {
    ColourDepth Depth;
    terminal::TerminalFeatures Features;
    uint8_t From;
    uint8_t To;
    const char* Sgrs;
  };
  const Case kCases[] = {
      // 24-bit: the colours, then blink on or off apart.
      {ColourDepth::TrueColour, {}, 0x07, 0x9E, "\x1b[38;2;255;255;85;48;2;0;0;170m\x1b[5m"},
      {ColourDepth::TrueColour, {}, 0x1E, 0x9E, "\x1b[5m"},
      {ColourDepth::TrueColour, {}, 0x9E, 0x1E, "\x1b[25m"},
      {ColourDepth::TrueColour, {}, 0x9E, 0x9F, "\x1b[38;2;255;255;255m"},
      {ColourDepth::TrueColour, {}, 0x9E, 0x8E, "\x1b[48;2;0;0;0m"},
      {ColourDepth::TrueColour, {}, 0x9E, 0x1F, "\x1b[38;2;255;255;255m\x1b[25m"},
      // Where a reset apart is shorter than the change, it ends blink too.
      {ColourDepth::TrueColour, {}, 0x9E, 0x07, "\x1b[m\x1b[38;2;170;170;170;48;2;0;0;0m"},
      // rxvt blinks at 24-bit colour as any terminal: its fault is 16 colours only.
      {ColourDepth::TrueColour, kRxvtFeatures, 0x1E, 0x9E, "\x1b[5m"},
      // 256 colours keep blink after the colours in the same SGR.
      {ColourDepth::Colour256, {}, 0x07, 0x9E, "\x1b[38;5;227;48;5;19;5m"},
      {ColourDepth::Colour256, {}, 0x9E, 0x1E, "\x1b[25m"},
      // 16 colours: blink in the SGR of the colours.
      {ColourDepth::Ansi16, {}, 0x07, 0x9E, "\x1b[93;44;5m"},
      {ColourDepth::Ansi16, {}, 0x1E, 0x9E, "\x1b[5m"},
      // rxvt at 16 colours: blinking cells steady in their own colours.
      {ColourDepth::Ansi16, kRxvtFeatures, 0x07, 0x9E, "\x1b[93;44m"},
      {ColourDepth::Ansi16, kRxvtFeatures, 0x1E, 0x9E, ""},
      {ColourDepth::Ansi16, kRxvtFeatures, 0x9E, 0x1E, ""},
      {ColourDepth::Ansi16, kRxvtFeatures, 0x9E, 0x9F, "\x1b[97m"},
      // Monochrome is no colour of rxvt's: blink is SGR 5 there.
      {ColourDepth::Monochrome, kRxvtFeatures, 0x07, 0x87, "\x1b[5m"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(NameDepth(c.Depth)) + (c.Features.IsBlinkBrightBackground ? " rxvt " : " ") +
                 std::to_string(c.From) + " to " + std::to_string(c.To));
    terminal::ResetRenderer(c.Depth, kColumns, kRows, c.Features);
    Store store = FillStore('x', c.From);
    RenderFrameText(store, 0, 0);
    SetCell(store, 40, 12, 'y', c.To);
    EXPECT_EQ(CollectSgrs(RenderFrameText(store, 0, 0)), c.Sgrs);
  }
  // A whole frame begins from the reset pen: the colours, then blink.
  terminal::ResetRenderer(ColourDepth::TrueColour, kColumns, kRows);
  EXPECT_EQ(CollectSgrs(RenderFrameText(FillStore('x', 0x9E), 0, 0)),
            "\x1b[m\x1b[38;2;255;255;85;48;2;0;0;170m\x1b[5m");
  // And so does every 24-bit SGR of a picture (scrtool ansi).
  std::vector<char> out(terminal::kFrameCapacity);
  const Store sampler = MakeSampler();
  const std::string picture(out.data(),
                            terminal::RenderPicture(sampler.data(), ColourDepth::TrueColour, out.data(), out.size()));
  EXPECT_EQ(CheckSequenceOrder(picture), "");
  EXPECT_NE(picture.find("m\x1b[5m"), std::string::npos);
}

TEST(RendererTest, RxvtAt16ColoursShowsBlinkingCellsSteadyInTheirColours) {
  // Every look after every other: the sampler drawn over a screen of the attributes in another order.
  Store mixed = FillStore('x', 0x07);
  for (int i = 0; i < pcscreen::kScreenCells; ++i) {
    SetCell(mixed, i % kColumns, i / kColumns, 'x', static_cast<uint8_t>(i * 37 % 256));
  }
  const Store store = MakeSampler();
  Store steady = store;
  for (size_t i = 1; i < steady.size(); i += 2) steady[i] &= 0x7F;
  for (ColourDepth depth : kAllDepths) {
    SCOPED_TRACE(NameDepth(depth));
    auto emulator = OpenEmulator(kColumns, kRows);
    terminal::ResetRenderer(depth, kColumns, kRows, kRxvtFeatures);
    const std::string first = RenderFrameText(mixed, 0, 0);
    const std::string frame = RenderFrameText(store, 0, 0);
    FeedEmulator(*emulator, first + frame);
    const std::vector<int> params = CollectSgrParams(first + frame);
    const bool isBlinkSent = std::find(params.begin(), params.end(), 5) != params.end();
    EXPECT_EQ(isBlinkSent, depth != ColourDepth::Ansi16);
    EXPECT_EQ(CheckScreen(*emulator, depth == ColourDepth::Ansi16 ? steady : store, depth, true), "");
  }
}

// A frame of dots, then `store` over it, at `depth` with `features`; feeds
// both into `emulator` where given. Returns the bytes of the second.
std::string RenderOneRow(ColourDepth depth, terminal::TerminalFeatures features, const Store& store,
                         Emulator* emulator = nullptr) {
  terminal::ResetRenderer(depth, kColumns, kRows, features);
  const std::string dots = RenderFrameText(FillStore('.', 0x07), 0, 0);
  const std::string frame = RenderFrameText(store, 0, 0);
  if (emulator != nullptr) FeedEmulator(*emulator, dots + frame);
  return frame;
}

TEST(RendererTest, RepeatAndEraseSendARowInAFewBytes) {
  Store border = FillStore('.', 0x07);
  SetCell(border, 0, 3, 0xC9, 0x1F);  // ╔ 78 × ═ ╗
  for (int column = 1; column < 79; ++column) SetCell(border, column, 3, 0xCD, 0x1F);
  SetCell(border, 79, 3, 0xBB, 0x1F);
  Store blanks = FillStore('.', 0x07);
  for (int column = 0; column < kColumns; ++column) SetCell(blanks, column, 10, column % 2 == 0 ? ' ' : 0x00, 0x4E);
  for (ColourDepth depth : kAllDepths) {
    SCOPED_TRACE(NameDepth(depth));
    const std::string plainBorder = RenderOneRow(depth, {false, false}, border);
    EXPECT_GE(plainBorder.size(), 80u * 3);
    EXPECT_EQ(CountCsi(plainBorder, 'b') + CountCsi(plainBorder, 'X'), 0u);
    // The border: its corners, one ═ and a repeat of 77, besides the cursor, the move and the colour.
    auto emulator = OpenEmulator(kColumns, kRows);
    const std::string repeatedBorder = RenderOneRow(depth, {true, true}, border, emulator.get());
    EXPECT_LE(repeatedBorder.size(), 80u) << repeatedBorder;
    EXPECT_EQ(CountCsi(repeatedBorder, 'b'), 1u);
    EXPECT_EQ(CheckScreen(*emulator, border, depth), "");
    // The blanks, of two codes: one erase where there is no repeat, and one in monochrome only
    // where the look shows no foreground.
    emulator = OpenEmulator(kColumns, kRows);
    const std::string erasedBlanks = RenderOneRow(depth, {false, true}, blanks, emulator.get());
    EXPECT_LE(erasedBlanks.size(), 60u) << erasedBlanks;
    EXPECT_EQ(CountCsi(erasedBlanks, 'X'), 1u);
    EXPECT_EQ(CheckScreen(*emulator, blanks, depth, true), "");
  }
  // Underlined and reverse blanks are drawn, not erased: an erase would lose the line and the block.
  for (uint8_t attribute : {uint8_t{0x01}, uint8_t{0x70}}) {
    Store styled = FillStore('.', 0x07);
    for (int column = 0; column < kColumns; ++column) SetCell(styled, column, 10, ' ', attribute);
    EXPECT_EQ(CountCsi(RenderOneRow(ColourDepth::Monochrome, {false, true}, styled), 'X'), 0u) << int(attribute);
  }
}

// A store of random runs of a few codes and attributes along each row:
// repeats and blanks to find, looks that share the pen and looks that do not.
Store MakeRandomRuns(std::mt19937& random) {
  constexpr uint8_t kAttributes[] = {0x07, 0x1F, 0x70, 0x00, 0x8C, 0x01, 0x77, 0xF0, 0x09, 0x4E, 0x80};
  constexpr uint8_t kCodes[] = {' ', ' ', 0x00, 0xFF, 0xCD, 'a', 0xB2, 0x01, 0xDB};
  Store store{};
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns;) {
      const int length = 1 + static_cast<int>(random() % (random() % 3 == 0 ? 40 : 6));
      const uint8_t code = kCodes[random() % std::size(kCodes)];
      const uint8_t attribute = kAttributes[random() % std::size(kAttributes)];
      for (int i = 0; i < length && column < kColumns; ++i, ++column) SetCell(store, column, row, code, attribute);
    }
  }
  return store;
}

TEST(RendererTest, RandomFrameOverRandomFrameAtEveryDepthAndFeatureSet) {
  struct Size {
    int Columns;
    int Rows;
  };
  constexpr Size kSizes[] = {{80, 25}, {79, 24}, {100, 30}, {40, 10}};
  std::mt19937 random(20261223);
  for (ColourDepth depth : kAllDepths) {
    for (terminal::TerminalFeatures features : kAllFeatures) {
      for (const Size& size : kSizes) {
        SCOPED_TRACE(std::string(NameDepth(depth)) + NameFeatures(features) + " " + std::to_string(size.Columns) +
                     "x" + std::to_string(size.Rows));
        auto emulator = OpenEmulator(size.Columns, size.Rows);
        for (int round = 0; round < 6; ++round) {
          // A random frame drawn whole, then one that keeps some of it: whole rows, or runs pasted over it.
          terminal::ResetRenderer(depth, size.Columns, size.Rows, features);
          const Store previous = MakeRandomRuns(random);
          const std::string first = RenderFrameText(previous, 0, 0);
          Store next = previous;
          const Store other = MakeRandomRuns(random);
          const int pastes = static_cast<int>(random() % 12);
          for (int paste = 0; paste < pastes; ++paste) {
            const int row = static_cast<int>(random() % kRows);
            const int from = static_cast<int>(random() % kColumns);
            const int to = random() % 2 == 0 ? kColumns : from + static_cast<int>(random() % (kColumns - from)) + 1;
            const int rowStart = row * pcscreen::kRowBytes;
            std::copy(other.begin() + rowStart + from * 2, other.begin() + rowStart + to * 2,
                      next.begin() + rowStart + from * 2);
          }
          const int cursorColumn = static_cast<int>(random() % kColumns);
          const int cursorRow = static_cast<int>(random() % kRows);
          const std::string second = RenderFrameText(next, cursorColumn, cursorRow);
          for (const std::string* frame : {&first, &second}) {
            ASSERT_EQ(CheckTerminalBytes(*frame, false), "") << "round " << round;
            ASSERT_EQ(CheckSequenceOrder(*frame), "") << "round " << round;
            // Without a feature, not one of its sequences.
            ASSERT_TRUE(features.HasRepeat || CountCsi(*frame, 'b') == 0);
            ASSERT_TRUE(features.HasErase || CountCsi(*frame, 'X') == 0);
          }
          FeedEmulator(*emulator, first);
          ASSERT_EQ(CheckScreen(*emulator, previous, depth, features.HasErase), "") << "round " << round;
          FeedEmulator(*emulator, second);
          ASSERT_EQ(CheckScreen(*emulator, next, depth, features.HasErase), "") << "round " << round;
          ASSERT_EQ(emulator->ScrolledLines, 0);
          const bool isCursorInside = cursorColumn < size.Columns && cursorRow < size.Rows;
          ASSERT_EQ(emulator->IsCursorVisible, isCursorInside);
          if (isCursorInside) {
            ASSERT_EQ(ReadCursor(*emulator).col, cursorColumn) << "round " << round;
            ASSERT_EQ(ReadCursor(*emulator).row, cursorRow) << "round " << round;
          }
        }
      }
    }
  }
}

// Screens as the console's frames bring them: art-like runs of shades and
// blocks in a few colours, text, blanks, blinking cells, scrolls by a row,
// with the cursor moving; from a fixed seed, so the bytes are the same on
// every run. The frames' bytes, all of them, are summed up in one FNV-1a hash.
uint64_t HashConsoleFrames(ColourDepth depth, terminal::TerminalFeatures features, int columns, int rows) {
  std::mt19937 random(20270103u);
  std::vector<uint8_t> store(pcscreen::kScreenBytes, 0);
  terminal::ResetRenderer(depth, columns, rows, features);
  std::vector<char> out(terminal::kFrameCapacity);
  uint64_t hash = 14695981039346656037ull;
  constexpr uint8_t kCodes[] = {' ', 0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 'A', 'r', '.', 0x00, 0xFF, 0xC4, 0x10};
  for (int frame = 0; frame < 24; ++frame) {
    const uint32_t kind = random() % 4;
    if (kind == 3) {
      // A scroll by a row, as text output past row 25 does.
      std::copy(store.begin() + pcscreen::kRowBytes, store.end(), store.begin());
      std::fill(store.end() - pcscreen::kRowBytes, store.end(), 0x07);
    }
    const int runs = kind == 0 ? 400 : 1 + static_cast<int>(random() % 40);
    for (int run = 0; run < runs; ++run) {
      const int at = static_cast<int>(random() % pcscreen::kScreenCells);
      const int length = 1 + static_cast<int>(random() % 24);
      const uint8_t code = kCodes[random() % sizeof kCodes];
      const uint32_t colours = random();
      const uint8_t attribute = static_cast<uint8_t>((colours & 0x7F) | ((colours >> 8) % 7 == 0 ? 0x80 : 0));
      for (int cell = at; cell < at + length && cell < pcscreen::kScreenCells; ++cell) {
        store[cell * 2] = code == 'A' ? static_cast<uint8_t>('A' + cell % 26) : code;
        store[cell * 2 + 1] = attribute;
      }
    }
    const int cursorColumn = static_cast<int>(random() % 81) - (frame % 5 == 4 ? 81 : 0);
    const int cursorRow = static_cast<int>(random() % 25);
    const size_t count = terminal::RenderFrame(store.data(), cursorColumn, cursorRow, out.data(), out.size());
    for (size_t i = 0; i < count; ++i) hash = (hash ^ static_cast<uint8_t>(out[i])) * 1099511628211ull;
    hash = (hash ^ 0xFF) * 1099511628211ull;  // a frame's end, so that frames cannot trade bytes
  }
  return hash;
}

// The console's frames come out of the one renderer byte for byte as they
// did from the screen's own renderer before the pager's grids joined it: the
// hashes are of that renderer's bytes for the same frames, at every depth,
// with and without repeat and erase and rxvt's blink, on terminals larger
// and smaller than the screen. The terminal's own cursor style is known
// (Se), as every terminal's was taken to be then, so the underline is set.
TEST(Renderer, TheScreensFramesAreTheBytesTheyWere) {
  struct Case {
    ColourDepth Depth;
    terminal::TerminalFeatures Features;
    int Columns;
    int Rows;
    uint64_t Hash;
  };
  const Case cases[] = {
    {ColourDepth::Monochrome, {false, false}, 80, 25, 0xbe3b47b0d15ab930ull},
    {ColourDepth::Monochrome, {false, false}, 100, 30, 0x283a6c917380d0bbull},
    {ColourDepth::Monochrome, {false, false}, 60, 20, 0xec58e51c57012165ull},
    {ColourDepth::Monochrome, {true, true}, 80, 25, 0xdb468ebe704c3747ull},
    {ColourDepth::Monochrome, {true, true}, 100, 30, 0x1f221231dd496c62ull},
    {ColourDepth::Monochrome, {true, true}, 60, 20, 0x83ad0a35a7286463ull},
    {ColourDepth::Monochrome, {false, true, true}, 80, 25, 0x92b284d712640181ull},
    {ColourDepth::Monochrome, {false, true, true}, 100, 30, 0xaced1f64cb368589ull},
    {ColourDepth::Monochrome, {false, true, true}, 60, 20, 0xb68f187eea0d0a60ull},
    {ColourDepth::Ansi16, {false, false}, 80, 25, 0xbc2028516fa2737bull},
    {ColourDepth::Ansi16, {false, false}, 100, 30, 0x264263b3da015f9eull},
    {ColourDepth::Ansi16, {false, false}, 60, 20, 0x414fecbcf23aa158ull},
    {ColourDepth::Ansi16, {true, true}, 80, 25, 0xe9cd4a88bad5518bull},
    {ColourDepth::Ansi16, {true, true}, 100, 30, 0x00801641e31ab768ull},
    {ColourDepth::Ansi16, {true, true}, 60, 20, 0xc1e6051c5d94728aull},
    {ColourDepth::Ansi16, {false, true, true}, 80, 25, 0x4d9a61d148aca036ull},
    {ColourDepth::Ansi16, {false, true, true}, 100, 30, 0xcd77a30a6e52a155ull},
    {ColourDepth::Ansi16, {false, true, true}, 60, 20, 0x2d82ba2f8b4cad4cull},
    {ColourDepth::Colour256, {false, false}, 80, 25, 0x12fce4a772be42bcull},
    {ColourDepth::Colour256, {false, false}, 100, 30, 0x5dcc990e7862cbdbull},
    {ColourDepth::Colour256, {false, false}, 60, 20, 0xe3bca9d042e92057ull},
    {ColourDepth::Colour256, {true, true}, 80, 25, 0x504e1fb9861790ccull},
    {ColourDepth::Colour256, {true, true}, 100, 30, 0x8bfefc25396c40d5ull},
    {ColourDepth::Colour256, {true, true}, 60, 20, 0x03e3297045540b79ull},
    {ColourDepth::Colour256, {false, true, true}, 80, 25, 0x0506c8aad8414669ull},
    {ColourDepth::Colour256, {false, true, true}, 100, 30, 0x60e3b76f888216c0ull},
    {ColourDepth::Colour256, {false, true, true}, 60, 20, 0x2595c0237794df46ull},
    {ColourDepth::TrueColour, {false, false}, 80, 25, 0xe5347a21eb565953ull},
    {ColourDepth::TrueColour, {false, false}, 100, 30, 0x015d8897e81ce982ull},
    {ColourDepth::TrueColour, {false, false}, 60, 20, 0x0a106b7db3b3e23bull},
    {ColourDepth::TrueColour, {true, true}, 80, 25, 0xa72341cd3cf43761ull},
    {ColourDepth::TrueColour, {true, true}, 100, 30, 0x41fb3869ad0f2c2cull},
    {ColourDepth::TrueColour, {true, true}, 60, 20, 0x9e78c6da91aabfb3ull},
    {ColourDepth::TrueColour, {false, true, true}, 80, 25, 0x4c371d9b55cf8316ull},
    {ColourDepth::TrueColour, {false, true, true}, 100, 30, 0x623fee5c5b773e21ull},
    {ColourDepth::TrueColour, {false, true, true}, 60, 20, 0x7d2f18f5dd857c54ull},
  };
  for (const Case& c : cases) {
    terminal::TerminalFeatures features = c.Features;
    features.CursorStyle = 0;
    EXPECT_EQ(HashConsoleFrames(c.Depth, features, c.Columns, c.Rows), c.Hash)
        << NameDepth(c.Depth) << " repeat " << c.Features.HasRepeat << " erase " << c.Features.HasErase << " rxvt "
        << c.Features.IsBlinkBrightBackground << " " << c.Columns << "x" << c.Rows;
  }
}

// One renderer: the screen with its cursor hidden and a grid of 80 x 25 of
// the same cells send the same bytes, frame after frame.
TEST(Renderer, TheScreenAndAGridOfItsSizeAreDrawnAlike) {
  std::mt19937 random(32u);
  Store store{};
  std::vector<char> screenBytes(terminal::kFrameCapacity);
  std::vector<char> gridBytes(terminal::kFrameCapacity);
  for (ColourDepth depth : {ColourDepth::Monochrome, ColourDepth::Ansi16, ColourDepth::Colour256, ColourDepth::TrueColour}) {
    for (int frame = 0; frame < 20; ++frame) {
      for (int run = 0; run < 30; ++run) {
        const int at = static_cast<int>(random() % pcscreen::kScreenCells);
        const uint8_t code = static_cast<uint8_t>(random() % 4 == 0 ? ' ' : 0xB0 + random() % 3);
        const uint8_t attribute = static_cast<uint8_t>(random());
        for (int cell = at; cell < std::min(at + 9, pcscreen::kScreenCells); ++cell) {
          store[cell * 2] = code;
          store[cell * 2 + 1] = attribute;
        }
      }
      terminal::ResetRenderer(depth, kColumns, kRows, {true, true});
      if (frame > 0) terminal::RenderFrame(store.data(), -1, -1, screenBytes.data(), screenBytes.size());
      const size_t screenCount = terminal::RenderFrame(store.data(), -1, -1, screenBytes.data(), screenBytes.size());
      terminal::ResetRenderer(depth, kColumns, kRows, {true, true});
      const terminal::GridFrame grid = {store.data(), kColumns, kRows, false, nullptr};
      if (frame > 0) terminal::RenderGrid(grid, nullptr, gridBytes.data(), gridBytes.size());
      const size_t gridCount = terminal::RenderGrid(grid, nullptr, gridBytes.data(), gridBytes.size());
      ASSERT_EQ(std::string(screenBytes.data(), screenCount), std::string(gridBytes.data(), gridCount))
          << NameDepth(depth) << " frame " << frame;
    }
  }
}

}  // namespace
