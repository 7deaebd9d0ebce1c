#pragma once
// A scene's navigation mesh baked into a file, so loading the level reads it instead of building
// it. The file keeps the hash of what the mesh was built from (NavMeshInput.h): a bake whose hash
// does not match the scene's geometry and settings is out of date and is not used.
//   <folder>/<scene>.navmesh
//   "PCNAVMSH", format version (u32), input hash (u64), data size (u64), data checksum (u64), data
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The bake file of a scene; empty for a name that is not a plain file name.
std::filesystem::path NavMeshBakeFile(const std::filesystem::path& folder, std::string_view scene);

// Writes the bake whole or not at all (a new file is renamed over the old one).
bool WriteNavMeshBake(const std::filesystem::path& file, uint64_t inputHash, const std::vector<unsigned char>& data,
                      std::string& error);

enum class NavMeshBakeRead { kLoaded, kMissing, kOutOfDate, kDamaged };
// Reads the mesh data of a bake made from `inputHash`; `why` says what is wrong with a damaged one.
NavMeshBakeRead ReadNavMeshBake(const std::filesystem::path& file, uint64_t inputHash,
                                std::vector<unsigned char>& data, std::string& why);

}  // namespace pc
