/*
 * Gives the animation tests a throwaway content folder on disk and a fixed set of clips and
 * controllers to put in it. A test creates a TempContent, writes JSON files under paths such as
 * "assets/shared.json", and then calls Open to get a ContentLibrary over the folder. FindAsset
 * takes an asset of a given type from that library. The folder lasts as long as its TempContent,
 * so the object should outlive whatever still reads from it.
 */
#pragma once
// A content folder in a temporary directory, written by the test and removed afterwards, and
// the clips and controllers the animation tests share.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/ContentLibrary.h"

namespace pc::test {

// Owns one directory: created with the object, deleted with everything in it when the object goes.
class TempContent {
 public:
  // The process id separates test programs that run at the same time, and the counter separates
  // objects within one program. In process 4120 the third object gets "pc-anim-4120-2", since the
  // count starts at 0.
  TempContent() {
    dir_ = std::filesystem::temp_directory_path() /
           ("pc-anim-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    // Created at once, so Path and Open refer to an existing folder even if nothing has been
    // written yet.
    std::filesystem::create_directories(dir_);
  }
  ~TempContent() { std::filesystem::remove_all(dir_); }
  // A copy would hold the same path, and whichever object died first would delete the folder under
  // the other. Deleting the copy operations also leaves the class without a move.
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  // Creates the folders in between as needed, and replaces the text of a file that already exists.
  // It is const because the path held here does not change, although the disk does.
  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories((dir_ / relative).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read as soon as Write returns.
    std::ofstream(dir_ / relative) << text;
  }
  std::string Path() const { return dir_.string(); }
  // Problems found while opening go into the caller's list, which a test should check before it
  // uses the library.
  std::shared_ptr<ContentLibrary> Open(std::vector<std::string>& errors) const { return ContentLibrary::Open(dir_, errors); }

 private:
  std::filesystem::path dir_;
  // Inline, so the source files that include this header share one counter within a program and do
  // not reuse a name.
  static inline int counter_ = 0;
};

// Looks an asset up by name and type and returns it read-only. The result is null if the library
// gives none or gives one of another type, so callers have to test it. Pass errors to learn why
// building failed; it may be left out.
template <class T>
std::shared_ptr<const T> FindAsset(const ContentLibrary& library, std::string_view name,
                                   std::vector<std::string>* errors = nullptr) {
  return std::dynamic_pointer_cast<const T>(library.FindAsset(name, typeid(T), errors));
}

// Clips that pose the child "Body" of the animated entity, and controllers that play them.
inline constexpr const char* kSharedAnimations = R"({"assets": [
  {"kind": "AnimationClip", "name": "Still", "tracks": [{"path": "Body", "position": [[0, [0, 0, 0]]]}]},
  {"kind": "AnimationClip", "name": "Far", "tracks": [{"path": "Body", "position": [[0, [10, 0, 0]]]}]},
  {"kind": "AnimationClip", "name": "Grow", "tracks": [{"path": "Body", "scale": [[0, [2, 2, 2]]]}]},
  {"kind": "AnimationClip", "name": "StillBig", "tracks": [{"path": "Body", "position": [[0, [0, 0, 0]]], "scale": [[0, [2, 2, 2]]]}]},
  {"kind": "AnimationClip", "name": "Slide", "length": 1,
   "tracks": [{"path": "Body", "position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}]},
  {"kind": "AnimationClip", "name": "SlideLoop", "length": 1, "loop": true,
   "tracks": [{"path": "Body", "position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}]},
  {"kind": "AnimationClip", "name": "Tilt", "length": 0.5,
   "tracks": [{"path": "Body", "position": [[0, [0, 0, 0]], [0.5, [0, 2, 0]]], "rotation": [[0, [0, 0, 0]], [0.5, [0, 0, 40]]]}]},
  {"kind": "AnimationClip", "name": "Walk", "length": 2,
   "tracks": [{"path": "Wings/Left", "position": [[0, [0, 0, 0]], [1, [2, 0, 0]], [2, [2, 4, 0]]]}]},

  {"kind": "AnimatorController", "name": "Pest",
   "parameters": [{"name": "isMoving", "type": "bool"}, {"name": "isDead", "type": "trigger"},
                  {"name": "Later", "type": "trigger"}],
   "layers": [{"name": "Base", "states": [
       {"name": "Idle", "clip": "Still"}, {"name": "Move", "clip": "Far"}, {"name": "Dead", "clip": "Grow"},
       {"name": "Gone", "clip": "Still"}, {"name": "Waiting"}, {"name": "Done"}],
     "transitions": [
       {"from": "Idle", "to": "Move", "conditions": [{"parameter": "isMoving", "equals": true}], "blend": 0.2},
       {"from": "Move", "to": "Idle", "conditions": [{"parameter": "isMoving", "equals": false}], "blend": 0.2},
       {"from": "Any", "to": "Dead", "conditions": [{"parameter": "isDead"}]},
       {"from": "Dead", "to": "Gone", "conditions": [{"parameter": "isDead"}]},
       {"from": "Waiting", "to": "Done", "conditions": [{"parameter": "Later"}]},
       {"from": "Done", "to": "Waiting", "conditions": [{"parameter": "Later"}]}]}]},

  {"kind": "AnimatorController", "name": "Clips",
   "layers": [{"name": "Base", "defaultState": "Walk", "states": [
       {"name": "Walk", "clip": "Walk"}, {"name": "Once", "clip": "Slide"}, {"name": "Looped", "clip": "Slide", "loop": true},
       {"name": "ClipLoops", "clip": "SlideLoop"}, {"name": "ForcedOnce", "clip": "SlideLoop", "loop": false},
       {"name": "Fast", "clip": "Slide", "speed": 2}, {"name": "Timed", "clip": "Slide"}, {"name": "Next", "clip": "Still"},
       {"name": "Tilted", "clip": "Tilt"}],
     "transitions": [{"from": "Timed", "to": "Next", "exitTime": 1}]}]},

  {"kind": "AnimatorController", "name": "Layered",
   "layers": [{"name": "Base", "states": [{"name": "Big", "clip": "StillBig"}]},
              {"name": "Upper", "weight": 0, "states": [{"name": "Reach", "clip": "Far"}]}]}
]})";

}  // namespace pc::test
