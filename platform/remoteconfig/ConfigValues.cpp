/*
 * Turns JSON text into configuration values, or refuses it as a whole with a reason; the size is
 * checked before any parsing.
 */
#include "platform/remoteconfig/ConfigValues.h"

#include <nlohmann/json.hpp>

namespace pc::remoteconfig {

bool ParseConfigValues(std::string_view text, ConfigValues& out, std::string& error) {
  if (text.size() > kMaxConfigBytes) {
    error = "larger than 1 MB (" + std::to_string(text.size()) + " bytes)";
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // bad syntax, or a number out of range (1e999)
    error = std::string("not JSON: ") + e.what();
    return false;
  }
  if (!j.is_object()) {
    error = "not a JSON object of keys to texts or flags";
    return false;
  }
  // Filled apart from out, so a bad value met halfway leaves the caller's old values whole. An
  // empty object succeeds with no values; a number, null, array or nested object fails.
  ConfigValues values;
  for (const auto& [key, value] : j.items()) {
    if (value.is_string()) values.emplace(key, value.get<std::string>());
    else if (value.is_boolean()) values.emplace(key, value.get<bool>());
    else {
      error = "the value of \"" + key + "\" is neither a text nor a flag";
      return false;
    }
  }
  out = std::move(values);
  return true;
}

}  // namespace pc::remoteconfig
