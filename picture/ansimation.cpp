// An ansimation as an animated picture, in two passes over the same
// playback: the first finds the frames (the moments the screen changes and
// the rectangle of cells each changes), so that the header can give their
// count; the second plays the bytes again and draws each frame's rectangle.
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
constexpr int kMaxGifSide = 65535;
// The blink's phase: 16 of the VGA's 70 frames a second.
constexpr int kBlinkFrames = 16;
constexpr int kDisplayHz = 70;

// A cell as a frame shows it, to find what changed: code, attribute, the
// cursor on it, a blinking cell in its hidden phase.
using ShownCell = uint32_t;
constexpr ShownCell kCursorFlag = 1u << 16;
constexpr ShownCell kHiddenFlag = 1u << 17;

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
uint8_t RowPixels[kMaxPictureWidth];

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
};
PlaybackRun Run;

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
      ShownCell cell = code | (ShownCell{attribute} << 8);
      if (!isBlinkOn && art::DrawCell(*Run.Look, code, attribute, false).IsBlinking) cell |= kHiddenFlag;
      if (Run.Request->IsCursorShown && row == screen.CursorRow && column == screen.CursorColumn) {
        cell |= kCursorFlag;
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

// Draws the cells of `cells` as the screen shows them now into FramePixels,
// row after row of the rectangle in pixels; returns that rectangle.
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
      DrawPixelRow(picture, isBlinkOn, pictureY, RowPixels);
      const int cellRow = pictureY / font.Height;
      const int line = pictureY % font.Height;
      if (hasCursor && cellRow == screen.CursorRow && line >= cursorFirst && line <= cursorLast) {
        const art::DrawnCell cell =
            art::DrawCanvasCell(*Run.Look, Playback, screen.CursorColumn, screen.TopRow + cellRow, true);
        const uint8_t colour = cell.Foreground.Index;
        std::memset(RowPixels + screen.CursorColumn * font.Width, colour, static_cast<size_t>(font.Width));
      }
      drawnRow = pictureY;
    }
    uint8_t* out = FramePixels + static_cast<size_t>(y) * rect.Width;
    for (int x = 0; x < rect.Width; ++x) out[x] = RowPixels[(rect.Left + x) / scale];
  }
  return rect;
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
  Run = {.Bytes = bytes, .Length = layout.IsPresent ? layout.ContentLength : length, .Played = 0,
         .Width = whole.Width, .Font = &font, .Look = &look, .Request = &request, .Screen = {}};
  const int64_t width = static_cast<int64_t>(whole.Width) * font.Width * request.Scale;
  const int64_t height = static_cast<int64_t>(kScreenRows) * font.Height * request.Scale;
  const bool isGif = request.Format == AnimationFormat::Gif;
  if (width * height > static_cast<int64_t>(kMaxFramePixels) || (isGif && width > kMaxGifSide)) {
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
  int frameCount = 0;
  for (int i = 0; i < planned; ++i) frameCount += CountPieces(i);
  facts = {frameCount, FindCentiseconds(Plan[planned].Sample)};
  const AnimationHeader header = {.Width = static_cast<int>(width), .Height = static_cast<int>(height),
                                  .Palette = look.Palette, .Texts = &texts, .FrameCount = frameCount,
                                  .PlayCount = request.IsLooping ? 0 : 1};
  const bool isStarted = isGif ? StartAnimatedGif(sink, header, problem) : StartAnimatedPng(sink, header, problem);
  if (isStarted) {
    // The second pass: the same playback, each planned frame drawn.
    StartPlayback();
    for (int i = 0; i < planned; ++i) {
      const int64_t sample = Plan[i].Sample;
      ShowSample(sample);
      PixelRect rect = DrawChange(Plan[i].Cells, sample);
      int64_t left = FindCentiseconds(Plan[i + 1].Sample) - FindCentiseconds(sample);
      while (left > 0) {
        const int piece = static_cast<int>(std::min<int64_t>(left, kMaxFrameCentiseconds));
        if (isGif) {
          AddGifFrame(rect, piece, FramePixels);
        } else {
          AddPngFrame(rect, piece, FramePixels);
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
