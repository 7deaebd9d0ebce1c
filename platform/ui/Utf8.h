#pragma once

#include <cstddef>
#include <string_view>

namespace pc {

// Bytes of the UTF-8 character that starts at `at` in `text`, never reaching past its end. Text
// revealed letter by letter steps by these, so a multi-byte character never shows half drawn.
// A stray continuation byte counts as one character of its own.
inline std::size_t Utf8CharLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return n < text.size() - at ? n : text.size() - at;
}

}  // namespace pc
