#pragma once
// Reading RIFF WAVE files of plain PCM (8 or 16 bit, mono or stereo, any rate) into mono 16-bit
// samples at the rate the caller asks for.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pc::audio {

// Decodes `bytes` to mono samples at `sampleRate` (stereo is mixed down, other rates resampled).
// Returns false with `error` set when the file is no PCM WAVE this reader knows.
bool DecodeWav(std::span<const uint8_t> bytes, int sampleRate, std::vector<int16_t>& out, std::string& error);

}  // namespace pc::audio
