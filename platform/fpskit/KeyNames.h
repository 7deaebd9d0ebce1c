#pragma once
// The key names the devices report into Input (see Input.h), so an authored binding to a name no
// device sends is a content error instead of a key that silently never fires.
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Letters "A".."Z", digits "0".."9", "F1".."F12", the named keys, mouse and gamepad buttons.
bool IsKeyName(std::string_view name);
// What is wrong with an authored key name (or list of them), or an empty text.
std::string CheckKeyName(const std::string& name);
std::string CheckKeyNames(const std::vector<std::string>& names);

}  // namespace pc
