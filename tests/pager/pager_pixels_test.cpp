// The pager's pictures as pixels, on the scripted host: the query at the
// start and each way its answers come (sixel, kitty, garbled, none, late,
// with keys typed meanwhile), the image of the rows shown read back and
// compared with the rows drawn, before and after a scroll; the status line
// and the panels in cells; no query where the environment says cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pager/pager.h"
#include "tests/pager/pager_test_util.h"
#include "tests/support/graphics_reader.h"
#include "tests/support/temp_folder.h"

namespace {

// A drawing of a canvas as the tests know it: cells of 8 x 16 pixels, each
// cell all in the colour of its character's low four bits, so that an image
// tells which rows it shows.
const art::Canvas* DrawnCanvas = nullptr;

bool PrepareTestPixels(const art::Canvas& canvas, const art::CanvasLook& /*look*/, pager::PixelLook& look) {
  DrawnCanvas = &canvas;
  look.CellWidth = 8;
  look.CellHeight = 16;
  for (int i = 0; i < 16; ++i) look.Palette[i] = {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16), 0};
  return true;
}

int TestPixel(int row, int x) { return art::CharAt(*DrawnCanvas, x / 8, row) & 0x0F; }

// With IsStretched, as a DOS monitor's 6 / 5: written row y shows row y * 5 / 6.
bool IsStretched = false;

void DrawTestRow(int firstRow, int /*rowCount*/, int y, uint8_t* indices) {
  const int source = IsStretched ? y * 5 / 6 : y;
  for (int x = 0; x < DrawnCanvas->Width * 8; ++x) indices[x] = static_cast<uint8_t>(TestPixel(firstRow + source / 16, x));
}

int FindTestHeight(int rowCount) { return IsStretched ? (rowCount * 16 * 6 + 2) / 5 : rowCount * 16; }

constexpr pager::PixelDrawing kTestDrawing = {PrepareTestPixels, DrawTestRow, FindTestHeight};

constexpr char kCell8x16[] = "\x1b[6;16;8t";

pagertest::PagerRun RunPixelPager(const char* path, terminal::GraphicsEnvironment environment) {
  pagertest::PagerRun run = {};
  const char* paths[] = {path};
  const pager::ViewRequest request = {paths, 1, false, 0, nullptr, 0, terminal::GraphicsChoice::Detect, environment,
                                      &kTestDrawing};
  pager::ViewEnd* end = &run.End;
  const pager::ViewRequest* asked = &request;
  // The terminal's answers come as each test types them, the query sent at 0.
  scripted::SetTerminalAnswer("");
  run.Result = scripted::RunProgram([end, asked] { *end = pager::RunPager(*asked); });
  return run;
}

// The canvas row that image row `y` of an image shows, read from its first
// column's colour: -1 when the row is not one colour a cell of the art has.
// Each row of the test's art begins "Row NNN"; the image's colours at the
// digits tell the row.
int ShownRowAt(const std::vector<int>& pixels, int width, int cellRow) {
  int row = 0;
  for (int digit = 4; digit < 7; ++digit) {
    const int index = pixels[static_cast<size_t>(cellRow * 16) * width + digit * 8];
    row = row * 10 + (index - ('0' & 0x0F) + 16) % 16;
  }
  return row;
}

// The last sixel picture sent as the indices it draws.
graphics_reader::SixelPicture LastSixel(const std::string& bytes) {
  const size_t at = bytes.rfind("\x1bP9;1;0q");
  return graphics_reader::ReadSixel(at == std::string::npos ? "" : std::string_view(bytes).substr(at));
}

// The first canvas row that the last image shows; -1 when it shows none right.
int FirstShownRow(const std::string& bytes, int expectedRows) {
  const graphics_reader::SixelPicture picture = LastSixel(bytes);
  if (!picture.IsValid || picture.Width != 640 || picture.Height != expectedRows * 16) return -1;
  const int first = ShownRowAt(picture.Pixels, picture.Width, 0);
  // Every pixel of every row as the drawing gives it for the rows from `first`.
  for (int y = 0; y < picture.Height; ++y) {
    for (int x = 0; x < picture.Width; ++x) {
      if (picture.Pixels[static_cast<size_t>(y) * picture.Width + x] != TestPixel(first + y / 16, x)) return -1;
    }
  }
  return first;
}

size_t CountOf(const std::string& bytes, const std::string& part) {
  size_t count = 0;
  for (size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1)) ++count;
  return count;
}

class PagerPixels : public testing::Test {
 protected:
  void SetUp() override {
    path = folder.Path + "/tall.ans";
    pagertest::WriteFile(path, pagertest::MakeTallArt(100));
    scripted::SetTerminal(terminal::ColourDepth::TrueColour, 80, 25);
  }
  testsupport::TempFolder folder;
  std::string path;
};

TEST_F(PagerPixels, SixelShowsTheRowsAndScrollsByWholeRows) {
  scripted::Type(scripted::At(scripted::Ms(2)), std::string(kCell8x16) + "\x1b[?63;1;4c");
  scripted::Type(scripted::At(scripted::Ms(500)), "j");
  scripted::Type(scripted::At(scripted::Ms(600)), "j");
  scripted::Type(scripted::At(scripted::Ms(700)), "q");
  const pagertest::PagerRun run = RunPixelPager(path.c_str(), {});
  EXPECT_EQ(run.End.Code, 0);
  ASSERT_GE(scripted::Frames().size(), 1u);
  EXPECT_EQ(scripted::Queries(), std::vector<std::string>{terminal::kGraphicsQuery});
  // The first picture is there as soon as the answer is: no waiting out the wait.
  EXPECT_LT(scripted::Frames()[0].TimeNs, scripted::Ms(10));
  std::string untilFirstKey;
  for (const scripted::Frame& frame : scripted::Frames()) {
    if (frame.TimeNs < scripted::Ms(500)) untilFirstKey += frame.Bytes;
  }
  EXPECT_EQ(FirstShownRow(untilFirstKey, 24), 0);
  const std::string all = pagertest::SentBytes();
  EXPECT_EQ(FirstShownRow(all.substr(0, all.rfind("\x1b[?1049l")), 24), 2);
  EXPECT_EQ(CountOf(all, "\x1bP9;1;0q"), 3u);  // one image a frame, none twice
  // The status line is cells, and counts the rows the image shows.
  std::string beforeQuit;
  for (const scripted::Frame& frame : scripted::Frames()) {
    if (frame.TimeNs < scripted::Ms(700)) beforeQuit += frame.Bytes;
  }
  const auto screen = pagertest::ShowBytes(beforeQuit, 80, 25);
  EXPECT_EQ(pagertest::TextRows(*screen)[24], " tall.ans  1/1  rows 3-26 of 100");
}

TEST_F(PagerPixels, AStretchedPictureShowsTheRowsThatFitAndKittyGetsWindows) {
  for (const char* answer : {"\x1b[?63;1;4c", "\x1b_Gi=31;OK\x1b\\\x1b[?62c"}) {
    SCOPED_TRACE(answer);
    IsStretched = true;
    // 384 pixels above the status line: 20 rows stretched (384; 24 unstretched), 21 would be 403.
    scripted::Type(scripted::At(scripted::Ms(2)), std::string(kCell8x16) + answer);
    scripted::Type(scripted::At(scripted::Ms(400)), "j");
    scripted::Type(scripted::At(scripted::Ms(500)), "q");
    const pagertest::PagerRun run = RunPixelPager(path.c_str(), {});
    IsStretched = false;
    EXPECT_EQ(run.End.Code, 0);
    const std::string all = pagertest::SentBytes();
    const bool isKitty = answer[1] == '_';
    if (isKitty) {
      // No kept picture: each frame a window of its own, as png stretches a window.
      EXPECT_EQ(CountOf(all, "\x1b_Ga=t,"), 0u);
      EXPECT_EQ(CountOf(all, "\x1b_Ga=T,"), 2u);
      const graphics_reader::KittyPicture picture = graphics_reader::ReadKitty(all);
      ASSERT_TRUE(picture.IsValid) << picture.Problem;
      EXPECT_EQ(picture.Height, 384);
      continue;  // the test's terminal does not read kitty's strings: no status line to look at
    }
    {
      const graphics_reader::SixelPicture picture = LastSixel(all);
      ASSERT_TRUE(picture.IsValid) << picture.Problem;
      EXPECT_EQ(picture.Height, 384);
      // After j, written row 383 shows pixel row 319 of the window: canvas row 1 + 19.
      for (int y : {0, 95, 96, 383}) {
        EXPECT_EQ(picture.Pixels[static_cast<size_t>(y) * picture.Width + 6 * 8], TestPixel(1 + y * 5 / 6 / 16, 6 * 8))
            << y;
      }
    }
    std::string beforeQuit;
    for (const scripted::Frame& frame : scripted::Frames()) {
      if (frame.TimeNs < scripted::Ms(500)) beforeQuit += frame.Bytes;
    }
    EXPECT_EQ(pagertest::TextRows(*pagertest::ShowBytes(beforeQuit, 80, 25))[24], " tall.ans  1/1  rows 2-21 of 100");
  }
}

TEST_F(PagerPixels, SixelStaysWithinXtermsLargestPicture) {
  // 200 x 70 cells of 8 x 16 pixels: 1600 x 1104 above the status line, of which 1000 x 1000.
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, 200, 70);
  scripted::Type(scripted::At(scripted::Ms(2)), std::string(kCell8x16) + "\x1b[?63;1;4c");
  scripted::Type(scripted::At(scripted::Ms(500)), "q");
  const pagertest::PagerRun run = RunPixelPager(path.c_str(), {});
  EXPECT_EQ(run.End.Code, 0);
  const graphics_reader::SixelPicture picture = LastSixel(pagertest::SentBytes());
  ASSERT_TRUE(picture.IsValid) << picture.Problem;
  EXPECT_EQ(picture.Width, 640);  // scale 1: 1280 would be more than 1000
  EXPECT_EQ(picture.Height, 62 * 16);
}

TEST_F(PagerPixels, KittyKeepsThePieceAndPlacesItsRowsAndTakesItAwayForPanelsAndTheEnd) {
  scripted::Type(scripted::At(scripted::Ms(1)),
                 std::string("\x1b_Gi=31;OK\x1b\\") + kCell8x16 + "\x1b[?62;c");
  scripted::Type(scripted::At(scripted::Ms(400)), "j");
  scripted::Type(scripted::At(scripted::Ms(500)), "?");
  scripted::Type(scripted::At(scripted::Ms(600)), "x");
  scripted::Type(scripted::At(scripted::Ms(700)), "q");
  const pagertest::PagerRun run = RunPixelPager(path.c_str(), {});
  EXPECT_EQ(run.End.Code, 0);
  const std::string all = pagertest::SentBytes();
  // The whole piece, kept: 100 rows of 16 pixels, every pixel as drawn.
  const graphics_reader::KittyPicture picture = graphics_reader::ReadKitty(all);
  ASSERT_TRUE(picture.IsValid) << picture.Problem;
  EXPECT_EQ(picture.Keys.at("a"), "t");
  EXPECT_EQ(picture.Width, 640);
  EXPECT_EQ(picture.Height, 100 * 16);
  int wrong = 0;
  for (int y = 0; y < picture.Height; ++y) {
    for (int x = 0; x < picture.Width; ++x) {
      wrong += picture.Rgb[(static_cast<size_t>(y) * picture.Width + x) * 3] != TestPixel(y / 16, x) * 16;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Each frame places 24 rows of it: from row 0, after j from row 1, and again after the panel.
  std::vector<std::string> placements;
  for (size_t at = all.find("\x1b_Ga=p,"); at != std::string::npos; at = all.find("\x1b_Ga=p,", at + 1)) {
    placements.push_back(all.substr(at, all.find("\x1b\\", at) - at));
  }
  const std::vector<std::string> kPlacements = {
      "\x1b_Ga=p,i=21315,p=1,x=0,y=0,w=640,h=384,C=1,q=2",
      "\x1b_Ga=p,i=21315,p=1,x=0,y=16,w=640,h=384,C=1,q=2",
      "\x1b_Ga=p,i=21315,p=1,x=0,y=16,w=640,h=384,C=1,q=2",
  };
  EXPECT_EQ(placements, kPlacements);
  // The help panel is cells: the image goes, with its pixels, and is sent again after; it goes at the end too.
  const std::string deletion = "\x1b_Ga=d,d=I,i=21315,q=2\x1b\\";
  EXPECT_EQ(CountOf(all, "\x1b_Ga=t,"), 2u);
  EXPECT_EQ(CountOf(all, deletion), 2u);
  EXPECT_LT(all.rfind(deletion), all.rfind("\x1b[?1049l"));
  EXPECT_GT(all.rfind(deletion), all.rfind("\x1b_Ga=p,"));
}

TEST_F(PagerPixels, CellsWhereTheTerminalDoesNotAnswerInTimeAndAnswersNeverBecomeKeys) {
  struct Case {
    const char* Name;
    int64_t AnswerAtNs;  // after the query
    const char* Answer;
  };
  const Case kCases[] = {
      {"no answer", 0, ""},
      {"a garbled answer", scripted::Ms(3), "\x1b[?62;4;x\x1b[6;16t"},
      // Read as keys, the kitty answer would be Alt-_ and then G, the end of the piece.
      {"an answer after the wait", terminal::kGraphicsWaitNs + scripted::Ms(100),
       "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?62;4c"},
      {"sixel, but no cell size", scripted::Ms(3), "\x1b[?62;4c"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    if (c.Answer[0] != '\0') scripted::Type(scripted::At(c.AnswerAtNs), c.Answer);
    scripted::Type(scripted::At(scripted::Ms(800)), "q");
    const pagertest::PagerRun run = RunPixelPager(path.c_str(), {});
    EXPECT_EQ(run.End.Code, 0);
    ASSERT_GE(scripted::Frames().size(), 1u);
    // The first frame no later than the wait.
    EXPECT_LE(scripted::Frames()[0].TimeNs, terminal::kGraphicsWaitNs);
    std::string beforeQuit;
    for (const scripted::Frame& frame : scripted::Frames()) {
      if (frame.TimeNs < scripted::Ms(800)) beforeQuit += frame.Bytes;
    }
    EXPECT_EQ(beforeQuit.find("\x1bP"), std::string::npos);
    // The cells as ever: the art's rows, no help panel from an answer's '?', the status line unmoved.
    const auto rows = pagertest::TextRows(*pagertest::ShowBytes(beforeQuit, 80, 25));
    EXPECT_EQ(rows[0], "Row 000");
    EXPECT_EQ(rows[23], "Row 023");
    EXPECT_EQ(rows[24], " tall.ans  1/1  rows 1-24 of 100");
  }
}

TEST_F(PagerPixels, KeysTypedDuringTheQueryAreAppliedInOrder) {
  // j, j, k arrive around the answer: the first picture already shows row 1.
  scripted::Type(scripted::At(scripted::Ms(1)), "j");
  scripted::Type(scripted::At(scripted::Ms(2)), std::string("j") + kCell8x16 + "\x1b[?62;4");
  scripted::Type(scripted::At(scripted::Ms(3)), "ck");
  scripted::Type(scripted::At(scripted::Ms(500)), "q");
  const pagertest::PagerRun run = RunPixelPager(path.c_str(), {});
  EXPECT_EQ(run.End.Code, 0);
  const std::string all = pagertest::SentBytes();
  EXPECT_EQ(CountOf(all, "\x1bP9;1;0q"), 1u);
  EXPECT_EQ(FirstShownRow(all, 24), 1);
}

TEST_F(PagerPixels, ALoneEscTypedDuringTheQueryIsEsc) {
  scripted::Type(scripted::At(scripted::Ms(1)), std::string(kCell8x16) + "\x1b[?62;4c\x1b");
  const pagertest::PagerRun run = RunPixelPager(path.c_str(), {});
  EXPECT_EQ(run.Result.End, scripted::RunEnd::Returned);
  EXPECT_EQ(run.End.Code, 0);
  EXPECT_LT(run.Result.EndNs, scripted::Ms(100));
}

TEST_F(PagerPixels, NoQueryWhereTheEnvironmentSaysCells) {
  const terminal::GraphicsEnvironment kCases[] = {
      {"cells", "xterm", nullptr, nullptr},
      {nullptr, "tmux-256color", nullptr, "/tmp/tmux-0/default,1,0"},
      {nullptr, "screen", "1.pts-0.host", nullptr},
  };
  for (const terminal::GraphicsEnvironment& environment : kCases) {
    SCOPED_TRACE(environment.Term);
    scripted::Type(scripted::At(scripted::Ms(100)), "q");
    const pagertest::PagerRun run = RunPixelPager(path.c_str(), environment);
    EXPECT_EQ(run.End.Code, 0);
    const std::string all = pagertest::SentBytes();
    EXPECT_TRUE(scripted::Queries().empty());
    EXPECT_EQ(all.find("\x1b[c"), std::string::npos);
    EXPECT_EQ(all.find("\x1b_G"), std::string::npos);
    EXPECT_EQ(pagertest::TextRows(*pagertest::ShowBytes(all.substr(0, all.rfind("\x1b[?1049l")), 80, 25))[0],
              "Row 000");
  }
}

}  // namespace
