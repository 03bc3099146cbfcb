// Image files as the programs read them, images made by other tools turned
// back into cells, and names made safe for the terminal.
#include "authoring/image_file.h"

#include <gtest/gtest.h>

#include "authoring/safe_text.h"
#include "authoring_test_util.h"
#include "pcscreen/cell_store.h"

namespace {

using namespace authoring_test;
using authoring::ImageCells;

// Writes image bytes by hand and checks how they are measured, decoded, read from disk and laid
// over each other, and how names are escaped for display. An image here is two leading bytes for a
// full screen or four for a block, then one of these tags, then the character plane and the
// attribute plane as one stream. Decode joins the steps for the decoding tests and turns the
// outcome into a string, so success and each refusal are compared the same way.
const Bytes kPlainTag = {0x24, 0x9C, 0x9C, 0x24};
const Bytes kRotatedTag = {0x9C, 0x24, 0x24, 0x9C};

TEST(MeasureCellStream, FindsTheEndOfBothPlanes) {
  struct Case {
    const char* name;
    Bytes stream;
    int cells;
    bool isComplete;
    bool isPastPlaneEnd;
    size_t end;
  };
  // Each plane holds `cells` cells, so 2 cells need 4 literals. In the row with a run of 5 in a
  // plane of 3, the 2 extra cells are dropped and not carried over: the attributes still need
  // their own three bytes, and End is 6. A stream that is cut short reports the input's size as
  // End.
  const Case cases[] = {
      {"literals", {0x41, 0x42, 0x07, 0x07}, 2, true, false, 4},
      {"escaped zeros", {0x00, 0x00, 0x41, 0x00, 0x00, 0x07}, 2, true, false, 6},
      {"runs", {0x00, 0x02, 0x41, 0x00, 0x02, 0x07}, 2, true, false, 6},
      {"bytes after the stream", {0x41, 0x07, 0x99, 0x98}, 1, true, false, 2},
      {"a run past the plane's end", {0x00, 0x05, 0x41, 0x07, 0x07, 0x07}, 3, true, true, 6},
      {"cut in the attributes", {0x41, 0x42, 0x07}, 2, false, false, 3},
      {"cut inside a run", {0x00, 0x02}, 2, false, false, 2},
      {"cut after an escape byte", {0x41, 0x00}, 1, false, false, 2},
      {"empty", {}, 1, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const authoring::StreamExtent extent =
        authoring::MeasureCellStream(c.stream.data(), c.stream.size(), 0, c.cells, false);
    EXPECT_EQ(extent.IsComplete, c.isComplete);
    EXPECT_EQ(extent.IsPastPlaneEnd, c.isPastPlaneEnd);
    EXPECT_EQ(extent.End, c.end);
  }
  // The rotated variant reads every byte rotated right.
  const Bytes rotated = {0x00, 0x04, 0x82, 0x0E};  // run of 2 of 0x41, then 0x07
  const authoring::StreamExtent extent = authoring::MeasureCellStream(rotated.data(), rotated.size(), 0, 2, true);
  EXPECT_FALSE(extent.IsComplete);  // one attribute cell of two
}

// Decodes `image`; the problem's message, or "" when it decoded.
std::string Decode(const Bytes& image, ImageCells& cells, authoring::DecodeNotes& notes) {
  // The message is copied into the returned string before this local goes away.
  authoring::Diagnostic problem{};
  if (authoring::DecodeImageCells(ToImage(image), cells, notes, problem)) return "";
  return problem.Text;
}

TEST(DecodeImageCells, GivesTheCellsOfImagesInOtherForms) {
  // The 3 x 1 block ABC in 07 written three ways: shortest, with literals for
  // the attributes, and with a byte after the stream; and as a full screen
  // whose leading bytes are not 0x01 0x00.
  const Bytes shortest = Join({{3, 0, 1, 0}, kPlainTag, {0x41, 0x42, 0x43, 0x00, 0x03, 0x07}});
  const Bytes literals = Join({{3, 0, 1, 0}, kPlainTag, {0x41, 0x42, 0x43, 0x07, 0x07, 0x07}});
  const Bytes trailing = Join({shortest, {0x55}});
  // The loop goes over pointers so that the address can tell below which of the three forms is
  // being decoded.
  for (const Bytes* image : {&shortest, &literals, &trailing}) {
    ImageCells cells{};
    authoring::DecodeNotes notes{};
    ASSERT_EQ(Decode(*image, cells, notes), "");
    EXPECT_EQ(Bytes(cells.Chars, cells.Chars + 3), (Bytes{0x41, 0x42, 0x43}));
    EXPECT_EQ(Bytes(cells.Attrs, cells.Attrs + 3), (Bytes{0x07, 0x07, 0x07}));
    // The literals form is 14 bytes long, just like the shortest one, yet it must not be reported
    // as shortest, so length alone does not decide this.
    EXPECT_EQ(notes.IsShortestForm, image == &shortest);
    // This is the length the cells take when encoded again, 4 + 4 + 6 = 14, even for the 15-byte
    // image with a trailing byte.
    EXPECT_EQ(notes.EncodedLength, shortest.size());
  }

  // 8 runs of 250 (0x00 0xF5 0x82 rotated) for the characters, 8 more for the attributes.
  Bytes runs;
  // Eight runs of 250 fill exactly 2000 cells, so the attribute plane starts cleanly at the ninth
  // run.
  for (int i = 0; i < 16; ++i) runs.insert(runs.end(), {0x00, 0xF5, 0x82});
  ImageCells cells{};
  authoring::DecodeNotes notes{};
  ASSERT_EQ(Decode(Join({{0x55, 0x66}, kRotatedTag, runs}), cells, notes), "");
  EXPECT_FALSE(cells.IsBlock);
  EXPECT_TRUE(cells.IsRotated);
  // The last character and the first attribute sit on either side of the border between the
  // planes.
  EXPECT_EQ(cells.Chars[1999], 0x41);
  EXPECT_EQ(cells.Attrs[0], 0x41);
  // Other leading bytes, and runs of 250 where the encoder writes runs of 255.
  EXPECT_FALSE(notes.IsShortestForm);
  // Encoded again, each plane is seven runs of 255 and one of 215, which is 8 runs of 3 bytes, so
  // 48 for both planes after the 6 bytes of lead and tag.
  EXPECT_EQ(notes.EncodedLength, 6u + 48u);
}

TEST(DecodeImageCells, RefusesWhatHasNoCells) {
  struct Case {
    const char* name;
    Bytes image;
    const char* problem;
  };
  // The block at column 78 would end at 78 + 3 = 81, past the 80 columns. The block of width 0 has
  // no stream at all but is refused for its placement, so that check comes before the stream is
  // measured.
  const Case cases[] = {
      {"no tag", Bytes(100, 0x11), "not a screen image"},
      {"stream cut short", Join({{3, 0, 1, 0}, kPlainTag, {0x41, 0x42, 0x43, 0x00, 0x03}}),
       "the cell stream ends before the image's last cell"},
      {"block off the screen", Join({{3, 0, 1, 78}, kPlainTag, {0x41, 0x42, 0x43, 0x00, 0x03, 0x07}}),
       "a block of 3 x 1 cells at column 78, row 0 does not lie on the screen"},
      {"block of width 0", Join({{0, 0, 1, 0}, kPlainTag}),
       "a block of 0 x 1 cells at column 0, row 0 does not lie on the screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCells cells{};
    authoring::DecodeNotes notes{};
    EXPECT_EQ(Decode(c.image, cells, notes), c.problem);
  }
}

TEST(DecodeImageCells, ABinaryScreenBecomesAPlainFullScreen) {
  Bytes raw(pcscreen::kScreenBytes);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7 + 1);
  // Offset 2 is where a full screen's tag begins, so this makes a first byte that matches with a
  // next one, 0x16, that does not.
  raw[2] = 0x24;  // a tag needs all four bytes
  ImageCells cells{};
  authoring::DecodeNotes notes{};
  ASSERT_EQ(Decode(raw, cells, notes), "");
  EXPECT_TRUE(notes.IsBinaryScreen);
  EXPECT_FALSE(cells.IsBlock);
  EXPECT_FALSE(cells.IsRotated);
  // A binary screen alternates character and attribute, so cell 1 has its character at byte 2 and
  // cell 1999 has its attribute at byte 3999.
  EXPECT_EQ(cells.Chars[1], raw[2]);
  EXPECT_EQ(cells.Attrs[1999], raw[3999]);
}

TEST(ReadImageFile, ReadsAtMostWhatTheProgramsRead) {
  TempFolder folder;
  Bytes big(5000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i);
  WriteBytes(folder / "big.scr", big.data(), big.size());
  authoring::ImageBytes& image = ToImage({});
  uint64_t fileLength = 0;
  authoring::Diagnostic problem{};
  ASSERT_TRUE(authoring::ReadImageFile((folder / "big.scr").c_str(), image, fileLength, problem));
  // The image stops at the limit while fileLength still gives the whole size, which lets a caller
  // notice that the file was longer.
  EXPECT_EQ(image.Length, 4010u);
  EXPECT_EQ(fileLength, 5000u);
  EXPECT_EQ(image.Bytes[4009], big[4009]);

  EXPECT_FALSE(authoring::ReadImageFile((folder / "missing.scr").c_str(), image, fileLength, problem));
  EXPECT_STREQ(problem.Text, "cannot open: No such file or directory");
  // On Linux a directory can be opened for reading and only the read fails, hence "cannot read"
  // here and "cannot open" above.
  EXPECT_FALSE(authoring::ReadImageFile(folder.Path.c_str(), image, fileLength, problem));
  EXPECT_STREQ(problem.Text, "cannot read: Is a directory");
}

TEST(ComposeImage, ABlockOverAScreenAsTheProgramsShowIt) {
  ImageCells screen = MakeCells(false, true);
  std::fill(screen.Chars, screen.Chars + pcscreen::kScreenCells, 0xB0);
  std::fill(screen.Attrs, screen.Attrs + pcscreen::kScreenCells, 0x1E);
  // Columns 78 and 79 of row 24 are the last two cells of the screen, so the block must show up in
  // the last four composed bytes.
  ImageCells block = MakeCells(true, false, {.Width = 2, .Left = 78, .Height = 1, .Top = 24});
  block.Chars[0] = 'o';
  block.Chars[1] = 'k';
  block.Attrs[0] = 0x70;
  block.Attrs[1] = 0x70;
  // Order matters: the later image overwrites the cells of the earlier one.
  const Bytes composed = ComposeWithLibrary({Encode(screen), Encode(block)});
  EXPECT_EQ(composed[0], 0xB0);
  EXPECT_EQ(composed[1], 0x1E);
  EXPECT_EQ(Bytes(composed.end() - 4, composed.end()), (Bytes{'o', 0x70, 'k', 0x70}));
  // A monochrome display folds the attributes of compressed images.
  const Bytes mono = ComposeWithLibrary({Encode(screen)}, true);
  EXPECT_EQ(mono[1], 0x0F);
}

TEST(FormatSafeText, EscapesWhatCouldActOnATerminal) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // Valid UTF-8 is not enough to pass. C2 9B encodes a control character and E2 80 AE the
  // right-to-left override, so both are escaped byte by byte, while the accented letter stays. A
  // backslash is doubled so that a name containing one cannot look like an escape. The literal
  // before "c1" is split because the hex escape would otherwise take in those characters too.
  const Case cases[] = {
      {"plain.scr", "plain.scr"},
      {"caf\xC3\xA9.scr", "caf\xC3\xA9.scr"},
      {"\x1B[2Jboom", "\\x1B[2Jboom"},
      {"new\nline", "new\\x0Aline"},
      {"back\\slash", "back\\\\slash"},
      {"\xC2\x9B" "c1", "\\xC2\\x9Bc1"},
      {"rtl\xE2\x80\xAEgnp.scr", "rtl\\xE2\\x80\\xAEgnp.scr"},
      {"bad\xFFutf8", "bad\\xFFutf8"},
      {"del\x7F", "del\\x7F"},
  };
  for (const Case& c : cases) {
    char shown[64];
    authoring::FormatSafeText(c.text, shown, sizeof shown);
    EXPECT_STREQ(shown, c.shown);
  }
  char small[8];
  authoring::FormatSafeText("abcdefghijkl", small, sizeof small);
  EXPECT_STREQ(small, "abcd...");  // cut to fit with the mark and the NUL
}

}  // namespace
