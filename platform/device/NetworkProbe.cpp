/*
 * Splits a probe address into host and port, then tries to open a TCP connection to each address
 * the host resolves to until one succeeds. Connects are non-blocking, so the wait can be cut into
 * short polls that watch both a deadline and a stop request.
 */
#include "platform/device/NetworkProbe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace pc::device {

namespace {

// Owns one descriptor and closes it on every way out of the loop body. Copies are barred because a
// second close could hit a number the system has since given to something else.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// Waits for a non-blocking connect to finish, in short slices so a stop request is seen soon.
bool WaitConnected(const Socket& s, std::chrono::steady_clock::time_point deadline, const std::stop_token& stop) {
  using namespace std::chrono;
  while (!stop.stop_requested()) {
    // The cast drops fractions, so less than one whole millisecond left counts as expired.
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{s.Fd(), POLLOUT, 0};
    // With 1500 ms left this waits at most 50 ms before looking at the stop token again; with 20
    // ms left it waits 20.
    const int r = poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 50)));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) continue;
    // A socket turns writable when its connect fails as well as when it succeeds, so the pending
    // socket error decides which it was.
    int error = 0;
    socklen_t length = sizeof error;
    return getsockopt(s.Fd(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  return false;
}

}  // namespace

bool SplitHostPort(std::string_view address, std::string& host, uint16_t& port) {
  // The last colon separates the port, so "[::1]:443" splits into "[::1]" and "443", and the
  // brackets are then taken off.
  const size_t colon = address.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view name = address.substr(0, colon);
  const std::string_view digits = address.substr(colon + 1);
  if (name.front() == '[') {
    if (name.back() != ']' || name.size() < 3) return false;
    name = name.substr(1, name.size() - 2);
  } else if (name.find(':') != std::string_view::npos) {
    return false;  // a v6 address needs its brackets
  }
  // At most five digits keeps the number at 99999 or below, which an int holds, before the range
  // test.
  if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int value = std::stoi(std::string(digits));
  if (value < 1 || value > 65535) return false;
  // The outputs are written only once every check has passed; a refused address leaves them
  // untouched.
  host = std::string(name);
  port = static_cast<uint16_t>(value);
  return true;
}

bool CanConnect(const std::string& host, uint16_t port, std::chrono::milliseconds timeout, std::stop_token stop) {
  // All resolved addresses share this deadline: if the first uses 1000 of 1500 ms, the next has
  // about 500 left.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* raw = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &raw) != 0) return false;
  const AddressList list(raw, &freeaddrinfo);
  for (const addrinfo* a = list.get(); a && !stop.stop_requested(); a = a->ai_next) {
    // Close-on-exec keeps the socket out of helper programs started while a probe runs.
    const Socket s(socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (s.Fd() < 0) continue;
    if (connect(s.Fd(), a->ai_addr, a->ai_addrlen) == 0) return true;
    if (errno == EINPROGRESS && WaitConnected(s, deadline, stop)) return true;
  }
  return false;
}

}  // namespace pc::device
