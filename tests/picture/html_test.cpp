// scrtool html, run as a user runs it, the page read back as text: the cells'
// characters escaped, one element per run, the title and the picture's name,
// the blink's classes, bad input, standard output, and galleries with their
// index. How a browser draws the pages is html_browser_test.py's part.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/art/art_test_util.h"
#include "tests/authoring/authoring_test_util.h"

namespace {

using namespace authoring_test;

// How often `part` occurs in `text`.
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The text between the first `open` and the `close` after it.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t start = text.find(open);
  if (start == std::string::npos) return "";
  const size_t end = text.find(close, start + open.size());
  return end == std::string::npos ? "" : text.substr(start + open.size(), end - start - open.size());
}

// Row `row` (0-based) of the page's <pre>, with its markup.
std::string PreRow(const std::string& page, int row) {
  const std::string pre = Between(page, "<pre>", "</pre>");
  size_t start = 0;
  for (int i = 0; i < row; ++i) start = pre.find('\n', start) + 1;
  return pre.substr(start, pre.find('\n', start) - start);
}

bool Exists(const std::string& path) {
  struct stat status = {};
  return stat(path.c_str(), &status) == 0;
}

struct HtmlRun {
  TempFolder Folder;

  void Write(const std::string& name, const Bytes& bytes) const {
    WriteBytes(Folder / name, bytes.data(), bytes.size());
  }
  RunResult Run(const std::vector<std::string>& arguments) const { return RunScrtoolIn(Folder.Path, arguments); }
  std::string Read(const std::string& name) const {
    const Bytes bytes = ReadBytes(Folder / name);
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST(ScrtoolHtml, CellsAsEscapedTextInRuns) {
  Bytes screen = BlankScreen();
  const char* text = "<a & b>";
  for (int i = 0; text[i] != '\0'; ++i) SetCell(screen, i, 0, static_cast<uint8_t>(text[i]), 0x1E);
  SetCell(screen, 7, 0, 0x00, 0x1E);
  SetCell(screen, 8, 0, 0xFF, 0x1E);
  SetCell(screen, 9, 0, 0x01, 0x1E);  // ☺
  SetCell(screen, 10, 0, 0xC9, 0x1E);  // ╔
  for (int column = 0; column < 80; ++column) SetCell(screen, column, 1, 'x', column % 2 == 0 ? 0x07 : 0x70);
  const HtmlRun run;
  run.Write("screen.bin", screen);
  ExpectRun(run.Run({"html", "screen.bin", "-o", "page.html"}), 0, "");
  const std::string page = run.Read("page.html");
  // One run of one look, then the rest of the row in 0x07.
  EXPECT_EQ(PreRow(page, 0), "<span class=\"f14 b1\">&lt;a &amp; b&gt;  \u263A\u2554</span><span class=\"f7 b0\">" +
                                 std::string(69, ' ') + "</span>");
  // A cell per run where every cell differs from the one before.
  EXPECT_EQ(CountOf(PreRow(page, 1), "<span"), 80);
  EXPECT_EQ(CountOf(Between(page, "<pre>", "</pre>"), "\n"), 25);
  EXPECT_EQ(page.find("style=\""), std::string::npos);
  EXPECT_NE(page.find("src:url(data:font/ttf;base64,"), std::string::npos);
}

TEST(ScrtoolHtml, BlinkIsAClassAndIceHasNone) {
  Bytes screen = BlankScreen();
  SetCell(screen, 0, 0, 'B', 0x9E);
  const HtmlRun run;
  run.Write("screen.bin", screen);
  ExpectRun(run.Run({"html", "screen.bin", "-o", "blink.html"}), 0, "");
  const std::string blink = run.Read("blink.html");
  EXPECT_NE(PreRow(blink, 0).find("<span class=\"f14 b1 k\">B</span>"), std::string::npos);
  EXPECT_NE(blink.find("@keyframes k{50%{color:transparent}}"), std::string::npos);
  EXPECT_NE(blink.find("@media (prefers-reduced-motion:reduce){.k{animation:none}}"), std::string::npos);
  ExpectRun(run.Run({"html", "--ice", "screen.bin", "-o", "ice.html"}), 0, "");
  const std::string ice = run.Read("ice.html");
  EXPECT_NE(PreRow(ice, 0).find("<span class=\"f14 b9\">B</span>"), std::string::npos);
  EXPECT_EQ(ice.find("@keyframes"), std::string::npos);
  EXPECT_EQ(CountOf(ice, " k\""), 0);
}

// The title and the picture's name: the file's name, escaped, where there is no SAUCE.
TEST(ScrtoolHtml, TitleFromTheFileName) {
  struct Case {
    const char* Name;
    const char* Title;
  };
  const Case cases[] = {
      {"plain.scr", "plain.scr"},
      {"a<b>&\"c\".scr", "a&lt;b&gt;&amp;&quot;c&quot;.scr"},
      {"caf\xC3\xA9.scr", "caf\xC3\xA9.scr"},
      {"bad\xFF\x1B.scr", "bad\xEF\xBF\xBD\xEF\xBF\xBD.scr"},  // not UTF-8, and a control: U+FFFD each
      {"gpj\xE2\x80\xAE.scr", "gpj\xEF\xBF\xBD.scr"},           // a right-to-left override
  };
  const HtmlRun run;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    run.Write(c.Name, BlankScreen());
    ExpectRun(run.Run({"html", c.Name, "-o", "page.html"}), 0, "");
    const std::string page = run.Read("page.html");
    EXPECT_EQ(Between(page, "<title>", "</title>"), c.Title);
    EXPECT_EQ(Between(page, "role=\"img\" aria-label=\"", "\""), c.Title);
  }
}

TEST(ScrtoolHtml, StandardOutputWithoutOutputOrWithDash) {
  const HtmlRun run;
  run.Write("screen.bin", BlankScreen());
  const RunResult bare = run.Run({"html", "screen.bin"});
  ExpectRun(bare, 0, "");
  const RunResult dash = run.Run({"html", "screen.bin", "-o", "-"});
  ExpectRun(dash, 0, "");
  EXPECT_EQ(bare.Out.substr(0, 15), "<!DOCTYPE html>");
  EXPECT_EQ(bare.Out, dash.Out);
}

TEST(ScrtoolHtml, BadInputWritesNoPage) {
  const HtmlRun run;
  run.Write("junk.scr", Bytes{'n', 'o', 't', ' ', 'a', 'r', 't', 0x01, '\n'});  // a control byte: no text
  ExpectRun(run.Run({"html", "junk.scr", "-o", "page.html"}), 1, "scrtool: junk.scr: ");
  EXPECT_FALSE(Exists(run.Folder / "page.html"));
  ExpectRun(run.Run({"html", "missing.scr", "-o", "page.html"}), 1, "scrtool: missing.scr: ");
  EXPECT_FALSE(Exists(run.Folder / "page.html"));
  // The input as the output.
  run.Write("art.ans", Bytes{'h', 'i', '\r', '\n'});
  ExpectRun(run.Run({"html", "art.ans", "-o", "art.ans"}), 1, "scrtool: art.ans: is both input and output");
  EXPECT_EQ(run.Read("art.ans"), "hi\r\n");
  // One file without --each.
  run.Write("screen.bin", BlankScreen());
  ExpectRun(run.Run({"html", "screen.bin", "screen.bin", "-o", "page.html"}), 2, "scrtool: one file only");
}

TEST(ScrtoolHtml, GalleryWithIndexAndSharedFont) {
  const HtmlRun run;
  run.Write("one.scr", BlankScreen());
  run.Write("two #2.scr", BlankScreen());
  run.Write("junk.scr", Bytes{'x', 0x01, '\n'});
  const RunResult result = run.Run({"html", "--each", "one.scr", "junk.scr", "two #2.scr", "-d", "out"});
  ExpectRun(result, 1, "scrtool: junk.scr: ");
  EXPECT_TRUE(Exists(run.Folder / "out/one.html"));
  EXPECT_TRUE(Exists(run.Folder / "out/two #2.html"));
  EXPECT_FALSE(Exists(run.Folder / "out/junk.html"));
  EXPECT_TRUE(Exists(run.Folder / "out/Px_IBM_VGA8.ttf"));
  const std::string page = run.Read("out/one.html");
  EXPECT_NE(page.find("src:url(Px_IBM_VGA8.ttf)"), std::string::npos);
  // Each page's small picture beside it, and the index a grid of them by name, each a link to its page.
  EXPECT_TRUE(Exists(run.Folder / "out/one.png"));
  EXPECT_TRUE(Exists(run.Folder / "out/two #2.png"));
  EXPECT_FALSE(Exists(run.Folder / "out/junk.png"));
  const std::string index = run.Read("out/index.html");
  const size_t one = index.find("<li><a href=\"one.html\"><img src=\"one.png\" width=\"640\" height=\"400\" "
                                "alt=\"\"><span class=\"title\">one.scr</span></a></li>");
  const size_t two = index.find("<li><a href=\"two%20%232.html\"><img src=\"two%20%232.png\" width=\"640\" "
                                "height=\"400\" alt=\"\"><span class=\"title\">two #2.scr</span></a></li>");
  EXPECT_NE(one, std::string::npos);
  EXPECT_NE(two, std::string::npos);
  EXPECT_LT(one, two);
  EXPECT_EQ(CountOf(index, "<a href="), 2);
  EXPECT_NE(index.find("<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"),
            std::string::npos);
  // The pages link each other in that order, and the index; none links the file that could not be read.
  EXPECT_NE(page.find("<link rel=\"next\" href=\"two%20%232.html\">"), std::string::npos);
  EXPECT_EQ(page.find("rel=\"prev\""), std::string::npos);
  EXPECT_NE(run.Read("out/two #2.html").find("<link rel=\"prev\" href=\"one.html\">"), std::string::npos);
  EXPECT_EQ(run.Read("out/two #2.html").find("rel=\"next\""), std::string::npos);
}

// Two inputs that would give one page both keep their whole name; the others stay as they are.
TEST(ScrtoolHtml, GalleryKeepsInputsSharingAName) {
  const HtmlRun run;
  mkdir((run.Folder / "sub").c_str(), 0700);
  run.Write("piece.bin", BlankScreen());
  run.Write("sub/piece.xb", BlankScreen());
  run.Write("other.scr", BlankScreen());
  ExpectRun(run.Run({"html", "--each", "piece.bin", "sub/piece.xb", "other.scr", "-d", "out"}), 0, "");
  EXPECT_TRUE(Exists(run.Folder / "out/piece.bin.html"));
  EXPECT_TRUE(Exists(run.Folder / "out/piece.xb.html"));
  EXPECT_TRUE(Exists(run.Folder / "out/other.html"));
  EXPECT_FALSE(Exists(run.Folder / "out/piece.html"));
  const std::string index = run.Read("out/index.html");
  EXPECT_NE(index.find("<a href=\"piece.bin.html\"><img src=\"piece.bin.png\""), std::string::npos) << index;
  EXPECT_NE(index.find("<a href=\"piece.xb.html\"><img src=\"piece.xb.png\""), std::string::npos);
  EXPECT_TRUE(Exists(run.Folder / "out/piece.bin.png"));
  EXPECT_TRUE(Exists(run.Folder / "out/piece.xb.png"));
  EXPECT_EQ(CountOf(index, "<a href="), 3);
}

TEST(ScrtoolHtml, GalleryNamesRefusedBeforeAnyIsWritten) {
  struct Case {
    std::vector<std::string> Files;
    const char* Message;
  };
  const Case cases[] = {
      {{"a.scr", "sub/a.scr"}, "scrtool: sub/a.scr: would make the same page as a.scr; nothing written"},
      {{"a.scr", "index.scr"}, "scrtool: index.scr: would make a page named as the gallery's index.html; nothing written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    const HtmlRun run;
    mkdir((run.Folder / "sub").c_str(), 0700);
    for (const std::string& file : c.Files) run.Write(file, BlankScreen());
    std::vector<std::string> arguments = {"html", "--each"};
    arguments.insert(arguments.end(), c.Files.begin(), c.Files.end());
    arguments.insert(arguments.end(), {"-d", "out"});
    ExpectRun(run.Run(arguments), 1, c.Message);
    EXPECT_FALSE(Exists(run.Folder / "out"));
  }
}

// SAUCE's fields reach the title and the index, escaped; its date as YYYY-MM-DD.
TEST(ScrtoolHtml, SauceFieldsInTitleAndIndex) {
  std::string record = "SAUCE00";
  auto field = [&record](const std::string& value, size_t width) {
    record += value + std::string(width - value.size(), ' ');
  };
  field("Dusk & <Dawn>", 35);
  field("Ann", 20);
  field("Grp", 20);
  field("19960704", 8);
  const uint8_t numbers[] = {0, 0, 0, 0, 1, 1, 80, 0, 1, 0, 0, 0, 0, 0, 0, 0};  // size, ANSI, 80 x 1
  record.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  record += std::string(22, '\0');
  ASSERT_EQ(record.size(), 128u);
  const std::string art = "\x1b[1;33mHello\r\n\x1a" + record;
  const HtmlRun run;
  run.Write("hello.ans", Bytes(art.begin(), art.end()));
  ExpectRun(run.Run({"html", "hello.ans", "-o", "hello.html"}), 0, "");
  const std::string page = run.Read("hello.html");
  EXPECT_EQ(Between(page, "<title>", "</title>"), "Dusk &amp; &lt;Dawn&gt; by Ann");
  // The <meta> say what the PNG's text chunks say.
  EXPECT_EQ(Between(page, "</title>\n", "<style>"),
            "<meta name=\"dcterms.title\" content=\"Dusk &amp; &lt;Dawn&gt;\">\n"
            "<meta name=\"author\" content=\"Ann\">\n"
            "<meta name=\"dcterms.publisher\" content=\"Grp\">\n"
            "<meta name=\"dcterms.created\" content=\"1996-07-04\">\n"
            "<meta name=\"generator\" content=\"scrtool\">\n");
  ExpectRun(run.Run({"html", "--each", "hello.ans", "-d", "out"}), 0, "");
  EXPECT_NE(run.Read("out/index.html")
                .find("<span class=\"title\">Dusk &amp; &lt;Dawn&gt;</span><span class=\"author\">Ann</span>"
                      "<span class=\"group\">Grp</span><span class=\"date\">1996-07-04</span></a></li>"),
            std::string::npos);
  // The gallery's page: a caption below the picture.
  EXPECT_NE(run.Read("out/hello.html")
                .find("<div class=\"gallery\">\n<h1>Dusk &amp; &lt;Dawn&gt;</h1>\n<dl>\n<dt>Author</dt><dd>Ann</dd>\n"
                      "<dt>Group</dt><dd>Grp</dd>\n<dt>Date</dt><dd>1996-07-04</dd>\n"
                      "<dt>Size</dt><dd>80 &times; 1 cells</dd>\n<dt>File</dt><dd>hello.ans</dd>\n</dl>"),
            std::string::npos);
  // The PNG picture beside it says the same in its text chunks.
  EXPECT_NE(run.Read("out/hello.png").find(std::string("tEXtAuthor\0Ann", 14)), std::string::npos);
}

// The bytes of standard base64 text (no line breaks).
std::string DecodeBase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  int bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<int>(alphabet.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

// A page whose font no TrueType file holds carries png's picture, made in
// memory: no temporary file, so a TMPDIR that cannot be written is no matter.
TEST(ScrtoolHtml, OwnFontPictureWithoutATemporaryFolder) {
  std::string font;
  for (int glyph = 0; glyph < 256; ++glyph) {
    for (int y = 0; y < 8; ++y) font += static_cast<char>(glyph == 'A' ? 0x81 << (y % 2) : 0);
  }
  const std::string cells = std::string("A\x1E") + "A\x9C";  // the second blinks
  const std::string xbin = art_test::MakeXBinHeader(2, 1, 8, 0x02) + font + cells;
  const HtmlRun run;
  run.Write("own.xb", Bytes(xbin.begin(), xbin.end()));
  const RunResult made = RunProgram("/usr/bin/env", {"TMPDIR=/nonexistent", ScrtoolPath(), "html",
                                                     (run.Folder / "own.xb"), "-o", (run.Folder / "own.html")});
  ExpectRun(made, 0, "");
  ExpectRun(run.Run({"png", "own.xb", "-o", "own.png"}), 0, "");
  ExpectRun(run.Run({"png", "--blink", "own.xb", "-o", "blink.png"}), 0, "");
  const std::string page = run.Read("own.html");
  EXPECT_EQ(DecodeBase64(Between(page, "url(data:image/png;base64,", ")")), run.Read("own.png"));
  const std::string moving = Between(page, "prefers-reduced-motion:no-preference", "}");
  EXPECT_EQ(DecodeBase64(Between(moving, "url(data:image/png;base64,", ")")), run.Read("blink.png"));
}

}  // namespace
