/*
 * Keeps a temporary content folder on disk for as long as the object lives and opens it as a
 * content library on first use. Each write drops the cached library, so the next check or lookup
 * reads the files as they now stand. Problems met while opening are reported as test failures.
 */
#include "tests/render/RenderContent.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "app/GameTypes.h"

namespace pc::test {

namespace fs = std::filesystem;

RenderContent::RenderContent() {
  RegisterGameTypes();
  std::string tmpl = (fs::temp_directory_path() / "pc_render_XXXXXX").string();
  // mkdtemp fills in the X characters in place, so it needs a writable string; dir_ stays empty if
  // it fails.
  if (mkdtemp(tmpl.data())) dir_ = tmpl;
  EXPECT_FALSE(dir_.empty()) << "no temporary folder";
}

RenderContent::~RenderContent() {
  // The error_code overload reports a failed removal without throwing, which matters in a
  // destructor.
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

void RenderContent::Write(const fs::path& file, std::string_view json) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << json;
  library_.reset();
}

void RenderContent::Assets(const std::string& file, std::string_view json) { Write(dir_ / "assets" / file, json); }

void RenderContent::Scene(const std::string& name, std::string_view json) {
  Write(dir_ / "scenes" / (name + ".json"), json);
}

std::shared_ptr<ContentLibrary> RenderContent::Library() const {
  if (!library_) {
    std::vector<std::string> errors;
    library_ = ContentLibrary::Open(dir_, errors);
    for (const auto& e : errors) ADD_FAILURE() << e;
  }
  return library_;
}

std::vector<std::string> RenderContent::Check() const { return Library()->CheckAll(); }

bool RenderContent::Load(TestWorld& w, const std::string& name) const {
  return w.LoadContentScene(name, dir_.string());
}

}  // namespace pc::test
