// The HTML writer over canvases of random cells and SAUCE fields: the page's
// <pre>, with its tags taken out and its entities read, is the cells'
// characters row by row; no markup character reaches the text unescaped;
// two neighbouring runs never share a look; and a page that does not fit is
// refused rather than cut.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "pcscreen/cp437.h"
#include "picture/html_writer.h"

namespace {

art::Canvas Canvas;
char PageBytes[4 * 1024 * 1024];

// The text of a cell as the page must hold it.
std::string TextOf(uint8_t code) {
  if (code == 0x00 || code == 0xFF) return " ";
  char bytes[4];
  return std::string(bytes, pcscreen::EncodeGlyphUtf8(code, bytes));
}

// Reads `pre` back: tags dropped, the five entities the writer makes read;
// `classes` receives each run's class list, a row ending in "\n".
std::string ReadPreText(const std::string& pre, std::string& classes, std::string& problem) {
  std::string text;
  for (size_t at = 0; at < pre.size();) {
    if (pre[at] == '<') {
      const size_t end = pre.find('>', at);
      if (end == std::string::npos) {
        problem = "an unclosed tag";
        break;
      }
      const std::string tag = pre.substr(at, end - at + 1);
      if (tag.rfind("<span class=\"", 0) == 0) {
        classes += tag.substr(13, tag.size() - 15) + "|";
      } else if (tag != "</span>") {
        problem = "unexpected tag " + tag;
      }
      at = end + 1;
      continue;
    }
    if (pre[at] == '&') {
      const size_t end = pre.find(';', at);
      if (end == std::string::npos) {
        problem = "an unclosed entity";
        break;
      }
      const std::string entity = pre.substr(at, end - at + 1);
      const char* named[][2] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&#39;", "'"}};
      bool isKnown = false;
      for (const auto& pair : named) {
        if (entity == pair[0]) {
          text += pair[1];
          isKnown = true;
        }
      }
      if (!isKnown) problem = "unexpected entity " + entity;
      at = end + 1;
      continue;
    }
    if (pre[at] == '>' || pre[at] == '"') problem = "a markup character in the text";
    if (pre[at] == '\n') classes += "\n";
    text += pre[at++];
  }
  return text;
}

// The look of `canvas`, iCE where `isIce` says so.
art::CanvasLook MakeLook(const art::Canvas& canvas, bool isIce) {
  return art::ResolveLook(canvas, {.IsIceForced = isIce});
}

picture::PageSettings MakeSettings(const art::Canvas& canvas, bool isIce) {
  return {.Font = picture::FindPageFont(MakeLook(canvas, isIce)),
          .Scale = 1,
          .IsDosAspect = false,
          .FirstRow = 0,
          .RowCount = canvas.Height,
          .Name = "dir/name <&>.ans",
          .FontUrl = "Px_IBM_VGA8.ttf",  // beside the page, so that no font file is read
          .Picture = nullptr,
          .PictureLength = 0,
          .BlinkPicture = nullptr,
          .BlinkPictureLength = 0,
          .Gallery = nullptr};
}

TEST(HtmlWriter, RandomCanvasesReadBackAsTheirCells) {
  std::mt19937 random(24);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Canvas.Kind = art::FileKind::Ansi;
    Canvas.Width = 1 + static_cast<int>(random() % 90);
    Canvas.Height = 1 + static_cast<int>(random() % 40);
    Canvas.IsIce = random() % 2 == 0;
    Canvas.Font.Face = art::FontFace::Vga;
    Canvas.Font.IsNinePixel = false;
    for (int i = 0; i < 16; ++i) Canvas.Palette[i] = pcscreen::kVgaColours[i].Exact;
    // Few attributes, so that runs are long as well as short.
    const uint8_t attributes[] = {0x07, 0x1E, static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
    for (int i = 0; i < Canvas.Width * Canvas.Height; ++i) {
      Canvas.Cells[i * 2] = static_cast<uint8_t>(random());
      Canvas.Cells[i * 2 + 1] = attributes[random() % 4];
    }
    Canvas.Sauce.IsPresent = true;
    for (size_t i = 0; i + 1 < sizeof Canvas.Sauce.Title; ++i) Canvas.Sauce.Title[i] = static_cast<char>(1 + random() % 255);
    Canvas.Sauce.Title[sizeof Canvas.Sauce.Title - 1] = '\0';
    std::strcpy(Canvas.Sauce.Author, "<b>&\"'");
    picture::HtmlText page = {PageBytes, sizeof PageBytes, 0, false};
    authoring::Diagnostic problem;
    ASSERT_TRUE(picture::FormatCanvasPage(Canvas, MakeLook(Canvas, Canvas.IsIce), MakeSettings(Canvas, Canvas.IsIce), page,
                                          problem)) << problem.Text;
    const std::string html(page.Bytes, page.Length);
    const size_t open = html.find("<pre>");
    const size_t close = html.find("</pre>");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    std::string classes;
    std::string readProblem;
    const std::string text = ReadPreText(html.substr(open + 5, close - open - 5), classes, readProblem);
    EXPECT_EQ(readProblem, "");
    std::string expected;
    for (int row = 0; row < Canvas.Height; ++row) {
      for (int column = 0; column < Canvas.Width; ++column) expected += TextOf(art::CharAt(Canvas, column, row));
      expected += "\n";
    }
    EXPECT_EQ(text, expected);
    // Runs of one look are never split: neighbours in a row differ.
    std::string previous;
    for (size_t at = 0; at < classes.size();) {
      if (classes[at] == '\n') {
        previous.clear();
        ++at;
        continue;
      }
      const size_t bar = classes.find('|', at);
      const std::string run = classes.substr(at, bar - at);
      EXPECT_NE(run, previous);
      previous = run;
      at = bar + 1;
    }
    EXPECT_EQ(Canvas.IsIce, html.find(" k\"") == std::string::npos && html.find("@keyframes") == std::string::npos);
    // The title's fields, whatever their bytes, stay inside the title.
    const std::string title = html.substr(html.find("<title>") + 7, html.find("</title>") - html.find("<title>") - 7);
    EXPECT_EQ(title.find('<'), std::string::npos);
    EXPECT_NE(title.find(" by &lt;b&gt;&amp;&quot;&#39;"), std::string::npos);
    EXPECT_EQ(html.substr(html.size() - 8), "</html>\n");
  }
}

TEST(HtmlWriter, PageThatDoesNotFitIsRefused) {
  Canvas.Width = 200;
  Canvas.Height = 200;
  Canvas.IsIce = false;
  Canvas.Sauce.IsPresent = false;
  Canvas.Font.Face = art::FontFace::Vga;
  Canvas.Font.IsNinePixel = false;
  for (int i = 0; i < Canvas.Width * Canvas.Height; ++i) {
    Canvas.Cells[i * 2] = '&';
    Canvas.Cells[i * 2 + 1] = static_cast<uint8_t>(i);
  }
  static char small[64 * 1024];
  picture::HtmlText page = {small, sizeof small, 0, false};
  authoring::Diagnostic problem;
  EXPECT_FALSE(picture::FormatCanvasPage(Canvas, MakeLook(Canvas, false), MakeSettings(Canvas, false), page, problem));
  EXPECT_NE(std::string(problem.Text).find("--rows"), std::string::npos);
  EXPECT_LE(page.Length, sizeof small);
}

}  // namespace
