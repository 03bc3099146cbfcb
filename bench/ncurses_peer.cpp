// The peer of the terminal renderer: ncurses 6 drawing the same frames on
// the same terminal (xterm-256color unless TERM names another, 80 x 25, 256
// colours) into a temporary file, whose growth is what it would send. (Not a
// memory stream: ncurses 6 writes its buffer to the stream's file
// descriptor, which a memory stream does not have.)
//
//   ncurses_peer [-v] FRAMES [TERM]
//
// Each frame's cells go in with mvwadd_wch (the code page 437 glyph, the
// pair of the renderer's 256-colour stand-ins, A_BLINK for the blink bit),
// the cursor is placed, and wnoutrefresh + doupdate send what changed.
// Prints: frames <n> ncurses <bytes>; with -v also a line per frame.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/frame_file.h"
#include "pcscreen/cp437.h"
#include "pcscreen/pc_display.h"

namespace {

constexpr const char* kDefaultTerminalType = "xterm-256color";
constexpr int kForegrounds = 16;
constexpr int kBackgrounds = 8;  // bit 7 of the attribute is blink, not a bright background

bench::FrameSequence Frames;

// The bytes written to `file` so far.
size_t MeasureSent(std::FILE* file) {
  std::fflush(file);
  struct stat status{};
  return fstat(fileno(file), &status) == 0 ? static_cast<size_t>(status.st_size) : 0;
}

// The colour pair of an attribute's foreground and background; pair 0 is the terminal's own.
short FindPair(uint8_t attribute) {
  return static_cast<short>(1 + pcscreen::ForegroundOf(attribute) * kBackgrounds + pcscreen::BackgroundOf(attribute));
}

// One pair for every foreground and background, in the renderer's 256-colour stand-ins.
bool InitPairs() {
  for (int foreground = 0; foreground < kForegrounds; ++foreground) {
    for (int background = 0; background < kBackgrounds; ++background) {
      const uint8_t attribute = pcscreen::MakeAttribute(foreground, background, false);
      if (init_pair(FindPair(attribute), pcscreen::kVgaColours[foreground].Xterm256,
                    pcscreen::kVgaColours[background].Xterm256) == ERR) {
        return false;
      }
    }
  }
  return true;
}

// Puts every cell of `frame` into stdscr and the cursor where the frame has it.
void DrawFrame(const bench::FrameCells& frame) {
  for (int row = 0; row < pcscreen::kScreenRows; ++row) {
    for (int column = 0; column < pcscreen::kScreenColumns; ++column) {
      const uint8_t* cell = frame.Cells + (row * pcscreen::kScreenColumns + column) * 2;
      const wchar_t glyph[2] = {static_cast<wchar_t>(pcscreen::GlyphOf(cell[0])), L'\0'};
      const attr_t attributes = pcscreen::IsBlinking(cell[1]) ? A_BLINK : A_NORMAL;
      cchar_t character;
      setcchar(&character, glyph, attributes, FindPair(cell[1]), nullptr);
      // The bottom-right cell is placed although the cursor cannot move past it.
      mvwadd_wch(stdscr, row, column, &character);
    }
  }
  wmove(stdscr, frame.CursorRow, frame.CursorColumn);
}

}  // namespace

int main(int argc, char** argv) {
  const bool isVerbose = argc >= 2 && std::strcmp(argv[1], "-v") == 0;
  const int first = isVerbose ? 2 : 1;
  if (argc - first != 1 && argc - first != 2) {
    std::fprintf(stderr, "usage: ncurses_peer [-v] FRAMES [TERM]\n");
    return 2;
  }
  const char* terminalType = argc - first == 2 ? argv[first + 1] : kDefaultTerminalType;
  if (!bench::ReadFrameFile(argv[first], Frames)) {
    std::fprintf(stderr, "ncurses_peer: cannot read the frames\n");
    return 1;
  }
  std::setlocale(LC_ALL, "C.UTF-8");
  // The size comes from the environment, since the stream is no terminal.
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::fopen("/dev/null", "r");
  SCREEN* screen = out != nullptr && in != nullptr ? newterm(terminalType, out, in) : nullptr;
  if (screen == nullptr || start_color() == ERR || !InitPairs()) {
    std::fprintf(stderr, "ncurses_peer: ncurses cannot drive %s with 256 colours\n", terminalType);
    return 1;
  }
  size_t total = 0;
  for (int i = 0; i < Frames.Count; ++i) {
    const size_t before = MeasureSent(out);
    DrawFrame(Frames.Frames[i]);
    wnoutrefresh(stdscr);
    doupdate();
    const size_t frameBytes = MeasureSent(out) - before;
    total += frameBytes;
    if (isVerbose) std::printf("frame %d ncurses %zu\n", i + 1, frameBytes);
  }
  std::printf("frames %d ncurses %zu\n", Frames.Count, total);
  endwin();
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
  return 0;
}
