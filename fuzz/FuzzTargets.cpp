#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "app/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/console/Console.h"
#include "platform/device/DeviceServices.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EntityBuilder.h"
#include "platform/input/Input.h"
#include "platform/input/Journal.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "platform/store/SettingsStore.h"
#include "server/ConfigServer.h"

namespace pc::fuzz {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxFramesPerCommand = 5;  // `frames 100000` would only make the fuzzer slow
constexpr size_t kMaxLines = 64;
constexpr int kStartupFrames = 26;  // at 0.1 s: past the start-up scene's ad activations at 2.2 s

// The real content, opened once.
const std::shared_ptr<ContentLibrary>& Content() {
  static const std::shared_ptr<ContentLibrary> content = [] {
    RegisterGameTypes();
    std::vector<std::string> errors;
    return ContentLibrary::Open(PESTCONTROL_SOURCE_CONTENT, errors);
  }();
  return content;
}

std::unique_ptr<World> PlayableWorld() {
  auto world = std::make_unique<World>();
  PlatformOptions options;
  options.headless = true;
  AddPlatformSystems(*world, options);
  InstallContent(*world, Content());
  return world;
}

// A folder of its own for this process, emptied for each input.
const fs::path& ScratchDir() {
  static const fs::path dir = fs::temp_directory_path() / ("pc-fuzz-" + std::to_string(::getpid()));
  return dir;
}

// Bit for bit, but any NaN matches any NaN: the database keeps no NaN sign or payload.
bool SameFloat(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// A folder of its own for this process, emptied and made again.
fs::path FreshScratchDir() {
  const fs::path dir = ScratchDir();
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  return dir;
}

void WriteFile(const fs::path& file, const uint8_t* data, size_t size) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

int SceneJson(const uint8_t* data, size_t size) {
  const std::shared_ptr<ContentLibrary>& content = Content();
  json j;
  std::string problem;
  if (!ParseContentJson(std::string_view(reinterpret_cast<const char*>(data), size), j, problem)) return 0;
  std::vector<std::string> errors;
  {
    World scratch;  // as the content checker builds it
    EntityBuilder builder(scratch, content.get(), errors);
    std::vector<Entity*> roots;
    builder.BuildScene(j, "scenes/Fuzz.json", roots);
    for (Entity* r : roots) scratch.DiscardStaged(*r);
    Template tmpl;
    tmpl.name = "Fuzz";
    tmpl.root = j;
    tmpl.file = "templates/Fuzz.json";
    tmpl.library = content.get();
    EntityBuilder templateBuilder(scratch, content.get(), errors);
    if (Entity* root = templateBuilder.BuildTemplate(tmpl)) scratch.DiscardStaged(*root);
  }
  if (!errors.empty()) return 0;
  // It builds: load it as a live scene and play a few frames.
  auto world = PlayableWorld();
  world->SetSceneBuilder([&j, &content](World& w, const std::string&, std::vector<Entity*>& roots) {
    std::vector<std::string> errs;
    EntityBuilder builder(w, content.get(), errs);
    return builder.BuildScene(j, "scenes/Fuzz.json", roots);
  });
  if (world->LoadSceneNow("Fuzz"))
    for (int i = 0; i < 3; ++i) world->Step(1.0f / 60.0f);
  return 0;
}

int ConsoleLines(const uint8_t* data, size_t size) {
  Content();
  SettingsStore::SetActive(SettingsStore::OpenInMemory());
  Input::Current().Restore({});
  auto world = PlayableWorld();
  if (!world->LoadSceneNow("GamePlay")) return 0;
  Console::Host host;
  World* w = world.get();
  host.stepFrames = [w, &host](int n) {
    for (int i = 0; i < std::min(n, kMaxFramesPerCommand) && !w->QuitRequested(); ++i) {
      w->Step(host.frameDelta);
      Input::Current().BeginFrame();
    }
  };
  Console console(*world, host);
  AddPlatformConsoleCommands(console);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Console::Output out;
  for (size_t lines = 0; !text.empty() && lines < kMaxLines && !console.QuitRequested(); ++lines) {
    const size_t end = std::min(text.find('\n'), text.size());
    console.Execute(text.substr(0, end), out);
    text.remove_prefix(std::min(end + 1, text.size()));
    out.clear();
  }
  Input::Current().Restore({});
  return 0;
}

int SettingsValues(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fs::path file = FreshScratchDir() / "settings.db";
  if (data[0] & 1) {  // the bytes as the database file: damaged ones are moved aside, never crash
    WriteFile(file, data + 1, size - 1);
    auto store = SettingsStore::OpenFile(file);
    store->Entries();
    store->SetInt("Probe", 1);
    return 0;
  }
  // Operations: [kind] [key length] key [value length] value; kept in a map to compare with.
  auto store = SettingsStore::OpenFile(file);
  std::map<std::string, StoredValue, std::less<>> expected;
  size_t pos = 1;
  auto take = [&](size_t n) {
    n = std::min(n, size - pos);
    std::string s(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
    return s;
  };
  while (pos + 2 < size) {
    const uint8_t kind = data[pos++] % 3;
    const std::string key = take(data[pos++] % 40);
    if (pos >= size) break;
    const std::string value = take(data[pos++] % 80);
    StoredValue v;
    if (kind == 0) {
      int32_t i = 0;
      std::memcpy(&i, value.data(), std::min(value.size(), sizeof i));
      store->SetInt(key, i);
      v.type = StoredValue::Type::Int;
      v.intValue = i;
    } else if (kind == 1) {
      float f = 0;
      std::memcpy(&f, value.data(), std::min(value.size(), sizeof f));
      store->SetFloat(key, f);
      v.type = StoredValue::Type::Float;
      v.floatValue = f;
    } else {
      store->SetString(key, value);
      v.type = StoredValue::Type::Text;
      v.text = value;
    }
    expected[key] = v;
  }
  store.reset();
  auto reopened = SettingsStore::OpenFile(file);
  for (const auto& [key, v] : expected) {
    const auto got = reopened->Find(key);
    const bool same = got && got->type == v.type && got->intValue == v.intValue && got->text == v.text &&
                      SameFloat(got->floatValue, v.floatValue);
    if (!same) __builtin_trap();  // a value came back other than it was written
  }
  return 0;
}

int JournalText(const uint8_t* data, size_t size) {
  Journal journal;
  std::string error;
  ParseJournal(std::string_view(reinterpret_cast<const char*>(data), size), journal, error);
  return 0;
}

int RemoteConfigAnswer(const uint8_t* data, size_t size) {
  const fs::path file = FreshScratchDir() / "remote-config.json";
  WriteFile(file, data, size);

  remoteconfig::ConfigValues values;
  std::string error;
  const bool clientAccepts = remoteconfig::RemoteConfigClient::ForFile(file)->Fetch(values, error);

  // The game: the start-up scene fetches it, applies it and starts the ads with its ids (a refused
  // answer applies nothing, the same every time: not worth a scene load per input).
  if (clientAccepts) {
    Content();
    SettingsStore::SetActive(SettingsStore::OpenInMemory());  // the fetch stores the app ids
    auto world = PlayableWorld();
    auto* config = world->GetSystem<RemoteConfigService>();
    if (!config) __builtin_trap();
    config->UseFile(file);
    if (auto* device = world->GetSystem<DeviceServices>()) device->SetInternetReachable(true);
    if (world->LoadSceneNow("Startup"))
      for (int i = 0; i < kStartupFrames; ++i) world->Step(0.1f);
    if (config->Values() != values) __builtin_trap();  // the game applied other values than it read
  }

  // The server: the same bytes as its file, and as a token nobody signed.
  configserver::ServerOptions options;
  options.config = file;
  options.secret = "fuzz-secret";
  options.log = [](const std::string&) {};
  const bool serverAccepts = configserver::ConfigServer::Create(options, error) != nullptr;
  if (clientAccepts != serverAccepts) __builtin_trap();  // one side would serve what the other refuses
  const configserver::TokenSigner signer(options.secret, std::chrono::seconds(3600));
  if (signer.Accepts(std::string(reinterpret_cast<const char*>(data), size))) __builtin_trap();  // a forged token
  return 0;
}

bool RunFile(int (*target)(const uint8_t*, size_t), const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace pc::fuzz
