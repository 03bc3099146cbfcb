// An archive's members listed and read through libarchive, into memory alone,
// every member's bytes bounded by the caller's limit however much it claims
// or expands.
#include "archives/archive_members.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "archives/member_name.h"
#include "archives/library_memory.h"

namespace archives {
namespace {

constexpr size_t kReadBlockBytes = 64 * 1024;  // libarchive's reads of a file, and ours of a member

// The signatures that make a file an archive, each at its offset: each is
// long or placed enough that art does not begin so by chance.
struct Signature {
  size_t Offset;
  const char* Bytes;
  size_t Length;
};
constexpr Signature kArchiveSignatures[] = {
    {0, "PK\x03\x04", 4},          // ZIP: a local file header
    {0, "PK\x05\x06", 4},          // ZIP: an empty archive's end record
    {0, "7z\xBC\xAF\x27\x1C", 6},  // 7z
    {0, "Rar!\x1A\x07", 6},        // RAR 4 and RAR 5
    {257, "ustar", 5},             // tar: POSIX and GNU headers
};

// LHA's methods, at offset 2 of its first header: -lh0- to -lh7-, -lhd-, and LArc's.
constexpr const char* kLhaMethods[] = {"-lh0-", "-lh1-", "-lh2-", "-lh3-", "-lh4-", "-lh5-", "-lh6-",
                                       "-lh7-", "-lhd-", "-lzs-", "-lz4-", "-lz5-"};

// The compressions around a tar. Two or three bytes can open art by chance
// (a BinaryText cell 0x1F 0x8B is gzip's), so they count only under a
// tar's name.
constexpr Signature kCompressionSignatures[] = {
    {0, "\x1F\x8B", 2},            // gzip
    {0, "BZh", 3},                 // bzip2
    {0, "\xFD" "7zXZ\x00", 6},     // xz
    {0, "\x28\xB5\x2F\xFD", 4},    // zstd
    {0, "LZIP", 4},                // lzip
    {0, "\x1F\x9D", 2},            // compress
};
// The names archives go by, beside the compressed tars'.
constexpr const char* kArchiveNames[] = {".zip", ".7z", ".lzh", ".lha", ".rar", ".tar"};

constexpr const char* kCompressedTarNames[] = {".tar.gz", ".tgz",  ".tar.bz2", ".tbz2", ".tbz", ".tar.xz", ".txz",
                                               ".tar.zst", ".tzst", ".tar.lz", ".tlz", ".tar.Z", ".taz"};

bool HasSignature(const Signature& signature, const uint8_t* bytes, size_t length) {
  return length >= signature.Offset + signature.Length &&
         std::memcmp(bytes + signature.Offset, signature.Bytes, signature.Length) == 0;
}

// Whether `name` ends in `suffix`, in any case.
bool HasSuffix(const char* name, const char* suffix) {
  const size_t nameLength = std::strlen(name);
  const size_t suffixLength = std::strlen(suffix);
  return nameLength >= suffixLength && strcasecmp(name + nameLength - suffixLength, suffix) == 0;
}

// The longest prefix a signature needs.
constexpr size_t kSignatureReach = 262;

// Copies libarchive's message (or `fallback`) into `out` as printable ASCII:
// its words may carry bytes of the archive.
void CopyPrintable(const char* message, const char* fallback, char* out, size_t capacity) {
  const char* text = message != nullptr && message[0] != '\0' ? message : fallback;
  size_t at = 0;
  for (; text[at] != '\0' && at + 1 < capacity; ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    out[at] = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
  }
  out[at] = '\0';
}

// Sets the problem's fault and text from a printf format; returns false.
[[gnu::format(printf, 3, 4)]] bool Fail(ArchiveProblem& problem, ArchiveFault fault, const char* format, ...) {
  problem.Fault = fault;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(problem.Text, sizeof problem.Text, format, arguments);
  va_end(arguments);
  return false;
}

// Sets the problem from libarchive's last error. libarchive has no code for
// an unsupported method or a password: its messages say so ("Unsupported
// ZIP compression method (6: implode)", "Encrypted file is unsupported"),
// and they are the one place it is told.
bool FailFromReader(struct archive* reader, ArchiveFault otherwise, ArchiveProblem& problem) {
  if (IsLibraryMemoryRefused()) {
    return Fail(problem, ArchiveFault::TooMuchMemory, "needs more than %zu MiB of memory to read, the most an archive may take",
                kMaxLibraryMemoryBytes >> 20);
  }
  char said[kArchiveProblemCapacity - 64];
  CopyPrintable(archive_error_string(reader), "no reason given", said, sizeof said);
  if (std::strstr(said, "ncrypt") != nullptr || std::strstr(said, "assphrase") != nullptr) {
    return Fail(problem, ArchiveFault::Encrypted, "encrypted, and no password is asked for: %s", said);
  }
  if (std::strstr(said, "nsupported") != nullptr && std::strstr(said, "ethod") != nullptr) {
    return Fail(problem, ArchiveFault::UnreadableMethod, "compressed by a method that cannot be read: %s", said);
  }
  if (otherwise == ArchiveFault::NotAnArchive) return Fail(problem, otherwise, "not an archive that can be read: %s", said);
  return Fail(problem, ArchiveFault::Damaged, "damaged: %s", said);
}

// An open archive: libarchive's reader and the file under it.
struct OpenArchive {
  struct archive* Reader = nullptr;
  int Descriptor = -1;
  uint64_t PassedBytes = 0;  // what the members passed so far state
};

void CloseArchive(OpenArchive& open) {
  if (open.Reader != nullptr) archive_read_free(open.Reader);
  if (open.Descriptor >= 0) close(open.Descriptor);
  open = OpenArchive{};
}

// Opens the source for reading. Only these formats and filters: mtree would
// read the files it names from disk, "raw" would take any compressed file
// for an archive, and the filters libarchive runs as outside programs
// (lrzip, lzop, grzip) are not ours to start.
bool OpenSource(const ArchiveSource& source, OpenArchive& open, ArchiveProblem& problem) {
  open = OpenArchive{};
  if (source.Path != nullptr) {
    // Non-blocking: a FIFO or a device never holds the command up; a file is read as usual.
    open.Descriptor = ::open(source.Path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (open.Descriptor < 0 || fstat(open.Descriptor, &status) != 0) {
      const int error = errno;
      CloseArchive(open);
      return Fail(problem, ArchiveFault::CannotOpen, "cannot open: %s", std::strerror(error));
    }
    if (!S_ISREG(status.st_mode)) {
      CloseArchive(open);
      return Fail(problem, ArchiveFault::CannotOpen, "not a regular file");
    }
  }
  StartLibraryMemory();
  open.Reader = archive_read_new();
  if (open.Reader == nullptr) {
    CloseArchive(open);
    return Fail(problem, ArchiveFault::CannotOpen, "cannot open: out of memory");
  }
  archive_read_support_format_zip(open.Reader);
  archive_read_support_format_7zip(open.Reader);
  archive_read_support_format_lha(open.Reader);
  archive_read_support_format_rar(open.Reader);
  archive_read_support_format_rar5(open.Reader);
  archive_read_support_format_tar(open.Reader);
  archive_read_support_filter_gzip(open.Reader);
  archive_read_support_filter_bzip2(open.Reader);
  archive_read_support_filter_xz(open.Reader);
  archive_read_support_filter_lzma(open.Reader);
  archive_read_support_filter_lzip(open.Reader);
  archive_read_support_filter_zstd(open.Reader);
  archive_read_support_filter_compress(open.Reader);
  const int status = source.Path != nullptr
                         ? archive_read_open_fd(open.Reader, open.Descriptor, kReadBlockBytes)
                         : archive_read_open_memory(open.Reader, source.Bytes, source.Length);
  if (status != ARCHIVE_OK) {
    FailFromReader(open.Reader, ArchiveFault::NotAnArchive, problem);
    CloseArchive(open);
    return false;
  }
  return true;
}

// What reading the next header gave.
enum class Step : uint8_t {
  Member,         // a file's header: `entry` is it
  DamagedMember,  // a file's header read in part: `entry` names it, its data cannot be trusted
  End,
  Fault,          // the problem is set; nothing after it can be read
};

// Whether the format's members are passed without being decompressed: ZIP's
// central directory says where each one starts.
bool IsPassedForFree(struct archive* reader) {
  return (archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
}

// Moves to the archive's next member that is a file, passing folders and
// links (a link has no bytes of its own). The member before it, already
// passed, counts toward kMaxPassedBytes.
Step NextMember(OpenArchive& open, struct archive_entry*& entry, ArchiveProblem& problem) {
  // A run of unreadable headers is damage, not members: bounded, so that a
  // reader that fails without moving cannot hold the loop.
  for (int tries = 0; tries < kMaxMembers; ++tries) {
    const int status = archive_read_next_header(open.Reader, &entry);
    if (status == ARCHIVE_EOF) return Step::End;
    if (status == ARCHIVE_FATAL) {
      const bool isNoFormat = archive_format(open.Reader) == 0;
      FailFromReader(open.Reader, isNoFormat ? ArchiveFault::NotAnArchive : ArchiveFault::Damaged, problem);
      return Step::Fault;
    }
    const bool isFile = archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr;
    if (!isFile) continue;
    if (status == ARCHIVE_FAILED) return Step::DamagedMember;
    return Step::Member;
  }
  Fail(problem, ArchiveFault::Damaged, "damaged: %d headers in a row that cannot be read", kMaxMembers);
  return Step::Fault;
}

// Counts the member just passed toward kMaxPassedBytes; false with the
// problem set when the limit is passed.
bool PassMember(OpenArchive& open, struct archive_entry* entry, ArchiveProblem& problem) {
  if (IsPassedForFree(open.Reader) || !archive_entry_size_is_set(entry)) return true;
  open.PassedBytes += static_cast<uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0));
  if (open.PassedBytes <= kMaxPassedBytes) return true;
  return Fail(problem, ArchiveFault::TooFar, "the members before it hold more than %llu bytes, which are not passed",
              static_cast<unsigned long long>(kMaxPassedBytes));
}

// The member's stored path: as libarchive has it, in its UTF-8 form when
// only that is there (a ZIP's UTF-8 names in a C locale).
const char* StoredPath(struct archive_entry* entry) {
  const char* path = archive_entry_pathname(entry);
  if (path == nullptr) path = archive_entry_pathname_utf8(entry);
  return path != nullptr ? path : "";
}

// Adds the entry to the listing.
void AddMember(struct archive_entry* entry, ArchiveListing& listing) {
  ArchiveMember& member = listing.Members[listing.MemberCount];
  const char* path = StoredPath(entry);
  const size_t length = std::strlen(path);
  member.IsPathCut = length >= sizeof member.Path;
  const size_t kept = std::min(length, sizeof member.Path - 1);
  std::memcpy(member.Path, path, kept);
  member.Path[kept] = '\0';
  ReducePlainName(member.Path, listing.MemberCount, member.PlainName, sizeof member.PlainName);
  member.IsSizeStated = archive_entry_size_is_set(entry) != 0;
  member.StatedSize = member.IsSizeStated ? static_cast<uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0)) : 0;
  member.IsEncrypted = archive_entry_is_encrypted(entry) != 0;
  ++listing.MemberCount;
}

// The archive the last read left open, to go on from when the next read of
// the same file asks for a later member: members read in order then cost one
// pass, not a pass each (7z's solid blocks, a tar in gzip). Files only: bytes
// in memory may be gone by the next read.
struct ReadCursor {
  OpenArchive Open;
  bool IsOpen;
  char Path[4096];
  struct stat Identity;  // the file's when it was opened: another file, or a changed one, is opened afresh
  int NextIndex;         // the member the next header is
  struct archive_entry* LastEntry;  // member NextIndex - 1's, passed before the next is read
};
ReadCursor Cursor;

// Closes the cursor's archive; returns false, for a read that fails.
bool CloseCursor() {
  if (Cursor.IsOpen) CloseArchive(Cursor.Open);
  Cursor.IsOpen = false;
  Cursor.NextIndex = 0;
  Cursor.LastEntry = nullptr;
  return false;
}

// Whether `a` and `b` are the same file, unchanged.
bool IsSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Makes the cursor ready to read member `index` of the source: the archive
// left open when it is the same file and the member lies ahead, else the
// source opened afresh. False with the problem set.
bool OpenCursor(const ArchiveSource& source, int index, ArchiveProblem& problem) {
  struct stat status {};
  const bool isAhead = Cursor.IsOpen && source.Path != nullptr && index >= Cursor.NextIndex &&
                       std::strcmp(source.Path, Cursor.Path) == 0 && stat(source.Path, &status) == 0 &&
                       IsSameFile(status, Cursor.Identity);
  if (isAhead) return true;
  CloseCursor();
  if (!OpenSource(source, Cursor.Open, problem)) return false;
  Cursor.IsOpen = true;
  Cursor.Path[0] = '\0';
  if (source.Path != nullptr && std::strlen(source.Path) < sizeof Cursor.Path &&
      fstat(Cursor.Open.Descriptor, &Cursor.Identity) == 0) {
    std::memcpy(Cursor.Path, source.Path, std::strlen(source.Path) + 1);
  }
  return true;
}

// Keeps the cursor after member `index` was read whole, for a file; closes it for bytes in memory.
void KeepCursor(const ArchiveSource& source, int index, struct archive_entry* entry) {
  if (source.Path == nullptr || Cursor.Path[0] == '\0') {
    CloseCursor();
    return;
  }
  Cursor.NextIndex = index + 1;
  Cursor.LastEntry = entry;
}

}  // namespace

bool IsArchiveStart(const char* name, const uint8_t* bytes, size_t length) {
  for (const Signature& signature : kArchiveSignatures) {
    if (HasSignature(signature, bytes, length)) return true;
  }
  for (const char* method : kLhaMethods) {
    if (length >= 7 && std::memcmp(bytes + 2, method, 5) == 0) return true;
  }
  if (name == nullptr) return false;
  for (const char* suffix : kCompressedTarNames) {
    if (!HasSuffix(name, suffix)) continue;
    for (const Signature& signature : kCompressionSignatures) {
      if (HasSignature(signature, bytes, length)) return true;
    }
  }
  return false;
}

bool IsArchiveFile(const char* path) {
  const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  uint8_t head[kSignatureReach];
  ssize_t got = 0;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    size_t held = 0;
    while (held < sizeof head) {
      got = read(descriptor, head + held, sizeof head - held);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      held += static_cast<size_t>(got);
    }
    got = static_cast<ssize_t>(held);
  }
  close(descriptor);
  return IsArchiveStart(path, head, static_cast<size_t>(got));
}

bool IsArchiveName(const char* name) {
  for (const char* suffix : kArchiveNames) {
    if (HasSuffix(name, suffix)) return true;
  }
  for (const char* suffix : kCompressedTarNames) {
    if (HasSuffix(name, suffix)) return true;
  }
  return false;
}

bool IsArchiveNamedFile(const char* path) { return IsArchiveName(path) && IsArchiveFile(path); }

namespace {

// ListArchive's work, with libarchive's memory watched.
bool ListWatched(const ArchiveSource& source, ArchiveListing& listing) {
  // One archive open at a time, so that its memory is counted alone: the
  // next read opens it afresh.
  CloseCursor();
  listing.MemberCount = 0;
  listing.IsCut = false;
  listing.Problem = ArchiveProblem{};
  listing.FormatName[0] = '\0';
  OpenArchive open;
  if (!OpenSource(source, open, listing.Problem)) return false;
  struct archive_entry* entry = nullptr;
  bool isArchive = true;
  for (;;) {
    const Step step = NextMember(open, entry, listing.Problem);
    if (step == Step::End) break;
    if (step == Step::Fault) {
      isArchive = listing.Problem.Fault != ArchiveFault::NotAnArchive;
      break;
    }
    if (listing.MemberCount == kMaxMembers) {
      listing.IsCut = true;
      Fail(listing.Problem, ArchiveFault::TooFar, "more than %d members: the rest are not listed", kMaxMembers);
      break;
    }
    AddMember(entry, listing);
    if (!PassMember(open, entry, listing.Problem)) {
      listing.IsCut = true;
      break;
    }
  }
  CopyPrintable(archive_format_name(open.Reader), "", listing.FormatName, sizeof listing.FormatName);
  CloseArchive(open);
  return isArchive;
}

// ReadMember's work, with libarchive's memory watched.
bool ReadWatched(const ArchiveSource& source, const ArchiveListing& listing, int index, uint8_t* out, size_t capacity,
                 size_t& length, ArchiveProblem& problem) {
  length = 0;
  problem = ArchiveProblem{};
  if (index < 0 || index >= listing.MemberCount) return Fail(problem, ArchiveFault::NoSuchMember, "no such member");
  if (!OpenCursor(source, index, problem)) return false;
  OpenArchive& open = Cursor.Open;
  struct archive_entry* entry = Cursor.LastEntry;
  Step step = Step::End;
  for (int at = Cursor.NextIndex; at <= index; ++at) {
    if (at > 0 && !PassMember(open, entry, problem)) return CloseCursor();
    step = NextMember(open, entry, problem);
    if (step == Step::End) {
      CloseCursor();
      return Fail(problem, ArchiveFault::Damaged, "damaged: the archive changed since it was listed");
    }
    if (step == Step::Fault) return CloseCursor();
  }
  // Read again, the archive must be the one listed: a file changed in
  // between would give another member's bytes under this one's name.
  if (std::strncmp(StoredPath(entry), listing.Members[index].Path, kMaxMemberPathBytes - 1) != 0) {
    CloseCursor();
    return Fail(problem, ArchiveFault::Damaged, "damaged: the archive changed since it was listed");
  }
  if (step == Step::DamagedMember) {
    FailFromReader(open.Reader, ArchiveFault::Damaged, problem);
    return CloseCursor();
  }
  if (archive_entry_is_data_encrypted(entry)) {
    CloseCursor();
    return Fail(problem, ArchiveFault::Encrypted, "encrypted, and no password is asked for");
  }
  // Never more than `capacity` decompressed: then one byte more says whether
  // the member goes on, whatever its header stated.
  for (;;) {
    uint8_t extra = 0;
    const bool isFull = length == capacity;
    const la_ssize_t got = isFull ? archive_read_data(open.Reader, &extra, 1)
                                  : archive_read_data(open.Reader, out + length,
                                                      std::min(capacity - length, kReadBlockBytes));
    if (got == 0) break;
    if (got < 0) {
      FailFromReader(open.Reader, ArchiveFault::Damaged, problem);
      length = 0;
      return CloseCursor();
    }
    if (isFull) {
      length = 0;
      CloseCursor();  // the rest of a bomb is not passed
      return Fail(problem, ArchiveFault::TooLarge, "expands past %zu bytes, the most read of one file", capacity);
    }
    length += static_cast<size_t>(got);
  }
  KeepCursor(source, index, entry);
  return true;
}

}  // namespace

bool ListArchive(const ArchiveSource& source, ArchiveListing& listing) {
  WatchLibraryMemory();
  const bool isListed = ListWatched(source, listing);
  UnwatchLibraryMemory();
  return isListed;
}

bool ReadMember(const ArchiveSource& source, const ArchiveListing& listing, int index, uint8_t* out, size_t capacity,
                size_t& length, ArchiveProblem& problem) {
  WatchLibraryMemory();
  const bool isRead = ReadWatched(source, listing, index, out, capacity, length, problem);
  UnwatchLibraryMemory();
  return isRead;
}

int FindMember(const ArchiveListing& listing, const char* path) {
  for (int index = 0; index < listing.MemberCount; ++index) {
    const ArchiveMember& member = listing.Members[index];
    if (member.IsPathCut) continue;
    // tar and 7z often store "./NAME": NAME names it too.
    const bool isDotted = member.Path[0] == '.' && member.Path[1] == '/';
    if (std::strcmp(member.Path, path) == 0 || (isDotted && std::strcmp(member.Path + 2, path) == 0)) return index;
  }
  return -1;
}

}  // namespace archives
