// DisplayImage of each built-in demo image and of a raw 4000-byte screen,
// beside a memcpy of the screen's 4000 bytes, in one binary so that the
// figures are taken on the same machine in the same moments.
//
//   display_bench [Google Benchmark flags]
//
// Benchmarks: memcpy/4000, DisplayImage/<image name>, DisplayImage/raw-screen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "demo/demo_images.h"
#include "pcscreen/cell_store.h"
#include "screenlib/screenlib.h"

namespace {

constexpr int kRawSourceImage = 18;  // the closing screen, decoded, is the raw screen
constexpr uint16_t kRawScreenLength = pcscreen::kScreenBytes;

uint8_t RawScreen[pcscreen::kScreenBytes];
uint8_t CopySource[pcscreen::kScreenBytes];
uint8_t CopyTarget[pcscreen::kScreenBytes];

// Loads `length` bytes of an image into ImageBuffer and shows it over and over.
void MeasureDisplayImage(benchmark::State& state, const uint8_t* bytes, uint16_t length) {
  std::memcpy(&screenlib::ImageBuffer[1], bytes, length);
  for (auto _ : state) {
    screenlib::DisplayImage(length);
    benchmark::ClobberMemory();
  }
}

// Copies the 4000 bytes of a screen over and over: the yardstick.
void MeasureMemcpy(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(CopySource);
    std::memcpy(CopyTarget, CopySource, sizeof CopyTarget);
    benchmark::DoNotOptimize(CopyTarget);
    benchmark::ClobberMemory();
  }
}

// A raw screen that the library takes as a BinaryScreen: a demo image, decoded.
bool MakeRawScreen() {
  const screenlib::EmbeddedImage& source = demo::kDemoImages[kRawSourceImage];
  std::memcpy(&screenlib::ImageBuffer[1], source.Bytes, source.Length);
  screenlib::DisplayImage(source.Length);
  std::memcpy(RawScreen, pcscreen::TextCellMemory(pcscreen::kColourSegment), sizeof RawScreen);
  std::memcpy(&screenlib::ImageBuffer[1], RawScreen, sizeof RawScreen);
  bool isRotated = false;
  return screenlib::DetectImageKind(kRawScreenLength, isRotated) == screenlib::BinaryScreen;
}

// Registers every benchmark of the binary.
void RegisterBenchmarks() {
  benchmark::RegisterBenchmark("memcpy/4000", MeasureMemcpy);
  for (const screenlib::EmbeddedImage& image : demo::kDemoImages) {
    char name[64];
    std::snprintf(name, sizeof name, "DisplayImage/%s", image.Name);
    benchmark::RegisterBenchmark(name, MeasureDisplayImage, image.Bytes, image.Length);
  }
  benchmark::RegisterBenchmark("DisplayImage/raw-screen", MeasureDisplayImage, RawScreen, kRawScreenLength);
}

}  // namespace

int main(int argc, char** argv) {
  screenlib::InitVideo();
  std::memset(CopySource, 0x5A, sizeof CopySource);
  if (!MakeRawScreen()) {
    std::fprintf(stderr, "display_bench: the raw screen is not taken as a binary screen\n");
    return 1;
  }
  RegisterBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
