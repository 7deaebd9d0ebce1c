/*
 * Sends each line to an optional spdlog logger and to a bounded list in memory, both guarded by
 * one mutex. TakeLines empties that list and PeekLines copies it. Lines written before Configure
 * are only held in memory.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace pc::log {
namespace {

struct State {
  std::mutex mutex;
  std::vector<Line> held;  // lines not yet taken, bounded so a long run cannot grow without end
  std::shared_ptr<spdlog::logger> logger;
};

State& Get() {
  // Built on the first call, so logging works whichever code needs it first.
  static State state;
  return state;
}

constexpr size_t kMaxHeld = 10000;

}  // namespace

const char* LevelName(Level level) {
  switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "info";
}

void Write(Level level, std::string text) {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  if (s.logger) {
    const auto spd = level == Level::Info      ? spdlog::level::info
                     : level == Level::Warning ? spdlog::level::warn
                                               : spdlog::level::err;
    s.logger->log(spd, text);
    s.logger->flush();
  }
  // At 10000 held lines the oldest 5000 go in one step, so the rest are shifted once per 5000
  // lines and not for each new one.
  if (s.held.size() >= kMaxHeld) s.held.erase(s.held.begin(), s.held.begin() + kMaxHeld / 2);
  s.held.push_back({level, std::move(text)});
}

void Configure(const std::filesystem::path& file, bool toStderr) {
  State& s = Get();
  std::vector<spdlog::sink_ptr> sinks;
  if (!file.empty()) {
    try {
      std::filesystem::create_directories(file.parent_path());
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string()));
    } catch (const std::exception& e) {
      // Printed directly, as the new logger does not exist yet; setup carries on without the file.
      fmt::print(stderr, "warning: cannot open the log file {}: {}\n", file.string(), e.what());
    }
  }
  if (toStderr) sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
  auto logger = std::make_shared<spdlog::logger>("pestcontrol", sinks.begin(), sinks.end());
  logger->set_pattern("[%H:%M:%S.%e] %l: %v");
  // Locked only for the exchange, so opening the file does not hold up writers.
  std::lock_guard lock(s.mutex);
  s.logger = std::move(logger);
}

std::vector<Line> TakeLines() {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  std::vector<Line> out;
  out.swap(s.held);
  return out;
}

std::vector<Line> PeekLines() {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  return s.held;
}

}  // namespace pc::log
