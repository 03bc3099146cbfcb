// scrtool html: a screen or a piece of art as a web page that draws as png
// draws it, or with --each one page per file and an index of them all.
#include "scrtool_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "art/canvas.h"
#include "authoring/image_file.h"
#include "picture/canvas_font.h"
#include "picture/html_writer.h"
#include "picture/png_writer.h"
#include "picture/screen_pixels.h"

namespace scrtool {
namespace {

int RunHtml(const CommandLine& line);

}  // namespace

// html: the screen or the art as a web page, drawn as png draws it.
const CommandEntry kHtmlCommand = {
    .Name = "html",
    .Forms = {{"scrtool html [options] FILE [-o PAGE]", "a file as a web page"},
              {"scrtool html --each [options] FILE... -d DIR", "a gallery: one page per file, and an index"}},
    .About = "Writes a web page that a browser draws pixel for pixel as png draws the file:\n"
             "screen images, and art whole in its own font and palette. The cells are text in\n"
             "the PC's TrueType font (fonts-pc), so the page can be selected, copied and\n"
             "searched; one page holds its style and font. Blinking cells blink at the VGA's\n"
             "rate, and stand still in their visible phase where motion is reduced. A font\n"
             "that no TrueType file holds (an XBin's own) is png's picture under the text.\n",
    .Options = {{Option::Font, "a font as for png; by default the file's own (SAUCE's\n"
                               "font and letter spacing, an XBin's glyphs)"},
                {Option::Scale, "every pixel N x N (1 to 8): the font at N times its size"},
                {Option::Rows, "only rows FIRST (0-based) to FIRST + COUNT - 1 of the art,\n"
                               "as for png"},
                {Option::AnsiArt, kDrawnAnsiArtHelp},
                {Option::BinaryText, kDrawnBinaryTextHelp},
                {Option::Width},
                {Option::XBin, kDrawnXBinHelp},
                {Option::Ice, "iCE colours: attribute bit 7 is a bright background, not\n"
                              "blink (art flagged iCE is drawn so anyway)"},
                {Option::PageOutput, "the page to write; by default, or with '-', standard\noutput"},
                {Option::Aspect},
                {Option::Each, "one page per FILE: DIR/NAME.html for FILE NAME.EXT (in\n"
                               "any folder), as png --each names pictures, and\n"
                               "DIR/index.html, a table of them with their kind, size\n"
                               "and SAUCE fields; the pages share the font files in\n"
                               "DIR. A bad FILE is named and the others still written"},
                {Option::Folder}},
    .Notes = nullptr,
    .IsSingleFile = true,
    .IsImageOutput = false,
    .Run = RunHtml,
    .IsAnyHeight = true,
};

namespace {

art::Canvas Canvas;  // 20 MB, so not on the stack
picture::CellFont Font;
art::CanvasLook Look;  // Canvas's look, decided once it is read
picture::CanvasPicture Picture;
uint8_t PictureBytes[24u * 1024 * 1024];  // a page's PNG pictures, where its font is not exact
char PageBytes[picture::kMaxPageBytes];
picture::HtmlText Page = {PageBytes, sizeof PageBytes, 0, false};

// The longest name --each gives a page: a file name's, and ".html".
constexpr size_t kPageNameCapacity = 256 + 5;
char PageNames[kMaxCommandFiles][kPageNameCapacity];
char PagePath[4096 + kPageNameCapacity];

constexpr char kIndexName[] = "index.html";

// What the index says of one file, kept while the next ones are read.
struct IndexRow {
  bool IsWritten;
  art::FileKind Kind;
  int Width;
  int Height;
  char Title[sizeof art::SauceRecord::Title];
  char Author[sizeof art::SauceRecord::Author];
  char Group[sizeof art::SauceRecord::Group];
  char Date[sizeof art::SauceRecord::Date];
};
IndexRow IndexRows[kMaxCommandFiles];

// The fonts --each has written into the folder, or tried to, by file name.
constexpr int kMaxFolderFonts = 8;
const char* FolderFonts[kMaxFolderFonts];
int FolderFontCount;
bool IsFolderFontMissing;  // one could not be written: said once, the pages written without it
uint8_t FontBytes[256 * 1024];

// Reads the file at `path` into Canvas, as png --each reads each file, and
// decides its Look; false with the problem printed.
bool LoadPageCanvas(const CommandLine& line, const char* path) {
  if (!LoadFileCanvas(line, path, Canvas)) return false;
  Look = ResolveCommandLook(line, Canvas);
  return true;
}

// Sets the page's rows of Canvas, read from `path`, to those the command line
// asks for, as png takes them; false with the problem printed.
bool FindRows(const CommandLine& line, const char* path, picture::PageSettings& settings) {
  return FindCanvasRows(line, Canvas, path, settings.FirstRow, settings.RowCount);
}

// What the page of Canvas read from `path` holds, by the options.
picture::PageSettings MakePageSettings(const CommandLine& line, const char* path) {
  return {.Font = picture::FindPageFont(Look),
          .Scale = line.Scale > 0 ? line.Scale : 1,
          .IsDosAspect = IsDosAspectAsked(line, Canvas),
          .FirstRow = 0,
          .RowCount = Canvas.Height,
          .Name = FindShownName(path),
          .FontUrl = nullptr,
          .Picture = nullptr,
          .PictureLength = 0,
          .BlinkPicture = nullptr,
          .BlinkPictureLength = 0};
}

// Draws Picture as a PNG (frameCount 2: the blink's two phases) into
// PictureBytes from `offset`, through a temporary file, since the PNG writer
// writes files; false with the problem printed, naming `source`.
bool DrawPictureBytes(const char* source, int frameCount, int scale, size_t offset, size_t& length) {
  const char* folder = std::getenv("TMPDIR");
  char name[4096];
  const int made = std::snprintf(name, sizeof name, "%s/scrtool-html-XXXXXX",
                                 folder != nullptr && folder[0] != '\0' ? folder : "/tmp");
  const int descriptor = made > 0 && static_cast<size_t>(made) < sizeof name ? mkstemp(name) : -1;
  if (descriptor < 0) {
    char problem[160];
    std::snprintf(problem, sizeof problem, "cannot make a temporary file for the picture: %s", std::strerror(errno));
    FailFile(source, problem);
    return false;
  }
  close(descriptor);
  authoring::Diagnostic problem;
  const bool isDrawn = picture::WriteCanvasPng(name, Picture, frameCount, scale, picture::kBlinkPhase, problem) &&
                       authoring::ReadWholeFile(name, PictureBytes + offset, sizeof PictureBytes - offset, length,
                                                problem);
  unlink(name);
  if (isDrawn) return true;
  char message[sizeof problem.Text + 32];
  std::snprintf(message, sizeof message, "the page's picture: %s", problem.Text);
  FailFile(source, message);
  return false;
}

// For a font the browser cannot draw exactly: sets the page's pictures to the
// PNG of Canvas and, where cells blink, the animation of the blink; false
// with the problem printed.
bool DrawPagePictures(const char* source, picture::PageSettings& settings) {
  if (settings.Font.IsExact && !settings.IsDosAspect) return true;
  authoring::Diagnostic fontProblem;
  if (!picture::LoadLookFont(Look, Canvas, picture::kPcFontDirectory, Font, fontProblem)) {
    PrintMessage(fontProblem);  // its text names the font's file
    return false;
  }
  Picture = {&Canvas, &Font, Look, settings.FirstRow, settings.RowCount, settings.IsDosAspect};
  size_t still = 0;
  if (!DrawPictureBytes(source, 1, settings.Scale, 0, still)) return false;
  settings.Picture = PictureBytes;
  settings.PictureLength = still;
  if (!art::HasBlinkingCells(Canvas, Look)) return true;
  size_t blinking = 0;
  if (!DrawPictureBytes(source, 2, settings.Scale, still, blinking)) return false;
  settings.BlinkPicture = PictureBytes + still;
  settings.BlinkPictureLength = blinking;
  return true;
}

// Writes Page to `path` ("-" for standard output); false with the problem
// printed. The command has checked that no output is an input.
bool WritePage(const char* path, authoring::OutputNaming naming) {
  authoring::Diagnostic problem;
  if (authoring::WriteWholeOutput(path, Page.Bytes, Page.Length, naming, problem)) return true;
  FailOutput(path, problem);
  return false;
}

// Makes Page for Canvas; false with the problem printed under `path`'s name.
bool FormatPage(const picture::PageSettings& settings, const char* path) {
  authoring::Diagnostic problem;
  if (picture::FormatCanvasPage(Canvas, Look, settings, Page, problem)) return true;
  FailFile(path, problem);
  return false;
}

// scrtool html FILE: one page that stands alone, its font inside it.
int RunOnePage(const CommandLine& line) {
  const char* path = line.Files[0];
  if (!LoadPageCanvas(line, path)) return kExitBadFile;
  picture::PageSettings settings = MakePageSettings(line, path);
  if (!FindRows(line, path, settings) || !DrawPagePictures(path, settings) || !FormatPage(settings, path)) {
    return kExitBadFile;
  }
  return WritePage(line.Output != nullptr ? line.Output : "-", authoring::OutputNaming::ByUser) ? kExitSuccess
                                                                                               : kExitBadFile;
}

// Sets PagePath to `name` in `folder`; false with the problem printed.
bool FindFolderPath(const char* folder, const char* name) {
  return JoinFolderPath(folder, name, PagePath, sizeof PagePath);
}

// Writes the font of `font` into the folder once, for the pages to share;
// false with the problem printed when it cannot be read. A font that cannot
// be written there (an input of its name, a link or a FIFO at it, a full
// disk) is named once, and the pages go on without it.
bool WriteFolderFont(const CommandLine& line, const picture::PageFont& font) {
  for (int i = 0; i < FolderFontCount; ++i) {
    if (std::strcmp(FolderFonts[i], font.FileName) == 0) return true;
  }
  size_t length = 0;
  authoring::Diagnostic problem;
  if (!picture::ReadPageFont(font, FontBytes, sizeof FontBytes, length, problem)) {
    PrintMessage(problem);  // its text names the font's file
    return false;
  }
  if (!FindFolderPath(line.Folder, font.FileName)) return false;
  if (FolderFontCount < kMaxFolderFonts) FolderFonts[FolderFontCount++] = font.FileName;
  // The font's name is scrtool's: an input of that name is not replaced, nor a link there followed.
  if (IsAnInput(line, PagePath)) {
    IsFolderFontMissing = true;
    return true;
  }
  if (!authoring::WriteWholeOutput(PagePath, FontBytes, length, authoring::OutputNaming::ByCommand, problem)) {
    FailFile(PagePath, problem);
    IsFolderFontMissing = true;
  }
  return true;
}

// Checks the pages' names before anything is written: each names a file, no
// two are the same, and none is the index's; false with the problem printed.
bool CheckPageNames(const CommandLine& line) {
  if (!FindEachOutputNames(line, ".html", "page", &PageNames[0][0], kPageNameCapacity)) return false;
  for (int i = 0; i < line.FileCount; ++i) {
    if (std::strcmp(PageNames[i], kIndexName) == 0) {
      FailFile(line.Files[i], "would make a page named as the gallery's index.html; nothing written");
      return false;
    }
  }
  // No page, nor the index, is an input: nothing is written otherwise.
  for (int i = 0; i <= line.FileCount; ++i) {
    if (!FindFolderPath(line.Folder, i < line.FileCount ? PageNames[i] : kIndexName)) return false;
    if (IsAnInput(line, PagePath)) return false;
  }
  return true;
}

// Keeps what the index says of Canvas in `row`.
void KeepIndexRow(IndexRow& row) {
  row.IsWritten = true;
  row.Kind = Canvas.Kind;
  row.Width = Canvas.Width;
  row.Height = Canvas.Height;
  const art::SauceRecord& sauce = Canvas.Sauce;
  std::snprintf(row.Title, sizeof row.Title, "%s", sauce.IsPresent ? sauce.Title : "");
  std::snprintf(row.Author, sizeof row.Author, "%s", sauce.IsPresent ? sauce.Author : "");
  std::snprintf(row.Group, sizeof row.Group, "%s", sauce.IsPresent ? sauce.Group : "");
  std::snprintf(row.Date, sizeof row.Date, "%s", sauce.IsPresent ? sauce.Date : "");
}

// Appends `name` as a URL path segment: every byte but the unreserved ones
// percent-encoded, so that no name can reach outside the folder or into the markup.
void AppendUrlSegment(picture::HtmlText& text, const char* name) {
  for (const char* at = name; *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    const bool isUnreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                              (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                              byte == '~';
    if (isUnreserved) {
      picture::AppendRaw(text, at, 1);
      continue;
    }
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
    picture::AppendRaw(text, escaped, 3);
  }
}

// Appends SAUCE's date, CCYYMMDD, as YYYY-MM-DD; another value as it is.
void AppendDate(picture::HtmlText& text, const char* date) {
  bool isDigits = std::strlen(date) == 8;
  for (int i = 0; i < 8 && isDigits; ++i) isDigits = date[i] >= '0' && date[i] <= '9';
  if (!isDigits) return picture::AppendCp437Html(text, date);
  char shown[11];
  std::snprintf(shown, sizeof shown, "%.4s-%.2s-%.2s", date, date + 4, date + 6);
  picture::AppendRaw(text, shown);
}

// Appends one table cell of a code page 437 field.
void AppendFieldCell(picture::HtmlText& text, const char* field) {
  picture::AppendRaw(text, "<td>");
  picture::AppendCp437Html(text, field);
  picture::AppendRaw(text, "</td>");
}

// Appends the gallery's title: "Gallery", or the name of the one archive
// whose members the pages are.
void AppendGalleryTitle(picture::HtmlText& text, const CommandLine& line) {
  if (line.OpenedArchive == nullptr) return picture::AppendRaw(text, "Gallery");
  const char* slash = std::strrchr(line.OpenedArchive, '/');
  picture::AppendNameHtml(text, slash != nullptr && slash[1] != '\0' ? slash + 1 : line.OpenedArchive);
}

// Makes the index page in Page: a table of the pages written, each name a link.
void FormatIndex(const CommandLine& line) {
  picture::HtmlText& text = Page;
  text.Length = 0;
  text.IsFull = false;
  picture::AppendRaw(text,
                     "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
  AppendGalleryTitle(text, line);
  picture::AppendRaw(text, "</title>\n"
                     "<style>\nbody{font-family:sans-serif;margin:1em}\n"
                     "table{border-collapse:collapse}\nth,td{text-align:left;padding:0.2em 0.8em;white-space:nowrap}\n"
                     "td.size{text-align:right}\ntr:nth-child(even){background:#eee}\n</style>\n"
                     "</head>\n<body>\n<h1>");
  AppendGalleryTitle(text, line);
  picture::AppendRaw(text, "</h1>\n<table>\n"
                     "<thead><tr><th>Name</th><th>Kind</th><th>Size in cells</th><th>Title</th><th>Author</th>"
                     "<th>Group</th><th>Date</th></tr></thead>\n<tbody>\n");
  for (int i = 0; i < line.FileCount; ++i) {
    const IndexRow& row = IndexRows[i];
    if (!row.IsWritten) continue;
    const char* shown = FindShownName(line.Files[i]);
    const char* slash = std::strrchr(shown, '/');
    picture::AppendRaw(text, "<tr><td><a href=\"");
    AppendUrlSegment(text, PageNames[i]);
    picture::AppendRaw(text, "\">");
    picture::AppendNameHtml(text, slash != nullptr ? slash + 1 : shown);
    picture::AppendRaw(text, "</a></td><td>");
    picture::AppendRaw(text, art::FileKindName(row.Kind));
    char size[80];
    std::snprintf(size, sizeof size, "</td><td class=\"size\">%d &times; %d</td>", row.Width, row.Height);
    picture::AppendRaw(text, size);
    AppendFieldCell(text, row.Title);
    AppendFieldCell(text, row.Author);
    AppendFieldCell(text, row.Group);
    picture::AppendRaw(text, "<td>");
    AppendDate(text, row.Date);
    picture::AppendRaw(text, "</td></tr>\n");
  }
  picture::AppendRaw(text, "</tbody>\n</table>\n</body>\n</html>\n");
}

// Reads the file `index` of the command line and writes its page into the
// folder, its font shared there; false with the problem printed.
bool WriteFolderPage(const CommandLine& line, int index) {
  const char* path = line.Files[index];
  if (!LoadPageCanvas(line, path)) return false;
  picture::PageSettings settings = MakePageSettings(line, path);
  settings.FontUrl = settings.Font.FileName;  // beside the page
  if (!FindRows(line, path, settings) || !DrawPagePictures(path, settings) ||
      !WriteFolderFont(line, settings.Font) || !FormatPage(settings, path)) {
    return false;
  }
  if (!FindFolderPath(line.Folder, PageNames[index]) || !WritePage(PagePath, authoring::OutputNaming::ByCommand)) {
    return false;
  }
  KeepIndexRow(IndexRows[index]);
  return true;
}

// scrtool html --each: a page per file and the index, the fonts shared.
int RunPageEach(const CommandLine& line) {
  if (!CheckPageNames(line) || !MakeOutputFolder(line.Folder)) return kExitBadFile;
  int code = kExitSuccess;
  for (int i = 0; i < line.FileCount; ++i) {
    IndexRows[i].IsWritten = false;
    if (!WriteFolderPage(line, i)) code = kExitBadFile;
  }
  if (IsFolderFontMissing) code = kExitBadFile;
  FormatIndex(line);
  if (Page.IsFull) return FailFile(line.Folder, "the index would be too large");
  if (!FindFolderPath(line.Folder, kIndexName) || !WritePage(PagePath, authoring::OutputNaming::ByCommand)) {
    return kExitBadFile;
  }
  return code;
}

// scrtool html: one file as a web page that stands alone, or with --each one
// page per file into a folder with an index.
int RunHtml(const CommandLine& line) { return line.IsEach ? RunPageEach(line) : RunOnePage(line); }

}  // namespace
}  // namespace scrtool
