// Every file a command writes, written so that no failure loses what was
// there: a regular file (new, or one that is replaced) is written to a
// temporary file beside it, flushed to disk and renamed over it; anything
// else (a device, a FIFO, "-" for standard output) is written directly and
// never removed. A symbolic link is written through: the file it leads to is
// replaced and the link stays.
//
// Open, write, then commit or abandon. While temporary files exist, SIGINT,
// SIGTERM and SIGHUP remove them and end the process with exit code 1.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "authoring/image_file.h"

namespace authoring {

constexpr size_t kMaxOutputPath = 4096;

struct OutputFile {
  int Descriptor;         // -1 once closed
  bool IsTemporary;       // written at TempPath, renamed over TargetPath
  bool IsStandardOutput;  // "-": standard output, never closed here
  mode_t Mode;            // given to the temporary file
  char TargetPath[kMaxOutputPath];  // the file replaced: the path with its links followed
  char TempPath[kMaxOutputPath];
};

// The device and inode a path leads to (links followed), or of standard
// output for "-"; false when there is no such file yet.
struct FileIdentity {
  uint64_t Device;
  uint64_t Inode;
  bool IsRegular;
};
bool FindFileIdentity(const char* path, FileIdentity& identity);

// Opens `path` for writing ("-": standard output). False with `problem` set.
bool OpenOutputFile(const char* path, OutputFile& file, Diagnostic& problem);

// Writes all of `bytes`. False with `problem` set (the file stays open for
// AbandonOutputFile). A closed pipe on standard output ends the process
// quietly, as SIGPIPE would.
bool WriteOutputFile(OutputFile& file, const void* bytes, size_t length, Diagnostic& problem);

// Flushes the file to disk (when `isSynced`; a batch syncs its folder once
// instead, with SyncOutputFolder) and closes it; false with `problem` set.
bool CloseOutputFile(OutputFile& file, bool isSynced, Diagnostic& problem);

// Flushes every file of the folder of the closed temporary file to disk at once.
bool SyncOutputFolder(const OutputFile& file, Diagnostic& problem);

// Flushes a batch of closed files to disk before they are published: each
// folder once (a link may lead a file elsewhere). On failure every file of
// the batch is abandoned. False with `problem` set.
bool SyncOutputBatch(OutputFile* const* files, int count, Diagnostic& problem);

// Renames the closed temporary file over its target; false with `problem` set.
bool PublishOutputFile(OutputFile& file, Diagnostic& problem);

// Closes the file and removes the temporary file; the target stays as it was.
void AbandonOutputFile(OutputFile& file);

// Close with a sync, then publish; on failure the file is abandoned.
bool CommitOutputFile(OutputFile& file, Diagnostic& problem);

// Ends the process quietly after a write into a closed pipe, as SIGPIPE does
// where it is not ignored: a reader that has what it wants (head) is no error.
[[noreturn]] void EndAtClosedPipe();

}  // namespace authoring
