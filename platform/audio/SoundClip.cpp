/*
 * Turns the JSON of a SoundClip into a clip, from either a WAV file or a recipe. ReadAsset checks
 * the keys, then goes through ReadWavClip, which decodes the file at once, or audio::ReadRecipe,
 * whose result is kept unmixed until Samples is called. Failures are reported to the ReadContext
 * and give a null pointer.
 */
#include "platform/audio/SoundClip.h"

#include <fstream>
#include <iterator>

#include "platform/audio/SoundRecipe.h"
#include "platform/audio/WavFile.h"
#include "platform/content/ContentLibrary.h"

namespace pc {

namespace {

namespace fs = std::filesystem;

constexpr uintmax_t kMaxWavBytes = 64u << 20;

// A path relative to the content folder that stays inside it (no "..", no absolute paths).
bool ContentFile(const ReadContext& ctx, const json& j, fs::path& out) {
  if (!j.is_string() || j.get<std::string>().empty()) {
    ctx.Error("expected the path of a .wav file relative to the content folder");
    return false;
  }
  // Normalising first leaves any escaping ".." at the front: "a/../../x.wav" becomes "../x.wav"
  // and is refused, while "a/../b.wav" becomes "b.wav" and passes. The extension must be lower
  // case.
  const fs::path relative = fs::path(j.get<std::string>()).lexically_normal();
  if (relative.is_absolute() || relative.empty() || *relative.begin() == ".." || relative.extension() != ".wav") {
    ctx.Error(fmt::format("\"{}\" must be a .wav file inside the content folder", j.get<std::string>()));
    return false;
  }
  if (!ctx.content) {
    ctx.Error("sound files are read from a content folder, and none is open");
    return false;
  }
  std::error_code ec;
  const fs::path dir = fs::weakly_canonical(ctx.content->Dir(), ec);
  const fs::path file = fs::weakly_canonical(dir / relative, ec);
  // Compared after symbolic links are resolved, so a link leading out of the folder fails. Going
  // by path components keeps "content2" from matching "content".
  const auto [end, rest] = std::mismatch(dir.begin(), dir.end(), file.begin(), file.end());
  if (ec || end != dir.end() || !fs::is_regular_file(file, ec)) {
    ctx.Error(fmt::format("\"{}\": no such sound file in the content folder", j.get<std::string>()));
    return false;
  }
  out = file;
  return true;
}

std::shared_ptr<Asset> ReadWavClip(const json& j, const ReadContext& ctx) {
  fs::path file;
  if (!ContentFile(ctx, j, file)) return nullptr;
  std::error_code ec;
  // file_size returns the largest uintmax_t on failure, so a file whose size cannot be had is
  // refused here too.
  if (fs::file_size(file, ec) > kMaxWavBytes) {
    ctx.Error(fmt::format("\"{}\" is larger than {} MB", j.get<std::string>(), kMaxWavBytes >> 20));
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples;
  std::string error;
  // A file that did not open has its fail bit set without the end-of-file bit. A failed decode
  // shows only through the text it leaves in error.
  if (!in.good() && !in.eof()) error = "cannot be read";
  else if (audio::DecodeWav(bytes, SoundClip::kSampleRate, samples, error) && samples.empty()) error = "holds no sound";
  if (!error.empty()) {
    ctx.Error(fmt::format("\"{}\": {}", j.get<std::string>(), error));
    return nullptr;
  }
  return std::make_shared<SoundClip>(std::move(samples));
}

}  // namespace

std::shared_ptr<Asset> SoundClip::ReadAsset(const json& j, const ReadContext& ctx) {
  bool ok = true;
  for (const auto& [key, value] : j.items())
    if (key != "kind" && key != "name" && key != "recipe" && key != "file") {
      ctx.At(key).Error(fmt::format("SoundClip has no field \"{}\"", key));
      ok = false;
    }
  const bool hasRecipe = j.contains("recipe");
  // Equal means both keys are present or both are missing.
  if (hasRecipe == j.contains("file")) {
    ctx.Error("a SoundClip needs either a \"recipe\" or a \"file\"");
    return nullptr;
  }
  if (!ok) return nullptr;
  if (!hasRecipe) return ReadWavClip(j["file"], ctx.At("file"));
  audio::Recipe recipe;
  if (!audio::ReadRecipe(j["recipe"], recipe, ctx.At("recipe"))) return nullptr;
  return std::make_shared<SoundClip>(std::move(recipe));
}

// The count comes from the recipe's length alone, so SampleCount and Length work without mixing.
// It reads recipe_, which must stay declared before count_.
SoundClip::SoundClip(audio::Recipe recipe)
    : recipe_(std::move(recipe)), count_(audio::SampleCount(*recipe_, kSampleRate)) {}

const std::vector<int16_t>& SoundClip::Samples() const {
  // Threads arriving during the first mix wait for it; afterwards samples_ no longer changes, so
  // the returned reference stays good while the clip lives.
  if (recipe_) std::call_once(mixed_, [this] { samples_ = audio::Synthesize(*recipe_, kSampleRate); });
  return samples_;
}

}  // namespace pc
