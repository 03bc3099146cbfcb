#include "dosfs/dos_names.h"

#include <algorithm>

namespace dosfs {
namespace {

// Punctuation that DOS accepts in a file name besides letters and digits;
// spaces, control bytes, " * + , . / : ; < = > ? [ \ ] | and DEL are refused.
// Bytes 0x80 and up are left out too: they would not show as printable ASCII.
constexpr std::string_view kNamePunctuation = "!#$%&'()-@^_`{}~";

// Stands for a primary part that lost every character.
constexpr char kEmptyPrimary[] = "_";

constexpr uint32_t kLargestTail = 9999999;  // "~9999999" leaves no room for more digits

// Upper-cases an ASCII letter; every other byte stays.
char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Copies the name characters of `source`, upper-cased, into `out` up to
// `length` of them; returns how many were copied.
int CopyNameCharacters(std::string_view source, char* out, int length) {
  int count = 0;
  for (const char c : source) {
    if (count == length) break;
    if (IsNameCharacter(c)) out[count++] = UpperCase(c);
  }
  out[count] = '\0';
  return count;
}

// Fills one part of a pattern's positions: '*' stands for '?' up to the end of
// the part, characters beyond the part are ignored, the rest is blank.
void FillPatternPart(std::string_view part, char* positions, int length, bool& isOpen) {
  isOpen = false;
  int count = 0;
  for (const char c : part) {
    if (c == '*') {
      isOpen = true;
      break;
    }
    if (count < length) positions[count++] = UpperCase(c);
  }
  const char filler = isOpen ? '?' : ' ';
  for (; count < length; ++count) positions[count] = filler;
}

// The eleven positions of the DOS name `name`, blank-padded; "." and ".."
// are names without an extension, as DOS keeps them in a directory.
void SpreadName(std::string_view name, char* positions) {
  const bool isDotEntry = name == "." || name == "..";
  const size_t point = isDotEntry ? std::string_view::npos : name.find('.');
  const std::string_view primary = name.substr(0, point);
  const std::string_view extension =
      point == std::string_view::npos ? std::string_view() : name.substr(point + 1);
  for (int i = 0; i < kPrimaryLength; ++i) {
    positions[i] = i < static_cast<int>(primary.size()) ? UpperCase(primary[i]) : ' ';
  }
  for (int i = 0; i < kExtensionLength; ++i) {
    positions[kPrimaryLength + i] =
        i < static_cast<int>(extension.size()) ? UpperCase(extension[i]) : ' ';
  }
}

// Whether every byte of `part` may stand in a DOS name.
bool HasOnlyNameCharacters(std::string_view part) {
  return std::all_of(part.begin(), part.end(), IsNameCharacter);
}

}  // namespace

bool IsNameCharacter(char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  return c != '\0' && kNamePunctuation.find(c) != std::string_view::npos;
}

bool IsShortName(std::string_view name) {
  const size_t point = name.find('.');
  const std::string_view primary = name.substr(0, point);
  if (primary.empty() || primary.size() > kPrimaryLength) return false;
  if (!HasOnlyNameCharacters(primary)) return false;
  if (point == std::string_view::npos) return true;
  // "NAME." is not an 8.3 name: DOS keeps no empty extension behind a point.
  const std::string_view extension = name.substr(point + 1);
  if (extension.empty() || extension.size() > kExtensionLength) return false;
  return HasOnlyNameCharacters(extension);
}

bool HasLowerCase(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void CopyUpperCase(std::string_view name, char* out) {
  for (const char c : name) *out++ = UpperCase(c);
  *out = '\0';
}

void MakeAliasBasis(std::string_view name, AliasBasis& basis) {
  // Leading points make a name hidden; they take no part in its alias.
  const size_t start = name.find_first_not_of('.');
  const std::string_view body = start == std::string_view::npos ? std::string_view() : name.substr(start);
  const size_t lastPoint = body.rfind('.');
  const std::string_view primary = body.substr(0, lastPoint);
  const std::string_view extension =
      lastPoint == std::string_view::npos ? std::string_view() : body.substr(lastPoint + 1);

  if (CopyNameCharacters(primary, basis.Primary, kPrimaryLength) == 0) {
    std::copy(std::begin(kEmptyPrimary), std::end(kEmptyPrimary), basis.Primary);
  }
  const int kept = CopyNameCharacters(extension, basis.Extension, kExtensionLength);
  // Every byte of the extension was kept exactly when as many were copied.
  basis.IsExtensionCut = kept != static_cast<int>(extension.size());
}

void FormatAlias(const AliasBasis& basis, uint32_t number, char* out) {
  char digits[8];
  int digitCount = 0;
  for (uint32_t rest = std::clamp<uint32_t>(number, 1, kLargestTail); rest > 0; rest /= 10) {
    digits[digitCount++] = static_cast<char>('0' + rest % 10);
  }
  const std::string_view primary(basis.Primary);
  const size_t keep = std::min<size_t>(primary.size(), kPrimaryLength - 1 - digitCount);
  out = std::copy_n(primary.begin(), keep, out);
  *out++ = '~';
  while (digitCount > 0) *out++ = digits[--digitCount];
  if (basis.Extension[0] != '\0') {
    *out++ = '.';
    const std::string_view extension(basis.Extension);
    out = std::copy(extension.begin(), extension.end(), out);
  }
  *out = '\0';
}

void CompilePattern(std::string_view pattern, SearchPattern& compiled) {
  // "." and ".." name those entries themselves, not a name and an extension.
  if (pattern == "." || pattern == "..") {
    SpreadName(pattern, compiled.Positions);
    compiled.IsExtensionOpen = false;
    return;
  }
  const size_t lastPoint = pattern.rfind('.');
  const std::string_view primary = pattern.substr(0, lastPoint);
  const std::string_view extension =
      lastPoint == std::string_view::npos ? std::string_view() : pattern.substr(lastPoint + 1);
  bool isPrimaryOpen = false;
  FillPatternPart(primary, compiled.Positions, kPrimaryLength, isPrimaryOpen);
  FillPatternPart(extension, compiled.Positions + kPrimaryLength, kExtensionLength,
                  compiled.IsExtensionOpen);
}

bool MatchesPattern(const SearchPattern& compiled, std::string_view name, bool isExtensionCut) {
  if (isExtensionCut && !compiled.IsExtensionOpen) return false;
  char positions[kPatternPositions];
  SpreadName(name, positions);
  for (int i = 0; i < kPatternPositions; ++i) {
    if (compiled.Positions[i] != '?' && compiled.Positions[i] != positions[i]) return false;
  }
  return true;
}

int CompareNames(std::string_view left, std::string_view right) {
  const size_t common = std::min(left.size(), right.size());
  for (size_t i = 0; i < common; ++i) {
    const char a = UpperCase(left[i]);
    const char b = UpperCase(right[i]);
    if (a != b) return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? -1 : 1;
  }
  if (left.size() != right.size()) return left.size() < right.size() ? -1 : 1;
  const int bytes = left.compare(right);
  return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

bool EqualsIgnoringCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (size_t i = 0; i < left.size(); ++i) {
    if (UpperCase(left[i]) != UpperCase(right[i])) return false;
  }
  return true;
}

}  // namespace dosfs
