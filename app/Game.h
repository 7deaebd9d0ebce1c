#pragma once
// The game program without its main(): options, start-up (log, settings store, content, world,
// console) and the headless loop. Tests start the game through this as the binary does.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/Console.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/World.h"

struct GameOptions {
  bool headless = false;
  std::filesystem::path dataDir;   // empty: the user's data directory
  std::filesystem::path contentDir;  // empty: beside the binary, else the source tree
  std::filesystem::path binary;     // argv[0], to find content beside it
  float frameDelta = 1.0f / 60.0f;
  std::optional<uint32_t> seed;
  std::vector<std::filesystem::path> execFiles;
  bool strict = false;
  bool logToStderr = false;
  std::string startScene = "Startup";
};

class Game {
 public:
  explicit Game(GameOptions options);
  ~Game();

  // Opens the log, the settings store and the content, and loads the start-up scene.
  bool Start(std::string& error);

  pc::World& GetWorld() { return *world_; }
  pc::Console& GetConsole() { return *console_; }
  const std::shared_ptr<pc::ContentLibrary>& Content() const { return content_; }
  void StepFrames(int frames);

  // Runs the console over each --exec file, then `in`, until quit or end of input. Returns the
  // exit status: 0, or 1 when a command failed and --strict was given.
  int RunConsole(std::istream& in, std::ostream& out);

  static std::filesystem::path DefaultDataDir();

 private:
  bool RunLine(const std::string& line, std::ostream& out);
  GameOptions options_;
  std::shared_ptr<pc::ContentLibrary> content_;
  std::unique_ptr<pc::World> world_;
  std::unique_ptr<pc::Console> console_;
  bool anyFailed_ = false;
};

// The whole program: parses the command line and runs. Returns the exit status.
int RunMain(int argc, char** argv);
