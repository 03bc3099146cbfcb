// An ansimation as an animated picture: ANSI art drawn as it arrives over a
// line of N bits a second (N / 10 bytes a second, as scrtool view --baud
// plays it) on a terminal of 25 rows, sampled at a fixed rate; each frame
// stores only the rectangle that changed, frames that show the same are one
// longer frame, and the last screen is held before the end or the loop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/canvas.h"
#include "art/canvas_look.h"
#include "authoring/diagnostic.h"
#include "picture/font_raster.h"
#include "picture/picture_sink.h"
#include "picture/png_writer.h"

namespace picture {

constexpr int kDefaultFramesPerSecond = 10;
constexpr int kMaxFramesPerSecond = 50;  // GIF's delays are hundredths; browsers slow anything under 2
constexpr int kHoldCentiseconds = 300;   // the last screen stays three seconds
// The most frames one animation holds: over an hour and a half of changes at 10 a second.
constexpr int kMaxAnimationFrames = 65536;
// The longest sampling, which bounds the work whatever the file: 27 hours at 10 frames a second.
constexpr int64_t kMaxAnimationSamples = 1000000;

enum class AnimationFormat : uint8_t { Png, Gif };

struct AnsimationRequest {
  int BaudRate;         // bits a second
  int FramesPerSecond;  // 1 to kMaxFramesPerSecond
  bool IsLooping;       // plays for ever, else once
  bool IsCursorShown;   // the cursor drawn as the PC's underline, in its cell's foreground
  bool IsBlinking;      // blinking cells blink at the VGA's rate, 16/70 s a phase
  int Scale;            // every pixel Scale x Scale, 1 to kMaxPngScale
  AnimationFormat Format;
};

// What an animation came to.
struct AnsimationFacts {
  int FrameCount;
  int64_t Centiseconds;  // how long it plays once
};

// Writes the animation of the ANSI art whose whole file is `bytes` (its
// SAUCE trailer is not played) and which reads as `whole`: its width, and
// the look and font (LoadLookFont of the look) of the still picture. False with `problem` set when the
// picture would be too large, would have too many frames, or cannot be written.
bool WriteAnsimation(PictureSink& sink, const art::Canvas& whole, const uint8_t* bytes, size_t length,
                     const CellFont& font, const art::CanvasLook& look, const PngTextSet& texts,
                     const AnsimationRequest& request, AnsimationFacts& facts, authoring::Diagnostic& problem);

}  // namespace picture
