// Small helpers for the console's tests: the screen as trimmed text rows.
#pragma once

#include <string>
#include <vector>

#include "tests/support/scripted_host.h"

namespace consoletest {

// Drops the spaces at the end of each row, so a row reads as its text.
inline std::vector<std::string> Trimmed(std::vector<std::string> rows) {
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

// The first `count` rows of the cell store, trimmed.
inline std::vector<std::string> TopRows(size_t count) {
  std::vector<std::string> rows = Trimmed(scripted::ScreenRows());
  rows.resize(count);
  return rows;
}

}  // namespace consoletest
