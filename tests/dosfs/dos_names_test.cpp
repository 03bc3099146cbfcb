// DOS names on their own: the 8.3 form, aliases and wildcard matching.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dosfs/dos_names.h"

namespace {

// The alias of `name` with tail `number`, as a string.
std::string AliasOf(std::string_view name, uint32_t number) {
  dosfs::AliasBasis basis{};
  dosfs::MakeAliasBasis(name, basis);
  char alias[dosfs::kShortNameLength + 1];
  dosfs::FormatAlias(basis, number, alias);
  return alias;
}

// Whether every byte of `text` is printable ASCII.
bool IsPrintableAscii(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

TEST(IsShortName, EightPointThreeForm) {
  struct Case { std::string_view name; bool isShort; };
  const Case cases[] = {
      {"A.SCR", true},         {"sunset.scr", true},   {"ABCDEFGH.SCR", true},
      {"ABCDEFGH", true},      {"A~1.B", true},        {"!#$%&'()", true},
      {"@^_`{}~-.X", true},    {"ABCDEFGHI.SCR", false}, {"A.SCRX", false},
      {"A.", false},           {".SCR", false},        {"", false},
      {"A.B.C", false},        {"A B.SCR", false},     {"A+B.SCR", false},
      {"A,B", false},          {"A;B", false},         {"A=B", false},
      {"A[B]", false},         {"A\x1b.SCR", false},   {"CAF\xc3\xa9.SCR", false},
      {"A\x7f", false},        {"A*", false},          {"A?", false},
      {std::string_view("A\0B", 3), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dosfs::IsShortName(c.name), c.isShort) << testing::PrintToString(std::string(c.name));
  }
}

TEST(FormatAlias, WindowsStyleShortNames) {
  struct Case { std::string_view name; uint32_t number; const char* alias; };
  const Case cases[] = {
      {"Sunset Sky.scr", 1, "SUNSET~1.SCR"},    // spaces left out, primary cut for the tail
      {"sunset.scr", 2, "SUNSET~2.SCR"},        // a short name that collided
      {".hidden.scr", 1, "HIDDEN~1.SCR"},       // leading point dropped
      {"...dots", 1, "DOTS~1"},
      {"my.long.name.txt", 1, "MYLONG~1.TXT"},  // inner points left out, extension after the last
      {"a.scrx", 1, "A~1.SCR"},                 // extension cut to three
      {"name.", 1, "NAME~1"},                   // a trailing point gives no extension
      {"a+b,c;d=e[f]g.s c r", 1, "ABCDEF~1.SCR"},
      {"\x1b[31mred.scr", 1, "31MRED~1.SCR"},   // an escape sequence loses its control bytes
      {"tab\there.scr", 1, "TABHER~1.SCR"},
      {"caf\xc3\xa9.scr", 1, "CAF~1.SCR"},      // bytes of 0x80 and up are left out
      {"\xff\xfe.scr", 1, "_~1.SCR"},           // nothing left of the primary part
      {"", 1, "_~1"},
      {".", 1, "_~1"},
      {"abcdefghijkl.blk", 10, "ABCDE~10.BLK"}, // a longer tail cuts more
      {"abcdefghijkl", 123456, "A~123456"},
      {"abcdefghijkl", 9999999, "~9999999"},
      {"abcdefghijkl", 0, "ABCDEF~1"},          // tails start at 1
      {"x", 4294967295u, "~9999999"},           // tails stop at seven digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AliasOf(c.name, c.number), c.alias) << testing::PrintToString(std::string(c.name));
  }
}

TEST(MakeAliasBasis, ExtensionCutWhenNotAllOfItIsKept) {
  struct Case { std::string_view name; bool isCut; };
  const Case cases[] = {
      {"Sunset Sky.scr", false}, {"a.scrx", true}, {"a.s c r", true}, {"a.sc+", true},
      {"readme", false},         {"a.b", false},   {".profile", false}, {"notes.scr~", true},
  };
  for (const Case& c : cases) {
    dosfs::AliasBasis basis{};
    dosfs::MakeAliasBasis(c.name, basis);
    EXPECT_EQ(basis.IsExtensionCut, c.isCut) << c.name;
  }
}

// Any bytes at all give an alias that is an upper-case 8.3 name of printable ASCII.
TEST(FormatAlias, AnyBytesGivePrintableShortName) {
  uint32_t seed = 12345;
  std::string name;
  for (int round = 0; round < 20000; ++round) {
    name.clear();
    seed = seed * 1103515245u + 12345u;
    const int length = static_cast<int>(seed >> 24) % 40;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      name.push_back(static_cast<char>(seed >> 23));
    }
    const std::string alias = AliasOf(name, 1 + seed % 20000);
    ASSERT_TRUE(dosfs::IsShortName(alias)) << testing::PrintToString(name) << " -> " << alias;
    ASSERT_TRUE(IsPrintableAscii(alias)) << testing::PrintToString(name);
    ASSERT_FALSE(dosfs::HasLowerCase(alias)) << alias;
  }
}

TEST(MatchesPattern, DosWildcards) {
  struct Case { std::string_view pattern; std::string_view name; bool isCut; bool matches; };
  const Case cases[] = {
      {"*.scr", "A.SCR", false, true},
      {"*.SCR", "SUNSET~1.SCR", false, true},
      {"*.scr", "A.SC", false, false},
      {"*.scr", "A", false, false},
      {"*.scr", "A~1.SCR", true, false},      // the alias of a.scrx
      {"*.sc*", "A~1.SCR", true, true},
      {"*.*", "A~1.SCR", true, true},
      {"*.sc?", "A~1.SCR", true, false},
      {"*.sc?", "A.SC", false, true},        // '?' also matches nothing at the end
      {"*.sc?", "A.SCR", false, true},
      {"*.s?", "A.SCR", false, false},
      {"?.scr", "A.SCR", false, true},
      {"?.scr", "AB.SCR", false, false},
      {"??.scr", "A.SCR", false, true},
      {"a?c.scr", "AC.SCR", false, false},   // '?' inside a part needs a character
      {"a*x.scr", "AB.SCR", false, true},    // characters after '*' are ignored
      {"*", "README", false, true},          // "*" finds names without an extension only
      {"*", "A.SCR", false, false},
      {"*.", "README", false, true},
      {"*.*", "README", false, true},
      {"*.*", ".", false, true},
      {"*.*", "..", false, true},
      {"*", "..", false, true},
      {"*.scr", ".", false, false},
      {"*.scr", "..", false, false},
      {".", ".", false, true},
      {".", "..", false, false},
      {"..", "..", false, true},
      {"..", ".", false, false},
      {"abcdefghij.scr", "ABCDEFGH.SCR", false, true},  // a part is cut to its length
      {"a.b.scr", "A.SCR", false, false},
      {"", "A", false, false},
      {"sunset.scr", "SUNSET.SCR", false, true},
  };
  for (const Case& c : cases) {
    dosfs::SearchPattern compiled{};
    dosfs::CompilePattern(c.pattern, compiled);
    EXPECT_EQ(dosfs::MatchesPattern(compiled, c.name, c.isCut), c.matches)
        << "pattern " << c.pattern << " name " << c.name;
  }
}

TEST(CompareNames, CaseInsensitiveThenBytes) {
  struct Case { std::string_view left; std::string_view right; int order; };
  const Case cases[] = {
      {"a.scr", "B.SCR", -1}, {"B.SCR", "a.scr", 1}, {"abc", "ABC", 1},   {"ABC", "abc", -1},
      {"abc", "abc", 0},      {"ab", "abc", -1},     {"Z", "\xc3", -1},   {"_", "a", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dosfs::CompareNames(c.left, c.right), c.order) << c.left << " vs " << c.right;
  }
}

TEST(EqualsIgnoringCase, OnlyAsciiLettersFold) {
  EXPECT_TRUE(dosfs::EqualsIgnoringCase("Sunset.Scr", "SUNSET.SCR"));
  EXPECT_FALSE(dosfs::EqualsIgnoringCase("SUNSET.SCR", "SUNSET.SC"));
  EXPECT_FALSE(dosfs::EqualsIgnoringCase("\xc3\xa9", "\xc3\x89"));  // é and É are other bytes
  EXPECT_FALSE(dosfs::EqualsIgnoringCase("[", "{"));
}

}  // namespace
