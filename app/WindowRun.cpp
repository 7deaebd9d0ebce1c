/*
 * Plays the game in an SDL window, one Frame after another until it is closed, quits or has taken
 * its timed screenshot. A frame handles events, runs console scripts, advances the world, draws
 * the interface on top and swaps. The scene itself is drawn while the world advances, through the
 * drawer given to the render system, so the back buffer is bound and drawing_ set before that.
 * Events pass along a chain from ImGui and hotkeys to gamepads, console overlay and ads, and the
 * game's input router gets what is left. RunWindowed opens the run and turns its outcome into an
 * exit status.
 */
#include "app/WindowRun.h"

#include <GL/glew.h>
#include <fmt/format.h>

#include <cstring>
#include <iostream>

#include "app/Autoplay.h"
#include "platform/core/Log.h"
#include "platform/fpskit/PlayerOptions.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/DeviceNames.h"
#include "platform/window/Screenshot.h"
#include "platform/window/WindowConsole.h"
#include "platform/window/WorldPicker.h"

namespace {

bool IsKeyboardEvent(Uint32 type) { return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT; }

bool IsPointerEvent(Uint32 type) {
  return type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP || type == SDL_MOUSEMOTION || type == SDL_MOUSEWHEEL;
}

void PrintAnswer(const std::string& line) { std::cout << line << std::endl; }

}  // namespace

// ---------------------------------------------------------------- run points

std::unique_ptr<WindowRun> WindowRun::Open(GameOptions game, WindowRunOptions options, std::string& error) {
  // Gives null with `error` filled in when a step of Start fails. The destructor copes with a
  // half-started run, as resetting an empty pointer does nothing.
  std::unique_ptr<WindowRun> run(new WindowRun(std::move(game), std::move(options)));
  if (!run->Start(error)) return nullptr;
  return run;
}

// overlayScript_ does not exist yet at this point. The callback looks it up only when a line is
// entered, so it must not be called before Start has made it.
WindowRun::WindowRun(GameOptions game, WindowRunOptions options)
    : gameOptions_(std::move(game)), options_(std::move(options)), overlay_([this](const std::string& line) {
        overlayScript_->Add(line);
      }) {
  gameOptions_.headless = false;
}

WindowRun::~WindowRun() {
  // Both scripts were built on the game's console, so they go before the game does.
  script_.reset();
  overlayScript_.reset();
  game_.reset();  // before the renderers its render system draws with
}

// Each part builds on earlier ones: ImGui on the window, the interface renderer on ImGui's fonts
// and the scene's textures, the game's drawer on the scene renderer. A failure returns at once and
// leaves the later members null.
bool WindowRun::Start(std::string& error) {
  window_ = pc::GameWindow::Open(options_.window, error);
  if (!window_) return false;
  imgui_ = pc::ImGuiLayer::Create(*window_, error);
  if (!imgui_) return false;
  scene_ = pc::SceneRenderer::Create(error);
  if (!scene_) return false;
  scene_->SetDynamicResolution(!options_.fixedRenderScale);
  ui_ = std::make_unique<pc::UiRenderer>(imgui_->Fonts(), scene_->Textures());
  gamepads_ = std::make_unique<pc::Gamepads>();
  router_ = std::make_unique<pc::InputRouter>(pc::Input::Current(), [](bool on) {
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  });

  game_ = std::make_unique<Game>(gameOptions_);
  if (!game_->Start(error)) return false;
  pc::World& world = game_->GetWorld();
  if (auto* render = world.GetSystem<pc::RenderSystem>())
    render->SetDrawer([this](const pc::RenderFrame& frame) {
      // Tested at each call, so a minimised window goes on stepping the world without drawing it.
      if (drawing_) scene_->Draw(frame);
    });
  if (auto* ui = world.GetSystem<pc::UiSystem>()) {
    ui->SetWorldPicker(pc::MakeWorldPicker(world));
    router_->SetUi(ui);
  }
  pc::Console& console = game_->GetConsole();
  pc::AddWindowConsoleCommands(
      console, [this](const std::filesystem::path& file, std::string& e) { return Screenshot(file, e); },
      [this] {
        const pc::SceneDrawStats& s = scene_->LastStats();
        const glm::ivec2 window = window_->DrawableSize();
        return fmt::format("drawn {}x{} of {}x{} draws {} triangles {} culled {}", s.scenePixels.x, s.scenePixels.y,
                           window.x, window.y, s.draws, s.triangles, s.culled);
      });
  // Two scripts share one console: answers to --exec files go to standard output, answers to typed
  // lines to the overlay.
  script_ = std::make_unique<pc::FrameScript>(console, PrintAnswer);
  overlayScript_ = std::make_unique<pc::FrameScript>(console, [this](const std::string& line) { overlay_.Show(line); });
  // An unreadable file does not stop the game; it is remembered and makes the exit status 1 under
  // --strict.
  for (const auto& file : gameOptions_.execFiles)
    if (!script_->AddFile(file.string())) {
      PrintAnswer("error: cannot read " + file.string());
      scriptFileMissing_ = true;
    }
  return true;
}

// Returns false once the run is over.
bool WindowRun::Frame() {
  const Uint64 now = SDL_GetPerformanceCounter();
  // The first frame has no earlier one to measure from and counts as 1/60 s. After that it is
  // ticks over ticks per second: 20,000 ticks at 1,000,000 per second give 0.02 s.
  const float real = lastCounter_ == 0 ? 1.0f / 60.0f
                                       : static_cast<float>(static_cast<double>(now - lastCounter_) /
                                                            static_cast<double>(SDL_GetPerformanceFrequency()));
  // The last frame's whole time, drawing and swap included, sets how many pixels the next
  // scene is drawn at.
  if (drawing_ && lastCounter_ != 0) scene_->FrameTook(real, options_.window.vsync);
  lastCounter_ = now;
  // Real time, unclamped and counted while minimised too, so it can run ahead of the game's clock.
  // The timed screenshot goes by it.
  played_ += real;

  pc::Input& input = pc::Input::Current();
  for (SDL_Event e; SDL_PollEvent(&e);) HandleEvent(e);
  // Cleared only after the whole queue is handled, so the text event that follows the console key
  // can still be recognised.
  consoleKeyJustPressed_ = false;
  gamepads_->Poll(input);
  router_->SetSpace(window_->PixelsPerPoint(), glm::vec2(window_->DrawableSize()));
  // Scripts run before the world advances, so their commands act on this frame, and a quit among
  // them ends the run before anything is drawn.
  script_->Frame(real);
  overlayScript_->Frame(real);
  if (Over()) return false;

  drawing_ = !focus_.Minimized();
  if (drawing_) BeginDrawing();
  // The bot plays in fixed steps, as headless: the same game whatever the frame rate.
  const bool fixedSteps = gameOptions_.autoplayActivities >= 0;
  // Outside autoplay the step follows real time up to kMaxDelta, so after a long stall the game
  // does not leap ahead by all of it.
  game_->Advance(fixedSteps ? gameOptions_.frameDelta : std::min(real, kMaxDelta));
  ShowSceneLoadFailure();
  // A full-screen ad came over the game: what was held is let go, as the ad takes the input.
  const bool covered = pc::AdsOverlay::Covering(game_->GetWorld());
  // Only on the change from uncovered to covered, not for each frame the ad stays up.
  if (covered && !adCovered_) router_->ReleaseAll();
  adCovered_ = covered;
  if (drawing_) {
    DrawUi(true);
    // From here to the swap the back buffer holds the finished frame, and Screenshot can read it
    // without drawing again. The screenshots below have to stay before Swap, which leaves the back
    // buffer's contents undefined.
    frameInBackBuffer_ = anyFrameDrawn_ = true;
    if (f12Requested_) TakeF12Screenshot();
    TakeAutoplayShot();
    if (options_.screenshotAfter >= 0.0f && played_ >= options_.screenshotAfter) {
      std::string error;
      timedShotFailed_ = !Screenshot(options_.screenshotAfterFile, error);
      if (timedShotFailed_) std::cerr << "pestcontrol: " << error << '\n';
      timedShotDone_ = true;
    }
    window_->Swap();
    frameInBackBuffer_ = false;
  } else {
    SDL_Delay(16);  // minimised: keep the game going without spinning
  }
  // Ends this frame's presses and look movement, which Advance leaves in place.
  input.BeginFrame();
  return !Over();
}

void WindowRun::ShowSceneLoadFailure() {
  const pc::World& world = game_->GetWorld();
  // The world counts its failed loads, and comparing with the count last shown reports a failure
  // once instead of on every frame. If two fail within a frame, the message is the latest.
  if (world.FailedSceneLoads() == shownLoadFailures_) return;
  shownLoadFailures_ = world.FailedSceneLoads();
  overlay_.Show("error: " + world.LastSceneLoadProblem());
  overlay_.SetOpen(true);
}

void WindowRun::TakeAutoplayShot() {
  Autoplay* bot = game_->Bot();
  if (!bot || gameOptions_.autoplayShots.empty()) return;
  const std::string name = bot->TakeShot();
  // The bot is asked after each drawn frame; an empty name means there is nothing to save now.
  if (name.empty()) return;
  std::string error;
  if (!Screenshot(gameOptions_.autoplayShots / name, error)) std::cerr << "pestcontrol: " << error << '\n';
}

// With a bot the status is 0 only when it is done and every activity was won, so closing the
// window early gives 1. Without one, ExitStatus decides.
int WindowRun::Run() {
  while (Frame()) {
  }
  // The bot's summary, one line per finished activity, as in the headless run.
  if (Autoplay* bot = game_->Bot()) {
    for (const auto& line : bot->Results()) std::cout << line << '\n';
    std::cout.flush();
    if (!bot->Done() || !bot->AllComplete()) return 1;
  }
  return ExitStatus();
}

int WindowRun::ExitStatus() const {
  // A failed timed screenshot counts even without --strict, unlike failed commands and missing
  // scripts.
  if (timedShotFailed_) return 1;
  const bool failed = scriptFileMissing_ || script_->AnyFailed() || overlayScript_->AnyFailed();
  return failed && gameOptions_.strict ? 1 : 0;
}

// Within a frame, between drawing and swap, the pixels are read as they are, console overlay
// included. At other times, as when a script asks before the world has advanced, the last frame is
// drawn again without the overlay. That picture is not swapped to the screen.
bool WindowRun::Screenshot(const std::filesystem::path& file, std::string& error) {
  if (!frameInBackBuffer_) {
    const auto* render = game_->GetWorld().GetSystem<pc::RenderSystem>();
    // Before the first drawn frame there is nothing to repeat.
    if (!anyFrameDrawn_ || !render) {
      error = "nothing drawn yet";
      return false;
    }
    BeginDrawing();
    scene_->Draw(render->LastFrame());
    DrawUi(false);
  }
  const glm::ivec2 size = window_->DrawableSize();
  return pc::WriteScreenshotPng(file, pc::ReadWindowPixels(size), size, error);
}

// ---------------------------------------------------------------- events

void WindowRun::HandleEvent(const SDL_Event& e) {
  // The console key's own character would land in the console line it opens.
  if (e.type == SDL_TEXTINPUT && (consoleKeyJustPressed_ || std::strcmp(e.text.text, "`") == 0)) {
    consoleKeyJustPressed_ = false;
    return;
  }
  // ImGui sees the event before the hotkeys do, so a key they take has already reached it.
  imgui_->ProcessEvent(e);
  switch (e.type) {
    case SDL_QUIT: closeRequested_ = true; return;
    case SDL_WINDOWEVENT: OnWindowEvent(e.window); return;
    case SDL_KEYDOWN:
      // Only the press is held back here; the key's release continues down the chain.
      if (Hotkey(e.key)) return;
      break;
    default: break;
  }
  if (gamepads_->Handle(e, pc::Input::Current())) return;
  if (ForConsoleOnly(e)) return;
  if (ForAds(e)) return;
  router_->Handle(e);
}

// Left clicks are offered to the ads even when none covers the game. While one does, mouse,
// keyboard and touch are kept from the game whether or not the ad used them.
bool WindowRun::ForAds(const SDL_Event& e) {
  pc::World& world = game_->GetWorld();
  // Read before the click is passed on, so a click that closes the ad is still kept from the game.
  const bool covering = pc::AdsOverlay::Covering(world);
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
    const float ppp = window_->PixelsPerPoint();
    // SDL reports points and the ads work in pixels: at 2 pixels per point, a click at 100, 50
    // becomes 200, 100.
    const glm::vec2 px(static_cast<float>(e.button.x) * ppp, static_cast<float>(e.button.y) * ppp);
    if (ads_.PointerDown(world, px, glm::vec2(window_->DrawableSize()))) return true;
  }
  return covering && (IsPointerEvent(e.type) || IsKeyboardEvent(e.type) || e.type == SDL_FINGERDOWN ||
                      e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION);
}

// An open console takes all typing, but the mouse only where ImGui wants it, so clicks elsewhere
// still reach the game.
bool WindowRun::ForConsoleOnly(const SDL_Event& e) const {
  if (!overlay_.IsOpen()) return false;
  if (IsKeyboardEvent(e.type)) return true;
  return IsPointerEvent(e.type) && imgui_->WantsMouse();
}

// Returns true when the key is used up. Repeats are ignored, or holding the console key would flip
// the overlay open and shut.
bool WindowRun::Hotkey(const SDL_KeyboardEvent& key) {
  if (key.repeat) return false;
  const SDL_Scancode s = key.keysym.scancode;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  if (s == SDL_SCANCODE_F11 || (alt && (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER))) {
    window_->ToggleFullscreen();
    return true;
  }
  // The player's bindings for the screenshot and the console (F12 and backquote unless rebound).
  const std::string name = pc::KeyName(s);
  if (!overlay_.IsOpen() && name == pc::player_options::BoundKey(pc::BoundAction::Screenshot)) {
    // Only noted here: the picture is taken later in the frame, once it has been drawn.
    f12Requested_ = true;
    return false;  // the game may bind the same key too
  }
  // A console key that types (a letter, a digit, Space) opens the console but cannot close it:
  // it is typed into the line instead.
  const bool typesText = name.size() == 1 || name == "Space";
  const bool consoleKey = name == pc::player_options::BoundKey(pc::BoundAction::Console) &&
                          !(overlay_.IsOpen() && typesText);
  if (consoleKey || (s == SDL_SCANCODE_ESCAPE && overlay_.IsOpen())) {
    if (consoleKey) {
      overlay_.Toggle();
      consoleKeyJustPressed_ = true;
    } else {
      overlay_.SetOpen(false);
    }
    if (overlay_.IsOpen()) router_->ReleaseAll();  // keys held now would never see their release
    return true;
  }
  return false;
}

void WindowRun::OnWindowEvent(const SDL_WindowEvent& e) {
  if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.event == SDL_WINDOWEVENT_RESIZED) window_->UpdateScreen();
  if (e.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
  if (const auto paused = focus_.OnWindowEvent(e.event)) {
    // Held keys are let go before the world hears of the pause, since their release may go to
    // another window.
    if (*paused) router_->ReleaseAll();
    game_->GetWorld().SendAppPause(*paused);
  }
}

// ---------------------------------------------------------------- drawing

// Straight into the window's back buffer: copying a picture drawn elsewhere costs software GL
// about as much as a quarter of the frame.
void WindowRun::BeginDrawing() {
  const glm::ivec2 size = window_->DrawableSize();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
}

// ImGui's background list lies behind its windows and is painted in order: the game's interface
// first, ads over it, and the console overlay above both.
void WindowRun::DrawUi(bool withConsole) {
  imgui_->NewFrame();
  if (const auto* ui = game_->GetWorld().GetSystem<pc::UiSystem>())
    ui_->Draw(ui->DrawList(), *ImGui::GetBackgroundDrawList(), window_->PixelsPerPoint());
  ads_.Draw(game_->GetWorld(), *ImGui::GetBackgroundDrawList(), glm::vec2(window_->DrawableSize()),
            window_->PixelsPerPoint());
  if (withConsole) overlay_.Draw(ImGui::GetIO().DisplaySize.x);
  imgui_->Render();
}

void WindowRun::TakeF12Screenshot() {
  // Cleared before the attempt, so a failed screenshot is not tried again on every frame.
  f12Requested_ = false;
  const std::filesystem::path dir =
      (gameOptions_.dataDir.empty() ? Game::DefaultDataDir() : gameOptions_.dataDir) / "screenshots";
  const std::filesystem::path file = pc::NextScreenshotPath(dir);
  std::string error;
  if (Screenshot(file, error)) {
    pc::log::Info("screenshot: {}", file.string());
    overlay_.Show("screenshot: " + file.string());
  } else {
    pc::log::Error("screenshot: {}", error);
    overlay_.Show("error: " + error);
  }
}

// Three ways to end: the window was closed, the timed screenshot was attempted, or a console
// command asked to quit.
bool WindowRun::Over() const {
  return closeRequested_ || timedShotDone_ || game_->GetConsole().QuitRequested();
}

int RunWindowed(const GameOptions& game, const WindowRunOptions& options) {
  std::string error;
  auto run = WindowRun::Open(game, options, error);
  if (!run) {
    std::cerr << "pestcontrol: " << error << '\n';
    return 1;
  }
  return run->Run();
}
