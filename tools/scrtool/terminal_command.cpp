// scrtool ansi: the composed screen as terminal text, or as ANSI art.
#include "tools/scrtool/terminal_command.h"

#include <cstring>
#include <ctime>

#include "terminal/renderer.h"
#include "terminal/terminal_caps.h"
#include "tools/authoring/ansi_writer.h"
#include "tools/authoring/screen_composer.h"
#include "tools/scrtool/command_files.h"

namespace scrtool {
namespace {

char Picture[terminal::kFrameCapacity];
char AnsiArt[authoring::kAnsiArtCapacity];

// The SAUCE date of today, CCYYMMDD.
void FormatToday(char (&date)[9]) {
  const std::time_t now = std::time(nullptr);
  std::tm today = {};
  if (localtime_r(&now, &today) == nullptr || std::strftime(date, sizeof date, "%Y%m%d", &today) != 8) {
    std::memcpy(date, "00000000", sizeof date);
  }
}

// scrtool ansi --cp437: the composed screen as ANSI art.
int RunAnsiArt(const CommandLine& line) {
  char date[9];
  FormatToday(date);
  const size_t length = authoring::WriteAnsiArt(authoring::ComposedScreen(), date, line.IsIce, AnsiArt, sizeof AnsiArt);
  if (length == 0) return FailFile("standard output", "the art does not fit in its buffer");
  return WriteStandardOutput(AnsiArt, length);
}

}  // namespace

// scrtool ansi: the composed screen as terminal text.
int RunAnsi(const CommandLine& line) {
  if (!ComposeFiles(line)) return kExitBadFile;
  if (line.IsCp437) return RunAnsiArt(line);
  const terminal::ColourDepth depth =
      line.HasDepth ? line.Depth : terminal::DetectColourDepth(terminal::ReadTerminalEnvironment());
  // Every row of the picture, the last too, ends in a reset and a line break.
  const size_t length =
      terminal::RenderIcePicture(authoring::ComposedScreen(), depth, line.IsIce, Picture, sizeof Picture);
  if (length == 0) return FailFile("standard output", "the picture does not fit in its buffer");
  return WriteStandardOutput(Picture, length);
}

}  // namespace scrtool
