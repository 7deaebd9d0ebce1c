#pragma once
// The game in its window: each frame polls the devices, runs a console line, steps the world by
// the real time passed (at most kMaxDelta), draws the scene and the UI, and swaps.
#include <filesystem>
#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "app/Game.h"
#include "platform/window/AdsOverlay.h"
#include "platform/window/AppFocus.h"
#include "platform/window/ConsoleOverlay.h"
#include "platform/window/FrameScript.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Gamepads.h"
#include "platform/window/ImGuiLayer.h"
#include "platform/window/InputRouter.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/UiRenderer.h"

struct WindowRunOptions {
  pc::WindowOptions window;
  float screenshotAfter = -1.0f;  // seconds of real play before a screenshot and the end; < 0: never
  std::filesystem::path screenshotAfterFile;
  bool fixedRenderScale = false;  // the scene at the level's own scale even when frames run late
};

class WindowRun {
 public:
  static constexpr float kMaxDelta = 0.1f;  // a long stall (a drag of the window) is one short step

  // Opens the window, then starts the game in it. nullptr with `error` when either fails.
  static std::unique_ptr<WindowRun> Open(GameOptions game, WindowRunOptions options, std::string& error);
  ~WindowRun();
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  // One frame. False once the run is over (quit, window closed, timed screenshot taken).
  bool Frame();
  // Frames until the run is over; returns the exit status.
  int Run();
  int ExitStatus() const;

  Game& GetGame() { return *game_; }
  pc::GameWindow& Window() { return *window_; }
  const pc::ConsoleOverlay& Overlay() const { return overlay_; }
  const pc::SceneRenderer& Scene() const { return *scene_; }
  pc::SceneRenderer& Scene() { return *scene_; }
  // Writes what is on screen as a PNG. Between frames (a console command) the last frame is drawn
  // again, without the console's own window, to be read.
  bool Screenshot(const std::filesystem::path& file, std::string& error);

 private:
  WindowRun(GameOptions game, WindowRunOptions options);
  bool Start(std::string& error);
  void HandleEvent(const SDL_Event& event);
  // The window's own keys (fullscreen, screenshot, console); true when the key is used up.
  bool Hotkey(const SDL_KeyboardEvent& key);
  void OnWindowEvent(const SDL_WindowEvent& event);
  bool ForConsoleOnly(const SDL_Event& event) const;
  // Pointers and keys that the ads on screen take (all of them while a full-screen ad shows).
  bool ForAds(const SDL_Event& event);
  void BeginDrawing();
  void DrawUi(bool withConsole);
  void TakeF12Screenshot();
  void TakeAutoplayShot();
  void ShowSceneLoadFailure();  // a scene that did not load says why in the console overlay  // the bot's moments, when --autoplay-shots names a folder
  bool Over() const;

  GameOptions gameOptions_;
  WindowRunOptions options_;
  // Members in this order: what draws with GL goes before the window that holds the context, and
  // the game (whose render system calls the scene renderer) before the renderers.
  std::unique_ptr<pc::GameWindow> window_;
  std::unique_ptr<pc::ImGuiLayer> imgui_;
  std::unique_ptr<pc::SceneRenderer> scene_;
  std::unique_ptr<pc::UiRenderer> ui_;
  std::unique_ptr<pc::Gamepads> gamepads_;
  std::unique_ptr<pc::InputRouter> router_;
  pc::ConsoleOverlay overlay_;
  pc::AdsOverlay ads_;
  bool adCovered_ = false;
  pc::AppFocus focus_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<pc::FrameScript> script_;         // --exec files, answers on standard output
  std::unique_ptr<pc::FrameScript> overlayScript_;  // typed lines, answers in the overlay

  Uint64 lastCounter_ = 0;
  double played_ = 0.0;
  bool drawing_ = false;
  bool frameInBackBuffer_ = false;  // drawn and not yet swapped
  bool anyFrameDrawn_ = false;
  int shownLoadFailures_ = 0;
  bool closeRequested_ = false;
  bool f12Requested_ = false;  // the screenshot key went down
  bool consoleKeyJustPressed_ = false;  // its typed character, if any, is not for the console line
  bool timedShotDone_ = false;
  bool timedShotFailed_ = false;
  bool scriptFileMissing_ = false;
};

// The windowed program: opens, runs and closes the window. Returns the exit status.
int RunWindowed(const GameOptions& game, const WindowRunOptions& options);
