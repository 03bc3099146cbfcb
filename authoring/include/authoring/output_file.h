// Every file a command writes, written so that no failure loses what was
// there: a regular file (new, or one that is replaced) is written to a
// temporary file beside it, flushed to disk and renamed over it; anything
// else (a device, a FIFO, "-" for standard output) is written directly and
// never removed. A symbolic link is written through: the file it leads to is
// replaced and the link stays.
//
// Open, write, then commit or abandon. While temporary files exist, SIGINT,
// SIGTERM and SIGHUP remove them and end the process with exit code 1. A
// temporary file is named .scrtool-PID-XXXXXX; the first one made in a
// folder removes those there of processes that no longer exist (a SIGKILL
// left them), and nothing else.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "authoring/image_file.h"

namespace authoring {

constexpr size_t kMaxOutputPath = 4096;

// The temporary files of a batch that wait at once, at most: a batch is
// published in groups of this many.
constexpr int kMaxBatchTemporaries = 8;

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

// Who chose an output's name. A name the user gave (-o FILE) is written as
// the shell writes it: through a symbolic link, a device or a FIFO as it is.
// A name scrtool chose (--each's outputs, a gallery's fonts) is written only
// as a regular file, new or replaced, and never followed: a pack's planted
// link or FIFO must not lead the write elsewhere.
enum class OutputNaming : uint8_t { ByUser, ByCommand };

// Opens `path` for writing ("-": standard output). False with `problem` set:
// an existing file the user may not write ("Permission denied", as the shell
// says), one whose owner a replacement could not keep, or, for a name the
// command chose, anything there but a regular file.
bool OpenOutputFile(const char* path, OutputFile& file, Diagnostic& problem,
                    OutputNaming naming = OutputNaming::ByUser);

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

// Writes `length` bytes to `path` whole or not at all, as WriteWholeFile
// does, for a name chosen by `naming`; false with `problem` set.
bool WriteWholeOutput(const char* path, const void* bytes, size_t length, OutputNaming naming, Diagnostic& problem);

// Ends the process quietly after a write into a closed pipe, as SIGPIPE does
// where it is not ignored: a reader that has what it wants (head) is no error.
[[noreturn]] void EndAtClosedPipe();

}  // namespace authoring
