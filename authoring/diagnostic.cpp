// The tools' one message type: setting its text, and the one form it is shown in.
#include "authoring/diagnostic.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace authoring {

// Only Text changes; the level, file, place and error number stay as they were. No argument may
// point into this diagnostic's own Text, which is overwritten.
bool SetDiagnosticText(Diagnostic& diagnostic, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(diagnostic.Text, sizeof diagnostic.Text, format, arguments);
  va_end(arguments);
  return false;
}

void SetSystemError(Diagnostic& diagnostic, const char* what, int error) {
  SetDiagnosticText(diagnostic, "%s: %s", what, std::strerror(error));
  diagnostic.Error = error;
}

Diagnostic MakeDiagnostic(const char* file, const char* text, Severity level) {
  Diagnostic diagnostic;
  diagnostic.Level = level;
  diagnostic.File = file;
  // Passed through "%s" so that a percent sign in the text is shown and not read as a conversion.
  SetDiagnosticText(diagnostic, "%s", text);
  return diagnostic;
}

size_t FormatDiagnostic(const Diagnostic& diagnostic, char* out, size_t capacity) {
  // With no room even for the NUL, capacity - 1 below would wrap round.
  if (capacity == 0) return 0;
  char name[kSafeNameCapacity] = "";
  char place[32] = "";
  if (diagnostic.File != nullptr) {
    FormatSafeText(diagnostic.File, name, sizeof name);
    if (diagnostic.Line > 0) std::snprintf(place, sizeof place, ":%d:%d", diagnostic.Line, diagnostic.Column);
  }
  const int length = std::snprintf(out, capacity, "%s%s%s%s%s", name, place, diagnostic.File != nullptr ? ": " : "",
                                    diagnostic.Level == Severity::Warning ? "warning: " : "", diagnostic.Text);
  if (length < 0) {
    out[0] = '\0';
    return 0;
  }
  // snprintf returns the length the whole line would have had, so a cut line counts what is
  // stored: 300 characters into 100 bytes give 99.
  return static_cast<size_t>(length) < capacity ? static_cast<size_t>(length) : capacity - 1;
}

}  // namespace authoring
