#pragma once
// Paths of entity names: "A/B[1]/C", where "[k]" picks the k-th of siblings with the same name
// (from 0) and "." stands for the entity itself. Scenes, templates and the console share them.
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class Entity;

// Follows `path` down from `start` through its children; `start` itself for an empty path.
Entity* FindBelow(Entity* start, std::string_view path);
// Finds `path` (a leading "/" is allowed) whose first name is one of `roots`.
Entity* FindInTree(const std::vector<Entity*>& roots, std::string_view path);
// Whether every "[k]" of `path` is a usable index; `error` says which is not. A path failing it
// finds nothing.
bool CheckPathIndices(std::string_view path, std::string& error);

}  // namespace pc
