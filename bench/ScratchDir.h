#pragma once
// A fresh folder under the system's temporary folder for one benchmark, removed with all it holds
// at the end of the scope. Path() is empty when the folder could not be made.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace pc::bench {

class ScratchDir {
 public:
  // `prefix` names the folder, followed by six random characters.
  explicit ScratchDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace pc::bench
