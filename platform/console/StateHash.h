#pragma once
// A fingerprint of the world's state: the scene, the clock, every entity's name, own active flag
// and local placement, and every component's switch and fields (authored and private), walked in
// tree order. Two runs fed the same inputs print the same hash; the console's `statehash`.
#include <cstdint>
#include <string>

namespace pc {

class World;

uint64_t WorldStateHash(const World& world);
std::string FormatStateHash(uint64_t hash);  // 16 hexadecimal digits

}  // namespace pc
