#pragma once
// The bodies of the fuzz targets: each reads one input as a fuzzer hands it over and must not
// crash, hang, leak or trip a sanitizer on any input. fuzz/targets/ wraps each for libFuzzer;
// the normal tests run every input in fuzz/regressions/ through them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc::fuzz {

// A scene (and the same text as a template) through the entity builder and the content checks,
// against the real content's templates and assets; a scene that builds is loaded and played.
int SceneJson(const uint8_t* data, size_t size);
// Console command lines, one a line, against the real "GamePlay" scene.
int ConsoleLines(const uint8_t* data, size_t size);
// Settings-store keys and values written, read back and reopened from the file; or, when the
// first byte is odd, the input taken as the database file itself.
int SettingsValues(const uint8_t* data, size_t size);
// A record/replay journal.
int JournalText(const uint8_t* data, size_t size);
// A remote-configuration answer: read by the game's client and applied by the start-up scene's
// ads components (a few seconds of play, online), and read by the configuration server as its
// file; the two must agree on whether it is valid. The same bytes as a sign-in token must be
// refused by the server.
int RemoteConfigAnswer(const uint8_t* data, size_t size);

// Runs `target` over one input file; false when the file cannot be read.
bool RunFile(int (*target)(const uint8_t*, size_t), const std::string& file);

}  // namespace pc::fuzz
