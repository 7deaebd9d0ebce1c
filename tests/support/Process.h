#pragma once
// Runs the real game binary for end-to-end tests and captures what it prints.
#include <string>
#include <vector>

namespace pc::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;  // standard output only
};

// Runs PESTCONTROL_BINARY with `args` (no shell involved), feeding `input` on standard input.
ProcessResult RunGame(const std::vector<std::string>& args, const std::string& input = "");

// A fresh empty directory under the system's temporary folder, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string Write(const std::string& relative, const std::string& text) const;  // returns the full path

 private:
  std::string path_;
};

// Splits text into lines (without the newlines).
std::vector<std::string> Lines(const std::string& text);

}  // namespace pc::test
