// Start-up, the cursor and text output into the cell store.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/console_internal.h"
#include "tests/console/console_test_util.h"
#include "tests/support/scripted_host.h"

namespace {

using consoletest::TopRows;
using scripted::RunEnd;
using scripted::RunProgram;

TEST(StartConsole, ClearsTheStoreAndSetsCursorAttributeAndMode) {
  struct Case {
    terminal::ColourDepth Depth;
    uint16_t Mode;
  };
  constexpr Case kCases[] = {
      {terminal::ColourDepth::Monochrome, pcscreen::kMonoTextMode},
      {terminal::ColourDepth::Ansi16, pcscreen::kColourTextMode},
      {terminal::ColourDepth::Colour256, pcscreen::kColourTextMode},
      {terminal::ColourDepth::TrueColour, pcscreen::kColourTextMode},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.Depth));
    scripted::SetTerminal(c.Depth);
    const scripted::RunResult result = RunProgram([] {
      // Left-overs of an earlier program must not survive start-up.
      pcscreen::TextCellMemory(pcscreen::kColourSegment)[0] = 'X';
      pcscreen::TextCellMemory(pcscreen::kColourSegment)[1] = 0x9F;
      console::StartConsole();
      console::ExitProgram(0);
    });
    EXPECT_EQ(result.End, RunEnd::Exited);
    EXPECT_EQ(pcscreen::StartupVideoMode(), c.Mode);
    EXPECT_EQ(console::CursorColumn(), 1);
    EXPECT_EQ(console::CursorRow(), 1);
    EXPECT_EQ(console::CurrentAttribute(), 0x07);
    EXPECT_EQ(console::AccessMode(), console::kReadWriteAccess);
    for (int row = 0; row < pcscreen::kScreenRows; ++row) {
      for (int column = 0; column < pcscreen::kScreenColumns; ++column) {
        ASSERT_EQ(scripted::CharacterAt(row, column), ' ');
        ASSERT_EQ(scripted::AttributeAt(row, column), 0x07);
      }
    }
  }
}

TEST(WriteText, WritesAtTheCursorInCurrentAttributeAndAdvances) {
  RunProgram([] {
    console::StartConsole();
    console::MoveCursor(3, 2);
    console::SetCurrentAttribute(0x1E);
    console::WriteText("Hello");
    console::SetCurrentAttribute(0x4F);
    console::WriteText("!");
    console::ExitProgram(0);
  });
  EXPECT_EQ(TopRows(3), (std::vector<std::string>{"", "  Hello!", ""}));
  EXPECT_EQ(scripted::AttributeAt(1, 1), 0x07);
  EXPECT_EQ(scripted::AttributeAt(1, 2), 0x1E);
  EXPECT_EQ(scripted::AttributeAt(1, 6), 0x1E);
  EXPECT_EQ(scripted::AttributeAt(1, 7), 0x4F);
  EXPECT_EQ(scripted::AttributeAt(1, 8), 0x07);
  EXPECT_EQ(console::CursorColumn(), 9);
  EXPECT_EQ(console::CursorRow(), 2);
}

// Where the wrap tests below write, and what.
struct Placement {
  int Column;
  int Row;
  const char* Text;
};
Placement TextPlacement{};

TEST(WriteText, WrapsPastColumn80ToTheNextRow) {
  struct Case {
    Placement Start;
    std::vector<std::string> Rows;  // rows 1-3, trimmed
    int EndColumn;
    int EndRow;
  };
  const Case kCases[] = {
      {{78, 1, "abcde"}, {std::string(77, ' ') + "abc", "de", ""}, 3, 2},
      {{79, 2, "ab"}, {"", std::string(78, ' ') + "ab", ""}, 1, 3},  // the cursor leaves the row at once
      {{80, 1, "xy"}, {std::string(79, ' ') + "x", "y", ""}, 2, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Start.Text);
    TextPlacement = c.Start;
    RunProgram([] {
      console::StartConsole();
      console::MoveCursor(TextPlacement.Column, TextPlacement.Row);
      console::WriteText(TextPlacement.Text);
      console::ExitProgram(0);
    });
    EXPECT_EQ(TopRows(3), c.Rows);
    EXPECT_EQ(console::CursorColumn(), c.EndColumn);
    EXPECT_EQ(console::CursorRow(), c.EndRow);
  }
}

TEST(WriteText, ScrollsPastRow25WithTheNewRowBlankInCurrentAttribute) {
  RunProgram([] {
    console::StartConsole();
    console::WriteText("first");
    console::MoveCursor(1, 2);
    console::WriteText("second");
    console::MoveCursor(75, 25);
    console::SetCurrentAttribute(0x2A);
    console::WriteText("bottomnext");
    console::ExitProgram(0);
  });
  const std::vector<std::string> rows = consoletest::Trimmed(scripted::ScreenRows());
  EXPECT_EQ(rows[0], "second");
  EXPECT_EQ(rows[23], std::string(74, ' ') + "bottom");
  EXPECT_EQ(rows[24], "next");
  for (int column = 4; column < pcscreen::kScreenColumns; ++column) {
    ASSERT_EQ(scripted::AttributeAt(24, column), 0x2A) << column;
  }
  EXPECT_EQ(scripted::AttributeAt(23, 0), 0x07);  // the old rows keep their attributes
  EXPECT_EQ(console::CursorColumn(), 5);
  EXPECT_EQ(console::CursorRow(), 25);
}

TEST(WriteText, ALongTextIsCutAt255Bytes) {
  RunProgram([] {
    console::StartConsole();
    console::WriteText(std::string(300, 'a'));
    console::ExitProgram(0);
  });
  EXPECT_EQ(TopRows(5), (std::vector<std::string>{std::string(80, 'a'), std::string(80, 'a'), std::string(80, 'a'),
                                                   std::string(15, 'a'), ""}));
  EXPECT_EQ(console::CursorColumn(), 16);
  EXPECT_EQ(console::CursorRow(), 4);
}

TEST(WriteText, ControlBytesAreCharactersThatDoNotMoveTheCursor) {
  RunProgram([] {
    console::StartConsole();
    console::MoveCursor(10, 5);
    console::WriteText(std::string("\r\n\b\a\x1b\0z", 7));
    console::ExitProgram(0);
  });
  constexpr uint8_t kExpected[] = {0x0D, 0x0A, 0x08, 0x07, 0x1B, 0x00, 'z'};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(scripted::CharacterAt(4, 9 + i), kExpected[i]) << i;
  EXPECT_EQ(console::CursorColumn(), 17);
  EXPECT_EQ(console::CursorRow(), 5);
}

TEST(WriteText, WritesNothingWhileIoStatusIsSet) {
  RunProgram([] {
    console::StartConsole();
    console::MoveCursor(5, 5);
    console::RecordIoStatus(console::kFileNotFound);
    console::WriteText("hidden");
    console::WriteNumber(42);
    console::TakeIoStatus();
    console::WriteText("shown");
    console::ExitProgram(0);
  });
  EXPECT_EQ(TopRows(6)[4], "    shown");
  EXPECT_EQ(console::CursorColumn(), 10);
}

// The numbers written by a separate run each, into row 1 from column 1.
TEST(WriteNumber, WritesDecimalWithAMinusSignWhenNegative) {
  struct Case {
    int32_t Value;
    const char* Text;
  };
  constexpr Case kCases[] = {
      {0, "0"},
      {7, "7"},
      {-1, "-1"},
      {1234, "1234"},
      {-32768, "-32768"},
      {32767, "32767"},
      {2147483647, "2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Text);
    RunProgram([&c] {
      console::StartConsole();
      console::WriteNumber(c.Value);
      console::ExitProgram(0);
    });
    EXPECT_EQ(TopRows(1)[0], c.Text);
    EXPECT_EQ(console::CursorColumn(), 1 + static_cast<int>(std::string(c.Text).size()));
  }
}

TEST(MoveCursor, OffTheScreenLeavesTheCursorWhereItIs) {
  struct Position {
    int Column;
    int Row;
  };
  static constexpr Position kOffScreen[] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-1, -1}, {80, 26}, {100000, 3}};
  static constexpr Position kOnScreen[] = {{1, 1}, {80, 25}, {80, 1}, {1, 25}};
  RunProgram([] {
    console::StartConsole();
    for (const Position& p : kOffScreen) {
      console::MoveCursor(10, 5);
      console::MoveCursor(p.Column, p.Row);
      EXPECT_EQ(console::CursorColumn(), 10) << p.Column << "," << p.Row;
      EXPECT_EQ(console::CursorRow(), 5) << p.Column << "," << p.Row;
    }
    for (const Position& p : kOnScreen) {
      console::MoveCursor(p.Column, p.Row);
      EXPECT_EQ(console::CursorColumn(), p.Column);
      EXPECT_EQ(console::CursorRow(), p.Row);
    }
    console::ExitProgram(0);
  });
}

}  // namespace
