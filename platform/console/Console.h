#pragma once
// The developer console: one command per line, one answer line per command (a few list
// commands answer with several lines closed by "end"). A bad command answers "error: ..." and
// the run goes on. Platform layers add their own commands with Register.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"
#include "platform/core/World.h"

namespace pc {

struct TypeInfo;
struct OperationInfo;

class Console {
 public:
  struct Host {
    std::function<void(int frames)> stepFrames;  // advances the game by whole frames
    float frameDelta = 1.0f / 60.0f;             // unscaled seconds per frame
  };
  // What a REF names: an entity, and the component when the REF names one (@Type, /path:Type).
  struct Target {
    Entity* entity = nullptr;
    Component* component = nullptr;
    bool missing = false;  // the path is well formed but names nothing (or something gone)
  };
  using Output = std::vector<std::string>;
  // Returns false after writing the "error: ..." line.
  using Handler = std::function<bool(Console&, std::string_view args, Output& out)>;

  Console(World& world, Host host);

  void Register(std::string name, Handler handler);
  // Told of each command line before it runs and of its answer after (a journal records them);
  // lines a command runs itself are not told again.
  struct Observer {
    std::function<void(std::string_view line)> before;
    std::function<void(std::string_view line, const Output& out, bool ok)> after;
  };
  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  // Runs one line; comments and blank lines answer nothing. False when the command failed.
  bool Execute(std::string_view line, Output& out);
  bool QuitRequested() const { return quit_ || world_.QuitRequested(); }

  World& GetWorld() const { return world_; }
  const Host& GetHost() const { return host_; }
  // Resolves a REF: "/A/B[1]", "/A/B:Type", "@Type", each optionally followed by ".field" steps.
  bool Resolve(std::string_view ref, Target& out, std::string& error) const;
  // Parses the text of a console argument as an operation parameter.
  bool ParseArg(std::string_view text, ArgKind kind, Arg& out, std::string& error) const;
  // Of several operations sharing a name, the one that takes `text` (read into `out`), or nullptr.
  const OperationInfo* PickOverload(const std::vector<const OperationInfo*>& ops, std::string_view text, Arg& out) const;

  static bool Fail(Output& out, std::string message);
  static std::string_view Trim(std::string_view s);
  // Splits off the first word; the rest is returned trimmed.
  static std::string_view NextWord(std::string_view& rest);

 private:
  void RegisterBuiltins();
  World& world_;
  Host host_;
  std::vector<std::pair<std::string, Handler>> commands_;
  bool quit_ = false;
  Observer observer_;
  int depth_ = 0;  // commands running now (one runs another)
};

}  // namespace pc
