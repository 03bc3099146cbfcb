// screen_embed: the build step that compiles .screen text sources into a
// program's data (see add_screen_images in cmake/ScreenImages.cmake).
//
//   screen_embed --symbol NS::kName --source OUT.cpp --header OUT.h
//                --include INCLUDE/PATH.h SOURCE...
//
// Writes OUT.h, declaring `extern const screenlib::EmbeddedImage kName[N]` in
// namespace NS, and OUT.cpp, defining it with one image per SOURCE in the
// order given. A source that does not compile is reported as
// FILE:LINE:COLUMN: message, nothing is written and the exit code is 1.
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "authoring/image_compiler.h"
#include "authoring/safe_text.h"

namespace screen_embed {
namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kMaxImages = 256;
constexpr int kBytesPerLine = 16;
constexpr size_t kMaxNameLength = 64;

struct Request {
  const char* Symbol;       // NS::kName, or kName
  const char* SourcePath;   // the .cpp to write
  const char* HeaderPath;   // the .h to write
  const char* IncludePath;  // how the .cpp includes the header
  const char* Sources[kMaxImages];
  int SourceCount;
};

Request Job;
authoring::ImageBytes Images[kMaxImages];
char Names[kMaxImages][kMaxNameLength + 1];

// Whether `text` is a C++ identifier.
bool IsIdentifier(std::string_view text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (char c : text) {
    const bool isWordCharacter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!isWordCharacter) return false;
  }
  return true;
}

// Whether `symbol` is a qualified name: identifiers joined by "::".
bool IsQualifiedName(std::string_view symbol) {
  size_t at = 0;
  while (true) {
    const size_t next = symbol.find("::", at);
    if (!IsIdentifier(symbol.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at))) {
      return false;
    }
    if (next == std::string_view::npos) return true;
    at = next + 2;
  }
}

// The image's name: the source's file name without folder and ".screen",
// kept to characters that need no escaping in a string literal.
void MakeImageName(const char* path, char (&name)[kMaxNameLength + 1]) {
  std::string_view file = path;
  const size_t slash = file.rfind('/');
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  if (file.size() > 7 && file.substr(file.size() - 7) == ".screen") file.remove_suffix(7);
  size_t length = 0;
  for (char c : file) {
    if (length == kMaxNameLength) break;
    const bool isPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '-' || c == '.';
    name[length++] = isPlain ? c : '_';
  }
  name[length] = '\0';
}

// Reads the command line; false (after a message) when it is wrong.
bool ParseArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const char** option = nullptr;
    if (argument == "--symbol") option = &Job.Symbol;
    if (argument == "--source") option = &Job.SourcePath;
    if (argument == "--header") option = &Job.HeaderPath;
    if (argument == "--include") option = &Job.IncludePath;
    if (option != nullptr) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "screen_embed: %s needs a value\n", argv[i]);
        return false;
      }
      *option = argv[++i];
      continue;
    }
    if (Job.SourceCount == kMaxImages) {
      std::fprintf(stderr, "screen_embed: more than %d sources\n", kMaxImages);
      return false;
    }
    Job.Sources[Job.SourceCount++] = argv[i];
  }
  if (Job.Symbol == nullptr || Job.SourcePath == nullptr || Job.HeaderPath == nullptr || Job.IncludePath == nullptr ||
      Job.SourceCount == 0) {
    std::fprintf(stderr,
                 "usage: screen_embed --symbol NS::kName --source OUT.cpp --header OUT.h --include PATH.h SOURCE...\n");
    return false;
  }
  if (!IsQualifiedName(Job.Symbol)) {
    char shown[authoring::kSafeNameCapacity];
    authoring::FormatSafeText(Job.Symbol, shown, sizeof shown);
    std::fprintf(stderr, "screen_embed: '%s' is not a qualified C++ name\n", shown);
    return false;
  }
  for (const char c : std::string_view(Job.IncludePath)) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
      std::fprintf(stderr, "screen_embed: the include path may not hold quotes, backslashes or control characters\n");
      return false;
    }
  }
  return true;
}

// Splits the symbol into its namespace ("" for none) and its name.
void SplitSymbol(std::string_view symbol, std::string_view& space, std::string_view& name) {
  const size_t last = symbol.rfind("::");
  space = last == std::string_view::npos ? std::string_view() : symbol.substr(0, last);
  name = last == std::string_view::npos ? symbol : symbol.substr(last + 2);
}

// Writes the header that declares the array.
void WriteHeader(std::FILE* out) {
  std::string_view space;
  std::string_view name;
  SplitSymbol(Job.Symbol, space, name);
  std::fprintf(out, "// Generated by screen_embed from %d text source(s); do not edit.\n", Job.SourceCount);
  std::fprintf(out, "#pragma once\n\n#include \"screenlib/embedded_image.h\"\n\n");
  if (!space.empty()) std::fprintf(out, "namespace %.*s {\n\n", static_cast<int>(space.size()), space.data());
  for (int i = 0; i < Job.SourceCount; ++i) {
    std::fprintf(out, "// [%d] %s, %zu bytes\n", i, Names[i], Images[i].Length);
  }
  std::fprintf(out, "extern const screenlib::EmbeddedImage %.*s[%d];\n", static_cast<int>(name.size()), name.data(),
               Job.SourceCount);
  if (!space.empty()) std::fprintf(out, "\n}  // namespace %.*s\n", static_cast<int>(space.size()), space.data());
}

// Writes the definitions: one byte array per image, then the table.
void WriteSource(std::FILE* out) {
  std::string_view space;
  std::string_view name;
  SplitSymbol(Job.Symbol, space, name);
  std::fprintf(out, "// Generated by screen_embed from %d text source(s); do not edit.\n", Job.SourceCount);
  std::fprintf(out, "#include \"%s\"\n\n#include <cstdint>\n\n", Job.IncludePath);
  if (!space.empty()) std::fprintf(out, "namespace %.*s {\n", static_cast<int>(space.size()), space.data());
  std::fprintf(out, "namespace {\n");
  for (int i = 0; i < Job.SourceCount; ++i) {
    const authoring::ImageBytes& image = Images[i];
    std::fprintf(out, "\n// %s\nconstexpr uint8_t kImage%d[%zu] = {", Names[i], i, image.Length);
    for (size_t b = 0; b < image.Length; ++b) {
      std::fprintf(out, "%s0x%02X,", b % kBytesPerLine == 0 ? "\n    " : " ", image.Bytes[b]);
    }
    std::fprintf(out, "\n};\n");
  }
  std::fprintf(out, "\n}  // namespace\n\n");
  std::fprintf(out, "const screenlib::EmbeddedImage %.*s[%d] = {\n", static_cast<int>(name.size()), name.data(),
               Job.SourceCount);
  for (int i = 0; i < Job.SourceCount; ++i) {
    std::fprintf(out, "    {kImage%d, %zu, \"%s\"},\n", i, Images[i].Length, Names[i]);
  }
  std::fprintf(out, "};\n");
  if (!space.empty()) std::fprintf(out, "\n}  // namespace %.*s\n", static_cast<int>(space.size()), space.data());
}

// Writes one output file with `write`; false (after a message) on failure.
bool WriteGeneratedFile(const char* path, void (*write)(std::FILE*)) {
  std::FILE* out = std::fopen(path, "w");
  if (out != nullptr) {
    write(out);
    const bool isWritten = std::ferror(out) == 0;
    if (std::fclose(out) == 0 && isWritten) return true;
  }
  authoring::Diagnostic problem;
  problem.File = path;
  authoring::SetSystemError(problem, "cannot write", errno);
  char message[authoring::kDiagnosticLineCapacity];
  authoring::FormatDiagnostic(problem, message, sizeof message);
  std::fprintf(stderr, "screen_embed: %s\n", message);
  std::remove(path);
  return false;
}

// Compiles every source, then writes both files; returns the exit code.
int RunScreenEmbed(int argc, char** argv) {
  if (!ParseArguments(argc, argv)) return kExitFailure;
  bool isCompiled = true;
  for (int i = 0; i < Job.SourceCount; ++i) {
    authoring::Diagnostic problem;
    if (!authoring::CompileSourceFile(Job.Sources[i], Images[i], problem)) {
      char message[authoring::kDiagnosticLineCapacity];
      authoring::FormatDiagnostic(problem, message, sizeof message);
      std::fprintf(stderr, "%s\n", message);
      isCompiled = false;  // go on, so one build shows every broken source
      continue;
    }
    MakeImageName(Job.Sources[i], Names[i]);
  }
  if (!isCompiled) return kExitFailure;
  if (!WriteGeneratedFile(Job.HeaderPath, WriteHeader) || !WriteGeneratedFile(Job.SourcePath, WriteSource)) {
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace
}  // namespace screen_embed

int main(int argc, char** argv) { return screen_embed::RunScreenEmbed(argc, argv); }
