#pragma once
// Sounds made in code: 16-bit mono PCM from a few oscillators, noise and envelopes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fen::art {

struct Sound {
    int sampleRate = 22050;
    std::vector<int16_t> samples;  // mono
    bool loop = false;             // made to repeat without a seam (music)
    float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0; }
};

// The names of the game's sound types, in their declared order.
const std::vector<std::string>& SoundNames();
// The sound for a sound-type name; null for unknown names.
std::shared_ptr<Sound> MakeSound(const std::string& name);

}  // namespace fen::art
