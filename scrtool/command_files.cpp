// The files the commands read and write, and the one form of every message.
#include "scrtool_internal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archives/archive_members.h"
#include "archives/member_name.h"
#include "authoring/image_decoder.h"
#include "authoring/image_file.h"
#include "authoring/output_file.h"
#include "authoring/safe_text.h"
#include "art/sauce.h"
#include "authoring/screen_composer.h"
#include "pcscreen/cell_store.h"

namespace scrtool {
namespace {

art::InputBytes Input;  // the file being read: every input is read once, whole, by the loader
art::LoadReport Report;  // what the loader said of the last file

// The paths OpenArchives puts on the command line, ARCHIVE:NAME each, end
// to end; and the listing of the archive being opened.
char MemberPaths[4 * 1024 * 1024];
size_t MemberPathsUsed;
const char* OpenedFiles[kMaxCommandFiles];
archives::ArchiveListing Listing;  // 4.7 MB

// The archive part of `path` when it names an archive's member, in `archive`;
// else `path` itself.
const char* FindInputFile(const char* path, char* archive, size_t capacity) {
  const char* member = nullptr;
  return std::strcmp(path, "-") != 0 && archives::SplitMemberPath(path, archive, capacity, member) ? archive : path;
}

// Appends ARCHIVE:MEMBER to MemberPaths; null when they are full.
const char* KeepMemberPath(const char* archive, const char* member) {
  const size_t room = sizeof MemberPaths - MemberPathsUsed;
  const int length = std::snprintf(MemberPaths + MemberPathsUsed, room, "%s%c%s", archive, archives::kMemberSeparator,
                                   member);
  if (length < 0 || static_cast<size_t>(length) >= room) return nullptr;
  const char* kept = MemberPaths + MemberPathsUsed;
  MemberPathsUsed += static_cast<size_t>(length) + 1;
  return kept;
}

// Puts the members of the archive at `path` (listed in Listing) after
// `count` of OpenedFiles, by their names; false when they do not fit.
bool AddMembers(const char* path, int& count, bool& isAnyBad) {
  static int order[archives::kMaxMembers];
  for (int i = 0; i < Listing.MemberCount; ++i) order[i] = i;
  std::sort(order, order + Listing.MemberCount,
            [](int a, int b) { return std::strcmp(Listing.Members[a].Path, Listing.Members[b].Path) < 0; });
  for (int at = 0; at < Listing.MemberCount; ++at) {
    const archives::ArchiveMember& member = Listing.Members[order[at]];
    const char* kept = KeepMemberPath(path, member.Path);
    if (kept == nullptr || count == kMaxCommandFiles) return false;
    if (member.IsPathCut) {
      isAnyBad = true;
      FailFile(kept, "the member's name is longer than can be held; it is not read");
      continue;
    }
    // Sorted, a second member of one name follows the first.
    if (at > 0 && std::strcmp(member.Path, Listing.Members[order[at - 1]].Path) == 0) {
      isAnyBad = true;
      FailFile(kept, "a second member of this name; only the first is read");
      continue;
    }
    OpenedFiles[count++] = kept;
  }
  return true;
}

// The screen images of a command line, kept as read until they are composed over each other.
authoring::ImageBytes Images[kMaxCommandFiles];
uint64_t ImageLengths[kMaxCommandFiles];

bool IsAnyOptionRefused;  // a file's kind could not use an option given: the exit is a usage error's

// Makes `canvas` the composed 80 x 25 screen, in the VGA's font and colours.
void TakeComposedScreen(art::Canvas& canvas) {
  art::StartCanvas(canvas, art::FileKind::ScreenImage);
  canvas.Width = pcscreen::kScreenColumns;
  canvas.Height = pcscreen::kScreenRows;
  canvas.ArtHeight = pcscreen::kScreenRows;  // ByteCount stays 0: several files make it
  std::memcpy(canvas.Cells, authoring::ComposedScreen(), pcscreen::kScreenBytes);
}

// Reads `path` with the loader into `canvas`, its warnings printed; false
// with the problem printed.
bool LoadOneFile(const CommandLine& line, const char* path, art::Canvas& canvas) {
  const bool isLoaded = art::LoadCanvas(path, MakeLoadRequest(line), Input, canvas, Report);
  NoteLoadReport(Report);
  if (!isLoaded) {
    PrintMessage(Report.Problem);
    return false;
  }
  PrintLoadWarnings(Report);
  return true;
}

}  // namespace

void NoteLoadReport(const art::LoadReport& report) { IsAnyOptionRefused = IsAnyOptionRefused || report.IsOptionRefused; }

int FinishCommand(int code) { return IsAnyOptionRefused && code == kExitBadFile ? kExitUsage : code; }

bool IsDosAspectAsked(const CommandLine& line, const art::Canvas& canvas) {
  if (line.Aspect != AspectChoice::BySauce) return line.Aspect == AspectChoice::Dos;
  return art::IsSauceLegacyAspect(canvas.Sauce);
}

// What the command line asks of the art reader.
art::LoadRequest MakeLoadRequest(const CommandLine& line) {
  art::LoadRequest request = {art::ReaderChoice::Detect, line.ArtWidth, false, 0, 0};
  if (line.IsAnsiArt) request.Reader = art::ReaderChoice::Ansi;
  if (line.IsBinaryText) request.Reader = art::ReaderChoice::BinaryText;
  if (line.IsXBin) request.Reader = art::ReaderChoice::XBin;
  if (line.HasFromRow) {
    request.HasRowWindow = true;
    request.FirstRow = line.FromRow;
    request.RowCount = pcscreen::kScreenRows;
  }
  // Only the window is held, so art taller than a canvas can be read a window at a time.
  if (line.HasRows) {
    request.HasRowWindow = true;
    request.FirstRow = line.Rows[0];
    request.RowCount = line.Rows[1];
  }
  request.IsMonochrome = line.IsMono;
  return request;
}

art::CanvasLook ResolveCommandLook(const CommandLine& line, const art::Canvas& canvas) {
  const art::LookRequest request = {.IsMonochrome = line.IsMono,
                                    .IsIceForced = line.IsIce,
                                    .IsBlinkForced = line.IsBlink,
                                    .Font = line.HasFont ? &line.Font : nullptr};
  return art::ResolveLook(canvas, request);
}

void PrintMessage(const authoring::Diagnostic& diagnostic) {
  FinishPicturesInFlight();
  char line[authoring::kDiagnosticLineCapacity];
  authoring::FormatDiagnostic(diagnostic, line, sizeof line);
  std::fprintf(stderr, "scrtool: %s\n", line);
}

int FailFile(const char* path, const char* problem) {
  PrintMessage(authoring::MakeDiagnostic(path, problem));
  return kExitBadFile;
}

int FailFile(const char* path, const authoring::Diagnostic& problem) {
  authoring::Diagnostic named = problem;
  named.File = path;
  PrintMessage(named);
  return kExitBadFile;
}

bool ReadFileCanvas(const char* path, const art::LoadRequest& request, art::Canvas& canvas, art::LoadReport& report) {
  const bool isRead = art::LoadCanvas(path, request, Input, canvas, report);
  NoteLoadReport(report);
  return isRead;
}

int FailOutput(const char* path, const authoring::Diagnostic& problem) {
  if (std::strcmp(path, "-") == 0 && problem.Error != 0) return FailFile("write error", std::strerror(problem.Error));
  return FailFile(path, problem);
}

int WriteOutput(const CommandLine& line, const void* bytes, size_t length) {
  authoring::Diagnostic problem;
  if (!authoring::WriteWholeFile(line.Output, bytes, length, problem)) return FailOutput(line.Output, problem);
  return kExitSuccess;
}

int WriteAllToStandardOutput(const char* bytes, size_t length) {
  // Past stdio, so that the error of each write is the one reported.
  const int code = FinishStandardOutput(kExitSuccess);
  if (code != kExitSuccess) return code;
  authoring::Diagnostic problem;
  if (!authoring::WriteWholeFile("-", bytes, length, problem)) return FailOutput("-", problem);
  return kExitSuccess;
}

int FinishStandardOutput(int code) {
  errno = 0;
  const bool isFlushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  if (isFlushed) return code;
  const int error = errno != 0 ? errno : EIO;
  if (error == EPIPE) authoring::EndAtClosedPipe();
  std::clearerr(stdout);
  FailFile("write error", std::strerror(error));
  return kExitBadFile;
}

const art::InputBytes& LastInput() { return Input; }

int OpenArchives(const CommandEntry& command, CommandLine& line, bool& isAnyBad) {
  isAnyBad = false;
  line.OpenedArchive = nullptr;
  if (!command.IsArchiveOpened && !line.IsEach) return -1;
  MemberPathsUsed = 0;
  int count = 0;
  for (int i = 0; i < line.FileCount; ++i) {
    const char* path = line.Files[i];
    if (std::strcmp(path, "-") == 0 || !archives::IsArchiveNamedFile(path)) {
      OpenedFiles[count++] = path;  // never more than before
      continue;
    }
    if (line.FileCount == 1) line.OpenedArchive = path;
    const archives::ArchiveSource source = {path, nullptr, 0};
    if (!archives::ListArchive(source, Listing)) {
      isAnyBad = true;
      FailFile(path, Listing.Problem.Text);
      continue;
    }
    // Damage or a cut is named once, for the archive; the members before it are read.
    if (Listing.Problem.Fault != archives::ArchiveFault::None) {
      isAnyBad = true;
      FailFile(path, Listing.Problem.Text);
    }
    if (!AddMembers(path, count, isAnyBad)) {
      return FailFile(path, "its members with the other files are more than one command line takes");
    }
  }
  for (int i = 0; i < count; ++i) line.Files[i] = OpenedFiles[i];
  line.FileCount = count;
  return -1;
}

const char* FindShownName(const char* path) {
  char archive[4096];
  const char* member = nullptr;
  return std::strcmp(path, "-") != 0 && archives::SplitMemberPath(path, archive, sizeof archive, member) ? member
                                                                                                         : path;
}

bool IsAnInput(const CommandLine& line, const char* output) {
  authoring::FileIdentity written;
  if (!authoring::FindFileIdentity(output, written)) return false;  // a new file is no input
  // Standard output on a terminal or a pipe is no file that an input can be.
  if (std::strcmp(output, "-") == 0 && !written.IsRegular) return false;
  for (int i = 0; i < line.FileCount; ++i) {
    if (std::strcmp(line.Files[i], "-") == 0) continue;  // standard input, read whole before anything is written
    // A member's archive is the file read.
    char archive[4096];
    authoring::FileIdentity read;
    if (authoring::FindFileIdentity(FindInputFile(line.Files[i], archive, sizeof archive), read) &&
        read.Device == written.Device && read.Inode == written.Inode) {
      FailFile(line.Files[i], "is both input and output");
      return true;
    }
  }
  return false;
}

int CheckOutputIsNoInput(const CommandLine& line) {
  if (line.Output != nullptr) return IsAnInput(line, line.Output) ? kExitBadFile : -1;
  // Standard output redirected into an input (scrtool info x.scr >> x.scr);
  // a terminal or a pipe read and written is left alone.
  return !line.IsEach && IsAnInput(line, "-") ? kExitBadFile : -1;
}

void SkipFolderInputs(CommandLine& line) {
  bool isFolder[kMaxCommandFiles];
  int folderCount = 0;
  for (int i = 0; i < line.FileCount; ++i) {
    struct stat status;
    isFolder[i] = std::strcmp(line.Files[i], "-") != 0 && stat(line.Files[i], &status) == 0 && S_ISDIR(status.st_mode);
    folderCount += isFolder[i] ? 1 : 0;
  }
  // Named alone, folders are what the user asked for: each says it cannot be read.
  if (folderCount == 0 || folderCount == line.FileCount) return;
  int kept = 0;
  for (int i = 0; i < line.FileCount; ++i) {
    if (isFolder[i]) {
      WarnFile(line.Files[i], "a folder, not art: skipped");
    } else {
      line.Files[kept++] = line.Files[i];
    }
  }
  line.FileCount = kept;
}

void WarnFile(const char* path, const char* message) {
  PrintMessage(authoring::MakeDiagnostic(path, message, authoring::Severity::Warning));
}

void PrintLoadWarnings(const art::LoadReport& report) {
  for (int i = 0; i < report.WarningCount && i < art::kMaxLoadWarnings; ++i) PrintMessage(report.Warnings[i]);
}

bool LoadFileCanvas(const CommandLine& line, const char* path, art::Canvas& canvas, bool isWarningOfDamage) {
  if (!LoadOneFile(line, path, canvas)) return false;
  if (isWarningOfDamage && canvas.Kind == art::FileKind::ScreenImage) {
    WarnOfStreamDamage(path, canvas.Image, canvas.ByteCount);
  }
  return true;
}

bool LoadInputCanvas(const CommandLine& line, art::Canvas& canvas, bool isWarningOfDamage) {
  if (line.FileCount == 1) return LoadFileCanvas(line, line.Files[0], canvas, isWarningOfDamage);
  for (int i = 0; i < line.FileCount; ++i) {
    if (!LoadOneFile(line, line.Files[i], canvas)) return false;
    if (canvas.Kind != art::FileKind::ScreenImage) {
      FailFile(line.Files[i], "art is shown on its own, not composed with other files; give it alone, or one "
                              "picture each with png --each");
      return false;
    }
    Images[i] = canvas.Image;
    ImageLengths[i] = canvas.ByteCount;
  }
  // Composed over each other as the programs show them, from the bytes read.
  authoring::StartComposing(line.IsMono);
  for (int i = 0; i < line.FileCount; ++i) {
    authoring::ComposeImage(Images[i]);
    if (isWarningOfDamage) WarnOfStreamDamage(line.Files[i], Images[i], ImageLengths[i]);
  }
  TakeComposedScreen(canvas);
  return true;
}

void WarnOfStreamDamage(const char* path, const authoring::ImageBytes& image, uint64_t fileLength) {
  const authoring::StreamDamage damage = authoring::MeasureStreamDamage(image, fileLength);
  if (!damage.IsCompressed) return;
  const authoring::StreamExtent& extent = damage.Extent;
  if (!extent.IsComplete) {
    char warning[256];
    std::snprintf(warning, sizeof warning,
                  "the cell stream ends at byte %zu, before its last cell: the %s plane has %d of its %d cells",
                  extent.End, extent.CutPlane == 0 ? "character" : "attribute", extent.CutCells, damage.CellsPerPlane);
    WarnFile(path, warning);
  } else if (damage.LeftOver > 0) {
    char warning[256];
    std::snprintf(warning, sizeof warning, "%llu bytes after the cell stream's end at byte %zu are not read",
                  static_cast<unsigned long long>(damage.LeftOver), extent.End);
    WarnFile(path, warning);
  }
}

bool FindCanvasRows(const CommandLine& line, const art::Canvas& canvas, const char* source, int& first, int& count) {
  first = 0;
  count = canvas.Height;
  if (!line.HasRows) return true;
  // Art holds only the window's rows (from canvas.FirstRow); a screen all 25.
  const bool isScreen = canvas.Kind == art::FileKind::ScreenImage;
  const int allRows = isScreen ? canvas.Height : canvas.ArtHeight;
  first = line.Rows[0] - canvas.FirstRow;
  if (line.Rows[0] >= allRows || first < 0 || first >= canvas.Height) {
    char problem[128];
    std::snprintf(problem, sizeof problem, "--rows %d,%d: %s has %d rows, 0 to %d", line.Rows[0], line.Rows[1],
                  isScreen ? "the screen" : "the art", allRows, allRows - 1);
    FailFile(source, problem);
    return false;
  }
  // A window that runs past the art's last row ends there.
  count = std::min(line.Rows[1], canvas.Height - first);
  return true;
}

namespace {

// Sets `name` (of `capacity` bytes) to the name --each gives the output for
// the file at `path`: its last part without its extension (or, `isWhole`,
// with it), and `extension`. False when the path names no file or the name
// is too long.
bool FindOutputName(const char* path, const char* extension, bool isWhole, char* name, size_t capacity) {
  const char* slash = std::strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  if (base[0] == '\0' || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) return false;
  const char* dot = std::strrchr(base, '.');
  // A name that starts with its only dot (".scr") keeps it.
  const bool hasExtension = dot != nullptr && dot != base && !isWhole;
  const size_t stem = hasExtension ? static_cast<size_t>(dot - base) : std::strlen(base);
  const size_t extensionLength = std::strlen(extension);
  if (stem + extensionLength >= capacity) return false;
  std::memcpy(name, base, stem);
  std::memcpy(name + stem, extension, extensionLength + 1);
  return true;
}

}  // namespace

bool FindEachOutputNames(const CommandLine& line, const char* extension, const char* what, char* names,
                         size_t capacity) {
  const auto nameOf = [&](int index) { return names + static_cast<size_t>(index) * capacity; };
  // A member's output is named by its plain name alone: no folder of the
  // archive's, no "..", no control character reaches the output's path.
  static char plainNames[kMaxCommandFiles][archives::kMaxPlainNameBytes];
  static const char* namedPaths[kMaxCommandFiles];
  for (int i = 0; i < line.FileCount; ++i) {
    const char* shown = FindShownName(line.Files[i]);
    namedPaths[i] = line.Files[i];
    if (shown == line.Files[i]) continue;
    archives::ReducePlainName(shown, i, plainNames[i], sizeof plainNames[i]);
    namedPaths[i] = plainNames[i];
  }
  for (int i = 0; i < line.FileCount; ++i) {
    if (!FindOutputName(namedPaths[i], extension, false, nameOf(i), capacity)) {
      FailFile(line.Files[i], "names no file");
      return false;
    }
  }
  // Two inputs that would give one name (piece.bin, piece.xb) both keep their whole name: piece.bin.png.
  static bool isShared[kMaxCommandFiles];
  for (int i = 0; i < line.FileCount; ++i) {
    isShared[i] = false;
    for (int j = 0; j < line.FileCount; ++j) isShared[i] = isShared[i] || (j != i && std::strcmp(nameOf(i), nameOf(j)) == 0);
  }
  for (int i = 0; i < line.FileCount; ++i) {
    if (isShared[i] && !FindOutputName(namedPaths[i], extension, true, nameOf(i), capacity)) {
      FailFile(line.Files[i], "names no file");
      return false;
    }
  }
  // What still meets (one name in two folders) would overwrite: nothing is written.
  for (int i = 0; i < line.FileCount; ++i) {
    for (int j = 0; j < i; ++j) {
      if (std::strcmp(nameOf(i), nameOf(j)) != 0) continue;
      char other[authoring::kSafeNameCapacity];
      authoring::FormatSafeText(line.Files[j], other, sizeof other);
      char problem[authoring::kSafeNameCapacity + 64];
      std::snprintf(problem, sizeof problem, "would make the same %s as %s; nothing written", what, other);
      FailFile(line.Files[i], problem);
      return false;
    }
  }
  return true;
}

bool JoinFolderPath(const char* folder, const char* name, char* path, size_t capacity) {
  const int length = std::snprintf(path, capacity, "%s/%s", folder, name);
  if (length >= 0 && static_cast<size_t>(length) < capacity) return true;
  FailFile(folder, "the folder's name is too long");
  return false;
}

bool MakeOutputFolder(const char* folder) {
  if (mkdir(folder, 0777) == 0 || errno == EEXIST) {
    struct stat status = {};
    if (stat(folder, &status) == 0 && S_ISDIR(status.st_mode)) return true;
    FailFile(folder, "not a folder");
    return false;
  }
  char problem[160];
  std::snprintf(problem, sizeof problem, "cannot make the folder: %s", std::strerror(errno));
  FailFile(folder, problem);
  return false;
}

}  // namespace scrtool
