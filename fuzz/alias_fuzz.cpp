// Any file name bytes through the 8.3 alias maker and the pattern matcher.
// An alias is always a printable 8.3 name, whatever the bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "dosfs/dos_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t number = data[0] % 200 + 1;
  const std::string_view name(reinterpret_cast<const char*>(data + 1), size - 1);

  dosfs::AliasBasis basis{};
  dosfs::MakeAliasBasis(name, basis);
  char alias[dosfs::kShortNameLength + 1];
  std::memset(alias, 0x7F, sizeof alias);
  dosfs::FormatAlias(basis, number, alias);
  const size_t length = strnlen(alias, sizeof alias);
  if (length == 0 || length > dosfs::kShortNameLength) std::abort();
  for (size_t i = 0; i < length; ++i) {
    if (alias[i] <= 0x20 || alias[i] >= 0x7F) std::abort();
  }
  if (!dosfs::IsShortName(std::string_view(alias, length))) std::abort();

  // The same bytes as a pattern, matched against the alias.
  dosfs::SearchPattern pattern{};
  dosfs::CompilePattern(name, pattern);
  dosfs::MatchesPattern(pattern, std::string_view(alias, length), basis.IsExtensionCut);
  if (dosfs::CompareNames(name, alias) != -dosfs::CompareNames(alias, name) &&
      (dosfs::CompareNames(name, alias) > 0) == (dosfs::CompareNames(alias, name) > 0)) {
    std::abort();
  }
  return 0;
}
