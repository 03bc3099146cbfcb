// A member named as ARCHIVE:MEMBER, and a member's path made a plain file
// name: what an archive says a member is called never chooses a folder.
#include "archives/member_name.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "archives/archive_members.h"
#include "pcscreen/cp437.h"

namespace archives {
namespace {

// Whether the code point may stand in a file name we write: no controls,
// nothing that reorders or hides text, nothing a file system or a web
// page's address takes for something else.
bool IsNameCharacter(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F) return false;       // C0 controls, DEL
  if (codePoint >= 0x80 && codePoint < 0xA0) return false;       // C1 controls
  if (codePoint >= 0x200B && codePoint <= 0x200F) return false;  // zero-width and direction marks
  if (codePoint >= 0x2028 && codePoint <= 0x202E) return false;  // line separators, bidirectional overrides
  if (codePoint >= 0x2066 && codePoint <= 0x2069) return false;  // bidirectional isolates
  if (codePoint == 0xFEFF) return false;                         // byte order mark
  return std::strchr(":*?\"<>|", static_cast<int>(codePoint < 0x80 ? codePoint : 'a')) == nullptr;
}

}  // namespace

bool SplitMemberPath(const char* path, char* archive, size_t capacity, const char*& member) {
  struct stat status {};
  if (lstat(path, &status) == 0) return false;  // a file of that name is that file
  for (const char* separator = std::strchr(path, kMemberSeparator); separator != nullptr;
       separator = std::strchr(separator + 1, kMemberSeparator)) {
    const auto length = static_cast<size_t>(separator - path);
    if (length == 0 || length >= capacity) continue;
    std::memcpy(archive, path, length);
    archive[length] = '\0';
    if (IsArchiveFile(archive)) {
      member = separator + 1;
      return true;
    }
  }
  return false;
}

void ReducePlainName(const char* path, int index, char* out, size_t capacity) {
  if (capacity == 0) return;
  const size_t room = std::min(capacity, kMaxPlainNameBytes) - 1;
  const char* last = path;
  for (const char* at = path; *at != '\0'; ++at) {
    if (*at == '/' || *at == '\\') last = at + 1;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(last);
  const size_t length = std::strlen(last);
  size_t held = 0;
  for (size_t in = 0; in < length;) {
    char piece[4];
    size_t pieceLength = 0;
    char32_t codePoint = 0;
    size_t consumed = pcscreen::DecodeUtf8(bytes + in, length - in, codePoint);
    if (consumed == 0) {
      // Not UTF-8: a DOS name, in code page 437 (its upper half is all glyphs).
      consumed = 1;
      pieceLength = pcscreen::EncodeGlyphUtf8(bytes[in], piece);
    } else if (!IsNameCharacter(codePoint)) {
      piece[0] = '_';
      pieceLength = 1;
    } else {
      std::memcpy(piece, last + in, consumed);
      pieceLength = consumed;
    }
    in += consumed;
    // No leading dot (a hidden file, "." or "..") and no leading dash (an option to a later command).
    if (held == 0 && pieceLength == 1 && (piece[0] == '.' || piece[0] == '-')) continue;
    if (held + pieceLength > room) break;
    std::memcpy(out + held, piece, pieceLength);
    held += pieceLength;
  }
  out[held] = '\0';
  if (held == 0) std::snprintf(out, std::min(capacity, kMaxPlainNameBytes), "member-%d", index + 1);
}

}  // namespace archives
