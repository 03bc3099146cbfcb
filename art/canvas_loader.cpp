// Reading any input into a Canvas: the kind decided by the detection rules
// (or an option), the SAUCE record read, then the one reader that kind
// needs, and the font, iCE and letter spacing the record names set around it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "art/art_text.h"
#include "art/canvas.h"
#include "art/sauce.h"
#include "archives/member_name.h"
#include "art_internal.h"
#include "authoring/image_file.h"
#include "authoring/screen_composer.h"
#include "pcscreen/cell_store.h"

namespace art {
namespace {

// A font SAUCE names, and the one it is drawn in.
struct SauceFont {
  const char* Name;  // as TInfoS holds it
  FontFace Face;
  int GlyphHeight;
};

// The names of the IBM fonts of code page 437 that we draw; every other
// name (another code page, an Amiga font) is drawn in the VGA's with a warning.
constexpr SauceFont kSauceFonts[] = {
    {"IBM VGA", FontFace::Vga, 16},     // the VGA's 25-row mode
    {"IBM VGA 437", FontFace::Vga, 16},
    {"IBM VGA50", FontFace::Cga, 8},    // the VGA's 50-row mode: the 8 x 8 ROM font
    {"IBM VGA50 437", FontFace::Cga, 8},
    {"IBM EGA43", FontFace::Cga, 8},    // the EGA's 43-row mode: the same 8 x 8 font
    {"IBM EGA43 437", FontFace::Cga, 8},
    {"IBM EGA", FontFace::Ega, 14},     // the EGA's 25-row mode: the 8 x 14 ROM font
    {"IBM EGA 437", FontFace::Ega, 14},
};

// Sets the report's problem; returns false.
[[gnu::format(printf, 2, 3)]] bool Fail(LoadReport& report, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(report.Problem.Text, sizeof report.Problem.Text, format, arguments);
  va_end(arguments);
  return false;
}

// Adds a warning about the report's file; past the last slot, warnings are dropped.
[[gnu::format(printf, 2, 3)]] void Warn(LoadReport& report, const char* format, ...) {
  if (report.WarningCount >= kMaxLoadWarnings) return;
  authoring::Diagnostic& warning = report.Warnings[report.WarningCount];
  warning = authoring::Diagnostic{};
  warning.Level = authoring::Severity::Warning;
  warning.File = report.Problem.File;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(warning.Text, sizeof warning.Text, format, arguments);
  va_end(arguments);
  ++report.WarningCount;
}

// Starts the report of reading `name`: no problem, no warnings.
void StartReport(LoadReport& report, const char* name) {
  report.Problem = authoring::Diagnostic{};
  report.Problem.File = name;
  report.IsRead = false;
  report.IsUnknownKind = false;
  report.IsTextByContent = false;
  report.IsOptionRefused = false;
  report.IsOverReadLimit = false;
  report.WarningCount = 0;
}

// Sets the font, iCE and letter spacing that SAUCE names.
void TakeSauceFontAndFlags(Canvas& canvas, LoadReport& report) {
  const SauceRecord& sauce = canvas.Sauce;
  if (!sauce.IsPresent) return;
  canvas.IsIce = canvas.IsIce || IsSauceIce(sauce);
  canvas.Font.IsNinePixel = IsSauceNinePixel(sauce);
  if (sauce.FontName[0] == '\0' || canvas.Font.Face == FontFace::Own) return;
  for (const SauceFont& font : kSauceFonts) {
    if (std::strcmp(sauce.FontName, font.Name) == 0) {
      canvas.Font.Face = font.Face;
      canvas.Font.GlyphHeight = font.GlyphHeight;
      return;
    }
  }
  canvas.Font.IsUnknownName = true;
  char shown[kMaxShownCp437];
  FormatCp437Text(sauce.FontName, shown, sizeof shown);
  Warn(report, "SAUCE names the font \"%s\", which scrtool does not have; it is drawn in the IBM VGA font", shown);
}

// Refuses what an option forces on a file whose content says it is another kind.
bool CheckForcedReader(ReaderChoice reader, const uint8_t* bytes, size_t length, const SauceRecord& sauce,
                       LoadReport& report) {
  const bool isXBin = HasXBinSignature(bytes, length);
  const uint8_t type = sauce.IsPresent ? sauce.DataType : 0;
  if (reader == ReaderChoice::Ansi) {
    if (isXBin) return Fail(report, "XBin by its signature, not ANSI art; read it with --xbin");
    if (type == kSauceBinaryText) {
      return Fail(report, "BinaryText by its SAUCE record, not ANSI art; read it with --bin");
    }
    if (type == kSauceXBin) return Fail(report, "XBin by its SAUCE record, not ANSI art; read it with --xbin");
  }
  if (reader == ReaderChoice::BinaryText) {
    if (isXBin) return Fail(report, "XBin by its signature, not BinaryText; read it with --xbin");
    if (type == kSauceCharacter) return Fail(report, "text by its SAUCE record, not BinaryText; read it with --ansi");
    if (type == kSauceXBin) return Fail(report, "XBin by its SAUCE record, not BinaryText; read it with --xbin");
  }
  return true;
}

// Reads the canvas's screen image as the programs show it, on a fresh screen of the
// colour display or the monochrome one. A screen is always held whole, its
// 25 rows: a window of rows is for art taller than a canvas.
void ReadScreenImage(bool isMonochrome, Canvas& canvas) {
  authoring::StartComposing(isMonochrome);
  authoring::ComposeImage(canvas.Image);
  canvas.Width = pcscreen::kScreenColumns;
  canvas.Height = pcscreen::kScreenRows;
  canvas.ArtHeight = pcscreen::kScreenRows;
  std::memcpy(canvas.Cells, authoring::ComposedScreen(), pcscreen::kScreenBytes);
}

// Refuses --width for a file whose kind gives its width (an XBin's header, a
// screen image's 80 columns); warns where SAUCE's width is taken over it.
bool CheckWidthOption(FileKind kind, int width, const SauceRecord& sauce, LoadReport& report) {
  if (width == 0) return true;
  report.IsOptionRefused = true;
  if (kind == FileKind::XBin) return Fail(report, "--width: an XBin is as wide as its header says");
  if (kind == FileKind::ScreenImage) return Fail(report, "--width: a screen image is 80 columns wide");
  report.IsOptionRefused = false;
  // The editors' record of the width is trusted over the option, which is then named as not taken.
  const int sauceWidth = kind == FileKind::BinaryText
                             ? (sauce.IsPresent && sauce.DataType == kSauceBinaryText ? sauce.FileType * 2 : 0)
                             : FindSauceWidth(sauce);
  if (sauceWidth > 0) Warn(report, "--width %d not taken: its SAUCE record gives %d columns", width, sauceWidth);
  return true;
}

// The kind to read: the one an option forces, else the detected one, by the SAUCE record already read.
FileKind ChooseKind(const char* name, const uint8_t* bytes, size_t length, const SauceRecord& sauce,
                    ReaderChoice reader, const char*& rule) {
  switch (reader) {
    case ReaderChoice::Ansi: return FileKind::Ansi;
    case ReaderChoice::BinaryText: return FileKind::BinaryText;
    case ReaderChoice::XBin: return FileKind::XBin;
    case ReaderChoice::Text: return FileKind::PlainText;
    case ReaderChoice::PcBoard: return FileKind::PcBoard;
    case ReaderChoice::Detect: break;
  }
  return DetectFileKind(name, bytes, length, sauce, rule);
}

}  // namespace

void StartCanvas(Canvas& canvas, FileKind kind) {
  canvas.Kind = kind;
  canvas.Width = 1;
  canvas.Height = 1;
  canvas.FirstRow = 0;
  canvas.ArtHeight = 0;
  canvas.XBinFontHeight = 0;
  canvas.IsXBinCompressed = false;
  canvas.HasMusic = false;
  canvas.Reach = ColourReach::Palette;
  canvas.ByteCount = 0;
  canvas.ArtByteCount = 0;
  canvas.Image.Length = 0;
  canvas.IsIce = false;
  canvas.IsAnsimation = false;
  canvas.HasOwnPalette = false;
  for (int colour = 0; colour < 16; ++colour) canvas.Palette[colour] = pcscreen::kVgaColours[colour].Exact;
  canvas.Font.Face = FontFace::Vga;
  canvas.Font.IsNinePixel = false;
  canvas.Font.IsUnknownName = false;
  canvas.Font.GlyphHeight = 16;
  canvas.Font.GlyphCount = 256;
  canvas.Sauce.IsPresent = false;
  canvas.Sauce.DeclaredComments = 0;
  canvas.Sauce.CommentCount = 0;
}

namespace {

// The prefix of a file's art last read by ReadArtPrefix, to go on from.
struct ArrivingArt {
  bool IsGoingOn;  // the last reading was of this prefix: none has been read since
  const uint8_t* Bytes;
  size_t Length;
  const Canvas* Target;
  LoadRequest Request;
  size_t Arrived;     // the art's bytes read so far
  LoadReport Report;  // what reading them said
  const LoadReport* ReportTarget;  // where it was said: a report that holds it already
};
ArrivingArt Arriving;
uint8_t PrefixBytes[kMaxArtFileBytes];  // a prefix read afresh, with the file's trailer after it
// The most of a prefix's end that its SAUCE record could reach back over: an
// end-of-file byte, the largest comment block and the record.
constexpr size_t kMaxSauceReach = 1 + kSauceCommentIdBytes + 255 * kSauceCommentLineBytes + kSauceBytes;
uint8_t TailBytes[2 * kMaxSauceReach];  // a prefix's end, with the trailer after it

// Refuses art taller than a canvas holds whole, unless a window was asked for.
bool CheckArtHeight(const LoadRequest& request, const Canvas& canvas, LoadReport& report) {
  if (request.HasRowWindow || canvas.ArtHeight <= MaxHeldRows(canvas.Width)) return true;
  return Fail(report,
              "the art is %d rows tall, more than the %d read whole at %d columns; --rows FIRST,COUNT reads a window",
              canvas.ArtHeight, MaxHeldRows(canvas.Width), canvas.Width);
}

// Whether the first `arrived` bytes of the art, with the `trailer` after
// them, read as the whole file's bytes do: the trailer (or, without one,
// nothing) taken as SAUCE's, not a record or an end-of-file byte the
// prefix's own end makes; and no XBin signature that the trailer completes.
bool IsPrefixAsTheFile(size_t arrived, size_t trailer, const Canvas& canvas) {
  if (HasXBinSignature(canvas.Image.Bytes, canvas.Image.Length)) return false;
  if (trailer == 0) {
    // No record: the prefix's end must not look like one either.
    return arrived < kSauceBytes ||
           std::memcmp(Arriving.Bytes + arrived - kSauceBytes + kSauceIdOffset, kSauceId, kSauceIdLength) != 0;
  }
  // The record is the trailer's; its comment block and an end-of-file byte before it may reach into the prefix.
  const size_t reach = 1 + kSauceCommentIdBytes + canvas.Sauce.DeclaredComments * kSauceCommentLineBytes + kSauceBytes;
  const size_t kept = std::min(arrived, std::min(reach, kMaxSauceReach));
  std::memcpy(TailBytes, Arriving.Bytes + arrived - kept, kept);
  std::memcpy(TailBytes + kept, Arriving.Bytes + (Arriving.Length - trailer), trailer);
  SauceRecord sauce;
  const SauceLayout layout = ReadSauce(TailBytes, kept + trailer, sauce);
  const size_t content = layout.IsPresent ? layout.ContentLength : kept + trailer;
  return layout.IsPresent == canvas.Sauce.IsPresent && content == kept &&
         sauce.CommentCount == canvas.Sauce.CommentCount;
}

bool IsSameRequest(const LoadRequest& a, const LoadRequest& b) {
  return a.Reader == b.Reader && a.Width == b.Width && a.HasRowWindow == b.HasRowWindow &&
         a.FirstRow == b.FirstRow && a.RowCount == b.RowCount && a.IsMonochrome == b.IsMonochrome;
}

// Keeps in the canvas what ReadCanvas keeps of the bytes it is given: here
// the first `arrived` bytes of the art Arriving reads, with the `trailer`
// bytes after the art.
void KeepPrefixBytes(size_t arrived, size_t trailer, Canvas& canvas) {
  const uint8_t* artEnd = Arriving.Bytes + (Arriving.Length - trailer);
  canvas.ByteCount = arrived + trailer;
  canvas.ArtByteCount = arrived;
  const size_t imageArt = std::min(arrived, authoring::kMaxImageBytes);
  const size_t imageTrailer = std::min(trailer, authoring::kMaxImageBytes - imageArt);
  std::memcpy(canvas.Image.Bytes, Arriving.Bytes, imageArt);
  std::memcpy(canvas.Image.Bytes + imageArt, artEnd, imageTrailer);
  canvas.Image.Length = imageArt + imageTrailer;
}

}  // namespace

bool ReadArtPrefix(const char* name, const uint8_t* bytes, size_t length, size_t count, const LoadRequest& request,
                   Canvas& canvas, LoadReport& report) {
  SauceRecord sauce;
  const SauceLayout layout = ReadSauce(bytes, length, sauce);
  const size_t artLength = layout.IsPresent ? layout.ContentLength : length;
  const size_t arrived = std::min(count, artLength);
  const size_t trailer = length - artLength;
  const bool isGoingOn = Arriving.IsGoingOn && Arriving.Bytes == bytes && Arriving.Length == length &&
                         Arriving.Target == &canvas && arrived >= Arriving.Arrived &&
                         IsSameRequest(Arriving.Request, request);
  if (isGoingOn && DrawMoreAnsiArt(bytes + Arriving.Arrived, arrived - Arriving.Arrived, canvas)) {
    Arriving.Arrived = arrived;
    KeepPrefixBytes(arrived, trailer, canvas);
    // The same report as the piece before holds what reading said, but for a refusal of the height since.
    if (&report != Arriving.ReportTarget) report = Arriving.Report;
    Arriving.ReportTarget = &report;
    report.Problem.Text[0] = '\0';
    if (IsPrefixAsTheFile(arrived, trailer, canvas)) return CheckArtHeight(request, canvas, report);
  }
  // Afresh: the art that has arrived with the trailer after it, read whole.
  std::memcpy(PrefixBytes, bytes, arrived);
  std::memcpy(PrefixBytes + arrived, bytes + artLength, trailer);
  const bool isRead = ReadCanvas(name, PrefixBytes, arrived + trailer, request, canvas, report);
  // Only the ANSI reader goes on from where it stopped, its reading then the
  // latest; and only when it read all the bytes that have arrived, which an
  // end-of-file byte of the prefix's own before the trailer can cut short.
  const bool isAnsiRead =
      canvas.Kind == FileKind::Ansi || canvas.Kind == FileKind::PlainText || canvas.Kind == FileKind::PcBoard;
  Arriving = {.IsGoingOn = isRead && isAnsiRead && canvas.ArtByteCount == arrived, .Bytes = bytes, .Length = length, .Target = &canvas,
              .Request = request, .Arrived = arrived, .Report = report, .ReportTarget = &report};
  return isRead;
}

bool ReadCanvas(const char* name, const uint8_t* bytes, size_t length, const LoadRequest& request, Canvas& canvas,
                LoadReport& report) {
  Arriving.IsGoingOn = false;  // the canvas and the ANSI reader are another's now
  StartReport(report, name);
  StartCanvas(canvas, FileKind::Unknown);
  report.IsRead = true;
  canvas.ByteCount = length;
  canvas.Image.Length = std::min(length, authoring::kMaxImageBytes);
  std::memcpy(canvas.Image.Bytes, bytes, canvas.Image.Length);
  // SAUCE is read once: detection and the readers take this record.
  const SauceLayout layout = ReadSauce(bytes, length, canvas.Sauce);
  canvas.ArtByteCount = layout.IsPresent ? layout.ContentLength : length;
  const char* rule = "";
  const FileKind kind = ChooseKind(name, bytes, length, canvas.Sauce, request.Reader, rule);
  canvas.Kind = kind;
  report.IsUnknownKind = kind == FileKind::Unknown;
  report.IsTextByContent = std::strcmp(rule, kTextByContentRule) == 0;
  if (kind == FileKind::Unknown) {
    canvas.Sauce.IsPresent = false;  // a record of something that is not art (a picture, a sound) is not kept
    canvas.Sauce.DeclaredComments = 0;
    canvas.Sauce.CommentCount = 0;
    return Fail(report, "not a screen image nor art (tried %s)", rule);
  }
  if (!CheckForcedReader(request.Reader, bytes, length, canvas.Sauce, report)) return false;
  if (!CheckWidthOption(kind, request.Width, canvas.Sauce, report)) return false;
  const RowWindow window = request.HasRowWindow
                               ? RowWindow{std::clamp(request.FirstRow, 0, kMaxCursorRow - 1),
                                           std::clamp(request.RowCount, 1, kMaxRows)}
                               : RowWindow{0, kMaxRows};
  switch (kind) {
    case FileKind::ScreenImage: ReadScreenImage(request.IsMonochrome, canvas); return true;
    case FileKind::Ansi:
    case FileKind::PlainText:
    case FileKind::PcBoard: {
      const int sauceWidth = FindSauceWidth(canvas.Sauce);
      if (sauceWidth > kMaxColumns) {
        return Fail(report, "SAUCE says the art is %d columns wide; at most %d are read", sauceWidth, kMaxColumns);
      }
      const int width = sauceWidth > 0 ? sauceWidth : request.Width;
      // Text without a width of its own is as wide as its widest line, up to the screen's 80 columns.
      const AnsiDialect dialect = {kind == FileKind::PcBoard, kind != FileKind::Ansi && width == 0};
      DrawAnsiArt(bytes, layout.ContentLength, width > 0 ? width : pcscreen::kScreenColumns, window, dialect,
                  canvas);
      break;
    }
    case FileKind::TundraDraw: {
      const int sauceWidth = FindSauceWidth(canvas.Sauce);
      if (sauceWidth > kMaxColumns) {
        return Fail(report, "SAUCE says the art is %d columns wide; at most %d are read", sauceWidth, kMaxColumns);
      }
      const int width = sauceWidth > 0 ? sauceWidth : request.Width;
      if (!ReadTundraDraw(bytes, layout.ContentLength, width > 0 ? width : pcscreen::kScreenColumns, window, canvas,
                          report.Problem)) {
        return false;
      }
      break;
    }
    case FileKind::BinaryText: {
      const bool hasSauceWidth = canvas.Sauce.IsPresent && canvas.Sauce.DataType == kSauceBinaryText &&
                                 canvas.Sauce.FileType > 0;
      const int width = hasSauceWidth ? canvas.Sauce.FileType * 2 : request.Width;
      if (!ReadBinaryText(bytes, layout.ContentLength, width, window, canvas, report.Problem)) return false;
      break;
    }
    case FileKind::XBin:
      // SAUCE's end-of-file byte may be a cell's; only the comments and the record are cut.
      if (!ReadXBin(bytes, layout.TrailerStart, layout.IsPresent, window, request.HasRowWindow, canvas,
                    report.Problem)) {
        return false;
      }
      break;
    case FileKind::Unknown: break;
  }
  if (!CheckArtHeight(request, canvas, report)) return false;
  TakeSauceFontAndFlags(canvas, report);
  return true;
}

namespace {

// The archive of the last ARCHIVE:MEMBER path read, its members, and the
// file it was when listed: a command reading its members one by one lists
// it once.
char ArchivePath[4096];
archives::ArchiveListing Listing;
struct stat ListedIdentity;
char ListedPath[sizeof ArchivePath];

// Lists the archive at source.Path into Listing, or keeps the listing of
// the same file unchanged; false with the report's problem set.
bool ListArchiveOnce(const archives::ArchiveSource& source, LoadReport& report) {
  struct stat status {};
  const bool isKnown = stat(source.Path, &status) == 0;
  if (isKnown && std::strcmp(ListedPath, source.Path) == 0 && status.st_dev == ListedIdentity.st_dev &&
      status.st_ino == ListedIdentity.st_ino && status.st_size == ListedIdentity.st_size &&
      status.st_mtim.tv_sec == ListedIdentity.st_mtim.tv_sec &&
      status.st_mtim.tv_nsec == ListedIdentity.st_mtim.tv_nsec) {
    return true;
  }
  ListedPath[0] = '\0';
  if (!archives::ListArchive(source, Listing)) return Fail(report, "%s", Listing.Problem.Text);
  if (isKnown) {
    ListedIdentity = status;
    std::memcpy(ListedPath, source.Path, std::strlen(source.Path) + 1);
  }
  return true;
}

// Reads member `index` into `input`, held to a file's limit, kMaxArtFileBytes;
// an archive inside it is not opened. False with the report's problem set.
bool ReadMemberInput(const archives::ArchiveSource& source, const archives::ArchiveListing& listing, int index,
                     InputBytes& input, LoadReport& report) {
  archives::ArchiveProblem problem;
  if (!archives::ReadMember(source, listing, index, input.Bytes, kMaxArtFileBytes, input.Length, problem)) {
    return Fail(report, "%s", problem.Text);
  }
  if (archives::IsArchiveStart(report.Problem.File, input.Bytes, input.Length)) {
    input.Length = 0;
    return Fail(report, "an archive inside the archive, which is not opened");
  }
  return true;
}

// Reads the member that the path ARCHIVE:MEMBER names into `input`.
bool ReadNamedMember(const char* member, InputBytes& input, LoadReport& report) {
  const archives::ArchiveSource source = {ArchivePath, nullptr, 0};
  if (!ListArchiveOnce(source, report)) return false;
  const int index = archives::FindMember(Listing, member);
  if (index < 0) {
    // A member past the damage or the cut is not there to be read.
    if (Listing.Problem.Fault != archives::ArchiveFault::None) return Fail(report, "%s", Listing.Problem.Text);
    return Fail(report, "the archive has no member of that name");
  }
  return ReadMemberInput(source, Listing, index, input, report);
}

}  // namespace

bool ReadInput(const char* path, InputBytes& input, LoadReport& report) {
  StartReport(report, path);
  input.Length = 0;
  const bool isFile = std::strcmp(path, "-") != 0;
  const char* member = nullptr;
  if (isFile && archives::SplitMemberPath(path, ArchivePath, sizeof ArchivePath, member)) {
    return ReadNamedMember(member, input, report);
  }
  if (!authoring::ReadWholeFile(path, input.Bytes, sizeof input.Bytes, input.Length, report.Problem)) return false;
  if (input.Length <= kMaxArtFileBytes) {
    if (!isFile || !archives::IsArchiveStart(path, input.Bytes, input.Length)) return true;
    input.Length = 0;
    return Fail(report, "an archive: name one of its members as ARCHIVE%cNAME, or read them all with info, "
                "--each or view", archives::kMemberSeparator);
  }
  input.Length = 0;
  report.IsOverReadLimit = true;
  // A file's size names how far over it is; a pipe's is not known.
  struct stat status {};
  if (isFile && stat(path, &status) == 0 && S_ISREG(status.st_mode)) {
    return Fail(report, "%lld bytes, more than the %zu bytes (%zu MiB) a file may have",
                static_cast<long long>(status.st_size), kMaxArtFileBytes, kMaxArtFileBytes >> 20);
  }
  return Fail(report, "more than the %zu bytes (%zu MiB) a file may have", kMaxArtFileBytes,
              kMaxArtFileBytes >> 20);
}

bool ReadArchiveMember(const char* name, const archives::ArchiveSource& source,
                       const archives::ArchiveListing& listing, int index, InputBytes& input, LoadReport& report) {
  StartReport(report, name);
  input.Length = 0;
  return ReadMemberInput(source, listing, index, input, report);
}

bool LoadCanvas(const char* path, const LoadRequest& request, InputBytes& input, Canvas& canvas,
                LoadReport& report) {
  if (!ReadInput(path, input, report)) {
    StartCanvas(canvas, FileKind::Unknown);
    return false;
  }
  return ReadCanvas(path, input.Bytes, input.Length, request, canvas, report);
}

bool LoadArchiveMember(const char* name, const archives::ArchiveSource& source,
                       const archives::ArchiveListing& listing, int index, const LoadRequest& request,
                       InputBytes& input, Canvas& canvas, LoadReport& report) {
  if (!ReadArchiveMember(name, source, listing, index, input, report)) {
    StartCanvas(canvas, FileKind::Unknown);
    return false;
  }
  return ReadCanvas(name, input.Bytes, input.Length, request, canvas, report);
}

}  // namespace art
