#pragma once
// Which addresses the game hands to the desktop's web browser: http and https only, written
// strictly (the characters of RFC 3986, nothing else: no spaces, control or non-ASCII bytes),
// with a host and no user name. Everything else is refused.
#include <string>
#include <string_view>

namespace pc::device {

// Empty when `url` may be opened; otherwise why it may not.
std::string WebAddressProblem(std::string_view url);
// `text` with control, quote and non-ASCII bytes shown as \xNN, safe for one log line.
std::string Printable(std::string_view text);

}  // namespace pc::device
