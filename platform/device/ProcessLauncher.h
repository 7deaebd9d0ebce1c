#pragma once
// Starts desktop helper programs (the web-page opener) straight through posix_spawnp: each
// argument reaches the program as exactly one argument and no shell ever reads it. Children that
// have ended are reaped without waiting; any still running at exit are left to init.
#include <sys/types.h>

#include <string>
#include <vector>

namespace pc::device {

class ProcessLauncher {
 public:
  ProcessLauncher() = default;
  ~ProcessLauncher();
  ProcessLauncher(const ProcessLauncher&) = delete;
  ProcessLauncher& operator=(const ProcessLauncher&) = delete;

  // Starts `program` (looked up on PATH) with `args` and standard input from /dev/null.
  // False, with a warning in the log, when it cannot be started.
  bool Launch(const std::string& program, const std::vector<std::string>& args);
  // Collects children that have ended; never blocks.
  void Reap();
  size_t Running() const { return children_.size(); }

 private:
  std::vector<pid_t> children_;
};

}  // namespace pc::device
