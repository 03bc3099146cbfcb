// The answers to the cursor-style query kept apart from the keys they come
// among: each case is the bytes as they arrive (a string a read), the keys
// that must come out in their order, the style reported and whether the
// answers are all in.
#include "terminal/cursor_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/answer_filter.h"
#include "terminal/renderer.h"

namespace {

// Expected both when no style came and when one came but was turned down, so it does not tell the
// two apart. It is not 0, which is a style of its own in the tests below.
constexpr int kNone = terminal::kNoCursorStyle;

// One string in Reads is one call of the filter. IsDone does not depend on the style: in these
// cases it is true exactly where a device attributes reply (ESC [ ? ... c) arrives whole, with or
// without a style before it.
struct FilterCase {
  const char* Name;
  std::vector<std::string> Reads;
  std::string Keys;
  int Style;
  bool IsDone;
};

// The digit before $r does not decide: P0$r4 still gives 4, while P0$r with no style after it
// gives none. The style counts only once its string has been closed by ESC \. In "in pieces" seven
// reads cut even that closing pair in two and still give 2. In "a string ended by another ESC" the
// closing pair never comes, so the 2 is lost, and the ESC that cut the string begins the arrow key
// that goes on.
const FilterCase kFilterCases[] = {
    {"xterm's answers", {"\x1bP1$r2 q\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"}, "", 2, true},
    {"mlterm's, a steady bar", {"\x1bP1$r6 q\x1b\\\x1b[?63;1;2;3;4;6;7;15;18;22;29c"}, "", 6, true},
    {"xterm before patch 373", {"\x1bP0$r4 q\x1b\\\x1b[?62c"}, "", 4, true},
    {"rxvt-unicode: the attributes only", {"\x1b[?1;2c"}, "", kNone, true},
    {"a refused request", {"\x1bP0$r\x1b\\\x1b[?62c"}, "", kNone, true},
    {"a style DECSCUSR lacks", {"\x1bP1$r7 q\x1b\\\x1b[?62c"}, "", kNone, true},
    {"three digits", {"\x1bP1$r002 q\x1b\\\x1b[?62c"}, "", kNone, true},
    {"another setting's answer", {"\x1bP1$r0m\x1b\\\x1b[?62c"}, "", kNone, true},
    {"a control byte in the string", {"\x1bP1$r\x03 q\x1b\\\x1b[?62c"}, "", kNone, true},
    {"a string too long for an answer", {"\x1bP1$r" + std::string(40, '2') + " q\x1b\\\x1b[?62c"}, "", kNone, true},
    {"a string ended by another ESC", {"\x1bP1$r2 q\x1b[A"}, "\x1b[A", kNone, false},
    {"in pieces", {"\x1b", "P1$", "r2 ", "q\x1b", "\\\x1b[", "?6", "2c"}, "", 2, true},
    {"keys before, between and after", {"ab\x1bP1$r2 q\x1b\\cd\x1b[?62cef"}, "abcdef", 2, true},
    {"an arrow key, a function key, Esc alone", {"\x1b[A\x1bOP\x1b\x1b[?62c"}, "\x1b[A\x1bOP\x1b", kNone, true},
    {"a key like the attributes' start", {"\x1b[?x"}, "\x1b[?x", kNone, false},
    {"a mouse report", {"\x1b[<64;10;3M"}, "\x1b[<64;10;3M", kNone, false},
    {"Ctrl-C and Ctrl-Z", {"\x03\x1a"}, "\x03\x1a", kNone, false},
    {"nothing yet", {}, "", kNone, false},
};

TEST(AnswerFilter, KeepsTheAnswersFromTheKeys) {
  for (const FilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.Name);
    terminal::AnswerFilter filter = terminal::MakeAnswerFilter();
    std::string keys;
    for (const std::string& read : c.Reads) {
      // Bytes held from earlier reads can come out together with this read's, so the room is the
      // read's size plus the most that may be held.
      std::vector<uint8_t> out(read.size() + terminal::kMaxAnswerBytes);
      const size_t count = terminal::FilterAnswerBytes(filter, reinterpret_cast<const uint8_t*>(read.data()),
                                                       read.size(), out.data());
      keys.append(reinterpret_cast<const char*>(out.data()), count);
    }
    uint8_t held[terminal::kMaxAnswerBytes];
    // The call fills `held` before append copies from it, since all arguments are evaluated before
    // append runs.
    keys.append(reinterpret_cast<const char*>(held), terminal::ReleaseHeldKeys(filter, held));
    EXPECT_EQ(keys, c.Keys);
    EXPECT_EQ(filter.Answers.Style, c.Style);
    EXPECT_EQ(filter.Answers.IsComplete, c.IsDone);
  }
}

// What is let go at the end of a read: a lone ESC or ESC [, which a key may
// be; never what is held of an answer begun.
TEST(AnswerFilter, LetsGoOfAKeysStartOnlyAtTheEndOfARead) {
  struct Case {
    const char* Bytes;
    const char* Released;
  };
  for (const Case& c : {Case{"\x1b", "\x1b"}, Case{"\x1b[", "\x1b["}, Case{"\x1bP1$r2", ""}, Case{"\x1b[?6", ""},
                        Case{"x", ""}}) {
    SCOPED_TRACE(c.Bytes);
    terminal::AnswerFilter filter = terminal::MakeAnswerFilter();
    const std::string bytes = c.Bytes;
    uint8_t out[64];
    terminal::FilterAnswerBytes(filter, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
    // What the filter itself let through is overwritten or ignored here; only the released bytes
    // are compared. So "x" expects nothing: it went out as a key at once and was never held.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), terminal::ReleaseHeldKeys(filter, out)), c.Released);
  }
}

// The whole string must be one sequence: a missing digit is not read as 0, leading zeros are
// refused, and so is anything after the q. A null pointer is allowed and gives no style.
TEST(ParseCursorStyleSequence, TakesAPlainDecscusrOnly) {
  struct Case {
    const char* Sequence;
    int Style;
  };
  constexpr Case kCases[] = {
      {"\x1b[2 q", 2}, {"\x1b[0 q", 0}, {"\x1b[6 q", 6}, {"\x1b[7 q", kNone}, {"\x1b[ q", kNone},
      {"\x1b[2q", kNone}, {"\x1b[2 q\x1b]112\x07", kNone}, {"\x1b]112\x07", kNone}, {"", kNone},
      {"\x1b[002 q", kNone}, {nullptr, kNone},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(terminal::ParseCursorStyleSequence(c.Sequence), c.Style) << (c.Sequence ? c.Sequence + 1 : "null");
  }
}

TEST(MakeCursorStyleReset, IsTheDecscusrOfAKnownStyleOnly) {
  char out[terminal::kCursorStyleResetRoom];
  EXPECT_EQ(std::string(out, terminal::MakeCursorStyleReset(2, out)), "\x1b[2 q");
  EXPECT_EQ(std::string(out, terminal::MakeCursorStyleReset(0, out)), "\x1b[0 q");
  // An unknown or out-of-range style gives a length of 0, unlike style 0, which gives a full
  // sequence.
  EXPECT_EQ(terminal::MakeCursorStyleReset(kNone, out), 0u);
  EXPECT_EQ(terminal::MakeCursorStyleReset(7, out), 0u);
}

}  // namespace
