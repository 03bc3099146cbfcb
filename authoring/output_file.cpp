// Every file a command writes: a temporary file beside a regular target,
// renamed over it once whole and on disk; anything else written directly.
#include "authoring/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace authoring {
namespace {

// Links followed to find the file replaced, at most: the kernel's own limit.
constexpr int kMaxLinks = 40;

// Temporary files that exist now; a --each batch holds kMaxBatchTemporaries.
constexpr int kMaxPendingFiles = 1024 + 8;

// The signals that end a write early; each removes the temporary files.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

OutputFile* volatile PendingFiles[kMaxPendingFiles];
bool AreHandlersInstalled = false;
OutputFile WholeOutput;  // the file WriteWholeOutput writes

// A temporary file's name: the prefix, the process's number, a dash and
// mkstemp's six characters.
constexpr char kTemporaryPrefix[] = ".scrtool-";
constexpr int kTemporaryRandomLength = 6;

// The folders whose stale temporary files this process has removed: each once.
constexpr int kMaxCleanedFolders = 8;
char CleanedFolders[kMaxCleanedFolders][kMaxOutputPath];
int CleanedFolderCount = 0;

// SIGINT, SIGTERM or SIGHUP while temporary files exist: they go, and the
// process ends with exit code 1, the target left as it was. Otherwise the
// signal takes its own course. Async-signal-safe calls only.
void OnEndSignal(int signalNumber) {
  bool wasWriting = false;
  for (OutputFile* volatile& pending : PendingFiles) {
    OutputFile* file = pending;
    if (file == nullptr) continue;
    unlink(file->TempPath);
    wasWriting = true;
  }
  if (wasWriting) _exit(1);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// Installs OnEndSignal once, for each signal not ignored when the program started.
void InstallEndHandlers() {
  if (AreHandlersInstalled) return;
  AreHandlersInstalled = true;
  for (const int signalNumber : kEndSignals) {
    struct sigaction previous {};
    if (sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kEndSignals) sigaddset(&action.sa_mask, other);
    sigaction(signalNumber, &action, nullptr);
  }
}

// Holds the end signals off while the list of temporary files changes
// together with the files themselves.
void BlockEndSignals(sigset_t& previous) {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signalNumber : kEndSignals) sigaddset(&blocked, signalNumber);
  sigprocmask(SIG_BLOCK, &blocked, &previous);
}

void UnblockEndSignals(const sigset_t& previous) { sigprocmask(SIG_SETMASK, &previous, nullptr); }

bool AddPendingFile(OutputFile& file) {
  for (OutputFile* volatile& pending : PendingFiles) {
    if (pending == nullptr) {
      pending = &file;
      return true;
    }
  }
  return false;
}

void RemovePendingFile(const OutputFile& file) {
  for (OutputFile* volatile& pending : PendingFiles) {
    if (pending == &file) pending = nullptr;
  }
}

// Copies `text` into `out`; false when it does not fit.
bool CopyPath(char (&out)[kMaxOutputPath], const char* text, size_t length) {
  if (length >= kMaxOutputPath) return false;
  std::memcpy(out, text, length);
  out[length] = '\0';
  return true;
}

// The length of the folder part of `path`, its last '/' included; 0 for a bare name.
size_t FolderLength(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? static_cast<size_t>(slash - path) + 1 : 0;
}

// Follows `path` through its symbolic links to the file that a write
// replaces or creates, into `target`; `status` receives that file's status
// and `isExisting` whether it exists. False with `problem` set.
bool ResolveTarget(const char* path, char (&target)[kMaxOutputPath], struct stat& status, bool& isExisting,
                   Diagnostic& problem) {
  if (!CopyPath(target, path, std::strlen(path))) {
    SetSystemError(problem, "cannot create", ENAMETOOLONG);
    return false;
  }
  for (int link = 0; link <= kMaxLinks; ++link) {
    if (lstat(target, &status) != 0) {
      if (errno != ENOENT) {
        SetSystemError(problem, "cannot create", errno);
        return false;
      }
      isExisting = false;  // a new file, or the end of a link that leads nowhere yet
      return true;
    }
    if (!S_ISLNK(status.st_mode)) {
      isExisting = true;
      return true;
    }
    char next[kMaxOutputPath];
    const ssize_t length = readlink(target, next, sizeof next);
    if (length < 0 || static_cast<size_t>(length) >= sizeof next) {
      SetSystemError(problem, "cannot create", length < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    next[length] = '\0';
    // A relative link is relative to the folder that holds the link.
    const size_t folder = next[0] == '/' ? 0 : FolderLength(target);
    if (folder + static_cast<size_t>(length) >= kMaxOutputPath) {
      SetSystemError(problem, "cannot create", ENAMETOOLONG);
      return false;
    }
    std::memcpy(target + folder, next, static_cast<size_t>(length) + 1);
  }
  SetSystemError(problem, "cannot create", ELOOP);
  return false;
}

// Whether `name` is that of a temporary file, .scrtool-PID-XXXXXX; sets
// `process` to its PID.
bool ReadTemporaryName(const char* name, pid_t& process) {
  const size_t prefix = sizeof kTemporaryPrefix - 1;
  if (std::strncmp(name, kTemporaryPrefix, prefix) != 0) return false;
  const char* at = name + prefix;
  long long number = 0;
  int digits = 0;
  for (; *at >= '0' && *at <= '9' && digits < 10; ++at, ++digits) number = number * 10 + (*at - '0');
  if (digits == 0 || *at != '-' || number <= 0 || number > INT32_MAX) return false;
  ++at;
  for (int i = 0; i < kTemporaryRandomLength; ++i, ++at) {
    const bool isLetter = (*at >= 'A' && *at <= 'Z') || (*at >= 'a' && *at <= 'z');
    if (!isLetter && !(*at >= '0' && *at <= '9')) return false;  // mkstemp's characters
  }
  if (*at != '\0') return false;
  process = static_cast<pid_t>(number);
  return true;
}

// Removes from the folder (the first `length` bytes of `path`, "" for the
// current one) the temporary files that a run of scrtool killed by SIGKILL
// left: named as ours, regular, this user's, of a process that no longer
// exists. A process of that number that lives, or is another user's, keeps
// its file; so does everything else. Once per folder.
void RemoveStaleTemporaries(const char* path, size_t length) {
  char folder[kMaxOutputPath];
  if (length == 0) {
    CopyPath(folder, ".", 1);
  } else {
    CopyPath(folder, path, length);
  }
  for (int i = 0; i < CleanedFolderCount; ++i) {
    if (std::strcmp(CleanedFolders[i], folder) == 0) return;
  }
  if (CleanedFolderCount < kMaxCleanedFolders) {
    CopyPath(CleanedFolders[CleanedFolderCount++], folder, std::strlen(folder));
  }
  const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  DIR* directory = fdopendir(descriptor);
  if (directory == nullptr) {
    close(descriptor);
    return;
  }
  const pid_t self = getpid();
  while (const dirent* entry = readdir(directory)) {
    pid_t process = 0;
    if (!ReadTemporaryName(entry->d_name, process) || process == self) continue;
    if (kill(process, 0) == 0 || errno != ESRCH) continue;
    struct stat status {};
    if (fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode) || status.st_uid != geteuid()) continue;
    unlinkat(descriptor, entry->d_name, 0);
  }
  closedir(directory);
}

// The mode of a new file: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Creates the temporary file in the target's folder and gives it the old
// file's mode and owner (or a new file's mode). False with `problem` set.
bool CreateTemporaryFile(OutputFile& file, const struct stat& status, bool isExisting, Diagnostic& problem) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%ld-XXXXXX", kTemporaryPrefix, static_cast<long>(getpid()));
  const size_t nameLength = std::strlen(name);
  const size_t folder = FolderLength(file.TargetPath);
  if (folder + nameLength + 1 > kMaxOutputPath) {
    SetSystemError(problem, "cannot create", ENAMETOOLONG);
    return false;
  }
  RemoveStaleTemporaries(file.TargetPath, folder);
  std::memcpy(file.TempPath, file.TargetPath, folder);
  std::memcpy(file.TempPath + folder, name, nameLength + 1);
  file.Mode = isExisting ? (status.st_mode & 07777) : NewFileMode();
  sigset_t previous;
  BlockEndSignals(previous);
  file.Descriptor = mkostemp(file.TempPath, O_CLOEXEC);
  int error = errno;
  // With standard output closed the file would become it, and a message
  // meant for standard output would land in the picture: keep it above 2.
  if (file.Descriptor >= 0 && file.Descriptor <= STDERR_FILENO) {
    const int moved = fcntl(file.Descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    error = errno;
    close(file.Descriptor);
    file.Descriptor = moved;
    if (moved < 0) unlink(file.TempPath);
  }
  if (file.Descriptor >= 0 && !AddPendingFile(file)) {
    unlink(file.TempPath);
    close(file.Descriptor);
    file.Descriptor = -1;
    error = EMFILE;
  }
  UnblockEndSignals(previous);
  if (file.Descriptor < 0) {
    SetSystemError(problem, "cannot create", error);
    return false;
  }
  file.IsTemporary = true;
  // The owner stays, or nothing is replaced: a replacement must not take a
  // file from its owner (where this user may not give it back); the mode
  // after it, since a change of owner clears the set-id bits.
  if (isExisting && fchown(file.Descriptor, status.st_uid, status.st_gid) != 0) {
    struct stat made {};
    if (fstat(file.Descriptor, &made) != 0 || made.st_uid != status.st_uid || made.st_gid != status.st_gid) {
      SetDiagnosticText(problem, "a replacement would not keep its owner and group: not replaced");
      AbandonOutputFile(file);
      return false;
    }
  }
  if (fchmod(file.Descriptor, file.Mode) != 0) {
    SetSystemError(problem, "cannot create", errno);
    AbandonOutputFile(file);
    return false;
  }
  return true;
}

}  // namespace

void EndAtClosedPipe() {
  signal(SIGPIPE, SIG_DFL);
  raise(SIGPIPE);
  _exit(128 + SIGPIPE);
}

bool FindFileIdentity(const char* path, FileIdentity& identity) {
  struct stat status {};
  const bool isFound = std::strcmp(path, "-") == 0 ? fstat(STDOUT_FILENO, &status) == 0 : stat(path, &status) == 0;
  if (!isFound) return false;
  identity = FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                          S_ISREG(status.st_mode)};
  return true;
}

// Finds the file at a name the command chose, never following it; false
// with `problem` set when something other than a regular file is there.
bool FindChosenTarget(const char* path, char (&target)[kMaxOutputPath], struct stat& status, bool& isExisting,
                      Diagnostic& problem) {
  if (!CopyPath(target, path, std::strlen(path))) {
    SetSystemError(problem, "cannot create", ENAMETOOLONG);
    return false;
  }
  isExisting = lstat(path, &status) == 0;
  if (!isExisting && errno != ENOENT) {
    SetSystemError(problem, "cannot create", errno);
    return false;
  }
  if (isExisting && S_ISLNK(status.st_mode)) {
    SetDiagnosticText(problem, "is a symbolic link; scrtool writes no file through a link at a name it chose");
    return false;
  }
  if (isExisting && !S_ISREG(status.st_mode)) {
    SetDiagnosticText(problem, "is not a regular file; scrtool writes only regular files at names it chose");
    return false;
  }
  return true;
}

bool OpenOutputFile(const char* path, OutputFile& file, Diagnostic& problem, OutputNaming naming) {
  file.Descriptor = -1;
  file.IsTemporary = false;
  file.IsStandardOutput = false;
  file.Mode = 0;
  file.TempPath[0] = '\0';
  if (std::strcmp(path, "-") == 0) {
    file.IsStandardOutput = true;
    file.Descriptor = STDOUT_FILENO;
    CopyPath(file.TargetPath, path, 1);
    return true;
  }
  struct stat status {};
  bool isExisting = false;
  const bool isFound = naming == OutputNaming::ByCommand
                           ? FindChosenTarget(path, file.TargetPath, status, isExisting, problem)
                           : ResolveTarget(path, file.TargetPath, status, isExisting, problem);
  if (!isFound) return false;
  // What the user may not write is not replaced either, as the shell refuses it.
  if (isExisting && S_ISREG(status.st_mode) && faccessat(AT_FDCWD, file.TargetPath, W_OK, AT_EACCESS) != 0) {
    const int error = errno;
    SetDiagnosticText(problem, "%s", std::strerror(error));
    problem.Error = error;
    return false;
  }
  if (isExisting && !S_ISREG(status.st_mode)) {
    // A device or a FIFO is written as it is, never replaced nor removed.
    file.Descriptor = open(file.TargetPath, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (file.Descriptor < 0) {
      SetSystemError(problem, "cannot create", errno);
      return false;
    }
    return true;
  }
  InstallEndHandlers();
  return CreateTemporaryFile(file, status, isExisting, problem);
}

bool WriteOutputFile(OutputFile& file, const void* bytes, size_t length, Diagnostic& problem) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (length > 0) {
    const ssize_t written = write(file.Descriptor, at, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EPIPE) EndAtClosedPipe();
    if (written <= 0) {
      SetSystemError(problem, "cannot write", written < 0 ? errno : EIO);
      return false;
    }
    at += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

bool CloseOutputFile(OutputFile& file, bool isSynced, Diagnostic& problem) {
  if (file.IsStandardOutput || file.Descriptor < 0) return true;
  if (file.IsTemporary && isSynced && fsync(file.Descriptor) != 0) {
    SetSystemError(problem, "cannot write", errno);
    return false;
  }
  const int closed = close(file.Descriptor);
  file.Descriptor = -1;
  if (closed != 0 && errno != EINTR) {
    SetSystemError(problem, "cannot write", errno);
    return false;
  }
  return true;
}

bool SyncOutputFolder(const OutputFile& file, Diagnostic& problem) {
  if (!file.IsTemporary) return true;
  char folder[kMaxOutputPath];
  const size_t length = FolderLength(file.TempPath);
  if (length == 0) {
    CopyPath(folder, ".", 1);
  } else {
    CopyPath(folder, file.TempPath, length);
  }
  const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool isSynced = descriptor >= 0 && syncfs(descriptor) == 0;
  const int error = errno;
  if (descriptor >= 0) close(descriptor);
  if (!isSynced) SetSystemError(problem, "cannot write", error);
  return isSynced;
}

bool SyncOutputBatch(OutputFile* const* files, int count, Diagnostic& problem) {
  const char* syncedFolder = nullptr;
  size_t syncedLength = 0;
  for (int i = 0; i < count; ++i) {
    const OutputFile& file = *files[i];
    if (!file.IsTemporary) continue;
    const size_t length = FolderLength(file.TempPath);
    if (syncedFolder != nullptr && length == syncedLength && std::strncmp(file.TempPath, syncedFolder, length) == 0) {
      continue;
    }
    if (!SyncOutputFolder(file, problem)) {
      for (int j = 0; j < count; ++j) AbandonOutputFile(*files[j]);
      return false;
    }
    syncedFolder = file.TempPath;
    syncedLength = length;
  }
  return true;
}

bool PublishOutputFile(OutputFile& file, Diagnostic& problem) {
  if (!file.IsTemporary) return true;
  sigset_t previous;
  BlockEndSignals(previous);
  const bool isRenamed = rename(file.TempPath, file.TargetPath) == 0;
  const int error = errno;
  if (!isRenamed) unlink(file.TempPath);
  RemovePendingFile(file);
  file.IsTemporary = false;
  UnblockEndSignals(previous);
  if (!isRenamed) SetSystemError(problem, "cannot replace", error);
  return isRenamed;
}

void AbandonOutputFile(OutputFile& file) {
  if (!file.IsStandardOutput && file.Descriptor >= 0) close(file.Descriptor);
  file.Descriptor = -1;
  if (!file.IsTemporary) return;
  sigset_t previous;
  BlockEndSignals(previous);
  unlink(file.TempPath);
  RemovePendingFile(file);
  file.IsTemporary = false;
  UnblockEndSignals(previous);
}

bool WriteWholeOutput(const char* path, const void* bytes, size_t length, OutputNaming naming, Diagnostic& problem) {
  if (!OpenOutputFile(path, WholeOutput, problem, naming)) return false;
  if (!WriteOutputFile(WholeOutput, bytes, length, problem)) {
    AbandonOutputFile(WholeOutput);
    return false;
  }
  return CommitOutputFile(WholeOutput, problem);
}

bool CommitOutputFile(OutputFile& file, Diagnostic& problem) {
  if (CloseOutputFile(file, true, problem) && PublishOutputFile(file, problem)) return true;
  AbandonOutputFile(file);
  return false;
}

}  // namespace authoring
