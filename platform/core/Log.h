#pragma once
// Developer debug log: info, warning and error lines. Goes to a file in the data directory and,
// headless, to stderr. Lines are also kept in memory so tests and the console can read them back.
#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pc::log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

void Write(Level level, std::string text);

template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Sends lines to `file` (appending) and, when `toStderr`, to standard error too.
void Configure(const std::filesystem::path& file, bool toStderr);

// Every line written since the previous call (the console's `log`, tests).
std::vector<Line> TakeLines();
// Every line still held, without taking them.
std::vector<Line> PeekLines();

const char* LevelName(Level level);  // "info", "warning", "error"

}  // namespace pc::log
