// A fresh temporary folder for one test, removed with all it holds at the
// end; optionally the current directory meanwhile.
#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

enum class FolderUse : bool { Apart, AsCurrentDirectory };

class TempFolder {
 public:
  // Makes the folder under $TMPDIR (or /tmp); with AsCurrentDirectory it is
  // the current directory until the object goes. Aborts when it cannot.
  explicit TempFolder(FolderUse use = FolderUse::Apart) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/screenshow-test.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
    Path = pattern;
    if (use == FolderUse::AsCurrentDirectory) {
      char previous[PATH_MAX];
      if (getcwd(previous, sizeof previous) == nullptr) Fail("getcwd");
      PreviousPath = previous;
      if (chdir(Path.c_str()) != 0) Fail("chdir");
    }
  }
  // Tests take away permissions: the folders are opened up again first
  // (never through a symbolic link), then everything goes, deepest first.
  ~TempFolder() {
    if (!PreviousPath.empty() && chdir(PreviousPath.c_str()) != 0) Fail("chdir back");
    nftw(Path.c_str(), OpenUpFolder, 16, FTW_PHYS);
    nftw(Path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string operator/(const std::string& name) const { return Path + "/" + name; }

  std::string Path;

 private:
  [[noreturn]] static void Fail(const char* step) {
    std::perror(step);
    std::abort();
  }
  static int OpenUpFolder(const char* path, const struct stat*, int type, struct FTW*) {
    if (type == FTW_D || type == FTW_DNR) chmod(path, 0700);
    return 0;
  }
  static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
  }

  std::string PreviousPath;
};

}  // namespace testsupport
