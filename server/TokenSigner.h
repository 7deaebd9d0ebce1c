#pragma once
// Stateless sign-in tokens: "id.expiry.signature", the signature an HMAC-SHA256 of "id.expiry"
// under a shared secret. Any server copy holding the same secret accepts the tokens of any other;
// nothing is stored per token. Signatures are compared in constant time.
#include <chrono>
#include <functional>
#include <string>

namespace pc::configserver {

class TokenSigner {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  TokenSigner(std::string secret, std::chrono::seconds lifetime, Clock clock = nullptr);

  // A new token with a random id, valid for the lifetime from now.
  std::string Issue() const;
  // True when `token` was signed with this secret and has not expired.
  bool Accepts(const std::string& token) const;

 private:
  std::string Sign(const std::string& payload) const;  // lower-case hex
  std::chrono::system_clock::time_point Now() const;
  std::string secret_;
  std::chrono::seconds lifetime_;
  Clock clock_;
};

}  // namespace pc::configserver
