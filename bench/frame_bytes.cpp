// The bytes the terminal renderer sends for two frame sequences, and their
// glyph floor (the UTF-8 bytes of the cells that changed), each frame
// against the one before; the sequences go to frame files for ncurses_peer.
//
//   frame_bytes [-v] SAMPLES_DIR DEMO_FRAMES VIEWER_FRAMES
//
// The demo's sequence is its script's drawings, one frame after each. The
// viewer's is every frame it sends on the samples, one key after each frame.
// Prints one line per sequence and terminal:
//   <sequence> <terminal> frames <n> renderer <bytes> floor <bytes>
// and with -v, before it, the same for each frame.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "bench/frame_file.h"
#include "demo/demo.h"
#include "pcscreen/cell_store.h"
#include "pcscreen/cp437.h"
#include "terminal/renderer.h"
#include "terminal/terminal_caps.h"
#include "tests/support/scripted_host.h"
#include "viewer/viewer.h"

namespace {

// The demo keeps its cursor at column 79, row 25 (1-based) all the show.
constexpr uint8_t kDemoCursorColumn = 78;
constexpr uint8_t kDemoCursorRow = 24;
constexpr int kDemoKeys = 40;               // more than the script's waits
constexpr int64_t kDemoKeyGapNs = scripted::Ms(500);  // well inside the prompt's 5.5 s
constexpr int kViewerKeys = 2 * bench::kMaxFrames;

// The terminals measured: a depth, and the terminfo entry whose repeat and
// erase the renderer may use. xterm-256color has both, tmux-256color neither.
struct TerminalSetup {
  terminal::ColourDepth Depth;
  const char* Term;
  const char* Name;
};
constexpr TerminalSetup kTerminals[] = {
    {terminal::ColourDepth::Colour256, "tmux-256color", "tmux-256color"},
    {terminal::ColourDepth::Colour256, "xterm-256color", "xterm-256color"},
    {terminal::ColourDepth::TrueColour, "tmux-256color", "truecolour-tmux"},
    {terminal::ColourDepth::TrueColour, "xterm-256color", "truecolour-xterm"},
};

char RenderedBytes[terminal::kFrameCapacity];
bool IsVerbose = false;
bench::FrameSequence DemoFrames;
bench::FrameSequence ViewerFrames;
bool IsCollectingDemo = false;  // every drawing goes into DemoFrames

// Takes the cell store and a cursor as the next frame of `sequence`.
void AddFrame(bench::FrameSequence& sequence, const uint8_t* cells, int cursorColumn, int cursorRow) {
  if (sequence.Count == bench::kMaxFrames) return;
  bench::FrameCells& frame = sequence.Frames[sequence.Count++];
  std::memcpy(frame.Cells, cells, sizeof frame.Cells);
  frame.CursorColumn = static_cast<uint8_t>(cursorColumn);
  frame.CursorRow = static_cast<uint8_t>(cursorRow);
}

// The demo's drawings in script order, one frame each: the cell store right
// after every DisplayImage of the show, with a key every half second so that
// no prompt comes. Also the drawings that the next one replaces before the
// terminal sees them count.
void CollectDemoFrames() {
  for (int key = 1; key <= kDemoKeys; ++key) scripted::Type(scripted::At(key * kDemoKeyGapNs), " ");
  IsCollectingDemo = true;
  scripted::RunProgram(demo::RunDemo);
  IsCollectingDemo = false;
}

// Whether frame `frame` shows what the last frame of `sequence` shows.
bool IsSameAsLast(const bench::FrameSequence& sequence, const scripted::Frame& frame) {
  if (sequence.Count == 0) return false;
  const bench::FrameCells& last = sequence.Frames[sequence.Count - 1];
  return std::memcmp(last.Cells, frame.Cells.data(), sizeof last.Cells) == 0 &&
         last.CursorColumn == frame.CursorColumn - 1 && last.CursorRow == frame.CursorRow - 1;
}

// The viewer on the samples with a key after every frame; its frames as it
// sent them, leaving out the exit's write, which changes no cell.
bool CollectViewerFrames(const char* samplesDir) {
  const int startDir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (startDir < 0 || chdir(samplesDir) != 0) return false;
  for (int key = 1; key <= kViewerKeys; ++key) scripted::Type(scripted::AfterFrames(key), " ");
  scripted::RunProgram(viewer::RunViewer);
  // Back where the program started, so that relative paths of its arguments hold.
  const bool isBack = fchdir(startDir) == 0;
  close(startDir);
  if (!isBack) return false;
  for (const scripted::Frame& frame : scripted::Frames()) {
    if (IsSameAsLast(ViewerFrames, frame)) continue;
    AddFrame(ViewerFrames, frame.Cells.data(), frame.CursorColumn - 1, frame.CursorRow - 1);
  }
  return ViewerFrames.Count > 0;
}

// The UTF-8 bytes of the cells of `frame` that differ from `previous`; every
// cell when there is no previous frame.
size_t MeasureGlyphFloor(const bench::FrameCells& frame, const bench::FrameCells* previous) {
  size_t bytes = 0;
  for (int offset = 0; offset < pcscreen::kScreenBytes; offset += 2) {
    const bool isChanged = previous == nullptr || frame.Cells[offset] != previous->Cells[offset] ||
                           frame.Cells[offset + 1] != previous->Cells[offset + 1];
    char glyph[4];
    if (isChanged) bytes += pcscreen::EncodeGlyphUtf8(frame.Cells[offset], glyph);
  }
  return bytes;
}

// Renders `sequence` on an 80 x 25 `terminal` and prints its line.
void ReportSequence(const char* name, const bench::FrameSequence& sequence, const TerminalSetup& terminal) {
  const terminal::TerminalEnvironment environment = {nullptr, nullptr, terminal.Term, nullptr, nullptr};
  terminal::ResetRenderer(terminal.Depth, pcscreen::kScreenColumns, pcscreen::kScreenRows,
                          terminal::DetectTerminalFeatures(environment));
  size_t rendered = 0;
  size_t floor = 0;
  for (int i = 0; i < sequence.Count; ++i) {
    const bench::FrameCells& frame = sequence.Frames[i];
    const size_t frameBytes = terminal::RenderFrame(frame.Cells, frame.CursorColumn, frame.CursorRow,
                                                    RenderedBytes, sizeof RenderedBytes);
    const size_t frameFloor = MeasureGlyphFloor(frame, i == 0 ? nullptr : &sequence.Frames[i - 1]);
    if (IsVerbose) std::printf("%s %s frame %d renderer %zu floor %zu\n", name, terminal.Name, i + 1, frameBytes, frameFloor);
    rendered += frameBytes;
    floor += frameFloor;
  }
  std::printf("%s %s frames %d renderer %zu floor %zu\n", name, terminal.Name, sequence.Count, rendered, floor);
}

}  // namespace

// The linker sends calls of screenlib::DisplayImage(uint16_t) here
// (-Wl,--wrap=_ZN9screenlib12DisplayImageEt); __real_ is the library's own.
extern "C" void __real__ZN9screenlib12DisplayImageEt(uint16_t length);
extern "C" void __wrap__ZN9screenlib12DisplayImageEt(uint16_t length) {
  __real__ZN9screenlib12DisplayImageEt(length);
  if (IsCollectingDemo) {
    AddFrame(DemoFrames, pcscreen::TextCellMemory(pcscreen::kColourSegment), kDemoCursorColumn, kDemoCursorRow);
  }
}

int main(int argc, char** argv) {
  IsVerbose = argc == 5 && std::strcmp(argv[1], "-v") == 0;
  if (argc != 4 && !IsVerbose) {
    std::fprintf(stderr, "usage: frame_bytes [-v] SAMPLES_DIR DEMO_FRAMES VIEWER_FRAMES\n");
    return 2;
  }
  argv += IsVerbose ? 1 : 0;
  CollectDemoFrames();
  if (!CollectViewerFrames(argv[1])) {
    std::fprintf(stderr, "frame_bytes: the viewer showed nothing of the samples folder\n");
    return 1;
  }
  if (!bench::WriteFrameFile(argv[2], DemoFrames) || !bench::WriteFrameFile(argv[3], ViewerFrames)) {
    std::fprintf(stderr, "frame_bytes: cannot write the frame files\n");
    return 1;
  }
  for (const TerminalSetup& terminal : kTerminals) {
    ReportSequence("demo", DemoFrames, terminal);
    ReportSequence("viewer", ViewerFrames, terminal);
  }
  return 0;
}
