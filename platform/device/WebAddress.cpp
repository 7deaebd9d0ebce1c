/*
 * Judges a web address in passes, each relying on the one before: length and characters first,
 * then the scheme, then the authority, whose host and port go to HostProblem. The first problem
 * found is returned as a phrase for the log, and an empty string means the address passed.
 * Printable makes refused text readable in that log line.
 */
#include "platform/device/WebAddress.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace pc::device {

namespace {

constexpr size_t kMaxLength = 2048;

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
// The cast matters because a negative char is outside what isxdigit accepts.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
// Unreserved, reserved and '%': every character an address may hold unencoded.
bool IsAddressChar(char c) { return IsAlnum(c) || std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos; }

// Takes the authority alone, with no user name or path. "[::1]:8080" gives the literal "::1" and
// the port part ":8080"; the colon stays on, so anything else after the bracket, as in "[::1]x",
// fails the port test.
std::string HostProblem(std::string_view host) {
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    const std::string_view ip = close == std::string_view::npos ? "" : host.substr(1, close - 1);
    if (ip.empty() || !std::all_of(ip.begin(), ip.end(), [](char c) { return IsHex(c) || c == ':' || c == '.'; }))
      return "the address has a malformed IP literal";
    port = host.substr(close + 1);
  } else {
    const size_t colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    if (name.empty()) return "the address has no host";
    if (!std::all_of(name.begin(), name.end(), [](char c) { return IsAlnum(c) || c == '-' || c == '.'; }))
      return "the host name holds characters a host name cannot";
    port = colon == std::string_view::npos ? "" : host.substr(colon);
  }
  // No port part at all is fine; a bare colon is not, because its digits are empty.
  if (port.empty()) return "";
  const std::string_view digits = port.substr(1);
  // The tests run in this order so that the conversion sees one to five digits and cannot
  // overflow.
  if (port.front() != ':' || digits.empty() || digits.size() > 5 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      std::stoi(std::string(digits)) > 65535)
    return "the address has a malformed port";
  return "";
}

}  // namespace

std::string WebAddressProblem(std::string_view url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > kMaxLength) return "the address is too long";
  for (size_t i = 0; i < url.size(); ++i) {
    const char c = url[i];
    if (!IsAddressChar(c))
      return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f
                 ? "the address holds a space, a control character or a non-ASCII byte"
                 : fmt::format("the address holds '{}', which an address cannot", c);
    // Both hex digits must lie inside the address: in "a%4" the sign is at index 1 of 3
    // characters, so 1 + 2 reaches the end and it is refused before either digit is read.
    if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
      return "the address has a malformed %-escape";
  }
  const size_t colon = url.find(':');
  std::string scheme(url.substr(0, colon));
  // Schemes ignore case, so "HTTPS" is compared as "https".
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) { return char(std::tolower(c)); });
  if (colon == std::string_view::npos || (scheme != "http" && scheme != "https"))
    return "only http and https addresses are opened";
  const std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return "the address needs \"//\" and a host after its scheme";
  // The authority ends at the first slash, question mark or hash after the leading "//". For
  // "//example.org/a" that is index 13, and 13 - 2 gives the 11 characters of "example.org". When
  // none is found the count is huge and substr cuts it to the end.
  const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  if (authority.find('@') != std::string_view::npos) return "addresses with a user name are not opened";
  return HostProblem(authority);
}

std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // The backslash is escaped too, so a newline shown as \x0a differs from text that really held
    // those four characters, whose backslash comes out as \x5c.
    if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') out += fmt::format("\\x{:02x}", u);
    else out += c;
  }
  return out;
}

}  // namespace pc::device
