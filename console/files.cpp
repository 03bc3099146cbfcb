// Directory search and record files on the host's real file system.
//
// The programs only read: a file is opened for reading and writing because a
// read-only file must be refused, but nothing is ever written, created or
// changed. Nothing but a regular file is ever opened, so a pipe or a device
// named like an image can neither block the program nor be disturbed by it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console_internal.h"
#include "dosfs/dir_listing.h"
#include "dosfs/dos_names.h"
#include "host/host.h"

namespace console {
namespace {

// A search finds at most every kept name and "." and "..".
constexpr int kSearchCapacity = dosfs::kListingCapacity + 2;

// The attributes that keep an entry out of a search unless the mask asks for them.
constexpr uint8_t kAttrAskedFor = kAttrHidden | kAttrSystem | kAttrDirectory;


struct ErrorStatus {
  int Error;
  uint16_t Status;
};

// The DOS status of each host error; any other error is refused access.
constexpr ErrorStatus kErrorStatuses[] = {
    {ENOENT, kFileNotFound},        // no such name
    {ELOOP, kFileNotFound},         // a loop of links leads to no file
    {ENOTDIR, kPathNotFound},       // a folder part that is not a folder
    {ENAMETOOLONG, kPathNotFound},
    {EMFILE, kTooManyOpenFiles},    // the process's descriptors are used up
    {ENFILE, kTooManyOpenFiles},    // the system's descriptors are used up
    {EBADF, kInvalidHandle},
    {EIO, kDiskReadError},
};

// The entries found by the last FindFirstEntry, in the order they are handed out.
DirEntry Matches[kSearchCapacity];
int MatchCount = 0;
int NextMatch = 0;
uint16_t LastSearchStatus = kNoMoreFiles;
bool IsFolderProblemNoted = false;  // a folder that cannot be read is named once, at the end

// A DOS path cut at its last '/' or '\'.
struct PathParts {
  char Folder[kFileNameLength + 1];  // '/' separators; "." for a bare name
  std::string_view Last;             // the last component, in the caller's text
};

// The DOS status of the host error `error`.
uint16_t StatusOfError(int error) {
  for (const ErrorStatus& row : kErrorStatuses) {
    if (row.Error == error) return row.Status;
  }
  return kAccessDenied;
}

// The DOS status of the host error `error` met on the way to a folder: there
// a missing name is a missing path.
uint16_t FolderStatusOfError(int error) {
  if (error == ENOENT || error == ELOOP) return kPathNotFound;
  return StatusOfError(error);
}

// Splits `path` into the folder to search and its last component. False when
// the folder part holds a NUL byte, which no folder name can.
bool SplitPath(std::string_view path, PathParts& parts) {
  const size_t separator = path.find_last_of("/\\");
  if (separator == std::string_view::npos) {
    std::strcpy(parts.Folder, ".");
    parts.Last = path;
    return true;
  }
  const std::string_view folder = path.substr(0, separator);
  if (folder.find('\0') != std::string_view::npos) return false;
  parts.Last = path.substr(separator + 1);
  if (folder.empty()) {
    std::strcpy(parts.Folder, "/");
    return true;
  }
  std::replace_copy(folder.begin(), folder.end(), parts.Folder, '\\', '/');
  parts.Folder[folder.size()] = '\0';
  return true;
}

// Opens the folder of `parts`; returns 0 and the descriptor, or the DOS status.
uint16_t OpenFolder(const PathParts& parts, int& folderFd) {
  // O_NONBLOCK and O_DIRECTORY: a pipe or device in the path is refused, never opened.
  folderFd = open(parts.Folder, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return folderFd < 0 ? FolderStatusOfError(errno) : 0;
}

// Whether the entry `name` of the folder, with status `info`, counts as
// read-only: its owner may not write it, or this user may not.
bool IsReadOnly(int folderFd, const char* name, const struct stat& info) {
  if ((info.st_mode & S_IWUSR) == 0) return true;
  return faccessat(folderFd, name, W_OK, AT_EACCESS) != 0;
}

// The DOS attribute byte of the entry `name` of the folder. Links are
// followed; one that leads nowhere is a plain file that will not open.
uint8_t AttributeOf(int folderFd, const char* name) {
  uint8_t attribute = name[0] == '.' ? kAttrHidden : 0;
  struct stat info {};
  if (fstatat(folderFd, name, &info, 0) != 0) return attribute | kAttrArchive;
  if (S_ISDIR(info.st_mode)) return attribute | kAttrDirectory;
  attribute |= S_ISREG(info.st_mode) ? kAttrArchive : kAttrSystem;
  if (IsReadOnly(folderFd, name, info)) attribute |= kAttrReadOnly;
  return attribute;
}

// Whether an entry with `attribute` is returned by a search with `mask`:
// hidden, system and directory entries only when the mask holds those bits.
bool IsAskedFor(uint8_t attribute, uint8_t mask) {
  return (attribute & kAttrAskedFor & ~mask) == 0;
}

// Adds an entry to the matches.
void AddMatch(uint8_t attribute, std::string_view name) {
  DirEntry& match = Matches[MatchCount++];
  match.Attribute = attribute;
  const size_t length = std::min<size_t>(name.size(), dosfs::kShortNameLength);
  std::memcpy(match.Name, name.data(), length);
  match.Name[length] = '\0';
}

// Whether the match `left` is handed out before `right`: "." and ".." first,
// as DOS has them, then by name.
bool IsMatchBefore(const DirEntry& left, const DirEntry& right) {
  const bool isLeftDot = left.Name[0] == '.';
  const bool isRightDot = right.Name[0] == '.';
  if (isLeftDot != isRightDot) return isLeftDot;
  return std::strcmp(left.Name, right.Name) < 0;
}

// Collects the entries of the listed folder that match, in the order they
// are handed out.
void CollectMatches(int folderFd, const dosfs::SearchPattern& pattern, uint8_t mask) {
  const bool isDirectoryAskedFor = IsAskedFor(kAttrDirectory, mask);
  if (dosfs::HasDotEntry() && isDirectoryAskedFor && dosfs::MatchesPattern(pattern, ".", false)) {
    AddMatch(kAttrDirectory, ".");
  }
  if (dosfs::HasDotDotEntry() && isDirectoryAskedFor &&
      dosfs::MatchesPattern(pattern, "..", false)) {
    AddMatch(kAttrDirectory, "..");
  }
  for (int index = 0; index < dosfs::ListedCount(); ++index) {
    const std::string_view dosName = dosfs::ListedDosName(index);
    if (!dosfs::MatchesPattern(pattern, dosName, dosfs::IsListedExtensionCut(index))) continue;
    // Names from a directory end in a NUL; ListedName points into that storage.
    const uint8_t attribute = AttributeOf(folderFd, dosfs::ListedName(index).data());
    if (IsAskedFor(attribute, mask)) AddMatch(attribute, dosName);
  }
  std::sort(Matches, Matches + MatchCount, IsMatchBefore);
}

// Notes for the end, once, that the folder cannot be read and why: the
// search itself only ends, as it does in a folder without a match, so that
// the program keeps its exit code, but a silent end would hide the reason.
void NoteFolderProblem(const char* folder, int error) {
  if (IsFolderProblemNoted) return;
  IsFolderProblemNoted = true;
  char note[160];
  std::snprintf(note, sizeof note, "%s: %s: %s", host::ProgramName(), folder, std::strerror(error));
  AddExitNote(note);
}

// Runs the search of `pattern` and `mask`; returns its status.
uint16_t SearchFolder(std::string_view pattern, uint8_t mask) {
  PathParts parts{};
  if (!SplitPath(pattern.substr(0, kFileNameLength), parts)) return kPathNotFound;
  int folderFd = -1;
  if (const uint16_t status = OpenFolder(parts, folderFd); status != 0) {
    NoteFolderProblem(parts.Folder, errno);
    return status;
  }
  const int error = dosfs::ListDirectory(folderFd);
  if (error != 0) NoteFolderProblem(parts.Folder, error);
  if (error == 0) {
    dosfs::SearchPattern compiled{};
    dosfs::CompilePattern(parts.Last, compiled);
    CollectMatches(folderFd, compiled, mask);
  }
  close(folderFd);
  if (error != 0) return FolderStatusOfError(error);
  return MatchCount > 0 ? 0 : kNoMoreFiles;
}

// Finds the real name in the folder that `name` stands for: the name itself,
// else the entry shown by that DOS name, else a name equal apart from case.
// Returns 0 and the name in `realName`, or the DOS status.
uint16_t ResolveName(int folderFd, std::string_view name, char* realName) {
  if (name.empty() || name.size() >= dosfs::kNameBytes || name.find('\0') != std::string_view::npos) {
    return kFileNotFound;
  }
  std::memcpy(realName, name.data(), name.size());
  realName[name.size()] = '\0';
  struct stat info {};
  // The name itself, even a link that leads nowhere: opening it reports that.
  if (fstatat(folderFd, realName, &info, AT_SYMLINK_NOFOLLOW) == 0) return 0;
  if (errno != ENOENT) return StatusOfError(errno);
  if (const int error = dosfs::ListDirectory(folderFd); error != 0) return FolderStatusOfError(error);
  int found = -1;
  for (int index = 0; index < dosfs::ListedCount() && found < 0; ++index) {
    if (dosfs::EqualsIgnoringCase(dosfs::ListedDosName(index), name)) found = index;
  }
  for (int index = 0; index < dosfs::ListedCount() && found < 0; ++index) {
    if (dosfs::EqualsIgnoringCase(dosfs::ListedName(index), name)) found = index;
  }
  if (found < 0) return kFileNotFound;
  const std::string_view real = dosfs::ListedName(found);
  std::memcpy(realName, real.data(), real.size());
  realName[real.size()] = '\0';
  return 0;
}

// Opens the regular file `name` of the folder for reading and writing;
// returns 0 and the descriptor, or the DOS status. Anything else is refused
// from its status before it is opened, and checked again once open in case
// the entry was swapped in between.
uint16_t OpenRegularFile(int folderFd, const char* name, int& fileFd) {
  struct stat before {};
  if (fstatat(folderFd, name, &before, 0) != 0) return StatusOfError(errno);
  if (!S_ISREG(before.st_mode)) return kAccessDenied;
  // The owner's write bit decides even for root, who could open it anyway.
  if (IsReadOnly(folderFd, name, before)) return kAccessDenied;
  fileFd = openat(folderFd, name, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fileFd < 0) return StatusOfError(errno);
  struct stat after {};
  const bool isSameFile = fstat(fileFd, &after) == 0 && S_ISREG(after.st_mode) &&
                          after.st_dev == before.st_dev && after.st_ino == before.st_ino &&
                          (after.st_mode & S_IWUSR) != 0;
  if (!isSameFile) {
    close(fileFd);
    fileFd = -1;
    return kAccessDenied;
  }
  return 0;
}

// Opens the file the DOS path `path` names; returns 0 and the descriptor, or
// the DOS status.
uint16_t OpenNamedFile(std::string_view path, int& fileFd) {
  PathParts parts{};
  if (!SplitPath(path, parts)) return kPathNotFound;
  int folderFd = -1;
  if (const uint16_t status = OpenFolder(parts, folderFd); status != 0) return status;
  char realName[dosfs::kNameBytes];
  uint16_t status = ResolveName(folderFd, parts.Last, realName);
  if (status == 0) status = OpenRegularFile(folderFd, realName, fileFd);
  close(folderFd);
  return status;
}

}  // namespace

// ---- directory search ----

void ResetFiles() { IsFolderProblemNoted = false; }

void FindFirstEntry(std::string_view pattern, uint8_t mask, DirEntry& entry) {
  MatchCount = 0;
  NextMatch = 0;
  LastSearchStatus = SearchFolder(pattern, mask);
  // The search reports through SearchStatus alone: IoStatus is for files
  // and text, and a search that finds nothing is no error.
  if (LastSearchStatus == 0) FindNextEntry(entry);
}

void FindNextEntry(DirEntry& entry) {
  if (NextMatch >= MatchCount) {
    LastSearchStatus = kNoMoreFiles;
    return;
  }
  entry = Matches[NextMatch++];
  LastSearchStatus = 0;
}

uint16_t SearchStatus() { return LastSearchStatus; }

// ---- files ----

uint8_t AccessMode() { return kReadWriteAccess; }

void OpenFile(RecordFile& file, std::string_view name, uint16_t recordSize) {
  // Opening an open file starts afresh; its old descriptor is not leaked.
  if (file.IsOpen) close(file.Handle);
  file.IsOpen = false;
  file.Handle = -1;
  file.RecordSize = recordSize;
  const std::string_view path = name.substr(0, kFileNameLength);
  std::memcpy(file.Name, path.data(), path.size());
  file.Name[path.size()] = '\0';
  int fileFd = -1;
  if (const uint16_t status = OpenNamedFile(path, fileFd); status != 0) {
    RecordIoStatus(status);
    return;
  }
  file.Handle = fileFd;
  file.IsOpen = true;
}

uint16_t ReadRecords(RecordFile& file, uint8_t* buffer, uint16_t count) {
  if (!file.IsOpen) {
    RecordIoStatus(kFileNotOpen);
    return 0;
  }
  // A record size of 0 holds no records, so nothing is read.
  if (file.RecordSize == 0) return 0;
  const size_t wanted = static_cast<size_t>(count) * file.RecordSize;
  size_t got = 0;
  while (got < wanted) {
    const ssize_t bytes = read(file.Handle, buffer + got, std::min<size_t>(wanted - got, SSIZE_MAX));
    if (bytes > 0) {
      got += static_cast<size_t>(bytes);
    } else if (bytes == 0) {
      break;
    } else if (errno != EINTR) {
      RecordIoStatus(errno == EBADF ? kInvalidHandle : kDiskReadError);
      break;
    }
  }
  // A partial record at the end is read into the buffer but not counted.
  return static_cast<uint16_t>(got / file.RecordSize);
}

void CloseFile(RecordFile& file) {
  if (!file.IsOpen) {
    RecordIoStatus(kFileNotOpen);
    return;
  }
  // Nothing was written, so only a descriptor that was not open is an error;
  // the descriptor is gone whatever close() says.
  const bool isClosed = close(file.Handle) == 0 || errno != EBADF;
  file.IsOpen = false;
  file.Handle = -1;
  if (!isClosed) RecordIoStatus(kInvalidHandle);
}

}  // namespace console
