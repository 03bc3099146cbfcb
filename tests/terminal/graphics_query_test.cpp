// The graphics query's answers picked out of the terminal's bytes: whole
// answers, answers in pieces, garbled answers, keys before, between and
// after them (every key kept, in order, none taken for an answer); the way
// chosen from the answers; and when the terminal is asked at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/graphics_query.h"

namespace {

using terminal::GraphicsWay;

// Keys joins the output of all the reads and of the flush, so it shows the order of the keys but
// not which read let them go.
struct Filtered {
  std::string Keys;
  terminal::TerminalAnswers Answers;
  bool IsPending;
};

// Feeds `pieces` one read each, then gives up what is held as keys.
Filtered FilterPieces(const std::vector<std::string>& pieces, bool isFlushed = true) {
  static terminal::AnswerFilter filter;
  // The filter is static and shared by all calls, so this fresh start is what keeps the held bytes
  // and answers of an earlier case out of this one.
  filter = terminal::MakeAnswerFilter();
  Filtered result = {"", {}, false};
  std::vector<uint8_t> keys;
  for (const std::string& piece : pieces) {
    // A piece can let out more bytes than it has: after "\x1b[" is held, the A of the next piece
    // brings out all three bytes of the arrow key. Hence the extra room for what may be held.
    keys.assign(piece.size() + terminal::kMaxAnswerBytes, 0);
    const size_t count = terminal::FilterAnswerBytes(filter, reinterpret_cast<const uint8_t*>(piece.data()),
                                                     piece.size(), keys.data());
    result.Keys.append(reinterpret_cast<const char*>(keys.data()), count);
  }
  // Taken before the flush, which gives up the held bytes; asked afterwards, it would no longer
  // tell what the reads had left waiting.
  result.IsPending = terminal::IsAnswerPending(filter);
  if (isFlushed) {
    keys.assign(terminal::kMaxAnswerBytes, 0);
    result.Keys.append(reinterpret_cast<const char*>(keys.data()), terminal::FlushHeldAnswerBytes(filter, keys.data()));
  }
  result.Answers = filter.Answers;
  return result;
}

// The terminal reports height before width, the fields here have width first: "\x1b[6;19;10t" is a
// cell 10 wide and 19 high, and "\x1b[4;456;800t" an area of 800 x 456. A size of 0 means that
// none was told or that the report was refused.
struct FilterCase {
  const char* Name;
  std::vector<std::string> Pieces;
  std::string Keys;  // what goes on to the key decoder
  bool IsComplete;
  bool HasSixel;
  bool HasKitty;
  int CellWidth;
  int CellHeight;
  int AreaWidth;
  int AreaHeight;
};

// In the attributes a 4 means sixel only after the first number, which is the class: ?62;4 has it,
// ?4 and ?64;1;2;6 do not. Kitty needs OK for id 31 and the closing ESC \; cut short, it does not
// count, but the attributes that cut it are still read. A size report with one bad number is
// refused whole, so the giant height also discards the good width of 10. Overlong input goes two
// ways: the kitty string is dropped, since it is no key, while the CSI of 600 digits goes on to
// the keys unchanged.
const FilterCase kFilterCases[] = {
    {"xterm as a VT340", {"\x1b[?63;1;2;4;6;9;15;16;22;28c"}, "", true, true, false, 0, 0, 0, 0},
    {"mlterm: cell, area, attributes", {"\x1b[6;19;10t\x1b[4;456;800t\x1b[?63;1;2;3;4;6;7;15;18;22;29c"}, "", true,
     true, false, 10, 19, 800, 456},
    {"kitty: OK, cell, attributes", {"\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;c"}, "", true, false, true, 10, 20, 0, 0},
    {"no sixel: 4 only as the class's neighbour", {"\x1b[?64;1;2;6c"}, "", true, false, false, 0, 0, 0, 0},
    {"the class alone is not sixel", {"\x1b[?4c"}, "", true, false, false, 0, 0, 0, 0},
    {"a kitty error is not kitty", {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c"}, "", true, false, false, 0, 0, 0, 0},
    {"another id's OK is not ours", {"\x1b_Gi=32;OK\x1b\\\x1b[?62c"}, "", true, false, false, 0, 0, 0, 0},
    {"an answer in pieces", {"\x1b", "[?6", "2;4", "c"}, "", true, true, false, 0, 0, 0, 0},
    {"a kitty answer in pieces", {"\x1b_", "Gi=31;O", "K\x1b", "\\\x1b[?1;2c"}, "", true, false, true, 0, 0, 0, 0},
    {"keys before, between and after",
     {"j\x1b[B", "\x1b[6;16;8t", "k", "\x1b[?62;4c", "q"}, "j\x1b[Bkq", true, true, false, 8, 16, 0, 0},
    {"a key split across reads", {"\x1b[", "A\x1b[?62;4", "c\x1b", "OB"}, "\x1b[A\x1bOB", true, true, false, 0, 0, 0, 0},
    {"mouse and paste go on", {"\x1b[<65;10;5M\x1b[200~x\x1b[201~"}, "\x1b[<65;10;5M\x1b[200~x\x1b[201~", false, false,
     false, 0, 0, 0, 0},
    {"a lone Esc at the end is a key", {"q\x1b"}, "q\x1b", false, false, false, 0, 0, 0, 0},
    {"Alt-_ is a key", {"\x1b_x"}, "\x1b_x", false, false, false, 0, 0, 0, 0},
    {"Esc Esc [ A", {"\x1b\x1b[A"}, "\x1b\x1b[A", false, false, false, 0, 0, 0, 0},
    // Garbled: a private CSI with another final, a window report of the wrong shape: dropped, no key.
    {"a garbled attributes answer", {"\x1b[?62;4x", "j"}, "j", false, false, false, 0, 0, 0, 0},
    {"a window report of two numbers", {"\x1b[6;19t\x1b[?62c"}, "", true, false, false, 0, 0, 0, 0},
    {"a zero cell", {"\x1b[6;0;0t\x1b[?62;4c"}, "", true, true, false, 0, 0, 0, 0},
    {"a giant number", {"\x1b[6;99999999999999;10t\x1b[?62c"}, "", true, false, false, 0, 0, 0, 0},
    {"a kitty answer cut by another sequence", {"\x1b_Gi=31;OK\x1b[?62;4c"}, "", true, true, false, 0, 0, 0, 0},
    {"an unending kitty answer is no key", {"\x1b_Gi=31;" + std::string(2000, 'x')}, "", false, false, false, 0, 0, 0,
     0},
    {"a CSI too long for an answer goes on", {"\x1b[" + std::string(600, '1') + "A"},
     "\x1b[" + std::string(600, '1') + "A", false, false, false, 0, 0, 0, 0},
};

TEST(GraphicsAnswers, TakesAnswersAndKeepsKeysInOrder) {
  for (const FilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.Name);
    const Filtered got = FilterPieces(c.Pieces);
    // One string for all keys: a key lost, doubled or out of order fails here, as does any byte of
    // an answer that slips through.
    EXPECT_EQ(got.Keys, c.Keys);
    EXPECT_EQ(got.Answers.IsComplete, c.IsComplete);
    EXPECT_EQ(got.Answers.HasSixel, c.HasSixel);
    EXPECT_EQ(got.Answers.HasKitty, c.HasKitty);
    EXPECT_EQ(got.Answers.CellWidth, c.CellWidth);
    EXPECT_EQ(got.Answers.CellHeight, c.CellHeight);
    EXPECT_EQ(got.Answers.AreaWidth, c.AreaWidth);
    EXPECT_EQ(got.Answers.AreaHeight, c.AreaHeight);
  }
}

// A lone ESC must be held, since it may begin an answer as well as be a key. Once a final byte
// settles the matter, as the c of the attributes or the A of an arrow key does, nothing may stay
// held.
TEST(GraphicsAnswers, HoldsOnlyWhatMayBeAnAnswer) {
  EXPECT_TRUE(FilterPieces({"\x1b[?62"}, false).IsPending);
  EXPECT_TRUE(FilterPieces({"\x1b"}, false).IsPending);
  EXPECT_FALSE(FilterPieces({"\x1b[?62;4c"}, false).IsPending);
  EXPECT_FALSE(FilterPieces({"jk\x1b[A"}, false).IsPending);
}

TEST(ChooseGraphicsWay, PrefersKittyThenSixelAndNeedsTheCellSize) {
  struct Case {
    const char* Name;
    // Filled by position in the cases below: complete, sixel, kitty, then cell width and height,
    // then area width and height. Reordering the fields of the struct would change what the cases
    // mean, without an error from the compiler.
    terminal::TerminalAnswers Answers;
    int WindowWidth;
    int WindowHeight;
    GraphicsWay Way;
    int CellWidth;
    int CellHeight;
  };
  // Without a reported cell size, it is worked out for the 80 x 24 screen by whole division. The
  // area gives 800 / 80 = 10 and 456 / 24 = 19. The window gives 484 / 80 = 6 and 316 / 24 = 13,
  // the remainders taking up the border. Sixel with no size from any source falls back to cells.
  const Case kCases[] = {
      {"kitty and sixel", {true, true, true, 10, 20, 0, 0}, 0, 0, GraphicsWay::Kitty, 10, 20},
      {"sixel", {true, true, false, 9, 18, 0, 0}, 0, 0, GraphicsWay::Sixel, 9, 18},
      {"sixel, the area's size", {true, true, false, 0, 0, 800, 456}, 0, 0, GraphicsWay::Sixel, 10, 19},
      // xterm answers neither size query by default; the window's pixels have a border of 2.
      {"sixel, the window's pixels", {true, true, false, 0, 0, 0, 0}, 484, 316, GraphicsWay::Sixel, 6, 13},
      {"sixel without a size", {true, true, false, 0, 0, 0, 0}, 0, 0, GraphicsWay::Cells, 0, 0},
      {"no graphics", {true, false, false, 10, 20, 0, 0}, 0, 0, GraphicsWay::Cells, 10, 20},
      {"no answer at all", {}, 800, 600, GraphicsWay::Cells, 10, 25},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    // The size is an output of its own, checked also when the way is Cells: with no answer at all,
    // a window of 800 x 600 still gives 10 x 25.
    terminal::CellPixels cell = {};
    EXPECT_EQ(terminal::ChooseGraphicsWay(c.Answers, 80, 24, c.WindowWidth, c.WindowHeight, cell), c.Way);
    EXPECT_EQ(cell.Width, c.CellWidth);
    EXPECT_EQ(cell.Height, c.CellHeight);
  }
}

TEST(IsGraphicsQueryWanted, AsksOutsideMultiplexersUnlessToldNot) {
  using terminal::GraphicsChoice;
  struct Case {
    const char* Name;
    // By position: SCRTOOL_GRAPHICS, TERM, STY and the value tmux sets, where nullptr stands for a
    // variable that is not set.
    terminal::GraphicsEnvironment Environment;
    GraphicsChoice Choice;
    bool IsWanted;
  };
  // The choice from the command line wins over SCRTOOL_GRAPHICS, and that wins over the signs of a
  // multiplexer; an empty SCRTOOL_GRAPHICS counts as not set. One sign is enough: STY with a plain
  // xterm as TERM, or a TERM beginning with screen where STY did not come along. So "pixels"
  // inside tmux asks under Detect, but would not under Cells.
  const Case kCases[] = {
      {"xterm", {nullptr, "xterm-256color", nullptr, nullptr}, GraphicsChoice::Detect, true},
      {"no TERM", {nullptr, nullptr, nullptr, nullptr}, GraphicsChoice::Detect, true},
      {"--cells", {nullptr, "xterm", nullptr, nullptr}, GraphicsChoice::Cells, false},
      {"SCRTOOL_GRAPHICS=cells", {"cells", "xterm", nullptr, nullptr}, GraphicsChoice::Detect, false},
      {"SCRTOOL_GRAPHICS empty", {"", "xterm", nullptr, nullptr}, GraphicsChoice::Detect, true},
      {"tmux", {nullptr, "tmux-256color", nullptr, "/tmp/tmux-0/default,1,0"}, GraphicsChoice::Detect, false},
      {"GNU screen", {nullptr, "xterm", "1234.pts-0.host", nullptr}, GraphicsChoice::Detect, false},
      {"TERM screen, no STY (over ssh)", {nullptr, "screen.xterm-256color", nullptr, nullptr}, GraphicsChoice::Detect,
       false},
      {"TERM tmux", {nullptr, "tmux", nullptr, nullptr}, GraphicsChoice::Detect, false},
      {"SCRTOOL_GRAPHICS=pixels in tmux", {"pixels", "tmux", nullptr, "/tmp/t"}, GraphicsChoice::Detect, true},
      {"--pixels in screen", {nullptr, "screen", "1.a", nullptr}, GraphicsChoice::Pixels, true},
      {"--pixels over SCRTOOL_GRAPHICS=cells", {"cells", "xterm", nullptr, nullptr}, GraphicsChoice::Pixels, true},
      {"--cells over SCRTOOL_GRAPHICS=pixels", {"pixels", "xterm", nullptr, nullptr}, GraphicsChoice::Cells, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(terminal::IsGraphicsQueryWanted(c.Environment, c.Choice), c.IsWanted);
  }
}

}  // namespace
