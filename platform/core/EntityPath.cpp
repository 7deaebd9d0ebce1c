/*
 * Resolves slash-separated name paths to entities, one segment at a time. Each segment is split
 * into a name and an optional index, the matching child becomes the start for the next segment,
 * and the first miss ends the walk with null. FindInTree picks the root and leaves the rest to
 * FindBelow. CheckPathIndices uses the same splitting, so it refuses the same indices as the
 * lookups.
 */
#include "platform/core/EntityPath.h"

#include <limits>
#include <utility>

#include "platform/core/Entity.h"

namespace pc {

namespace {

constexpr int kTooLarge = -2;

// "Name[2]" → ("Name", 2); "Name" → ("Name", -1); an index past the int range → kTooLarge.
std::pair<std::string_view, int> SplitIndex(std::string_view segment) {
  if (segment.size() >= 3 && segment.back() == ']') {
    const size_t open = segment.rfind('[');
    if (open != std::string_view::npos && open + 1 < segment.size() - 1) {
      int index = 0;
      for (size_t i = open + 1; i + 1 < segment.size(); ++i) {
        if (segment[i] < '0' || segment[i] > '9') return {segment, -1};
        const int digit = segment[i] - '0';
        // Tested before multiplying, so the int cannot overflow: at index 214748364 a digit 8
        // gives a limit of 214748363 and is refused, while a digit 7 gives 214748364 and passes.
        if (index > (std::numeric_limits<int>::max() - digit) / 10) return {segment.substr(0, open), kTooLarge};
        index = index * 10 + digit;
      }
      return {segment.substr(0, open), index};
    }
  }
  return {segment, -1};
}

template <class Get>
Entity* PickChild(size_t count, Get get, std::string_view segment) {
  auto [name, index] = SplitIndex(segment);
  if (index == kTooLarge) return nullptr;
  int seen = 0;
  for (size_t i = 0; i < count; ++i) {
    Entity* e = get(i);
    // Destroyed entities are passed over without being counted, so an index refers to the
    // remaining siblings of that name.
    if (!e || e->IsDestroyed() || e->Name() != name) continue;
    if (index < 0 || seen == index) return e;
    ++seen;
  }
  if (index >= 0)  // a name that itself ends in "[k]"
    for (size_t i = 0; i < count; ++i)
      if (Entity* e = get(i); e && !e->IsDestroyed() && e->Name() == segment) return e;
  return nullptr;
}

}  // namespace

Entity* FindBelow(Entity* start, std::string_view path) {
  Entity* current = start;
  size_t pos = 0;
  while (current && pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(pos, end - pos);
    // Empty segments and "." stay on the current entity, so "A//B/./C" leads to the same place as
    // "A/B/C".
    if (!segment.empty() && segment != ".")
      current = PickChild(current->ChildCount(), [&](size_t i) { return current->Child(i); }, segment);
    pos = end + 1;
  }
  return current;
}

Entity* FindInTree(const std::vector<Entity*>& roots, std::string_view path) {
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const size_t end = path.find('/');
  // Without a slash, end is npos and substr takes the whole path as the root's name.
  Entity* root = PickChild(roots.size(), [&](size_t i) { return roots[i]; }, path.substr(0, end));
  if (!root || end == std::string_view::npos) return root;
  return FindBelow(root, path.substr(end + 1));
}

bool CheckPathIndices(std::string_view path, std::string& error) {
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(pos, end - pos);
    if (SplitIndex(segment).second == kTooLarge) {
      error = "the index of \"" + std::string(segment) + "\" is too large";
      return false;
    }
    pos = end + 1;
  }
  return true;
}

}  // namespace pc
