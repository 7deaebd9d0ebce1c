#pragma once
// The reachability probe: can a TCP connection to one address be opened? It sends nothing
// beyond the connection's own handshake and closes at once.
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

namespace pc::device {

// "host:port" or "[v6 address]:port"; false when malformed or the port is not 1..65535.
bool SplitHostPort(std::string_view address, std::string& host, uint16_t& port);
// True when a connection to host:port opens within `timeout`. Blocks: run it off the game
// thread. Gives up early when `stop` is requested.
bool CanConnect(const std::string& host, uint16_t port, std::chrono::milliseconds timeout, std::stop_token stop);

}  // namespace pc::device
