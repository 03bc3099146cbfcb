// The pager's files: the list, and reading an entry into the canvas.
#include "pager/pager_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archives/archive_members.h"
#include "archives/member_name.h"

namespace pager {
namespace {

// One slot past the list: a folder's piece read to see whether it takes a place.
FileEntry Entries[kMaxFiles + 1];
int EntryCount = 0;
bool IsFolderCut = false;  // the folder held more pieces than the list

// The folder's list while an archive's is shown, and the archive's listing.
FileEntry FolderEntries[kMaxFiles];
int FolderEntryCount = 0;
int ArchiveEntryIndex = -1;  // the archive's entry in the folder's list; -1 on the folder's own list
char ArchivePath[kMaxPathLength + 1];
archives::ArchiveListing Listing;
// Why the open archive's listing stopped before its end (damage, or more
// members than are listed), for the status line; empty when it did not.
char ListingProblem[archives::kArchiveProblemCapacity + 32];

art::InputBytes Input;  // the file last read, read once by the loader
// The bytes of the file last loaded: Input's, or standard input's.
const uint8_t* FileBytes = nullptr;
size_t FileLength = 0;
// The bytes a line plays: the art before its SAUCE trailer (end-of-file
// byte, comments, record), which begins there.
size_t PlayedLength = 0;
uint8_t PrefixBytes[art::kMaxArtFileBytes];  // what has arrived, with the trailer after it
art::LoadReport Report;  // of the last read; the list keeps only a problem's text
art::LoadRequest Request;  // what the command line asks of every file's reading: a reader, a width
int LoadedIndex = -1;
const uint8_t* StandardInputBytes = nullptr;
size_t StandardInputLength = 0;

// An entry of nothing read yet, and no archive's member.
FileEntry MakeEmptyEntry() {
  FileEntry entry = {};
  entry.MemberIndex = -1;
  return entry;
}

// Copies `text` into `out` of `capacity`, cut where it does not fit.
void CopyText(char* out, size_t capacity, const char* text) { std::snprintf(out, capacity, "%s", text); }

// Notes what the list shows of entry `index` from `canvas`.
void NoteCanvas(FileEntry& entry, const art::Canvas& canvas) {
  entry.Kind = canvas.Kind;
  entry.IsAnsimation = canvas.IsAnsimation;
  entry.Columns = canvas.Width;
  entry.Rows = canvas.Height;
  CopyText(entry.Title, sizeof entry.Title, canvas.Sauce.IsPresent ? canvas.Sauce.Title : "");
  CopyText(entry.Author, sizeof entry.Author, canvas.Sauce.IsPresent ? canvas.Sauce.Author : "");
}

// Orders entries by path, as bytes.
bool IsPathBefore(const FileEntry& left, const FileEntry& right) { return std::strcmp(left.Path, right.Path) < 0; }

// Whether the folder's entry `index` takes a place in the list: an archive
// (named as one), to be opened as a folder, or a file that reads as a
// screen image or art.
bool TakeFolderPiece(int index, art::Canvas& canvas) {
  FileEntry& entry = Entries[index];
  if (!archives::IsArchiveNamedFile(entry.Path)) return LoadFile(index, canvas);
  entry.IsArchive = true;
  entry.IsKnown = true;
  entry.IsReadable = true;
  return true;
}

// Adds the folder's file at `path` when it is an archive or reads as a screen image or art.
// A full list keeps the pieces first by name: a piece before the last one
// takes its place, so the directory's own order never decides what is
// listed. `firstEntry` is the folder's first slot.
void AddFolderPiece(const char* path, int firstEntry, art::Canvas& canvas) {
  if (EntryCount < kMaxFiles) {
    if (AddFile(path) && !TakeFolderPiece(EntryCount - 1, canvas)) --EntryCount;
    if (EntryCount == kMaxFiles) std::make_heap(Entries + firstEntry, Entries + EntryCount, IsPathBefore);
    return;
  }
  FileEntry& spare = Entries[kMaxFiles];
  spare = MakeEmptyEntry();
  CopyText(spare.Path, sizeof spare.Path, path);
  if (!TakeFolderPiece(kMaxFiles, canvas)) return;
  IsFolderCut = true;
  if (!IsPathBefore(spare, Entries[firstEntry])) return;
  std::pop_heap(Entries + firstEntry, Entries + kMaxFiles, IsPathBefore);
  Entries[kMaxFiles - 1] = spare;
  std::push_heap(Entries + firstEntry, Entries + kMaxFiles, IsPathBefore);
}

// Adds the members of the archive at ArchivePath (listed in Listing) that
// read as art or a screen image, or that cannot be read for a reason of
// their own, in name order.
void AddMembers(art::Canvas& canvas) {
  static int order[archives::kMaxMembers];
  for (int i = 0; i < Listing.MemberCount; ++i) order[i] = i;
  std::sort(order, order + Listing.MemberCount,
            [](int a, int b) { return std::strcmp(Listing.Members[a].Path, Listing.Members[b].Path) < 0; });
  const size_t archiveLength = std::strlen(ArchivePath);
  for (int at = 0; at < Listing.MemberCount; ++at) {
    const archives::ArchiveMember& member = Listing.Members[order[at]];
    if (member.IsPathCut || EntryCount >= kMaxFiles) continue;
    char path[kMaxPathLength + 1];
    const int length = std::snprintf(path, sizeof path, "%s%c%s", ArchivePath, archives::kMemberSeparator, member.Path);
    if (length < 0 || length > kMaxPathLength) continue;
    AddFile(path);
    FileEntry& entry = Entries[EntryCount - 1];
    entry.MemberIndex = order[at];
    entry.NameStart = static_cast<int>(archiveLength) + 1;
    // A member that is no art goes, as a folder's file does; one that could
    // not be read stays, its reason on its row.
    if (!LoadFile(EntryCount - 1, canvas) && Report.IsUnknownKind) --EntryCount;
  }
  LoadedIndex = -1;
}

// Lists the archive at `path` into the list; false with `problem` set when it is no archive that can be listed.
bool ListArchiveInto(const char* path, art::Canvas& canvas, char* problem, size_t capacity) {
  CopyText(ArchivePath, sizeof ArchivePath, path);
  const archives::ArchiveSource source = {ArchivePath, nullptr, 0};
  if (!archives::ListArchive(source, Listing)) {
    CopyText(problem, capacity, Listing.Problem.Text);
    return false;
  }
  // A cut's text says itself that the rest are not listed.
  const bool isCut = Listing.Problem.Fault == archives::ArchiveFault::TooFar;
  std::snprintf(ListingProblem, sizeof ListingProblem, "%s%s",
                Listing.Problem.Fault == archives::ArchiveFault::None || isCut ? "" : "the rest not listed: ",
                Listing.Problem.Text);
  AddMembers(canvas);
  return true;
}

}  // namespace

void SetLoadRequest(const art::LoadRequest& request) { Request = request; }

void ClearFiles() {
  EntryCount = 0;
  ListingProblem[0] = '\0';
  ArchiveEntryIndex = -1;
  IsFolderCut = false;
  LoadedIndex = -1;
  FileBytes = nullptr;
  FileLength = 0;
}

bool AddFile(const char* path) {
  if (EntryCount >= kMaxFiles || std::strlen(path) > kMaxPathLength) return false;
  FileEntry& entry = Entries[EntryCount++];
  entry = MakeEmptyEntry();
  CopyText(entry.Path, sizeof entry.Path, path);
  return true;
}

void SetStandardInput(const uint8_t* bytes, size_t length) {
  StandardInputBytes = bytes;
  StandardInputLength = length;
}

bool AddFolder(const char* folder, art::Canvas& canvas, authoring::Diagnostic& problem) {
  if (archives::IsArchiveNamedFile(folder)) {
    problem = authoring::MakeDiagnostic(folder, "");
    return ListArchiveInto(folder, canvas, problem.Text, sizeof problem.Text);
  }
  DIR* directory = opendir(folder);
  if (directory == nullptr) {
    problem = authoring::MakeDiagnostic(folder, std::strerror(errno));
    return false;
  }
  const int firstEntry = EntryCount;
  const bool isCurrent = std::strcmp(folder, ".") == 0;
  while (const dirent* found = readdir(directory)) {
    if (found->d_name[0] == '.') continue;  // hidden, and . and ..
    char path[kMaxPathLength + 1];
    const int length = isCurrent ? std::snprintf(path, sizeof path, "%s", found->d_name)
                                 : std::snprintf(path, sizeof path, "%s/%s", folder, found->d_name);
    if (length < 0 || length > kMaxPathLength) continue;
    struct stat status = {};
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) continue;
    AddFolderPiece(path, firstEntry, canvas);
  }
  closedir(directory);
  std::sort(Entries + firstEntry, Entries + EntryCount, IsPathBefore);
  LoadedIndex = -1;
  return true;
}

bool IsListCut() { return IsFolderCut; }

int CountFiles() { return EntryCount; }

const FileEntry& FileAt(int index) { return Entries[index]; }

bool EnterArchive(int index, art::Canvas& canvas) {
  if (ArchiveEntryIndex >= 0 || index < 0 || index >= EntryCount || !Entries[index].IsArchive) return false;
  std::copy(Entries, Entries + EntryCount, FolderEntries);
  FolderEntryCount = EntryCount;
  EntryCount = 0;
  LoadedIndex = -1;
  char problem[authoring::kDiagnosticTextCapacity] = "";
  const bool isListed = ListArchiveInto(FolderEntries[index].Path, canvas, problem, sizeof problem);
  if (isListed && EntryCount > 0) {
    ArchiveEntryIndex = index;
    return true;
  }
  std::copy(FolderEntries, FolderEntries + FolderEntryCount, Entries);
  EntryCount = FolderEntryCount;
  ListingProblem[0] = '\0';
  CopyText(Entries[index].Problem, sizeof Entries[index].Problem, isListed ? "no art or screen images in it" : problem);
  Entries[index].IsReadable = false;
  return false;
}

bool IsInArchive() { return ArchiveEntryIndex >= 0; }

const char* FindListingProblem() { return ListingProblem; }

int LeaveArchive() {
  if (ArchiveEntryIndex < 0) return 0;
  std::copy(FolderEntries, FolderEntries + FolderEntryCount, Entries);
  EntryCount = FolderEntryCount;
  LoadedIndex = -1;
  ListingProblem[0] = '\0';
  const int index = ArchiveEntryIndex;
  ArchiveEntryIndex = -1;
  return index;
}

const char* ShownName(int index) {
  if (Entries[index].MemberIndex >= 0) return Entries[index].Path + Entries[index].NameStart;
  const char* path = Entries[index].Path;
  if (std::strcmp(path, "-") == 0) return "standard input";
  const char* last = std::strrchr(path, '/');
  return last != nullptr && last[1] != '\0' ? last + 1 : path;
}

bool LoadFile(int index, art::Canvas& canvas) {
  FileEntry& entry = Entries[index];
  entry.IsKnown = true;
  entry.IsReadable = false;
  entry.Problem[0] = '\0';
  LoadedIndex = -1;
  bool isRead = false;
  if (std::strcmp(entry.Path, "-") == 0) {
    FileBytes = StandardInputBytes != nullptr ? StandardInputBytes : Input.Bytes;
    FileLength = StandardInputBytes != nullptr ? StandardInputLength : 0;
    isRead = art::ReadCanvas(entry.Path, FileBytes, FileLength, Request, canvas, Report);
  } else if (entry.MemberIndex >= 0) {
    // A member of the archive open as a folder, read from the listing kept.
    const archives::ArchiveSource source = {ArchivePath, nullptr, 0};
    isRead = art::LoadArchiveMember(entry.Path, source, Listing, entry.MemberIndex, Request, Input, canvas, Report);
    FileBytes = Input.Bytes;
    FileLength = Input.Length;
  } else {
    isRead = art::LoadCanvas(entry.Path, Request, Input, canvas, Report);
    FileBytes = Input.Bytes;
    FileLength = Input.Length;
  }
  if (Report.IsRead) {
    LoadedIndex = index;
    PlayedLength = canvas.ArtByteCount;
  }
  if (!isRead) {
    CopyText(entry.Problem, sizeof entry.Problem, Report.Problem.Text);
    return false;
  }
  entry.IsReadable = true;
  NoteCanvas(entry, canvas);
  return true;
}

bool LoadFilePrefix(int index, size_t count, art::Canvas& canvas) {
  if (index != LoadedIndex) return false;
  const FileEntry& entry = Entries[index];
  // The art that has arrived, with the file's SAUCE trailer after it, so that
  // the width and the flags it states hold from the first byte on.
  const size_t arrived = count < PlayedLength ? count : PlayedLength;
  const size_t trailer = FileLength - PlayedLength;
  std::memcpy(PrefixBytes, FileBytes, arrived);
  std::memcpy(PrefixBytes + arrived, FileBytes + PlayedLength, trailer);
  art::LoadRequest request = Request;
  // The kind the whole file has: a prefix may lack what told it (an escape sequence, a line end).
  if (entry.Kind == art::FileKind::Ansi) request.Reader = art::ReaderChoice::Ansi;
  if (entry.Kind == art::FileKind::PlainText) request.Reader = art::ReaderChoice::Text;
  if (entry.Kind == art::FileKind::PcBoard) request.Reader = art::ReaderChoice::PcBoard;
  return art::ReadCanvas(entry.Path, PrefixBytes, arrived + trailer, request, canvas, Report);
}

size_t FindPlayedLength() { return LoadedIndex >= 0 ? PlayedLength : 0; }

}  // namespace pager
