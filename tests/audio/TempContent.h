/*
 * Files are written by relative path with Write, then loaded through Open or by handing Dir to
 * another loader. The folder lasts only as long as the object, so it must outlive whatever still
 * reads from it.
 */
#pragma once
// A content folder in a fresh temporary directory, removed again at the end of the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/ContentLibrary.h"

namespace pc::test {

class TempContent {
 public:
  TempContent() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pc-audio-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so it needs a writable string.
    dir_ = mkdtemp(pattern.data());
  }
  ~TempContent() {
    std::error_code ec;
    // With ec, a failed removal is not thrown out of the destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  // A copy would remove the same folder a second time.
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }

  void Write(const std::string& relative, std::string_view bytes) const {
    const auto file = dir_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }

  std::shared_ptr<ContentLibrary> Open() const {
    std::vector<std::string> errors;
    auto library = ContentLibrary::Open(dir_, errors);
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return library;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace pc::test
