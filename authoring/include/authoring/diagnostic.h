// The one form of every message the tools give about a file: what went
// wrong (or is only warned of), the file, and where in it. Readers, writers
// and parsers fill one; a program prints it in the form FormatDiagnostic
// gives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "authoring/safe_text.h"

namespace authoring {

enum class Severity : uint8_t {
  Error,    // the file cannot be used
  Warning,  // the file is used, but not all of it as it asks
};

// Room for a diagnostic's text with its NUL: a message may hold a file name
// made safe (kSafeNameCapacity) besides its own words.
constexpr size_t kDiagnosticTextCapacity = kSafeNameCapacity + 128;

// Room for a whole diagnostic as FormatDiagnostic writes it.
constexpr size_t kDiagnosticLineCapacity = kSafeNameCapacity + 32 + kDiagnosticTextCapacity;

struct Diagnostic {
  Severity Level = Severity::Error;
  // The file as the user named it, null for none. Not copied: it must
  // outlive the diagnostic (a command line's argument, a list's entry).
  const char* File = nullptr;
  int Line = 0;    // from 1; 0 when the text has no place in the file
  int Column = 0;  // from 1, counted in characters; 0 when Line is 0
  int Error = 0;   // the system's error number behind it, 0 for none
  char Text[kDiagnosticTextCapacity] = "";  // one line, without the file's name
};

// Sets the text from a printf format (cut where it does not fit); returns
// false, so that a reader can `return SetDiagnosticText(...)` on failure.
[[gnu::format(printf, 2, 3)]] bool SetDiagnosticText(Diagnostic& diagnostic, const char* format, ...);

// Sets the text to `what` followed by the system's reason for `error`
// ("cannot open: No such file or directory"), and the error number.
void SetSystemError(Diagnostic& diagnostic, const char* what, int error);

// A diagnostic of `level` about `file` (may be null) with `text`.
Diagnostic MakeDiagnostic(const char* file, const char* text, Severity level = Severity::Error);

// Writes the diagnostic into `out` (NUL-terminated) as one line without a
// line break: "FILE: TEXT", "FILE:LINE:COLUMN: TEXT" where it has a place,
// or "TEXT" without a file, with "warning: " before the text of a warning.
// The file's name is made safe to show (safe_text.h). Returns the length.
size_t FormatDiagnostic(const Diagnostic& diagnostic, char* out, size_t capacity);

}  // namespace authoring
