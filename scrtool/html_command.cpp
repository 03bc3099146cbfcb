// scrtool html: a screen or a piece of art as a web page that draws as png
// draws it, or with --each one page per file and an index of them all.
#include "scrtool_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "art/canvas.h"
#include "authoring/image_file.h"
#include "authoring/output_file.h"
#include "picture/ansimation.h"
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
                {Option::Each, "a gallery: one page per FILE, DIR/NAME.html for FILE\n"
                               "NAME.EXT (in any folder), as png --each names pictures,\n"
                               "with its caption, the ways to the index and the pieces\n"
                               "before and after it (the arrow keys too), and beside it\n"
                               "DIR/NAME.png, its top as a small picture; an\n"
                               "ansimation's page shows DIR/NAME.apng, its animation,\n"
                               "above the still. DIR/index.html shows the small\n"
                               "pictures in a grid, by name, with SAUCE's title,\n"
                               "author, group and date; the pages share the font files\n"
                               "in DIR. A bad FILE is named and the others still written"},
                {Option::Folder},
                {Option::Baud, "the line speed of a gallery's animations (300 to\n115200; 9600)"}},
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

constexpr const char* kIndexName = picture::kGalleryIndexName;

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
          .BlinkPictureLength = 0,
          .Gallery = nullptr};
}

// Draws Picture as a PNG (frameCount 2: the blink's two phases) into
// PictureBytes from `offset`; false with the problem printed, naming `source`.
bool DrawPictureBytes(const char* source, int frameCount, int scale, size_t offset, size_t& length) {
  picture::PictureSink sink = {
      .File = nullptr, .Bytes = PictureBytes + offset, .Capacity = sizeof PictureBytes - offset, .Length = 0};
  picture::PngTextSet texts;  // the picture is png's, text chunks and all
  picture::MakePngTexts(Canvas, texts);
  authoring::Diagnostic problem;
  if (picture::WriteCanvasPngTo(sink, Picture, texts, frameCount, scale, picture::kBlinkPhase, problem)) {
    length = sink.Length;
    return true;
  }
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

// The names of a page's small picture and animation beside it: NAME.png and NAME.apng for NAME.html.
char PictureNames[kMaxCommandFiles][kPageNameCapacity];
char AnimationNames[kMaxCommandFiles][kPageNameCapacity];

// Sets `out` to page name `page` with its ".html" replaced by `extension`.
void ReplaceExtension(const char* page, const char* extension, char* out) {
  std::snprintf(out, kPageNameCapacity, "%.*s%s", static_cast<int>(std::strlen(page) - 5), page, extension);
}

// Checks the gallery's names before anything is written: each page names a
// file, no two are the same, and none is the index's; no page, picture,
// animation nor the index is an input. False with the problem printed.
bool CheckPageNames(const CommandLine& line) {
  if (!FindEachOutputNames(line, ".html", "page", &PageNames[0][0], kPageNameCapacity)) return false;
  for (int i = 0; i < line.FileCount; ++i) {
    if (std::strcmp(PageNames[i], kIndexName) == 0) {
      FailFile(line.Files[i], "would make a page named as the gallery's index.html; nothing written");
      return false;
    }
    ReplaceExtension(PageNames[i], ".png", PictureNames[i]);
    ReplaceExtension(PageNames[i], ".apng", AnimationNames[i]);
  }
  if (!FindFolderPath(line.Folder, kIndexName) || IsAnInput(line, PagePath)) return false;
  for (int i = 0; i < line.FileCount; ++i) {
    for (const char* name : {PageNames[i], PictureNames[i], AnimationNames[i]}) {
      if (!FindFolderPath(line.Folder, name) || IsAnInput(line, PagePath)) return false;
    }
  }
  return true;
}

// What the index says of one file, and whether it could be read.
struct GalleryPiece {
  bool IsRead;
  bool IsWritten;
  bool IsAnsimation;
  int Width;
  int Height;
  int PictureWidth;  // its small picture, in pixels
  int PictureHeight;
  char Title[sizeof art::SauceRecord::Title];
  char Author[sizeof art::SauceRecord::Author];
  char Group[sizeof art::SauceRecord::Group];
  char Date[sizeof art::SauceRecord::Date];
};
GalleryPiece Pieces[kMaxCommandFiles];
int Order[kMaxCommandFiles];  // the files by their pages' names
int OrderCount;

// The rows of a piece its small picture shows: its top, a screen's worth.
constexpr int kPictureRows = 25;
// A gallery's animations at 9600 baud unless --baud says otherwise: fast
// enough that a long ansimation is minutes, not hours.
constexpr int kGalleryBaudRate = 9600;
authoring::OutputFile PictureFile;
picture::PngTextSet PieceTexts;

// Keeps what the index says of Canvas in `piece`.
void KeepPiece(GalleryPiece& piece) {
  piece.IsRead = true;
  piece.IsAnsimation = Canvas.IsAnsimation;
  piece.Width = Canvas.Width;
  piece.Height = Canvas.Height;
  const art::SauceRecord& sauce = Canvas.Sauce;
  std::snprintf(piece.Title, sizeof piece.Title, "%s", sauce.IsPresent ? sauce.Title : "");
  std::snprintf(piece.Author, sizeof piece.Author, "%s", sauce.IsPresent ? sauce.Author : "");
  std::snprintf(piece.Group, sizeof piece.Group, "%s", sauce.IsPresent ? sauce.Group : "");
  std::snprintf(piece.Date, sizeof piece.Date, "%s", sauce.IsPresent ? sauce.Date : "");
}

// Writes into the folder, at `name`, a picture `draw` makes into its sink;
// false with the problem printed.
template <typename Draw>
bool WriteFolderPicture(const CommandLine& line, const char* name, Draw draw) {
  authoring::Diagnostic problem;
  if (!FindFolderPath(line.Folder, name)) return false;
  // The name is scrtool's, not the user's: nothing is written through a link there.
  bool isWritten = authoring::OpenOutputFile(PagePath, PictureFile, problem, authoring::OutputNaming::ByCommand);
  if (isWritten) {
    picture::PictureSink sink = {.File = &PictureFile, .Bytes = nullptr, .Capacity = 0, .Length = 0};
    isWritten = draw(sink, problem);
    if (!isWritten) authoring::AbandonOutputFile(PictureFile);
    isWritten = isWritten && authoring::CommitOutputFile(PictureFile, problem);
  }
  if (!isWritten) FailFile(PagePath, problem);
  return isWritten;
}

// Writes file `index`'s small picture (its top, in png's font and colours)
// and, for an ansimation, its animation; sets `gallery`'s animation. False
// with the problem printed.
bool WritePiecePictures(const CommandLine& line, int index, const picture::PageSettings& settings,
                        picture::PageGallery& gallery) {
  authoring::Diagnostic fontProblem;
  if (!picture::LoadLookFont(Look, Canvas, picture::kPcFontDirectory, Font, fontProblem)) {
    PrintMessage(fontProblem);  // its text names the font's file
    return false;
  }
  const int rows = std::min(Canvas.Height, kPictureRows);
  Picture = {&Canvas, &Font, Look, 0, rows, false};  // square pixels: a small picture, not the page
  picture::MakePngTexts(Canvas, PieceTexts);
  GalleryPiece& piece = Pieces[index];
  piece.PictureWidth = picture::PictureWidth(Picture);
  piece.PictureHeight = picture::PictureHeight(Picture);
  const bool isDrawn = WriteFolderPicture(line, PictureNames[index], [](picture::PictureSink& sink,
                                                                        authoring::Diagnostic& problem) {
    return picture::WriteCanvasPngTo(sink, Picture, PieceTexts, 1, 1, picture::kBlinkPhase, problem);
  });
  if (!isDrawn || !Canvas.IsAnsimation) return isDrawn;
  const int baud = line.BaudRate > 0 ? line.BaudRate : kGalleryBaudRate;
  const picture::AnsimationRequest request = {.BaudRate = baud,
                                              .FramesPerSecond = picture::kDefaultFramesPerSecond,
                                              .IsLooping = true,
                                              .IsCursorShown = false,
                                              .IsBlinking = false,
                                              .Scale = settings.Scale,
                                              .Format = picture::AnimationFormat::Png};
  gallery.AnimationPicture = AnimationNames[index];
  gallery.AnimationWidth = Canvas.Width * Font.Width * settings.Scale;
  gallery.AnimationHeight = pcscreen::kScreenRows * Font.Height * settings.Scale;
  gallery.BaudRate = baud;
  return WriteFolderPicture(line, AnimationNames[index], [&](picture::PictureSink& sink,
                                                             authoring::Diagnostic& problem) {
    const art::InputBytes& input = LastInput();
    picture::AnsimationFacts facts;
    return picture::WriteAnsimation(sink, Canvas, input.Bytes, input.Length, Font, Look, PieceTexts, request, facts,
                                    problem);
  });
}

// Appends the index's entry for file `index`: its small picture and page
// as one link, then SAUCE's fields.
void AppendIndexEntry(const CommandLine& line, int index) {
  picture::HtmlText& text = Page;
  const GalleryPiece& piece = Pieces[index];
  picture::AppendRaw(text, "<li><a href=\"");
  picture::AppendUrlSegment(text, PageNames[index]);
  picture::AppendRaw(text, "\"><img src=\"");
  picture::AppendUrlSegment(text, PictureNames[index]);
  char size[64];
  std::snprintf(size, sizeof size, "\" width=\"%d\" height=\"%d\" alt=\"\">", piece.PictureWidth,
                piece.PictureHeight);
  picture::AppendRaw(text, size);
  picture::AppendRaw(text, "<span class=\"title\">");
  char title[picture::kSauceFieldHtmlCapacity];
  picture::HtmlText shown = {title, sizeof title, 0, false};
  picture::AppendCp437Html(shown, piece.Title);
  if (shown.Length > 0) {
    picture::AppendRaw(text, shown.Bytes, shown.Length);
  } else {
    const char* shown = FindShownName(line.Files[index]);
    const char* slash = std::strrchr(shown, '/');
    picture::AppendNameHtml(text, slash != nullptr ? slash + 1 : shown);
  }
  picture::AppendRaw(text, "</span>");
  // Author, group and date, each where SAUCE has it.
  const char* fields[] = {piece.Author, piece.Group, piece.Date};
  for (int i = 0; i < 3; ++i) {
    char bytes[picture::kSauceFieldHtmlCapacity];
    picture::HtmlText field = {bytes, sizeof bytes, 0, false};
    if (i == 2) {
      picture::AppendDateHtml(field, fields[i]);
    } else {
      picture::AppendCp437Html(field, fields[i]);
    }
    if (field.Length == 0) continue;
    picture::AppendRaw(text, i == 0 ? "<span class=\"author\">" : (i == 1 ? "<span class=\"group\">" : "<span class=\"date\">"));
    picture::AppendRaw(text, field.Bytes, field.Length);
    picture::AppendRaw(text, "</span>");
  }
  if (piece.IsAnsimation) picture::AppendRaw(text, "<span class=\"kind\">ansimation</span>");
  picture::AppendRaw(text, "</a></li>\n");
}

// The index's style: a grid of the pictures that fits a phone's width as
// well as a desktop's, the focused piece outlined.
constexpr char kIndexHead[] =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
    "<meta name=\"generator\" content=\"scrtool\">\n<style>\n"
    "body{margin:0;padding:1em;background:#111;color:#ddd;font:16px/1.4 sans-serif}\n"
    "h1{font-size:1.5em;margin:0 0 0.8em}\n"
    "ul{list-style:none;margin:0;padding:0;display:grid;"
    "grid-template-columns:repeat(auto-fill,minmax(min(100%,15em),1fr));gap:1.5em 1.2em}\n"
    "li a{display:block;color:inherit;text-decoration:none;border-radius:3px}\n"
    "li a:hover .title{text-decoration:underline}\n"
    "li a:focus-visible{outline:3px solid #fc6;outline-offset:4px}\n"
    "img{display:block;width:100%;height:auto;background:#000}\n"
    ".title{display:block;margin-top:0.4em;color:#fff;font-weight:bold;overflow-wrap:anywhere}\n"
    ".author,.group,.date,.kind{display:inline-block;margin-right:0.8em;color:#aaa;font-size:0.9em}\n"
    ".kind{color:#fc6}\n"
    "</style>\n";

// The index's arrow keys: from one piece to the next or the one before.
constexpr char kIndexTail[] =
    "</ul>\n<script>\n"
    "document.addEventListener(\"keydown\",function(e){\n"
    "if(e.altKey||e.ctrlKey||e.metaKey||e.shiftKey)return;\n"
    "var step={ArrowRight:1,ArrowDown:1,ArrowLeft:-1,ArrowUp:-1}[e.key];\n"
    "var links=Array.prototype.slice.call(document.querySelectorAll(\"ul.pieces a\"));\n"
    "if(!step||!links.length)return;\n"
    "var at=links.indexOf(document.activeElement);\n"
    "e.preventDefault();\n"
    "links[at<0?0:Math.min(Math.max(at+step,0),links.length-1)].focus();\n"
    "});\n"
    "</script>\n</body>\n</html>\n";

// Makes the index page in Page: the written pieces in a grid, by name.
// Appends the gallery's title: "Gallery", or the name of the one archive
// whose members the pages are.
void AppendGalleryTitle(picture::HtmlText& text, const CommandLine& line) {
  if (line.OpenedArchive == nullptr) return picture::AppendRaw(text, "Gallery");
  const char* slash = std::strrchr(line.OpenedArchive, '/');
  picture::AppendNameHtml(text, slash != nullptr && slash[1] != '\0' ? slash + 1 : line.OpenedArchive);
}

// Makes the index page in Page: the written pieces in a grid, by name.
void FormatIndex(const CommandLine& line) {
  picture::HtmlText& text = Page;
  text.Length = 0;
  text.IsFull = false;
  picture::AppendRaw(text, kIndexHead);
  picture::AppendRaw(text, "<title>");
  AppendGalleryTitle(text, line);
  picture::AppendRaw(text, "</title>\n</head>\n<body>\n<h1>");
  AppendGalleryTitle(text, line);
  picture::AppendRaw(text, "</h1>\n<ul class=\"pieces\">\n");
  for (int i = 0; i < OrderCount; ++i) {
    if (Pieces[Order[i]].IsWritten) AppendIndexEntry(line, Order[i]);
  }
  picture::AppendRaw(text, kIndexTail);
}

// Writes the page of file `index`, read into Canvas, into the folder, its
// font shared there, with `gallery`'s caption and ways on; false with the
// problem printed.
bool WriteFolderPage(const CommandLine& line, int index, const picture::PageGallery& gallery) {
  const char* path = line.Files[index];
  picture::PageSettings settings = MakePageSettings(line, path);
  settings.FontUrl = settings.Font.FileName;  // beside the page
  settings.Gallery = &gallery;
  if (!FindRows(line, path, settings) || !DrawPagePictures(path, settings) || !WriteFolderFont(line, settings.Font) ||
      !FormatPage(settings, path)) {
    return false;
  }
  return FindFolderPath(line.Folder, PageNames[index]) && WritePage(PagePath, authoring::OutputNaming::ByCommand);
}

art::Canvas Incoming;  // the next file, read while the page before it waits to learn its next page
picture::PageGallery Gallery;  // the waiting page's

// Copies what `from` holds into `to`: its fields and the cells it uses.
void CopyCanvas(const art::Canvas& from, art::Canvas& to) {
  std::memcpy(&to, &from, offsetof(art::Canvas, Cells));
  std::memcpy(to.Cells, from.Cells, static_cast<size_t>(from.Width) * from.Height * 2);
}

// scrtool html --each: a page per file in the order of their names, and the
// index, the fonts shared. Each file is read once: its pictures are written
// at once, and its page once the next file that reads is known, so that a
// page links only pages that are written.
int RunPageEach(const CommandLine& line) {
  if (!CheckPageNames(line) || !MakeOutputFolder(line.Folder)) return kExitBadFile;
  OrderCount = line.FileCount;
  for (int i = 0; i < line.FileCount; ++i) Order[i] = i;
  std::sort(Order, Order + OrderCount,
            [](int left, int right) { return std::strcmp(PageNames[left], PageNames[right]) < 0; });
  int code = kExitSuccess;
  int waiting = -1;  // the file whose page waits, in Canvas
  const char* previous = nullptr;
  for (int i = 0; i <= OrderCount; ++i) {
    const int index = i < OrderCount ? Order[i] : -1;
    if (index >= 0) {
      Pieces[index] = {};
      if (!LoadFileCanvas(line, line.Files[index], Incoming)) {
        code = kExitBadFile;
        continue;
      }
    }
    if (waiting >= 0) {
      Gallery.PreviousPage = previous;
      Gallery.NextPage = index >= 0 ? PageNames[index] : nullptr;
      Pieces[waiting].IsWritten = WriteFolderPage(line, waiting, Gallery);
      if (!Pieces[waiting].IsWritten) code = kExitBadFile;
      previous = PageNames[waiting];
    }
    if (index < 0) break;
    CopyCanvas(Incoming, Canvas);
    Look = ResolveCommandLook(line, Canvas);
    KeepPiece(Pieces[index]);
    Gallery = {.FileName = FindShownName(line.Files[index]), .PreviousPage = nullptr, .NextPage = nullptr,
               .AnimationPicture = nullptr, .AnimationWidth = 0, .AnimationHeight = 0, .BaudRate = 0};
    if (!WritePiecePictures(line, index, MakePageSettings(line, line.Files[index]), Gallery)) code = kExitBadFile;
    waiting = index;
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
