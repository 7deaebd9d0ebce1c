/*
 * Builds each token from a random id and an expiry in Unix seconds, and checks one by signing its
 * text again rather than looking it up. Issue and Accepts meet in Sign, so a change to the layout
 * or hex case on one side must be made on the other. The expiry is read only after the signature
 * has matched.
 */
#include "server/TokenSigner.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>

namespace pc::configserver {

namespace {

std::string Hex(const unsigned char* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 15]);
  }
  return out;
}

}  // namespace

TokenSigner::TokenSigner(std::string secret, std::chrono::seconds lifetime, Clock clock)
    : secret_(std::move(secret)), lifetime_(lifetime), clock_(std::move(clock)) {}

std::chrono::system_clock::time_point TokenSigner::Now() const {
  return clock_ ? clock_() : std::chrono::system_clock::now();
}

std::string TokenSigner::Sign(const std::string& payload) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
       reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), mac, &length);
  return Hex(mac, length);
}

std::string TokenSigner::Issue() const {
  unsigned char id[16];
  // RAND_bytes returns 1 on success; on anything else no token is made.
  if (RAND_bytes(id, sizeof id) != 1) throw std::runtime_error("no random bytes for a token id");
  const auto expiry = std::chrono::duration_cast<std::chrono::seconds>((Now() + lifetime_).time_since_epoch()).count();
  const std::string payload = Hex(id, sizeof id) + "." + std::to_string(expiry);
  return payload + "." + Sign(payload);
}

bool TokenSigner::Accepts(const std::string& token) const {
  // The payload has a dot of its own, so the last one is the cut: "ab.100.ff" gives "ab.100" and
  // "ff".
  const size_t cut = token.rfind('.');
  if (cut == std::string::npos) return false;
  const std::string payload = token.substr(0, cut);
  const std::string signature = token.substr(cut + 1);
  const std::string expected = Sign(payload);
  // The size test must come first, since CRYPTO_memcmp reads expected.size() bytes from both
  // sides.
  if (signature.size() != expected.size() || CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) != 0)
    return false;
  // Signed by us: the expiry is ours too.
  const size_t dot = payload.find('.');
  if (dot == std::string::npos) return false;
  long long expiry = 0;
  const char* first = payload.data() + dot + 1;
  const char* last = payload.data() + payload.size();
  const auto [end, ec] = std::from_chars(first, last, expiry);
  // from_chars stops at the first non-digit, so "100x" leaves end before last and is refused.
  if (ec != std::errc() || end != last) return false;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
  // With expiry 100 a token passes at second 99 and is refused at 100.
  return now < expiry;
}

}  // namespace pc::configserver
