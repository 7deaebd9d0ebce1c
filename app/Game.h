#pragma once
// The game program without its main(): options, start-up (log, settings store, content, world,
// console) and the headless loop. Tests start the game through this as the binary does.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/Console.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/World.h"
#include "platform/input/Journal.h"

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
  int autoplayActivities = -1;  // >= 0: the bot plays (0: until quit), stopping after that many activities
  std::filesystem::path autoplayShots;  // in the window: where the bot's moments are saved as PNGs
  std::filesystem::path recordFile;     // writes the run's journal here
  std::filesystem::path replayFile;     // plays this journal instead of reading inputs
  std::string remoteConfig;  // the configuration server's address; empty: content/remote-config.json
  std::string ads = "fill";  // how the ads stand-in answers: fill, nofill, slow or flaky
};

class Autoplay;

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
  // One frame of `delta` seconds, after the before-frame hook (the autoplay bot feeds its inputs there).
  void Advance(float delta);
  void SetBeforeFrame(std::function<void(pc::World&)> hook) { beforeFrame_ = std::move(hook); }

  // Runs the console over each --exec file, then `in`, until quit or end of input. Returns the
  // exit status: 0, or 1 when a command failed and --strict was given.
  int RunConsole(std::istream& in, std::ostream& out);

  // Headless autoplay: plays frames until the bot is done or `maxGameSeconds` have passed without
  // a finished activity (a stuck bot), printing one line per finished activity. Returns 0 when
  // every activity was won.
  int RunAutoplay(std::ostream& out, double maxGameSeconds);
  Autoplay* Bot() { return autoplay_.get(); }

  // Headless replay of the --replay journal: its console lines (answers on `out`), pointer
  // events, inputs and frames, in order. Each `statehash` the recording printed is checked
  // against the replay's; it ends by printing the last one. Returns 0 when every one matched.
  int RunReplay(std::ostream& out);

  // Loads every scene with a walkable surface and writes its navigation mesh bake into the content
  // folder's navmesh/, one line per scene. Returns 0 when every bake was written.
  int BakeNavMeshes(std::ostream& out);

  static std::filesystem::path DefaultDataDir();
  // Where the content folder keeps the scenes' navigation mesh bakes.
  static std::filesystem::path NavMeshBakeFolder(const std::filesystem::path& contentDir) { return contentDir / "navmesh"; }

 private:
  bool RunLine(const std::string& line, std::ostream& out);
  bool OpenSettings(const std::filesystem::path& dataDir, std::string& error);
  void StartRecording(std::string& error);
  void ConfigureRemoteServices(const std::filesystem::path& contentDir);
  GameOptions options_;
  std::unique_ptr<pc::JournalWriter> recorder_;
  bool inCommand_ = false;  // a console line is running (its own pointer events are not recorded)
  std::unique_ptr<pc::Journal> replay_;
  std::shared_ptr<pc::ContentLibrary> content_;
  std::unique_ptr<pc::World> world_;
  std::unique_ptr<pc::Console> console_;
  bool anyFailed_ = false;
  std::function<void(pc::World&)> beforeFrame_;
  std::unique_ptr<Autoplay> autoplay_;
};

// The whole program: parses the command line and runs. Returns the exit status.
int RunMain(int argc, char** argv);
