// The files the pager shows: the ones named, or the art and screen images
// of a folder, each with what the list says of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/canvas.h"
#include "authoring/diagnostic.h"

namespace pager {

// As many as the viewer's listing of a directory keeps (dosfs::kListingCapacity).
constexpr int kMaxFiles = 32767;
constexpr int kMaxPathLength = 1023;

struct FileEntry {
  char Path[kMaxPathLength + 1];
  bool IsKnown;  // read once: the fields below hold
  bool IsReadable;
  art::FileKind Kind;
  bool IsAnsimation;  // ANSI art that draws over its screen
  int Columns;
  int Rows;
  char Title[sizeof art::SauceRecord::Title];
  char Author[sizeof art::SauceRecord::Author];
  char Problem[authoring::kDiagnosticTextCapacity];  // why it cannot be shown, when it cannot: a diagnostic's text
};

// Forgets every entry.
void ClearFiles();

// Adds a file by its path ("-" for the bytes given by SetStandardInput);
// false when the list is full or the path too long.
bool AddFile(const char* path);

// The bytes of "-", read by the caller before the terminal is taken.
void SetStandardInput(const uint8_t* bytes, size_t length);

// Adds every regular file of `folder` that reads as art or a screen image
// (each is read into `canvas` to see), in name order, hidden files left
// out; past kMaxFiles pieces, the first kMaxFiles by name. False with
// `problem` set, about `folder`, when it cannot be read.
bool AddFolder(const char* folder, art::Canvas& canvas, authoring::Diagnostic& problem);

// Whether the folder held more pieces than the list keeps.
bool IsListCut();

int CountFiles();
const FileEntry& FileAt(int index);

// The name to show for entry `index`: its last path part.
const char* ShownName(int index);

// What every file's reading asks (a reader, a width): the command line's, or
// the default request until it is set.
void SetLoadRequest(const art::LoadRequest& request);

// Reads entry `index` whole into `canvas` and notes what the list shows of
// it; false when it cannot be shown (FileAt(index).Problem says why).
bool LoadFile(int index, art::Canvas& canvas);

// Reads the first `count` bytes of the art of the file last loaded (with
// its SAUCE record, which states the width) into `canvas`, as the file's
// kind reads them: what a line at some speed has shown so far.
bool LoadFilePrefix(int index, size_t count, art::Canvas& canvas);

// The length of the art of the file last loaded, without its SAUCE trailer:
// the bytes a line plays.
size_t FindPlayedLength();

}  // namespace pager
