// Start-up: from starting the game's program to its first frame of the main menu, as a returning
// player (or a script) would see it: the settings store is there from an untimed first start,
// which also makes the file (a one-off 30-60 ms of disk syncs). The program runs a console
// script of "frames 1": its "ok" comes once the first frame has been stepped (headless) or drawn
// and shown (in the window), and the time to that line is the figure; the program's exit
// afterwards is not timed.
// Goals: 100 ms headless, 500 ms in the window (skipped without a display). The window, e.g.:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24"
//     build/bench/pestcontrol_bench --benchmark_filter=Startup
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ScratchDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A data folder and the one-line script.
class StartupFolder {
 public:
  StartupFolder() { std::ofstream(Script()) << "frames 1\nquit\n"; }
  fs::path Script() const { return dir_.Path() / "first-frame.txt"; }
  fs::path Data() const { return dir_.Path() / "data"; }

 private:
  pc::bench::ScratchDir dir_{"pestcontrol-bench-start-"};
};

// Starts the game with `args` and returns the seconds until its first "ok" line (negative when
// it never came), then waits for it to end.
double SecondsToFirstOk(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  double seconds = -1;
  std::string seen;
  char buffer[256];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    seen.append(buffer, static_cast<size_t>(n));
    if (seen.find("ok\n") != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  close(out[0]);  // the rest of its output is not wanted
  if (spawned == 0) waitpid(pid, nullptr, 0);
  return seconds;
}

void Startup(benchmark::State& state, bool headless) {
  if (!headless && !std::getenv("DISPLAY")) return state.SkipWithError("no display");
  const StartupFolder folder;
  std::vector<std::string> args{PESTCONTROL_BINARY, "--start-scene", "MainMenu", "--data-dir", folder.Data().string(),
                                "--exec", folder.Script().string()};
  if (headless) args.emplace_back("--headless");
  if (SecondsToFirstOk(args) < 0) return state.SkipWithError("the game printed no first frame");  // the first start
  for (auto _ : state) {
    const double seconds = SecondsToFirstOk(args);
    if (seconds < 0) return state.SkipWithError("the game printed no first frame");
    state.SetIterationTime(seconds);
  }
}

void BM_StartupHeadless(benchmark::State& state) { Startup(state, true); }
BENCHMARK(BM_StartupHeadless)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(15);

void BM_StartupWindow(benchmark::State& state) { Startup(state, false); }
BENCHMARK(BM_StartupWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(15);

}  // namespace
