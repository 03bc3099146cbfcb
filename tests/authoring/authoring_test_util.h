// Helpers for the authoring tests: random cells, decoding with the library,
// temporary folders and running the built programs.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/image_cells.h"
#include "authoring/image_decoder.h"
#include "authoring/image_encoder.h"
#include "authoring/image_file.h"
#include "authoring/screen_composer.h"
#include "pcscreen/cell_store.h"
#include "tests/support/temp_folder.h"

namespace authoring_test {

using Bytes = std::vector<uint8_t>;

// Cells of a full screen or a block with the given placement, all zero.
inline authoring::ImageCells MakeCells(bool isBlock, bool isRotated,
                                       pcscreen::CellRect placement = {.Width = pcscreen::kScreenColumns,
                                                                       .Left = 0,
                                                                       .Height = pcscreen::kScreenRows,
                                                                       .Top = 0}) {
  authoring::ImageCells cells{};
  cells.IsBlock = isBlock;
  cells.IsRotated = isRotated;
  cells.Placement = placement;
  return cells;
}

// The parts one after the other.
inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A block of random size and place on the screen.
inline authoring::ImageCells MakeRandomBlock(std::mt19937& random, bool isRotated) {
  const int width = std::uniform_int_distribution<int>(1, 80)(random);
  const int height = std::uniform_int_distribution<int>(1, 25)(random);
  const int left = std::uniform_int_distribution<int>(0, 80 - width)(random);
  const int top = std::uniform_int_distribution<int>(0, 25 - height)(random);
  return MakeCells(true, isRotated,
                   {.Width = static_cast<uint8_t>(width),
                    .Left = static_cast<uint8_t>(left),
                    .Height = static_cast<uint8_t>(height),
                    .Top = static_cast<uint8_t>(top)});
}

// Up to this many cells a block of any bytes fits in what the programs read
// (1.5 stream bytes a cell at worst, two planes, eight bytes before).
constexpr int kAnyBytesCells = 1334;

// Fills the planes with stretches of equal cells of random lengths, zeros
// among them; `maxStretch` 1 gives independent random bytes.
inline void FillRandom(authoring::ImageCells& cells, std::mt19937& random, int maxStretch, int valueCount = 256) {
  for (uint8_t* plane : {cells.Chars, cells.Attrs}) {
    const int count = authoring::CountCells(cells);
    int at = 0;
    while (at < count) {
      const int length = std::uniform_int_distribution<int>(1, maxStretch)(random);
      const auto value = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, valueCount - 1)(random));
      for (int i = 0; i < length && at < count; ++i) plane[at++] = value;
    }
  }
}

inline Bytes Encode(const authoring::ImageCells& cells) {
  static authoring::ImageBytes image;
  authoring::EncodeImage(cells, image);
  return Bytes(image.Bytes, image.Bytes + image.Length);
}

inline authoring::ImageBytes& ToImage(const Bytes& bytes) {
  static authoring::ImageBytes image;
  image.Length = bytes.size();
  if (!bytes.empty()) std::memcpy(image.Bytes, bytes.data(), bytes.size());
  return image;
}

// The screen's bytes after showing `images` one over the other, as a program does.
inline Bytes ComposeWithLibrary(const std::vector<Bytes>& images, bool isMonochrome = false) {
  authoring::StartComposing(isMonochrome);
  for (const Bytes& image : images) authoring::ComposeImage(ToImage(image));
  const uint8_t* screen = authoring::ComposedScreen();
  return Bytes(screen, screen + pcscreen::kScreenBytes);
}

// Returns "" when the rectangle of `cells` on `screen` holds exactly its cells
// and every other cell is blank (space in 0x07), or a description of the first difference.
inline std::string CompareScreen(const Bytes& screen, const authoring::ImageCells& cells) {
  const pcscreen::CellRect& placement = cells.Placement;
  for (int row = 0; row < pcscreen::kScreenRows; ++row) {
    for (int column = 0; column < pcscreen::kScreenColumns; ++column) {
      const bool isInside = column >= placement.Left && column < placement.Left + placement.Width &&
                            row >= placement.Top && row < placement.Top + placement.Height;
      uint8_t character = ' ';
      uint8_t attribute = 0x07;
      if (isInside) {
        const int k = (row - placement.Top) * placement.Width + (column - placement.Left);
        character = cells.Chars[k];
        attribute = cells.Attrs[k];
      }
      const int offset = row * pcscreen::kRowBytes + column * 2;
      if (screen[offset] != character || screen[offset + 1] != attribute) {
        std::ostringstream out;
        out << "row " << row << " column " << column << ": screen " << int(screen[offset]) << "/"
            << int(screen[offset + 1]) << ", expected " << int(character) << "/" << int(attribute);
        return out.str();
      }
    }
  }
  return "";
}

inline bool IsSameCells(const authoring::ImageCells& a, const authoring::ImageCells& b) {
  if (a.IsBlock != b.IsBlock || a.IsRotated != b.IsRotated || a.Placement != b.Placement) {
    return false;
  }
  const size_t count = static_cast<size_t>(authoring::CountCells(a));
  return std::memcmp(a.Chars, b.Chars, count) == 0 && std::memcmp(a.Attrs, b.Attrs, count) == 0;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline Bytes ReadBytes(const std::string& path) {
  const std::string text = ReadText(path);
  return Bytes(text.begin(), text.end());
}

inline void WriteBytes(const std::string& path, const void* bytes, size_t length) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(length));
}

inline void WriteText(const std::string& path, const std::string& text) { WriteBytes(path, text.data(), text.size()); }

inline bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A fresh temporary folder, removed with its files at the end of the test.
using testsupport::TempFolder;

// AUTHORING_FIXTURES is the fixtures folder, set by the build.
inline std::string FixturePath(const std::string& name) { return std::string(AUTHORING_FIXTURES) + "/" + name; }

struct RunResult {
  int ExitCode;  // -1 when the program did not end normally
  std::string Out;
  std::string Err;
};

// Runs `program` with `arguments`, standard input from /dev/null, and collects
// its output. When `stdoutFd` is given, standard output goes there instead.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                            int stdoutFd = -1) {
  TempFolder folder;
  const std::string outPath = folder / "out";
  const std::string errPath = folder / "err";
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = stdoutFd >= 0 ? stdoutFd : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(outPath), ReadText(errPath)};
  return result;
}

// The scrtool built with the tests: in SCREENSHOW_BIN as ctest sets it, or
// where the build put it when the test binary is run by hand.
inline std::string ScrtoolPath() {
  const char* bin = std::getenv("SCREENSHOW_BIN");
  return bin != nullptr ? std::string(bin) + "/scrtool" : std::string(SCRTOOL_PATH);
}

// The command line as a user would type it, for a trace: "scrtool ARGUMENTS".
inline std::string ShowScrtoolCommand(const std::vector<std::string>& arguments) {
  std::string shown = "scrtool";
  for (const std::string& argument : arguments) shown += " " + argument;
  return shown;
}

// Runs scrtool in `folder`, so that file arguments are relative to it.
inline RunResult RunScrtoolIn(const std::string& folder, const std::vector<std::string>& arguments,
                              int stdoutFd = -1) {
  char here[4096];
  const std::string previous = getcwd(here, sizeof here) != nullptr ? here : ".";
  if (chdir(folder.c_str()) != 0) return {-1, "", "cannot enter " + folder};
  RunResult result = RunProgram(ScrtoolPath(), arguments, stdoutFd);
  if (chdir(previous.c_str()) != 0) result.ExitCode = -1;
  return result;
}

// Checks a failed or successful run: its exit code, and standard error
// empty, or one line that starts with `stderrStart` and holds nothing that
// could act on a terminal.
inline void ExpectRun(const RunResult& result, int exitCode, const std::string& stderrStart) {
  EXPECT_EQ(result.ExitCode, exitCode);
  if (stderrStart.empty()) {
    EXPECT_EQ(result.Err, "");
    return;
  }
  EXPECT_EQ(result.Err.substr(0, stderrStart.size()), stderrStart);
  EXPECT_EQ(result.Err.find('\n'), result.Err.size() - 1);
  EXPECT_EQ(result.Err.find('\x1b'), std::string::npos);
}

// A pseudo-terminal to give a program as its standard output.
struct PseudoTerminal {
  int Master = -1;
  int Terminal = -1;  // the terminal side; -1 when none could be had
  PseudoTerminal() {
    Master = posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return;
    Terminal = open(ptsname(Master), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (Terminal >= 0) close(Terminal);
    if (Master >= 0) close(Master);
  }
};

// A raw screen of spaces in 0x07, as the programs start.
inline Bytes BlankScreen() {
  Bytes screen(pcscreen::kScreenBytes);
  for (size_t i = 0; i < screen.size(); i += 2) {
    screen[i] = ' ';
    screen[i + 1] = 0x07;
  }
  return screen;
}

// Sets cell (column, row) of a raw screen.
inline void SetCell(Bytes& screen, int column, int row, uint8_t code, uint8_t attribute) {
  screen[row * pcscreen::kRowBytes + column * 2] = code;
  screen[row * pcscreen::kRowBytes + column * 2 + 1] = attribute;
}

// A screen of random cells in stretches, without the five codes ANSI art cannot hold.
inline Bytes MakeRandomScreen(std::mt19937& random, int maxStretch) {
  authoring::ImageCells cells = MakeCells(false, false);
  FillRandom(cells, random, maxStretch);
  Bytes screen(pcscreen::kScreenBytes);
  for (int i = 0; i < pcscreen::kScreenCells; ++i) {
    uint8_t code = cells.Chars[i];
    if (code == 0x09 || code == 0x0A || code == 0x0D || code == 0x1A || code == 0x1B) code = '*';
    screen[i * 2] = code;
    screen[i * 2 + 1] = cells.Attrs[i];
  }
  return screen;
}

}  // namespace authoring_test
