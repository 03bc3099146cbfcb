// Any bytes read as an archive, as the commands read one: listed, then each
// member read into memory under a limit and into a canvas as a file is.
// Whatever the bytes, the listing stays within its room, every member's
// plain name is a plain file name (no folder, no leading dot or dash, no
// control character, valid UTF-8), no read ever holds more than its limit,
// a refusal says why in printable text, and the loader refuses what the
// member read refuses.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "archives/archive_members.h"
#include "archives/member_name.h"
#include "art/canvas.h"
#include "pcscreen/cp437.h"

namespace {

archives::ArchiveListing Listing;  // 4.7 MB: static
art::Canvas Canvas;                // 20 MB: static
art::LoadReport Report;
art::InputBytes Input;             // 32 MB: static

// A small limit, so that a member past it is met often; the loader's own is a file's.
constexpr size_t kLimit = 64 * 1024;
uint8_t MemberBytes[kLimit];

// The most members read of one input, so that an input of many stays quick.
constexpr int kMaxMembersRead = 16;

// Whether `text`, ending within `capacity` bytes, holds printable ASCII alone.
bool IsPrintableText(const char* text, size_t capacity) {
  const void* end = std::memchr(text, '\0', capacity);
  if (end == nullptr) return false;
  for (const char* at = text; at != end; ++at) {
    if (*at < 0x20 || *at > 0x7E) return false;
  }
  return true;
}

void CheckPlainName(const char* name) {
  const size_t length = strnlen(name, archives::kMaxPlainNameBytes);
  if (length == 0 || length == archives::kMaxPlainNameBytes) std::abort();
  if (name[0] == '.' || name[0] == '-') std::abort();
  const auto* bytes = reinterpret_cast<const uint8_t*>(name);
  for (size_t at = 0; at < length;) {
    char32_t codePoint = 0;
    const size_t consumed = pcscreen::DecodeUtf8(bytes + at, length - at, codePoint);
    if (consumed == 0) std::abort();  // not UTF-8
    if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0)) std::abort();
    if (codePoint == '/' || codePoint == '\\' || codePoint == ':') std::abort();
    at += consumed;
  }
}

void CheckListing() {
  if (Listing.MemberCount < 0 || Listing.MemberCount > archives::kMaxMembers) std::abort();
  if (!IsPrintableText(Listing.Problem.Text, sizeof Listing.Problem.Text)) std::abort();
  if (!IsPrintableText(Listing.FormatName, sizeof Listing.FormatName)) std::abort();
  if (Listing.IsCut && Listing.Problem.Fault == archives::ArchiveFault::None) std::abort();
  for (int i = 0; i < Listing.MemberCount; ++i) {
    const archives::ArchiveMember& member = Listing.Members[i];
    if (std::memchr(member.Path, '\0', sizeof member.Path) == nullptr) std::abort();
    CheckPlainName(member.PlainName);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A member's path from outside, made plain: the first bytes as a name.
  char path[300];
  const size_t pathLength = size < sizeof path - 1 ? size : sizeof path - 1;
  std::memcpy(path, data, pathLength);
  path[pathLength] = '\0';
  char plain[archives::kMaxPlainNameBytes];
  archives::ReducePlainName(path, 0, plain, sizeof plain);
  CheckPlainName(plain);

  const archives::ArchiveSource source = {nullptr, data, size};
  const bool isListed = archives::ListArchive(source, Listing);
  CheckListing();
  if (!isListed && (Listing.MemberCount != 0 || Listing.Problem.Fault == archives::ArchiveFault::None)) std::abort();
  const int count = Listing.MemberCount < kMaxMembersRead ? Listing.MemberCount : kMaxMembersRead;
  for (int i = 0; i < count; ++i) {
    size_t length = kLimit + 1;
    archives::ArchiveProblem problem;
    const bool isRead = archives::ReadMember(source, Listing, i, MemberBytes, kLimit, length, problem);
    if (length > kLimit) std::abort();
    if (!IsPrintableText(problem.Text, sizeof problem.Text)) std::abort();
    if (isRead != (problem.Fault == archives::ArchiveFault::None)) std::abort();
    if (!isRead && length != 0) std::abort();
    // The loader reads the member as a file: what the read refused, it refuses.
    const bool isLoaded = art::LoadArchiveMember("x.zip:member.ans", source, Listing, i, {}, Input, Canvas, Report);
    if (isLoaded && !isRead && problem.Fault != archives::ArchiveFault::TooLarge) std::abort();
    if (!isLoaded && Report.Problem.Text[0] == '\0') std::abort();
    if (isLoaded && (Canvas.Width < 1 || Canvas.Width > art::kMaxColumns)) std::abort();
  }
  return 0;
}
