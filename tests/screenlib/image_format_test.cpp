// Recognising and decoding screen images.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "pcscreen/cell_store.h"
#include "screen_test_util.h"

namespace {

using namespace screentest;
using screenlib::AttrPlane;
using screenlib::BlockGeometry;
using screenlib::CharPlane;
using screenlib::DetectImageKind;
using screenlib::ImageKind;

// An image of `length` bytes of 0x11 with `tag` placed at `offset` (if any).
std::vector<uint8_t> Tagged(size_t length, int offset, const std::vector<uint8_t>& tag) {
  // The filler 0x11 occurs in neither tag, so the only tag in the image is the one placed here. A
  // negative offset skips the copy; otherwise offset plus the tag's size must not exceed `length`,
  // since std::copy does not check the bounds of the vector.
  std::vector<uint8_t> bytes(length, 0x11);
  if (offset >= 0) std::copy(tag.begin(), tag.end(), bytes.begin() + offset);
  return bytes;
}

// Each row is loaded into ImageBuffer and classified from the length that Load returns. The rows
// pin down the precedence: a tag at 2 is preferred to one at 4, either tag is preferred to the
// size, and without a tag only exactly 4000 bytes count as a binary screen. A tag ends four bytes
// after its offset, so the shortest images recognised are 6 bytes for a screen and 8 for a block.
TEST(DetectImageKind, Table) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageKind kind;
    bool isRotated;
  };
  const Case cases[] = {
      {"plain tag at 2", Tagged(100, 2, kPlain), screenlib::CompressedScreen, false},
      {"rotated tag at 2", Tagged(100, 2, kRotated), screenlib::CompressedScreen, true},
      {"plain tag at 4", Tagged(100, 4, kPlain), screenlib::CompressedBlock, false},
      {"rotated tag at 4", Tagged(100, 4, kRotated), screenlib::CompressedBlock, true},
      {"4000 bytes with tag at 2", Tagged(4000, 2, kPlain), screenlib::CompressedScreen, false},
      {"4000 bytes with tag at 4", Tagged(4000, 4, kRotated), screenlib::CompressedBlock, true},
      {"4000 bytes without tag", Tagged(4000, -1, {}), screenlib::BinaryScreen, false},
      {"3999 bytes without tag", Tagged(3999, -1, {}), screenlib::UnknownImage, false},
      {"4001 bytes without tag", Tagged(4001, -1, {}), screenlib::UnknownImage, false},
      {"three bytes of a tag", {0, 0, 0x24, 0x9C, 0x9C, 0x11, 0x11, 0x11}, screenlib::UnknownImage, false},
      // Plain at 2 wins over rotated at 4.
      {"both offsets", {0, 0, 0x24, 0x9C, 0x9C, 0x24, 0x24, 0x9C, 1}, screenlib::CompressedScreen, false},
      // A tag counts only where all of its bytes were loaded.
      {"tag at 2 in 5 bytes", {0, 0, 0x24, 0x9C, 0x9C}, screenlib::UnknownImage, false},
      {"tag at 2 in 6 bytes", {0, 0, 0x24, 0x9C, 0x9C, 0x24}, screenlib::CompressedScreen, false},
      {"tag at 4 in 7 bytes", {3, 0, 1, 0, 0x24, 0x9C, 0x9C}, screenlib::UnknownImage, false},
      {"tag at 4 in 8 bytes", {3, 0, 1, 0, 0x24, 0x9C, 0x9C, 0x24}, screenlib::CompressedBlock, false},
      {"empty", {}, screenlib::UnknownImage, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    // Starts as the opposite of the expected answer, so the check below fails if DetectImageKind
    // leaves the flag unwritten, which includes the rows that end as UnknownImage.
    bool isRotated = !c.isRotated;
    EXPECT_EQ(DetectImageKind(Load(c.bytes), isRotated), c.kind);
    EXPECT_EQ(isRotated, c.isRotated);
  }
}

// The buffer still holds a whole plain tag in bytes 2 to 5, but the length passed is 4, so only
// half of it counts. The flag starts true and must come back false even though nothing was
// recognised.
TEST(DetectImageKind, UnloadedBytesOfAnEarlierImageDoNotCount) {
  ResetAll();
  Load(Tagged(100, 2, kPlain));
  bool isRotated = true;
  EXPECT_EQ(DetectImageKind(4, isRotated), screenlib::UnknownImage);
  EXPECT_FALSE(isRotated);
}

// The four header values all differ, so two fields swapped in reading would show. The block is
// detected first to set BlockGeometry, and the images shown afterwards must not disturb it.
TEST(DetectImageKind, BlockGeometryStoredOrderAndKeptAcrossOtherKinds) {
  ResetAll();
  bool isRotated = false;
  Load({46, 7, 14, 19, 0x9C, 0x24, 0x24, 0x9C});
  ASSERT_EQ(DetectImageKind(8, isRotated), screenlib::CompressedBlock);
  EXPECT_EQ(BlockGeometry.Width, 46);
  EXPECT_EQ(BlockGeometry.Top, 7);
  EXPECT_EQ(BlockGeometry.Height, 14);
  EXPECT_EQ(BlockGeometry.Left, 19);

  // The first image has the plain tag at 2 overlapping the rotated tag at 4. Were its first four
  // bytes taken for a block header as well, the width would become 9 instead of staying 46.
  const std::vector<std::vector<uint8_t>> others = {
      {9, 9, 0x24, 0x9C, 0x9C, 0x24, 0x24, 0x9C, 9},  // screen, with the other tag at 4
      Tagged(4000, -1, {}),                           // binary
      Tagged(10, -1, {}),                             // unknown
  };
  for (const auto& other : others) {
    // Goes through the whole display path, not detection alone, so a change to the geometry while
    // decoding or copying would be caught too.
    screenlib::DisplayImage(Load(other));
    EXPECT_EQ(BlockGeometry.Width, 46);
    EXPECT_EQ(BlockGeometry.Top, 7);
    EXPECT_EQ(BlockGeometry.Height, 14);
    EXPECT_EQ(BlockGeometry.Left, 19);
  }
}

// The fifth byte, 0xEE, stands where the tag begins after the four header bytes; comparing all
// five shows that the writer stops in time. Reading back from the same bytes checks that both
// directions agree on the order.
TEST(BlockHeader, WrittenInTheStoredOrderAndReadBack) {
  const pcscreen::CellRect placement{.Width = 46, .Left = 19, .Height = 14, .Top = 7};
  uint8_t bytes[5] = {0, 0, 0, 0, 0xEE};
  screenlib::WriteBlockHeader(placement, bytes);
  const uint8_t stored[5] = {46, 7, 14, 19, 0xEE};  // width, top row, height, left column; the tag's byte untouched
  EXPECT_EQ(std::memcmp(bytes, stored, sizeof stored), 0);
  const pcscreen::CellRect back = screenlib::ReadBlockHeader(bytes);
  EXPECT_EQ(back.Width, 46);
  EXPECT_EQ(back.Left, 19);
  EXPECT_EQ(back.Height, 14);
  EXPECT_EQ(back.Top, 7);
}

// A stream byte of the rotated variant: {as stored, as meant}.
constexpr uint8_t kRotatedBytes[][2] = {{0x01, 0x80}, {0x02, 0x01}, {0x03, 0x81}, {0x80, 0x40},
                                        {0xFE, 0x7F}, {0x00, 0x00}, {0xFF, 0xFF}};

// Each row is used in both directions: 0x03 turned right gives 0x81, and 0x81 turned left gives
// 0x03 again. 0x00 maps to itself, which is why the escape byte looks the same in both variants.
TEST(UnrotateStreamByte, RotatesRightAndRotateStreamByteLeft) {
  for (const auto& row : kRotatedBytes) {
    EXPECT_EQ(screenlib::UnrotateStreamByte(row[0]), row[1]);
    EXPECT_EQ(screenlib::RotateStreamByte(row[1]), row[0]);
  }
}

// The decoder's read of a stream byte: the byte at that very position, as
// stored in the plain variant and rotated right in the rotated one, at the
// first position, one inside and the last.
TEST(ReadImageByte, GivesThePositionsByteAsTheVariantMeansIt) {
  ResetAll();
  std::memset(screenlib::ImageBuffer, 0x55, sizeof screenlib::ImageBuffer);  // the neighbours, unlike any row
  // Positions count from 1, so the last valid one is kImageBufferSize itself and the array needs
  // an element at that index.
  for (const uint16_t position : {uint16_t{1}, uint16_t{7}, screenlib::kImageBufferSize}) {
    for (const auto& row : kRotatedBytes) {
      screenlib::ImageBuffer[position] = row[0];
      EXPECT_EQ(screenlib::ReadImageByte(position, false), row[0]) << "position " << position;
      EXPECT_EQ(screenlib::ReadImageByte(position, true), row[1]) << "position " << position;
    }
    // Puts the filler back so that the next position is again surrounded only by 0x55, a value
    // that appears in no row in either form.
    screenlib::ImageBuffer[position] = 0x55;
  }
}

// The eight-at-a-time form gives what the one-byte form gives, for every
// byte value at every place in a word and in the tail after the last word.
TEST(UnrotateStreamBytes, AgreesWithTheOneByteForm) {
  uint8_t stored[256 + 7];
  // 97 is odd, so the first 256 products modulo 256 take each byte value exactly once. The added i
  // / 256 is 1 for the last seven bytes and shifts them by one: index 256 holds 1, not 0.
  for (size_t i = 0; i < sizeof stored; ++i) stored[i] = static_cast<uint8_t>(i * 97 + i / 256);
  for (size_t first = 0; first < 8; ++first) {
    // Moving the start also shortens the tail: 263 bytes are 32 words and 7 bytes over, while
    // starting at 7 leaves 256 bytes, 32 words with no tail.
    const size_t count = sizeof stored - first;
    uint8_t meant[sizeof stored] = {};
    screenlib::UnrotateStreamBytes(stored + first, meant, count);
    for (size_t i = 0; i < count; ++i) {
      ASSERT_EQ(meant[i], screenlib::UnrotateStreamByte(stored[first + i])) << "from " << first << ", byte " << i;
    }
  }
}

// Each kind of item, and each place an item can be cut short.
TEST(ReadStreamItem, ReadsEachKindAndRefusesAnItemCutShort) {
  using Kind = screenlib::StreamItemKind;
  // MostLiterals limits literals only: the run of 255 is read whole although 1 is asked for. For
  // rows with IsRead false the remaining fields are placeholders and are not compared.
  struct ItemCase {
    const char* Name;
    std::vector<uint8_t> Stream;
    bool IsRotated;
    int32_t MostLiterals;
    bool IsRead;
    Kind ItemKind;
    int32_t Cells;
    uint32_t Bytes;
    uint8_t Value;
  };
  const ItemCase cases[] = {
      {"literals up to the escape byte", {0x41, 0x42, 0x00, 0x05, 0x07}, false, 100, true, Kind::Literals, 2, 2, 0},
      {"literals up to the end", {0x41, 0x42, 0x43}, false, 100, true, Kind::Literals, 3, 3, 0},
      {"literals up to the most asked", {0x41, 0x42, 0x43}, false, 2, true, Kind::Literals, 2, 2, 0},
      {"rotated literals stop at 0x00 too", {0x82, 0x00, 0x00}, true, 100, true, Kind::Literals, 1, 1, 0},
      {"escaped zero", {0x00, 0x00, 0x41}, false, 100, true, Kind::EscapedZero, 1, 2, 0},
      {"run", {0x00, 0x05, 0x07, 0x41}, false, 100, true, Kind::Run, 5, 3, 0x07},
      {"rotated run, its count and value turned back", {0x00, 0x0A, 0x0E}, true, 100, true, Kind::Run, 5, 3, 0x07},
      {"run of 255", {0x00, 0xFF, 0x20}, false, 1, true, Kind::Run, 255, 3, 0x20},
      {"no byte", {}, false, 100, false, Kind::Literals, 0, 0, 0},
      {"escape byte alone", {0x00}, false, 100, false, Kind::Literals, 0, 0, 0},
      {"run without its value", {0x00, 0x05}, false, 100, false, Kind::Literals, 0, 0, 0},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.Name);
    screenlib::StreamItem item{};
    ASSERT_EQ(screenlib::ReadStreamItem(c.Stream.data(), c.Stream.size(), 0, c.IsRotated, c.MostLiterals, item),
              c.IsRead);
    // A refused item has no contents to check; the loop goes on before the placeholders in the row
    // are compared.
    if (!c.IsRead) continue;
    EXPECT_EQ(item.Kind, c.ItemKind);
    EXPECT_EQ(item.Cells, c.Cells);
    EXPECT_EQ(item.Bytes, c.Bytes);
    // Value is compared for runs only, so the 0 in the literal and escaped-zero rows says nothing
    // about what the reader leaves there.
    if (c.ItemKind == Kind::Run) {
      EXPECT_EQ(item.Value, c.Value);
    }
  }
  // An item is read where `at` says, and the bytes end where `length` says.
  const uint8_t stream[] = {0x41, 0x00, 0x03, 0x07};
  // Starting at 1 the run takes bytes 1 to 3, which just fits a length of 4. With a length of 3
  // its value 0x07 is still in the array but must be treated as absent.
  screenlib::StreamItem item{};
  ASSERT_TRUE(screenlib::ReadStreamItem(stream, 4, 1, false, 100, item));
  EXPECT_EQ(item.Kind, Kind::Run);
  EXPECT_FALSE(screenlib::ReadStreamItem(stream, 3, 1, false, 100, item));
}

// Width 3, top row 0, height 1, left column 0. The stream below gives all the characters first, as
// three literals, and then all the attributes, as one run of three 0x07.
const std::vector<uint8_t> kThreeCellHeader = {0x03, 0x00, 0x01, 0x00};
const std::vector<uint8_t> kThreeCellStream = {0x41, 0x42, 0x43, 0x00, 0x03, 0x07};

// Only the stream is rotated; the header is stored alike in both variants, and the two images must
// give the same screen. Decoding goes from separate character and attribute planes to a screen
// where they alternate, hence column * 2 for the character and column * 2 + 1 for its attribute.
TEST(DisplayImage, ThreeCellBlockInBothVariants) {
  const std::vector<std::vector<uint8_t>> images = {
      Concat({kThreeCellHeader, kPlain, kThreeCellStream}),
      Concat({kThreeCellHeader, kRotated, RotateLeft(kThreeCellStream)}),
  };
  // The rotated form is written out in full once, as stored.
  EXPECT_EQ(images[1], (std::vector<uint8_t>{0x03, 0x00, 0x01, 0x00, 0x9C, 0x24, 0x24, 0x9C, 0x82, 0x84,
                                             0x86, 0x00, 0x06, 0x0E}));
  for (const auto& image : images) {
    ResetAll();
    std::vector<uint8_t> expected = Screen();
    for (int column = 0; column < 3; ++column) {
      expected[column * 2] = static_cast<uint8_t>(0x41 + column);
      expected[column * 2 + 1] = 0x07;
    }
    Show(image);
    EXPECT_EQ(Screen(), expected);
  }
}

// Eight runs of 250 make the 2000 cells of one plane in 24 bytes. Two planes take 48, and with two
// bytes before the tag and four of tag the image is 54 bytes. The first pass must stop exactly at
// cell 2000, or the attribute runs would be taken for characters.
TEST(DisplayImage, RunsFillTheWholeScreenFrom48StreamBytes) {
  for (bool isRotated : {false, true}) {
    ResetAll();
    std::vector<uint8_t> stream;
    for (int run = 0; run < 8; ++run) stream.insert(stream.end(), {0x00, 250, 0xB1});
    for (int run = 0; run < 8; ++run) stream.insert(stream.end(), {0x00, 250, 0x1E});
    const auto image = Concat({{0x01, 0x00}, isRotated ? kRotated : kPlain, isRotated ? RotateLeft(stream) : stream});
    ASSERT_EQ(image.size(), 54u);
    Show(image);
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        ASSERT_EQ(CharAt(row, column), 0xB1);
        ASSERT_EQ(AttrAt(row, column), 0x1E);
      }
    }
  }
}

// In monochrome the two spellings of zero differ: the value of a run is folded, so 0x00 becomes
// 0x70, while an escaped zero is stored as it is. In colour both give 0x00. An encoder therefore
// cannot freely replace one by the other.
TEST(DisplayImage, EscapedZeroAgainstRunOfZero) {
  // One-cell block: character 'A', then an attribute of 0x00 written two ways.
  const std::vector<uint8_t> header = {0x01, 0x00, 0x01, 0x00};
  const auto escaped = Concat({header, kPlain, {0x41, 0x00, 0x00}});
  const auto run = Concat({header, kPlain, {0x41, 0x00, 0x01, 0x00}});
  struct Case { const char* name; const std::vector<uint8_t>* image; uint16_t mode; uint8_t attribute; };
  const Case cases[] = {
      {"escaped, mono", &escaped, pcscreen::kMonoTextMode, 0x00},
      {"run, mono", &run, pcscreen::kMonoTextMode, 0x70},
      {"escaped, colour", &escaped, pcscreen::kColourTextMode, 0x00},
      {"run, colour", &run, pcscreen::kColourTextMode, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll(c.mode);
    Show(*c.image);
    EXPECT_EQ(CharAt(0, 0), 0x41);
    EXPECT_EQ(AttrAt(0, 0), c.attribute);
  }
}

// Characters and attributes use the same byte values, so folding applied in the wrong pass would
// show: 0x1E and 0x4E stay as characters, but both become 0x0F as attributes, whether they come
// from a literal or a run.
TEST(DisplayImage, MonochromeFoldsAttributesNotCharacters) {
  ResetAll(pcscreen::kMonoTextMode);
  // Characters 0x1E (literal) and a run of 0x4E; attributes 0x1E literal, run of 0x4E.
  Show(Concat({{0x03, 0x00, 0x01, 0x00}, kPlain, {0x1E, 0x00, 0x02, 0x4E, 0x1E, 0x00, 0x02, 0x4E}}));
  EXPECT_EQ(CharAt(0, 0), 0x1E);
  EXPECT_EQ(CharAt(0, 1), 0x4E);
  EXPECT_EQ(AttrAt(0, 0), 0x0F);
  EXPECT_EQ(AttrAt(0, 2), 0x0F);
}

// Monochrome mode is chosen because folding would alter the attributes there; the screen must
// still equal the raw bytes, which already alternate character and attribute.
TEST(DisplayImage, BinaryScreenIsCopiedUnfolded) {
  ResetAll(pcscreen::kMonoTextMode);
  std::vector<uint8_t> raw(pcscreen::kScreenBytes);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7 + 3);
  raw[2] = 0x11;  // no tag anywhere
  raw[4] = 0x11;
  Show(raw);
  EXPECT_EQ(Screen(), raw);
}

// A pass checks its cell count between items, not inside a run, so the planes may be written
// beyond the block's own cells. Only the block's three cells reach the screen, which is why column
// 3 is still blank.
TEST(DisplayImage, RunPastTheBlockEndsTheCharacterPass) {
  ResetAll();
  // 3 x 1: the run writes five character cells; the next byte starts the attributes.
  Show(Concat({{0x03, 0x00, 0x01, 0x00}, kPlain, {0x00, 0x05, 0x41, 0x1F, 0x2F, 0x3F, 0x4F}}));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(CharPlane[i], 0x41) << i;
  EXPECT_EQ(AttrPlane[1], 0x1F);
  EXPECT_EQ(AttrPlane[3], 0x3F);
  EXPECT_EQ(AttrPlane[4], 0x00);  // not read: the attribute pass needed three cells
  EXPECT_EQ(AttrAt(0, 2), 0x3F);
  EXPECT_EQ(CharAt(0, 3), ' ');
}

// One header has width 0, the other height 0, so the block has no cells. The first cell of each
// plane is marked beforehand: a pass that read even one item would replace 0x55 with 0x41.
TEST(DisplayImage, EmptyBlockReadsNoStreamByte) {
  for (const std::vector<uint8_t>& header :
       {std::vector<uint8_t>{0x00, 0x02, 0x05, 0x03}, std::vector<uint8_t>{0x05, 0x02, 0x00, 0x03}}) {
    ResetAll();
    CharPlane[1] = 0x55;
    AttrPlane[1] = 0x66;
    const auto before = Screen();
    Show(Concat({header, kPlain, {0x41, 0x42, 0x43}}));
    EXPECT_EQ(CharPlane[1], 0x55);
    EXPECT_EQ(AttrPlane[1], 0x66);
    EXPECT_EQ(Screen(), before);
  }
}

TEST(DisplayImage, RunPastCellTwoThousandIsClippedAndConsumed) {
  ResetAll();
  // A full screen: 7 runs of 255 (1785) + a run of 255 passes 2000 by 40 cells.
  std::vector<uint8_t> stream;
  // The eighth run would reach cell 2040. Its last 40 cells are dropped, but all three of its
  // bytes are used up, so the next item is the first attribute run and not a leftover of this one.
  for (int run = 0; run < 8; ++run) stream.insert(stream.end(), {0x00, 255, 0x41});
  stream.insert(stream.end(), {0x00, 250, 0x1E});
  for (int run = 0; run < 7; ++run) stream.insert(stream.end(), {0x00, 250, 0x2F});
  Show(Concat({{0x01, 0x00}, kPlain, stream}));
  EXPECT_EQ(CharAt(24, 79), 0x41);
  EXPECT_EQ(AttrAt(0, 0), 0x1E);  // the attribute pass began right after the long run
  EXPECT_EQ(AttrAt(24, 79), 0x2F);
}

// The final 0x00, 0x01 announces a run but lacks its value, so the item is refused and decoding
// ends there. Cell 3 keeps its old character, and the attribute pass, with nothing left to read,
// keeps the old attributes.
TEST(DisplayImage, CutStreamKeepsUnproducedCells) {
  ResetAll();
  CharPlane[3] = 0x99;
  AttrPlane[1] = 0x98;
  // 3 x 1 block whose stream stops after two characters and half a run.
  const auto image = Concat({{0x03, 0x00, 0x01, 0x00}, kPlain, {0x41, 0x42, 0x00, 0x01}});
  Show(image);
  EXPECT_EQ(CharPlane[1], 0x41);
  EXPECT_EQ(CharPlane[2], 0x42);
  EXPECT_EQ(CharPlane[3], 0x99);
  EXPECT_EQ(AttrPlane[1], 0x98);
}

TEST(DisplayImage, BytesAfterTheAttributePlaneDoNotMatter) {
  std::vector<uint8_t> stream;
  for (int run = 0; run < 8; ++run) stream.insert(stream.end(), {0x00, 250, 0x41});
  for (int run = 0; run < 8; ++run) stream.insert(stream.end(), {0x00, 250, 0x07});
  auto image = Concat({{0x01, 0x00}, kPlain, stream});
  // Pads the 54-byte image to the size of a binary screen. The tag at 2 still decides the kind,
  // and the padding lies after the last attribute run; indexes 100 and 3999, changed below, are
  // both within it.
  image.resize(pcscreen::kScreenBytes, 0x00);
  ResetAll();
  Show(image);
  const auto first = Screen();
  image[3999] = 0xFF;
  image[100] = 0x33;
  ResetAll();
  Show(image);
  EXPECT_EQ(Screen(), first);
}

// For random buffers, the screen depends only on the first `length` bytes,
// and nothing reads or writes outside the library's storage.
TEST(DisplayImage, RandomImagesDependOnlyOnLoadedBytes) {
  // The seed is fixed, so a failing round number can be reproduced.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    const bool isMono = round % 3 == 0;
    uint16_t length = static_cast<uint16_t>(random() % 4011);
    // Every seventh round uses a length of 0 to 11, so that images too short for a header and tag
    // come up often.
    if (round % 7 == 0) length = static_cast<uint16_t>(random() % 12);
    std::vector<uint8_t> image(length);
    // At least a quarter of the bytes are made zero, so escapes and runs are frequent; evenly
    // random bytes would be nearly all literals.
    for (auto& b : image) b = static_cast<uint8_t>(random() % 4 == 0 ? 0 : random());
    const int shape = round % 4;
    // The length check keeps the copies inside the vector, as a tag at 4 ends at byte 8. Shape 0
    // gets no tag and is left as random bytes.
    if (length >= 8 && shape == 1) std::copy(kPlain.begin(), kPlain.end(), image.begin() + 2);
    if (length >= 8 && shape == 2) std::copy(kRotated.begin(), kRotated.end(), image.begin() + 4);
    if (length >= 8 && shape == 3) {
      std::copy(kPlain.begin(), kPlain.end(), image.begin() + 4);
      // Width up to 89 and height up to 29 are mostly plausible blocks, yet some exceed the 80 by
      // 25 screen.
      image[0] = static_cast<uint8_t>(random() % 90);
      image[2] = static_cast<uint8_t>(random() % 30);
    }

    std::vector<uint8_t> screens[2];
    for (int fill = 0; fill < 2; ++fill) {
      ResetAll(isMono ? pcscreen::kMonoTextMode : pcscreen::kColourTextMode);
      // Must come before Load, which then puts the image over the start of the fill. The two
      // passes differ only in the bytes behind the image, so any difference between the screens
      // means that one of those bytes was used.
      std::memset(&screenlib::ImageBuffer[1], fill == 0 ? 0x00 : 0xA5, screenlib::kImageBufferSize);
      screenlib::DisplayImage(Load(image));
      screens[fill] = Screen();
    }
    ASSERT_EQ(screens[0], screens[1]) << "round " << round << " length " << length;
  }
}

}  // namespace
