#pragma once
// The remote configuration's values: a flat JSON object of keys to texts or flags. One parser
// serves the game's client (server answers and the embedded default) and the configuration server.
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace pc::remoteconfig {

using ConfigValue = std::variant<std::string, bool>;
using ConfigValues = std::map<std::string, ConfigValue, std::less<>>;

// Answers larger than this are refused whole.
constexpr size_t kMaxConfigBytes = 1024 * 1024;

// Reads `text` into `out`. False with a one-line `error` (and `out` untouched) when the text is
// too large, not JSON, not an object, or holds a value that is neither text nor flag.
bool ParseConfigValues(std::string_view text, ConfigValues& out, std::string& error);

}  // namespace pc::remoteconfig
