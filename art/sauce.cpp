// Reading the SAUCE record: found by its id at the very end, each field
// copied at its fixed offset, the comment block taken only when it lies
// wholly in the file before the record.
#include "art/sauce.h"

#include <cstring>

#include "art_internal.h"

namespace art {
namespace {

constexpr uint8_t kLetterSpacingBits = 0x06;
constexpr uint8_t kNinePixelSpacing = 0x04;
constexpr uint8_t kAspectRatioBits = 0x18;
constexpr uint8_t kLegacyAspectRatio = 0x08;


// Copies a text field of `count` bytes without its padding (trailing spaces
// and zero bytes); a zero byte inside ends it, since the field is a C string then.
template <size_t Capacity>
void CopyField(const uint8_t* field, size_t count, char (&out)[Capacity]) {
  static_assert(Capacity >= 1);
  size_t end = 0;
  while (end < count && end + 1 < Capacity && field[end] != 0) ++end;
  while (end > 0 && field[end - 1] == ' ') --end;
  std::memcpy(out, field, end);
  out[end] = '\0';
}

uint32_t ReadUint32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

SauceLayout ReadSauce(const uint8_t* bytes, size_t length, SauceRecord& record) {
  SauceLayout layout = {false, length, length, length};
  record.IsPresent = false;
  record.DeclaredComments = 0;
  record.CommentCount = 0;
  if (length < kSauceBytes) return layout;
  const size_t start = length - kSauceBytes;
  const uint8_t* field = bytes + start;
  if (std::memcmp(field + kSauceIdOffset, kSauceId, kSauceIdLength) != 0) return layout;
  record.IsPresent = true;
  CopyField(field + kSauceTitleOffset, kSauceTitleLength, record.Title);
  CopyField(field + kSauceAuthorOffset, kSauceAuthorLength, record.Author);
  CopyField(field + kSauceGroupOffset, kSauceGroupLength, record.Group);
  CopyField(field + kSauceDateOffset, kSauceDateLength, record.Date);
  record.FileSize = ReadUint32(field + kSauceFileSizeOffset);
  record.DataType = field[kSauceDataTypeOffset];
  record.FileType = field[kSauceFileTypeOffset];
  for (int i = 0; i < 4; ++i) record.TypeInfo[i] = ReadUint16(field + kSauceTypeInfoOffset + 2 * i);
  record.DeclaredComments = field[kSauceCommentsOffset];
  record.Flags = field[kSauceFlagsOffset];
  CopyField(field + kSauceFontNameOffset, kSauceFontNameLength, record.FontName);
  layout.IsPresent = true;
  layout.RecordStart = start;
  layout.TrailerStart = start;
  // The block must fit before the record, id and every line, or it is not there.
  const size_t blockBytes = kSauceCommentIdBytes + record.DeclaredComments * kSauceCommentLineBytes;
  if (record.DeclaredComments > 0 && start >= blockBytes &&
      std::memcmp(bytes + start - blockBytes, "COMNT", kSauceCommentIdBytes) == 0) {
    layout.TrailerStart = start - blockBytes;
    const uint8_t* line = bytes + layout.TrailerStart + kSauceCommentIdBytes;
    for (int i = 0; i < record.DeclaredComments; ++i, line += kSauceCommentLineBytes) {
      CopyField(line, kSauceCommentLineBytes, record.Comments[i]);
    }
    record.CommentCount = record.DeclaredComments;
  }
  layout.ContentLength = layout.TrailerStart;
  if (layout.ContentLength > 0 && bytes[layout.ContentLength - 1] == kDosEndOfFile) --layout.ContentLength;
  return layout;
}

int FindSauceWidth(const SauceRecord& record) {
  // ASCII, ANSi, ANSiMation, PCBoard, Avatar and TundraDraw state a width; RIP's is in pixels, HTML has none.
  const uint8_t type = record.FileType;
  const bool hasWidth = type <= kSauceAnsiMationFile || type == kSaucePcBoardFile || type == kSauceAvatarFile ||
                        type == kSauceTundraDrawFile;
  return record.IsPresent && record.DataType == kSauceCharacter && hasWidth ? record.TypeInfo[0] : 0;
}

bool IsSauceIce(const SauceRecord& record) {
  // XBin has its own flag, but editors set SAUCE's too, and both mean the same.
  const bool hasFlags = record.DataType == kSauceCharacter || record.DataType == kSauceBinaryText ||
                        record.DataType == kSauceXBin;
  return record.IsPresent && hasFlags && (record.Flags & kSauceIceFlag) != 0;
}

bool IsSauceLegacyAspect(const SauceRecord& record) {
  const bool hasFlags = record.DataType == kSauceCharacter || record.DataType == kSauceBinaryText;
  return record.IsPresent && hasFlags && (record.Flags & kAspectRatioBits) == kLegacyAspectRatio;
}

bool IsSauceNinePixel(const SauceRecord& record) {
  const bool hasFlags = record.DataType == kSauceCharacter || record.DataType == kSauceBinaryText;
  return record.IsPresent && hasFlags && (record.Flags & kLetterSpacingBits) == kNinePixelSpacing;
}

}  // namespace art
