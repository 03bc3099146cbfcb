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
  char Path[kMaxPathLength + 1];  // for an archive's member ARCHIVE:NAME
  bool IsArchive;    // an archive in a folder: opened as a folder of its own, not shown
  // An archive's member: its index in the open archive's listing; else -1.
  // No default here: it would make the lists' static arrays (about 100 MB)
  // be written at every start of scrtool; pager_files.cpp sets it in each entry.
  int MemberIndex;
  int NameStart;     // where the name the list shows starts in Path: an archive member's name in it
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
// (each is read into `canvas` to see), and every archive, in name order,
// hidden files left out; past kMaxFiles pieces, the first kMaxFiles by
// name. When `folder` is an archive, its members as EnterArchive lists
// them. False with `problem` set, about `folder`, when it cannot be read.
bool AddFolder(const char* folder, art::Canvas& canvas, authoring::Diagnostic& problem);

// Whether the folder held more pieces than the list keeps.
bool IsListCut();

// Opens the archive of entry `index` as a folder: the list becomes its
// members that read as art or a screen image, or that cannot be read for a
// reason of their own (encrypted, a method that cannot be read, too large),
// in name order. An archive inside it is not opened. False, the list as it
// was and the entry's problem set, when it cannot be listed or holds none.
bool EnterArchive(int index, art::Canvas& canvas);

// Whether the list is an archive's, entered from a folder's list.
bool IsInArchive();

// Why the archive listed (entered, or named alone) stopped before its end:
// damage past the members listed, or more members than are listed; empty
// when it did not. Printable ASCII.
const char* FindListingProblem();

// Goes back up to the folder's list; returns the index of the archive's entry in it.
int LeaveArchive();

int CountFiles();
const FileEntry& FileAt(int index);

// The name to show for entry `index`: its last path part, or an archive
// member's name in the archive (outside bytes: shown only made printable).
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
