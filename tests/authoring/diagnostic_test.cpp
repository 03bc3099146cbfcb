// The one form of the tools' messages: a diagnostic's file, place, severity
// and text as FormatDiagnostic writes them, the file's name made safe.
#include "authoring/diagnostic.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Runs diagnostics through MakeDiagnostic and FormatDiagnostic and compares the finished line and
// its returned length with what is expected. A table covers the forms of a line, where a null File
// means no file and zeros mean no place. Separate tests cover text that outgrows its buffer and a
// system error whose number is kept beside its message.
struct FormCase {
  const char* Name;
  authoring::Severity Level;
  const char* File;
  int Line;
  int Column;
  const char* Text;
  const char* Expected;
};

// Warning puts a word before the text while Error adds none. A place is printed only after a file
// name, so 2:1 without a file gives just "odd". The escape byte in the last name comes out as the
// four visible characters \x1B.
constexpr FormCase kFormCases[] = {
    {"no file", authoring::Severity::Error, nullptr, 0, 0, "no files", "no files"},
    {"a file", authoring::Severity::Error, "a.scr", 0, 0, "not a screen image", "a.scr: not a screen image"},
    {"a place in a source", authoring::Severity::Error, "a.screen", 3, 14, "the row has no cells",
     "a.screen:3:14: the row has no cells"},
    {"a warning", authoring::Severity::Warning, "a.ans", 0, 0, "columns past 80 are cut",
     "a.ans: warning: columns past 80 are cut"},
    {"a warning without a file", authoring::Severity::Warning, nullptr, 0, 0, "cut", "warning: cut"},
    {"a place without a file is not shown", authoring::Severity::Error, nullptr, 2, 1, "odd", "odd"},
    {"a name that could act on a terminal", authoring::Severity::Error, "a\x1b[2Jb", 0, 0, "cannot open",
     "a\\x1B[2Jb: cannot open"},
};

TEST(Diagnostic, FormatsEachFormOnOneLine) {
  for (const FormCase& c : kFormCases) {
    SCOPED_TRACE(c.Name);
    authoring::Diagnostic diagnostic = authoring::MakeDiagnostic(c.File, c.Text, c.Level);
    diagnostic.Line = c.Line;
    diagnostic.Column = c.Column;
    char line[authoring::kDiagnosticLineCapacity];
    const size_t length = authoring::FormatDiagnostic(diagnostic, line, sizeof line);
    EXPECT_STREQ(line, c.Expected);
    EXPECT_EQ(length, std::string(c.Expected).size());
  }
}

TEST(Diagnostic, LongTextIsCutNotOverrun) {
  const std::string name(authoring::kSafeNameCapacity * 2, 'n');
  const std::string text(authoring::kDiagnosticTextCapacity * 2, 't');
  const authoring::Diagnostic diagnostic = authoring::MakeDiagnostic(name.c_str(), text.c_str());
  // The capacity counts the closing NUL, so one character fewer is kept.
  EXPECT_EQ(std::string(diagnostic.Text).size(), authoring::kDiagnosticTextCapacity - 1);
  char line[authoring::kDiagnosticLineCapacity];
  const size_t length = authoring::FormatDiagnostic(diagnostic, line, sizeof line);
  EXPECT_EQ(length, std::string(line).size());
  EXPECT_LT(length, sizeof line);
  char small[8];
  // The result is the count really written, 7 characters and a NUL in 8 bytes, not the full length
  // that snprintf would report.
  EXPECT_EQ(authoring::FormatDiagnostic(diagnostic, small, sizeof small), sizeof small - 1);
}

TEST(Diagnostic, SystemErrorKeepsItsNumber) {
  authoring::Diagnostic diagnostic;
  authoring::SetSystemError(diagnostic, "cannot open", ENOENT);
  EXPECT_STREQ(diagnostic.Text, "cannot open: No such file or directory");
  EXPECT_EQ(diagnostic.Error, ENOENT);
  // False comes back even though the text is set, and the new text replaces the old one.
  EXPECT_FALSE(authoring::SetDiagnosticText(diagnostic, "longer than %d bytes", 5));
  EXPECT_STREQ(diagnostic.Text, "longer than 5 bytes");
}

}  // namespace
