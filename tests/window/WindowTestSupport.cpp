/*
 * Runs a private X server for a test, changes the environment around it, and reads screenshot
 * pixels back for comparison. The VirtualDisplay constructor forks the server, learns its display
 * number over a pipe and only then touches the environment, so a failed start leaves the variables
 * alone, pid_ at -1 and a reason in problem_. ScopedEnv logs each old value before a change and
 * its destructor replays the log.
 */
#include "tests/window/WindowTestSupport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace pc::test {

namespace {

// Tries each PATH entry in turn. The loop condition is <= so that an empty last entry is tried
// too: for "/a:" the second round has start 3 and size 3, and the candidate is the bare program
// name, relative to the working directory.
std::optional<std::string> FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  const auto xvfb = FindOnPath("Xvfb");
  if (!xvfb) {
    problem_ = "Xvfb is not installed";
    return;
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    problem_ = "no pipe";
    return;
  }
  // -displayfd: the server picks a free display and writes its number, so parallel tests never
  // race for one.
  std::vector<std::string> args = {*xvfb, "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x720x24",
                                   "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The server goes with the test process, even when a test crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died between fork and prctl, its death signal will never come, so the child
    // has to notice the new parent itself.
    if (getppid() != parent) _exit(1);
    close(pipeFds[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const int rc = pid > 0 ? 0 : -1;
  // The parent must drop its write end before reading: otherwise a server that exits without
  // writing a number would never give end of file, and the read loop would hang.
  close(pipeFds[1]);
  std::string number;
  char c;
  while (rc == 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  if (rc != 0 || number.empty()) {
    if (rc == 0) {
      // A failed execv also ends up here, with an empty number. The wait reaps the child so no
      // zombie stays behind.
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    problem_ = "Xvfb did not start";
    return;
  }
  pid_ = pid;
  env_.Set("DISPLAY", ":" + number);
  env_.Unset("WAYLAND_DISPLAY");
  env_.Set("SDL_AUDIODRIVER", "dummy");
  // A windowed game started from here unloads Mesa's driver before exit, and LeakSanitizer
  // cannot name the module of what the driver left behind (see KeepGlDriverLoaded): such runs
  // are not leak-checked. The in-process window tests are.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env_.Set("ASAN_OPTIONS", std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0");
}

VirtualDisplay::~VirtualDisplay() {
  // This body runs before env_ is destroyed, so the server is gone before DISPLAY is put back.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

ScopedEnv::~ScopedEnv() {
  // Newest first, so a name changed twice ends at its first value: ":0" set to ":5" and then ":6"
  // goes back through ":5" to ":0".
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
    else unsetenv(it->first.c_str());
  }
}

void ScopedEnv::Save(const char* name) {
  const char* before = std::getenv(name);
  // The value is copied because a later setenv may invalidate getenv's pointer; nullopt keeps "was
  // unset" apart from "was empty".
  saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
}

void ScopedEnv::Set(const char* name, const std::string& value) {
  Save(name);
  setenv(name, value.c_str(), 1);
}

void ScopedEnv::Unset(const char* name) {
  Save(name);
  unsetenv(name);
}

void KeepGlDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        // RTLD_NOLOAD finds the driver only if it is already mapped, and RTLD_NODELETE then pins
        // it.
        if (name.find("_dri.so") != std::string::npos) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

Rgb Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::optional<Picture> Picture::Load(const std::string& pngFile) {
  int w = 0, h = 0, channels = 0;
  // Asking for 3 channels converts grey or alpha images too, which the stride of 3 in At relies
  // on.
  const std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(pngFile.c_str(), &w, &h, &channels, 3),
                                                         stbi_image_free);
  if (!data) return std::nullopt;
  Picture p;
  p.width = w;
  p.height = h;
  p.rgb.assign(data.get(), data.get() + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  return p;
}

bool Near(const Rgb& actual, const Rgb& expected, int tolerance) {
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance) return false;
  return true;
}

}  // namespace pc::test
