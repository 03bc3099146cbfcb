// The names of an archive's members: a member named on a command line as
// ARCHIVE:MEMBER, and a member's path reduced to a plain file name before it
// can become the name of anything written.
#pragma once

#include <cstddef>

namespace archives {

// The character between an archive's path and a member's: pack.zip:intro.ans.
constexpr char kMemberSeparator = ':';

// Splits `path` as ARCHIVE:MEMBER when it names no file itself and the part
// before one of its separators (the first that works, from the left) is a
// regular file that starts as an archive does. Sets `archive` (of
// `capacity` bytes) to that part and `member` to the rest, as the archive
// stores it; false for every other path.
bool SplitMemberPath(const char* path, char* archive, size_t capacity, const char*& member);

// Sets `out` (of `capacity` bytes, at most kMaxPlainNameBytes are used) to
// `path` reduced to a plain file name: its last part after any '/' or '\',
// control characters and the characters file systems and web pages do not
// take in a name (`:*?"<>|`) as '_', bytes that are not UTF-8 read as code
// page 437 (as DOS wrote them), and no leading '.' or '-'. A name that is
// left empty becomes "member-N" from `index`.
void ReducePlainName(const char* path, int index, char* out, size_t capacity);

}  // namespace archives
