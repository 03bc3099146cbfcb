// The viewer's main loop.
#include "viewer/viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "screenlib/image_layout.h"
#include "screenlib/screenlib.h"
#include "viewer/file_list.h"
#include "viewer_images.h"
#include "viewer_internal.h"

namespace viewer {

const screenlib::EmbeddedImage& FrameImage() { return kViewerImages[0]; }

namespace {

constexpr uint8_t kSearchMask = 63;  // files, directories, hidden and system entries
constexpr uint8_t kTextAttribute = 0x70;  // black on light grey, inside the frame's fields
constexpr int kNameLength = 65;
constexpr int kValueColumn = 40;
constexpr int kNumberRow = 11;
constexpr int kNameRow = 13;
constexpr int kKindRow = 15;
constexpr int kPausesBeforePolling = 50;
constexpr uint16_t kPauseMs = 100;
constexpr size_t kNoteLength = 160;
constexpr char kArgumentsNote[] =
    "viewer: takes no arguments and ignored them; it shows the *.scr and *.blk files of the current folder";
// Said when the scans find nothing, so that the user knows the viewer looked.
constexpr char kEmptyFolderNote[] = "viewer: no *.scr or *.blk files in this folder";

console::RecordFile EntryFile;
uint16_t BytesRead = 0;

// Whether `name` opens as a file for reading and writing; leaves no error pending.
bool CanOpenFile(console::RecordFile& file, std::string_view name) {
  console::OpenFile(file, name.substr(0, kNameLength), 128);
  console::CloseFile(file);
  return console::TakeIoStatus() == 0;
}

// Paints the built-in information frame.
void ShowFrame() {
  const screenlib::EmbeddedImage& frame = FrameImage();
  std::memcpy(&screenlib::ImageBuffer[1], frame.Bytes, frame.Length);
  screenlib::DisplayImage(frame.Length);
}

// Waits for a keystroke, then discards every keystroke waiting.
void WaitKey() {
  if (!console::KeyWaiting()) {
    for (int pause = 0; pause < kPausesBeforePolling; ++pause) {
      console::PauseMs(kPauseMs);
      if (console::KeyWaiting()) break;
    }
  }
  // This does not spin: a second empty KeyWaiting in a row sleeps in the
  // console until input comes.
  while (!console::KeyWaiting()) {
  }
  while (console::KeyWaiting()) console::TakeKey();
}

// Shows one entry: frame, number, name and kind, a key, the image itself.
void ShowEntry(int16_t number, const char* name) {
  ShowFrame();
  console::OpenFile(EntryFile, name, 1);
  console::CheckIo();
  BytesRead = console::ReadRecords(EntryFile, &screenlib::ImageBuffer[1], screenlib::kImageBufferSize);

  console::MoveCursor(kValueColumn, kNumberRow);
  console::WriteNumber(number);
  console::CheckIo();
  console::MoveCursor(kValueColumn, kNameRow);
  console::WriteText(name);
  console::CheckIo();
  console::MoveCursor(kValueColumn, kKindRow);
  bool isRotated = false;
  const char* kindText = screenlib::KindText(screenlib::DetectImageKind(BytesRead, isRotated));
  if (kindText != nullptr) {
    console::WriteText(kindText);
    console::CheckIo();
  }
  WaitKey();

  screenlib::DisplayImage(BytesRead);
  console::CloseFile(EntryFile);
  console::CheckIo();
}

// The note at the end when entries were passed over: how many, and why.
void NoteSkippedEntries(int count) {
  if (count == 0) return;
  char note[kNoteLength];
  std::snprintf(note, sizeof note,
                "viewer: %d %s skipped: the viewer opens images for reading and writing; "
                "copy them to a folder of yours (cp -r FOLDER ~/screens)",
                count, count == 1 ? "entry was" : "entries were");
  console::AddExitNote(note);
}

}  // namespace

void RunViewer(int argumentCount) {
  console::StartConsole();
  if (argumentCount > 0) console::AddExitNote(kArgumentsNote);
  screenlib::InitVideo();
  ScanDirectory("*.scr", kSearchMask, false);
  ScanDirectory("*.blk", kSearchMask, true);
  if (FileCount() == 0) console::AddExitNote(kEmptyFolderNote);
  console::SetCurrentAttribute(kTextAttribute);

  int skippedCount = 0;
  while (FileCount() > 0) {
    const int16_t number = FileCount();
    const char* name = FileEntry(number);
    if (CanOpenFile(EntryFile, name)) {
      ShowEntry(number, name);
    } else {
      ++skippedCount;
    }
    DropLastFile();
    WaitKey();
  }
  NoteSkippedEntries(skippedCount);
  console::ExitProgram(0);
}

void RunViewer() { RunViewer(0); }

}  // namespace viewer
