/*
 * Starts helper programs and remembers their process ids until they are collected. Launch adds an
 * id for each successful start, and Reap must be called from time to time to clear ended children
 * out of the process table and the list.
 */
#include "platform/device/ProcessLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

namespace pc::device {

namespace {

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

ProcessLauncher::~ProcessLauncher() { Reap(); }

bool ProcessLauncher::Launch(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `words`, so the list must be complete first: growing
  // it later could move the strings.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The helper must not read the console's standard input.
  FileActions actions;
  posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), actions.Get(), nullptr, argv.data(), environ);
  // The spawn call returns its error number instead of setting errno.
  if (rc != 0) {
    log::Warning("Could not start {}: {}", program, std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void ProcessLauncher::Reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // A result of 0 means still running, so the id stays. ECHILD means there is no such child to
    // wait for, and keeping the id would hold it forever.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace pc::device
