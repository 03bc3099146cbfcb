// DOS file names: the 8.3 form, the alias given to a name that does not fit
// it, and the wildcard patterns of the directory search. Pure functions over
// bytes; any byte may come in, only printable ASCII goes out.
#pragma once

#include <cstdint>
#include <string_view>

namespace dosfs {

constexpr int kPrimaryLength = 8;
constexpr int kExtensionLength = 3;
constexpr int kShortNameLength = kPrimaryLength + 1 + kExtensionLength;
constexpr int kPatternPositions = kPrimaryLength + kExtensionLength;

// A search pattern in the eleven-position form of the DOS search: eight name
// positions and three extension positions, blank-padded.
struct SearchPattern {
  char Positions[kPatternPositions];  // upper case; '?' matches a character or the padding
  bool IsExtensionOpen;               // the extension part ended in '*'
};

// The parts an alias is made of, before its "~N" tail.
struct AliasBasis {
  char Primary[kPrimaryLength + 1];      // 1 to 8 characters, NUL-terminated
  char Extension[kExtensionLength + 1];  // 0 to 3 characters, NUL-terminated
  bool IsExtensionCut;  // the alias's extension is not the whole extension of the name
};

// Whether `c` may stand in a DOS name: letters (either case), digits and
// the punctuation DOS allows.
bool IsNameCharacter(char c);

// Whether `name` has the 8.3 form: 1 to 8 name characters, optionally a point
// and 1 to 3 more. Lower-case letters count; they are upper-cased when shown.
bool IsShortName(std::string_view name);

// Whether `name` holds a lower-case ASCII letter.
bool HasLowerCase(std::string_view name);

// Copies `name` with ASCII letters upper-cased into `out`, NUL-terminated;
// `out` holds name.size() + 1 bytes.
void CopyUpperCase(std::string_view name, char* out);

// The basis of the alias of `name`, like the Windows short-name generator:
// leading points dropped, the extension taken after the last point, every
// other point and every character DOS refuses left out, letters upper-cased,
// cut to 8 and 3. A name with nothing left for the primary part gets "_".
void MakeAliasBasis(std::string_view name, AliasBasis& basis);

// Writes the alias "basis~number" into `out` (kShortNameLength + 1 bytes):
// the primary part is cut so that the tail fits in eight characters.
void FormatAlias(const AliasBasis& basis, uint32_t number, char* out);

// Compiles `pattern` (a last path component, '*' and '?') into its positions.
void CompilePattern(std::string_view pattern, SearchPattern& compiled);

// Whether the DOS name `name` (8.3, upper case, or "." or "..") matches.
// An alias whose extension was cut matches only a pattern whose extension
// ends in '*', so "*.scr" does not find "a.scrx" through its alias A~1.SCR.
bool MatchesPattern(const SearchPattern& compiled, std::string_view name, bool isExtensionCut);

// Orders names case-insensitively (ASCII letters), ties broken by the bytes,
// so that any two different names have a fixed order.
int CompareNames(std::string_view left, std::string_view right);

// Whether two names are the same apart from the case of ASCII letters.
bool EqualsIgnoringCase(std::string_view left, std::string_view right);

}  // namespace dosfs
