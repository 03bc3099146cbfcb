// The SAUCE record that the DOS art editors append to a file: 128 bytes at
// the very end, after an optional comment block ("COMNT" and 64 bytes a
// line) and the DOS end-of-file byte. Every offset is checked against the
// bytes held before it is read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/canvas.h"

namespace art {

constexpr size_t kSauceBytes = 128;
constexpr size_t kSauceCommentLineBytes = 64;
constexpr size_t kSauceCommentIdBytes = 5;  // "COMNT"
constexpr uint8_t kDosEndOfFile = 0x1A;

// The record's fields: where each starts, as the SAUCE layout has them.
constexpr size_t kSauceIdOffset = 0;
constexpr char kSauceId[] = "SAUCE00";  // "SAUCE" and the version "00"
constexpr size_t kSauceIdLength = sizeof kSauceId - 1;
constexpr size_t kSauceTitleOffset = 7;
constexpr size_t kSauceAuthorOffset = 42;
constexpr size_t kSauceGroupOffset = 62;
constexpr size_t kSauceDateOffset = 82;
constexpr size_t kSauceFileSizeOffset = 90;
constexpr size_t kSauceDataTypeOffset = 94;
constexpr size_t kSauceFileTypeOffset = 95;
constexpr size_t kSauceTypeInfoOffset = 96;  // four 16-bit numbers
constexpr size_t kSauceCommentsOffset = 104;
constexpr size_t kSauceFlagsOffset = 105;
constexpr size_t kSauceFontNameOffset = 106;
static_assert(kSauceFontNameOffset + kSauceFontNameLength == kSauceBytes, "the font name ends the record");

// SAUCE's data types that this reader knows.
constexpr uint8_t kSauceCharacter = 1;  // text: ASCII, ANSi, ANSiMation, ...
constexpr uint8_t kSauceBinaryText = 5;
constexpr uint8_t kSauceXBin = 6;

// SAUCE's file types of character data that this reader knows.
constexpr uint8_t kSauceAsciiFile = 0;
constexpr uint8_t kSauceAnsiFile = 1;
constexpr uint8_t kSauceAnsiMationFile = 2;
constexpr uint8_t kSaucePcBoardFile = 4;
constexpr uint8_t kSauceAvatarFile = 5;
constexpr uint8_t kSauceTundraDrawFile = 8;

// The flags byte: bit 0 iCE, bits 1-2 letter spacing (2: nine pixels), bits 3-4 aspect ratio.
constexpr uint8_t kSauceIceFlag = 0x01;

// Where a record's parts lie in the file.
struct SauceLayout {
  bool IsPresent;
  size_t RecordStart;    // the record's first byte: the file's length less 128
  size_t TrailerStart;   // the comment block's first byte, else RecordStart
  size_t ContentLength;  // the bytes before the trailer, less an end-of-file byte just before it
};

// Finds the SAUCE record at the end of the `length` bytes and copies its
// fields into `record` (IsPresent false when there is none). A comment block
// counts only when it lies wholly inside the bytes before the record and
// starts with "COMNT"; otherwise the comments are left out and the record's
// count is kept in DeclaredComments.
SauceLayout ReadSauce(const uint8_t* bytes, size_t length, SauceRecord& record);

// The width a character file's record states (TInfo1), 0 when it states none.
int FindSauceWidth(const SauceRecord& record);

// Whether the record sets iCE colours (character, BinaryText and XBin art),
// or nine-pixel letter spacing (character and BinaryText art: XBin has its own font).
bool IsSauceIce(const SauceRecord& record);

// Whether the record's aspect ratio (flags bits 3-4, 01) says the piece was
// made for a legacy device, to be stretched on square pixels (character and
// BinaryText art).
bool IsSauceLegacyAspect(const SauceRecord& record);
bool IsSauceNinePixel(const SauceRecord& record);

}  // namespace art
