// An ansimation as an animated picture, in two passes over the same
// playback: the first finds the frames (the moments the screen changes and
// the rectangle of cells each changes), so that the header can give their
// count; the second plays the bytes again and draws each frame's rectangle.
//
// Art with colours of its own draws its frames as RGB. The first pass then
// draws each frame too and counts its colours: up to 256 in the whole
// animation are one table its frames index; past that, a PNG's frames are
// RGB and each GIF frame takes a table of its own, so a GIF frame of more
// than 256 is refused before anything is written.
//
// Frame k of the sampling shows what had arrived k / fps seconds after the
// start: k * baud / (10 * fps) bytes. Durations are whole hundredths of a
// second, each frame's end rounded down on the sampling's clock, so that
// they add up to the playback's length exactly.
#include "picture/ansimation.h"

#include <algorithm>
#include <cstring>

#include "art/ansi_playback.h"
#include "art/sauce.h"
#include "pcscreen/cell_store.h"
#include "picture/animated_picture.h"
#include "picture/canvas_font.h"
#include "picture/screen_pixels.h"

namespace picture {
namespace {

using pcscreen::kScreenRows;

// A frame's pixels held at once: 80 x 25 cells of 9 x 16 at scale 4, or wider art at less.
constexpr size_t kMaxFramePixels = 16u * 1024 * 1024;
// A frame of the art's own colours, three bytes a pixel: 80 x 25 cells of 9 x 16 at scale 5.
constexpr size_t kMaxRgbFramePixels = kMaxFramePixels / 2;
constexpr int kMaxGifSide = 65535;
// The blink's phase: 16 of the VGA's 70 frames a second.
constexpr int kBlinkFrames = 16;
constexpr int kDisplayHz = 70;

// A cell as a frame shows it, to find what changed: code, attribute, the
// cursor on it, a blinking cell in its hidden phase; and its colours of its
// own, each as 0xRRGGBB with kOwnFlag, 0 where it takes the attribute's.
struct ShownCell {
  uint32_t Code;
  uint32_t Foreground;
  uint32_t Background;
};
constexpr uint32_t kCursorFlag = 1u << 16;
constexpr uint32_t kHiddenFlag = 1u << 17;
constexpr uint32_t kOwnFlag = 1u << 24;

bool operator==(const ShownCell& a, const ShownCell& b) {
  return a.Code == b.Code && a.Foreground == b.Foreground && a.Background == b.Background;
}

// The most colours one frame can draw: two for each cell of a screen of the widest art.
constexpr int kMaxFrameColours = 2 * art::kMaxColumns * pcscreen::kScreenRows;
constexpr uint32_t kColourSlots = 1u << 17;  // a power of two, over twice kMaxFrameColours

// Colours as they are met, each its index in that order: a frame's, or the
// whole animation's (which stops counting past kMaxTableColours).
struct ColourSet {
  uint32_t Stamp;  // a slot of another stamp is empty
  int Count;
  uint32_t SlotColour[kColourSlots];  // 0xRRGGBB
  uint32_t SlotStamp[kColourSlots];
  uint16_t SlotIndex[kColourSlots];
  pcscreen::Rgb Colours[kMaxFrameColours];
};

// How the frames of art with colours of its own give their pixels.
enum class ColourTable : uint8_t {
  Look,        // the look's sixteen: art of sixteen colours
  Animation,   // the animation's own table, up to 256 colours
  EachFrame,   // a GIF frame's own table
  None,        // RGB, in a PNG
};

// A rectangle of the screen's cells (art may be wider than a screen's 80 columns).
struct CellArea {
  int Left;
  int Top;
  int Width;  // 0 for none
  int Height;
};

// A frame found by the first pass.
struct PlannedFrame {
  int64_t Sample;  // the sampling's frame it starts at
  CellArea Cells;  // what changed since the frame before
};

art::Canvas Playback;  // the art as it has arrived: 20 MB, so not on the stack
PlannedFrame Plan[kMaxAnimationFrames + 1];
ShownCell Shown[art::kMaxColumns * kScreenRows];
ShownCell Next[art::kMaxColumns * kScreenRows];
uint8_t FramePixels[kMaxFramePixels];
uint8_t FrameRgb[kMaxRgbFramePixels * 3];
uint8_t RowPixels[kMaxPictureWidth];
uint8_t RowRgb[kMaxPictureWidth * 3];
ColourSet AnimationColours;
ColourSet FrameColours;

// What one playback needs, set once per animation.
struct PlaybackRun {
  const uint8_t* Bytes;
  size_t Length;  // the bytes a line plays: the art before its SAUCE trailer
  size_t Played;
  int Width;      // columns
  const CellFont* Font;
  const art::CanvasLook* Look;
  const AnsimationRequest* Request;
  art::PlaybackScreen Screen;
  bool IsRgb;  // the art has colours of its own: frames drawn as RGB
  ColourTable Table;
  int MostFrameColours;  // found by the first pass
};
PlaybackRun Run;

// Empties `set`.
void ClearColours(ColourSet& set) {
  ++set.Stamp;
  set.Count = 0;
}

// The index of colour 0xRRGGBB in `set`, added when it is new and the set
// holds fewer than `limit`; -1 when it is not held.
int FindColour(ColourSet& set, uint32_t colour, int limit) {
  uint32_t slot = (colour * 2654435761u) & (kColourSlots - 1);
  while (set.SlotStamp[slot] == set.Stamp) {
    if (set.SlotColour[slot] == colour) return set.SlotIndex[slot];
    slot = (slot + 1) & (kColourSlots - 1);
  }
  if (set.Count >= limit) return -1;
  set.SlotStamp[slot] = set.Stamp;
  set.SlotColour[slot] = colour;
  set.SlotIndex[slot] = static_cast<uint16_t>(set.Count);
  set.Colours[set.Count] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour)};
  return set.Count++;
}

// A pixel of three bytes, red, green and blue, as 0xRRGGBB.
uint32_t PackPixel(const uint8_t* pixel) { return (uint32_t{pixel[0]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[2]; }

// A colour as 0xRRGGBB.
uint32_t PackColour(const pcscreen::Rgb& colour) {
  return (uint32_t{colour.Red} << 16) | (uint32_t{colour.Green} << 8) | colour.Blue;
}

// The bytes arrived by sample `sample`.
size_t FindArrived(int64_t sample) {
  const int64_t due = sample * Run.Request->BaudRate / (10 * Run.Request->FramesPerSecond);
  return due < static_cast<int64_t>(Run.Length) ? static_cast<size_t>(due) : Run.Length;
}

// Whether blinking cells show their foreground at sample `sample`.
bool IsBlinkOnAt(int64_t sample) {
  if (!Run.Request->IsBlinking) return true;
  return (sample * kDisplayHz / (static_cast<int64_t>(kBlinkFrames) * Run.Request->FramesPerSecond)) % 2 == 0;
}

// The hundredths of a second at which sample `sample` starts.
int64_t FindCentiseconds(int64_t sample) { return sample * 100 / Run.Request->FramesPerSecond; }

// Starts the playback from the first byte.
void StartPlayback() {
  art::StartAnsiPlayback(Run.Width, Playback);
  Run.Played = 0;
  Run.Screen = art::PlayAnsiBytes(Run.Bytes, 0);
}

// Plays on to what has arrived by `sample` and sets Next to what the screen shows then.
void ShowSample(int64_t sample) {
  const size_t arrived = FindArrived(sample);
  if (arrived > Run.Played) {
    Run.Screen = art::PlayAnsiBytes(Run.Bytes + Run.Played, arrived - Run.Played);
    Run.Played = arrived;
    if (arrived == Run.Length) Run.Screen = art::EndAnsiPlayback();
  }
  const bool isBlinkOn = IsBlinkOnAt(sample);
  const art::PlaybackScreen& screen = Run.Screen;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < Run.Width; ++column) {
      const uint8_t code = art::CharAt(Playback, column, screen.TopRow + row);
      const uint8_t attribute = art::AttrAt(Playback, column, screen.TopRow + row);
      ShownCell cell = {.Code = code | (uint32_t{attribute} << 8), .Foreground = 0, .Background = 0};
      if (!isBlinkOn && art::DrawCell(*Run.Look, code, attribute, false).IsBlinking) cell.Code |= kHiddenFlag;
      if (Run.Request->IsCursorShown && row == screen.CursorRow && column == screen.CursorColumn) {
        cell.Code |= kCursorFlag;
      }
      const uint8_t own = Run.IsRgb ? art::OwnColoursAt(Playback, column, screen.TopRow + row) : 0;
      if (own != 0) {
        const art::CellRgb& colours = art::ColoursAt(Playback, column, screen.TopRow + row);
        if ((own & art::kOwnForeground) != 0) cell.Foreground = kOwnFlag | PackColour(colours.Foreground);
        if ((own & art::kOwnBackground) != 0) cell.Background = kOwnFlag | PackColour(colours.Background);
      }
      Next[row * Run.Width + column] = cell;
    }
  }
}

// The cells where Next differs from Shown; an empty rectangle when none do.
CellArea FindChange() {
  int left = Run.Width;
  int right = -1;
  int top = kScreenRows;
  int bottom = -1;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < Run.Width; ++column) {
      if (Next[row * Run.Width + column] == Shown[row * Run.Width + column]) continue;
      left = std::min(left, column);
      right = std::max(right, column);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  }
  if (right < 0) return {0, 0, 0, 0};
  return {left, top, right - left + 1, bottom - top + 1};
}

// Draws the cells of `cells` as the screen shows them now into FramePixels
// (into FrameRgb, three bytes a pixel, for art of its own colours), row
// after row of the rectangle in pixels; returns that rectangle.
PixelRect DrawChange(const CellArea& cells, int64_t sample) {
  const CellFont& font = *Run.Font;
  const int scale = Run.Request->Scale;
  const PixelRect rect = {cells.Left * font.Width * scale, cells.Top * font.Height * scale,
                          cells.Width * font.Width * scale, cells.Height * font.Height * scale};
  // Square pixels, as the screen of a terminal shows them.
  const CanvasPicture picture = {&Playback, &font, *Run.Look, Run.Screen.TopRow, kScreenRows, false};
  const bool isBlinkOn = IsBlinkOnAt(sample);
  // The PC's underline cursor: scan lines 13 and 14 of 16, as the BIOS sets them, at the font's height.
  const int cursorFirst = font.Height * 13 / 16;
  const int cursorLast = font.Height * 14 / 16;
  const art::PlaybackScreen& screen = Run.Screen;
  const bool hasCursor = Run.Request->IsCursorShown && screen.CursorRow >= 0 && screen.CursorRow < kScreenRows;
  int drawnRow = -1;
  for (int y = 0; y < rect.Height; ++y) {
    const int pictureY = (rect.Top + y) / scale;
    if (pictureY != drawnRow) {
      if (Run.IsRgb) {
        DrawRgbPixelRow(picture, isBlinkOn, pictureY, RowRgb);
      } else {
        DrawPixelRow(picture, isBlinkOn, pictureY, RowPixels);
      }
      const int cellRow = pictureY / font.Height;
      const int line = pictureY % font.Height;
      if (hasCursor && cellRow == screen.CursorRow && line >= cursorFirst && line <= cursorLast) {
        const art::DrawnCell cell =
            art::DrawCanvasCell(*Run.Look, Playback, screen.CursorColumn, screen.TopRow + cellRow, true);
        const int at = screen.CursorColumn * font.Width;
        for (int x = at; x < at + font.Width; ++x) {
          if (!Run.IsRgb) {
            RowPixels[x] = cell.Foreground.Index;
            continue;
          }
          RowRgb[x * 3] = cell.Foreground.Rgb.Red;
          RowRgb[x * 3 + 1] = cell.Foreground.Rgb.Green;
          RowRgb[x * 3 + 2] = cell.Foreground.Rgb.Blue;
        }
      }
      drawnRow = pictureY;
    }
    if (Run.IsRgb) {
      uint8_t* out = FrameRgb + static_cast<size_t>(y) * rect.Width * 3;
      for (int x = 0; x < rect.Width; ++x) std::memcpy(out + x * 3, RowRgb + (rect.Left + x) / scale * 3, 3);
      continue;
    }
    uint8_t* out = FramePixels + static_cast<size_t>(y) * rect.Width;
    for (int x = 0; x < rect.Width; ++x) out[x] = RowPixels[(rect.Left + x) / scale];
  }
  return rect;
}

// Counts the colours of the frame drawn in FrameRgb over `rect` into
// FrameColours, and adds them to the animation's.
void CountFrameColours(const PixelRect& rect) {
  ClearColours(FrameColours);
  const size_t pixels = static_cast<size_t>(rect.Width) * rect.Height;
  uint32_t last = ~0u;
  for (size_t i = 0; i < pixels; ++i) {
    const uint32_t colour = PackPixel(FrameRgb + i * 3);
    if (colour == last) continue;  // runs of one colour are most of a picture
    last = colour;
    FindColour(FrameColours, colour, kMaxFrameColours);
  }
  Run.MostFrameColours = std::max(Run.MostFrameColours, FrameColours.Count);
  // One past the table's room says that it does not do.
  for (int i = 0; i < FrameColours.Count; ++i) {
    FindColour(AnimationColours, PackColour(FrameColours.Colours[i]), kMaxTableColours + 1);
  }
}

// Turns the frame drawn in FrameRgb over `rect` into FramePixels, each pixel
// its index in `set`, which takes the colours it does not hold yet.
void IndexFrameColours(const PixelRect& rect, ColourSet& set) {
  const size_t pixels = static_cast<size_t>(rect.Width) * rect.Height;
  for (size_t i = 0; i < pixels; ++i) {
    FramePixels[i] = static_cast<uint8_t>(FindColour(set, PackPixel(FrameRgb + i * 3), kMaxTableColours));
  }
}

// The pixels of the frame just drawn over `rect`, as the animation's table
// takes them: for a GIF frame's own table, FrameColours is that table.
const uint8_t* TakeFramePixels(const PixelRect& rect) {
  switch (Run.Table) {
    case ColourTable::Look:
      return FramePixels;
    case ColourTable::None:
      return FrameRgb;
    case ColourTable::Animation:
      IndexFrameColours(rect, AnimationColours);
      return FramePixels;
    case ColourTable::EachFrame:
      ClearColours(FrameColours);
      IndexFrameColours(rect, FrameColours);
      return FramePixels;
  }
  return FramePixels;
}

// The sample at which all the bytes have arrived, then the hold: where the sampling ends.
int64_t FindEndSample() {
  const int64_t fps = Run.Request->FramesPerSecond;
  // The first sample k with k * baud / (10 * fps) >= length.
  const int64_t perTen = static_cast<int64_t>(Run.Length) * 10 * fps;
  const int64_t lastSample = (perTen + Run.Request->BaudRate - 1) / Run.Request->BaudRate;
  return lastSample + (static_cast<int64_t>(kHoldCentiseconds) * fps + 99) / 100;
}

// The first pass: fills Plan with the frames and returns their count (with
// Plan[count].Sample the end), or -1 when there are more than the most.
int PlanFrames() {
  StartPlayback();
  const int64_t endSample = FindEndSample();
  int count = 0;
  size_t shownBytes = 0;
  bool isShownBlinkOn = true;
  for (int64_t sample = 0; sample < endSample; ++sample) {
    // Nothing new has arrived and the blink has not turned: the screen is as it was.
    if (sample > 0 && FindArrived(sample) == shownBytes && IsBlinkOnAt(sample) == isShownBlinkOn) continue;
    shownBytes = FindArrived(sample);
    isShownBlinkOn = IsBlinkOnAt(sample);
    ShowSample(sample);
    const CellArea change =
        sample == 0 ? CellArea{0, 0, Run.Width, kScreenRows} : FindChange();
    if (change.Width > 0) {
      if (count == kMaxAnimationFrames) return -1;
      Plan[count++] = {sample, change};
      if (Run.IsRgb) CountFrameColours(DrawChange(change, sample));
      std::memcpy(Shown, Next, sizeof(ShownCell) * static_cast<size_t>(Run.Width) * kScreenRows);
    }
  }
  Plan[count].Sample = endSample;
  return count;
}

// How many frames frame `index` of the plan is written as: one, or more
// where it shows longer than one frame may.
int CountPieces(int index) {
  const int64_t length = FindCentiseconds(Plan[index + 1].Sample) - FindCentiseconds(Plan[index].Sample);
  return static_cast<int>((length + kMaxFrameCentiseconds - 1) / kMaxFrameCentiseconds);
}

}  // namespace

bool WriteAnsimation(PictureSink& sink, const art::Canvas& whole, const uint8_t* bytes, size_t length,
                     const CellFont& font, const art::CanvasLook& look, const PngTextSet& texts,
                     const AnsimationRequest& request, AnsimationFacts& facts, authoring::Diagnostic& problem) {
  art::SauceRecord sauce;
  const art::SauceLayout layout = art::ReadSauce(bytes, length, sauce);
  const bool isRgb = art::HasOwnColours(whole, look);
  Run = {.Bytes = bytes, .Length = layout.IsPresent ? layout.ContentLength : length, .Played = 0,
         .Width = whole.Width, .Font = &font, .Look = &look, .Request = &request, .Screen = {}, .IsRgb = isRgb,
         .Table = ColourTable::Look, .MostFrameColours = 0};
  ClearColours(AnimationColours);
  const int64_t width = static_cast<int64_t>(whole.Width) * font.Width * request.Scale;
  const int64_t height = static_cast<int64_t>(kScreenRows) * font.Height * request.Scale;
  const bool isGif = request.Format == AnimationFormat::Gif;
  const size_t maxPixels = isRgb ? kMaxRgbFramePixels : kMaxFramePixels;
  if (width * height > static_cast<int64_t>(maxPixels) || (isGif && width > kMaxGifSide)) {
    return authoring::SetDiagnosticText(problem, "an animation %lld x %lld pixels is larger than one is drawn",
                                        static_cast<long long>(width), static_cast<long long>(height));
  }
  if (FindEndSample() > kMaxAnimationSamples) {
    return authoring::SetDiagnosticText(problem,
                                        "the animation would take more than %lld frames' time; a higher --baud or "
                                        "a lower --fps makes it shorter",
                                        static_cast<long long>(kMaxAnimationSamples));
  }
  const int planned = PlanFrames();
  if (planned < 0) {
    return authoring::SetDiagnosticText(problem,
                                        "the animation would have more than %d frames; a higher --baud or a "
                                        "lower --fps makes fewer",
                                        kMaxAnimationFrames);
  }
  if (isRgb && AnimationColours.Count <= kMaxTableColours) {
    Run.Table = ColourTable::Animation;
  } else if (isRgb && !isGif) {
    Run.Table = ColourTable::None;
  } else if (isRgb && Run.MostFrameColours <= kMaxTableColours) {
    Run.Table = ColourTable::EachFrame;
  } else if (isRgb) {
    return authoring::SetDiagnosticText(problem,
                                        "a GIF frame holds %d colours, and a frame of this animation has %d; an "
                                        "animated PNG (NAME.png, without --gif) holds them all",
                                        kMaxTableColours, Run.MostFrameColours);
  }
  int frameCount = 0;
  for (int i = 0; i < planned; ++i) frameCount += CountPieces(i);
  facts = {frameCount, FindCentiseconds(Plan[planned].Sample)};
  const bool hasTable = Run.Table == ColourTable::Look || Run.Table == ColourTable::Animation;
  const AnimationHeader header = {
      .Width = static_cast<int>(width), .Height = static_cast<int>(height),
      .Palette = Run.Table == ColourTable::Look ? look.Palette : AnimationColours.Colours,
      .ColourCount = !hasTable ? 0 : Run.Table == ColourTable::Look ? 16 : AnimationColours.Count,
      .Texts = &texts, .FrameCount = frameCount, .PlayCount = request.IsLooping ? 0 : 1};
  const bool isStarted = isGif ? StartAnimatedGif(sink, header, problem) : StartAnimatedPng(sink, header, problem);
  if (isStarted) {
    // The second pass: the same playback, each planned frame drawn.
    StartPlayback();
    for (int i = 0; i < planned; ++i) {
      const int64_t sample = Plan[i].Sample;
      ShowSample(sample);
      PixelRect rect = DrawChange(Plan[i].Cells, sample);
      const uint8_t* pixels = TakeFramePixels(rect);
      const pcscreen::Rgb* frameColours = Run.Table == ColourTable::EachFrame ? FrameColours.Colours : nullptr;
      int64_t left = FindCentiseconds(Plan[i + 1].Sample) - FindCentiseconds(sample);
      while (left > 0) {
        const int piece = static_cast<int>(std::min<int64_t>(left, kMaxFrameCentiseconds));
        if (isGif) {
          AddGifFrame(rect, piece, pixels, frameColours, FrameColours.Count);
        } else {
          AddPngFrame(rect, piece, pixels);
        }
        left -= piece;
        // A longer stretch goes on as a frame of the rectangle's first pixel, drawn again as it is.
        rect = {rect.Left, rect.Top, 1, 1};
      }
    }
  }
  return isGif ? FinishAnimatedGif(problem) && isStarted : FinishAnimatedPng(problem) && isStarted;
}

}  // namespace picture
