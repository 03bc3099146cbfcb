// An archive as a folder of inputs: its members listed and one read into
// memory, nothing extracted to disk. ZIP, 7z, LHA/LZH, RAR and tar with its
// compressions, through libarchive. A member's path is outside text: shown
// only made safe, and written only as its plain name (member_name.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace archives {

// The most members listed; an archive with more is listed this far.
constexpr int kMaxMembers = 4096;

// Room for a member's path as the archive stores it, with its NUL; a longer
// path is cut (and its member then named by no `pack.zip:NAME`).
constexpr size_t kMaxMemberPathBytes = 1024;

// Room for a member's plain name (member_name.h), with its NUL.
constexpr size_t kMaxPlainNameBytes = 128;

// The most bytes the members before the one wanted may state: they are
// decompressed to be passed in every format but ZIP, and a listing or a read
// that would pass more stops, so an archive of many large members cannot
// cost unbounded time.
constexpr uint64_t kMaxPassedBytes = uint64_t{1} << 30;

// The most libarchive and its decoders may hold for one archive: its tables,
// its buffers and a decoder's window. The window is what the archive declares,
// and the strongest settings of 7-Zip and xz declare 64 to 96 MiB for a large
// pack; a larger one, or a central directory of most of a million members,
// is refused rather than held (ArchiveFault::TooMuchMemory).
constexpr size_t kMaxLibraryMemoryBytes = size_t{128} << 20;

// Room for a problem's text with its NUL; it holds printable ASCII alone.
constexpr size_t kArchiveProblemCapacity = 256;

// Where an archive's bytes are: a file, or bytes in memory.
struct ArchiveSource {
  const char* Path = nullptr;  // null for bytes in memory
  const uint8_t* Bytes = nullptr;
  size_t Length = 0;
};

// Why an archive or one of its members could not be read.
enum class ArchiveFault : uint8_t {
  None,
  CannotOpen,        // the file: the system's reason in the text
  NotAnArchive,      // no format libarchive reads
  Damaged,           // headers or data that do not decode, a bad checksum, bytes cut short
  Encrypted,         // a member (or the whole listing) behind a password
  UnreadableMethod,  // a compression method libarchive lacks (PKZIP's shrink, reduce, implode)
  TooLarge,          // a member expanding past the limit the caller gave
  TooFar,            // past kMaxPassedBytes of earlier members
  TooMuchMemory,     // libarchive would hold more than kMaxLibraryMemoryBytes to read it
  NoSuchMember,      // an index past the listing
};

struct ArchiveProblem {
  ArchiveFault Fault = ArchiveFault::None;
  char Text[kArchiveProblemCapacity] = "";  // one line, printable ASCII: libarchive's words are filtered
};

struct ArchiveMember {
  char Path[kMaxMemberPathBytes];       // as stored, folders and all: outside bytes
  bool IsPathCut;                       // the stored path was longer: no name finds the member
  char PlainName[kMaxPlainNameBytes];   // reduced to a plain file name
  bool IsSizeStated;
  uint64_t StatedSize;  // what the archive says; never trusted for memory
  bool IsEncrypted;
};

// An archive's members that are files, in the archive's order (folders and
// links are not members: there is nothing of theirs to read).
//
// About 4.7 MB: keep one in static storage, never on the stack.
struct ArchiveListing {
  char FormatName[64];  // libarchive's name of the format: "ZIP 2.0 (deflation)", "7-Zip", ...
  int MemberCount;
  bool IsCut;  // more members than kMaxMembers, or past kMaxPassedBytes: the rest not listed
  // Set when the listing stopped early: damage (the members before it are
  // listed and may be read), the whole archive encrypted, or IsCut's reason.
  ArchiveProblem Problem;
  ArchiveMember Members[kMaxMembers];
};

// Whether the bytes of the file `name` (may be null) begin as an archive
// does: the signatures of ZIP, 7z and RAR, LHA's method at its place, a tar
// header; or, under a compressed tar's name (.tar.gz, .tgz, .tar.xz, ...),
// gzip's, bzip2's, xz's, zstd's, lzip's or compress's.
bool IsArchiveStart(const char* name, const uint8_t* bytes, size_t length);

// Whether the file at `path` starts as an archive does (IsArchiveStart); false for
// a file that cannot be read, or anything but a regular file.
bool IsArchiveFile(const char* path);

// Whether `name` ends as an archive's does: .zip, .7z, .lzh, .lha, .rar,
// .tar, or a compressed tar's (.tar.gz, .tgz, ...), in any case.
bool IsArchiveName(const char* name);

// Whether the file at `path` is named as an archive and starts as one. What
// takes a whole archive as a folder (a batch, a folder's list) asks only of
// files so named, so that no other input is opened twice.
bool IsArchiveNamedFile(const char* path);

// Lists the archive's members. False when it cannot be opened or is no
// archive (nothing listed); true otherwise, with the problem set when the
// listing stopped early at damage or a cut.
bool ListArchive(const ArchiveSource& source, ArchiveListing& listing);

// Reads member `index` of `listing` (as ListArchive made it from the same
// source) into `out`: at most `capacity` bytes are ever decompressed into
// it, however large the member says it is or turns out to be. False with
// the problem set when it is encrypted, in a method libarchive lacks,
// damaged, or longer than `capacity`. A file's archive is left open after
// a member is read, so that reading a later member of it goes on from there
// (members in order cost one pass of the archive); another file, an earlier
// member, or a file changed since, opens it afresh.
bool ReadMember(const ArchiveSource& source, const ArchiveListing& listing, int index, uint8_t* out, size_t capacity,
                size_t& length, ArchiveProblem& problem);

// The index of the first member whose stored path is `path` (or "./" and
// `path`, as tar stores it), or -1.
int FindMember(const ArchiveListing& listing, const char* path);

}  // namespace archives
