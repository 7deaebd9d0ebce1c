#pragma once
// A throw-away content folder for render tests: assets and scenes written from JSON text.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentLibrary.h"
#include "tests/support/TestWorld.h"

namespace pc::test {

class RenderContent {
 public:
  RenderContent();
  ~RenderContent();
  RenderContent(const RenderContent&) = delete;
  RenderContent& operator=(const RenderContent&) = delete;

  // Writes assets/<file> or scenes/<name>.json.
  void Assets(const std::string& file, std::string_view json);
  void Scene(const std::string& name, std::string_view json);

  // Every problem content checking finds.
  std::vector<std::string> Check() const;
  // Loads scene `name` into `w` from this folder.
  bool Load(TestWorld& w, const std::string& name) const;
  template <class T>
  std::shared_ptr<const T> Find(std::string_view name) const {
    return std::dynamic_pointer_cast<const T>(Library()->FindAsset(name, typeid(T)));
  }

 private:
  std::shared_ptr<ContentLibrary> Library() const;
  void Write(const std::filesystem::path& file, std::string_view json);
  std::filesystem::path dir_;
  mutable std::shared_ptr<ContentLibrary> library_;
};

}  // namespace pc::test
