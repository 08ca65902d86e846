// Sound effects and music loops from oscillators and filtered noise. Every sound is a
// short recipe of tones and noise bursts; the music loops are note patterns.
#include "content/art/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace fen::art {

namespace {

// Synthesises each effect and music loop from scratch as 16-bit mono samples at this one rate. A
// table pairs names with functions that build a recipe, which is a list of tones and noise bursts
// placed in seconds. MakeSound finds the name, builds the recipe and hands it to Render, which
// mixes everything in floats, scales the mix to the recipe's peak and rounds it to integers. The
// table's order matters twice: SoundNames lists names in it, and a sound's position seeds its
// noise.
constexpr int kRate = 22050;

enum class Wave { Sine, Square, Triangle, Saw };

// Times are in seconds. The recipes fill this by position, so moving or inserting a field silently
// changes every sound. Both frequencies must be above zero, because Render divides by f0 and
// raises the ratio to a power.
struct Tone {
    float start, length;
    float f0, f1;  // frequency slides from f0 to f1 (exponentially)
    Wave wave = Wave::Sine;
    float volume = 0.5f;
    // A larger exponent dies away sooner: halfway through, 1.5 leaves about 0.35 of the volume and
    // 3 leaves 0.125.
    float decay = 1.5f;  // envelope (1 - u)^decay after the attack
    float vibratoHz = 0, vibratoDepth = 0;  // depth as a share of the frequency
};

// Also filled by position. The cutoff slides in a straight line from cutoff0 to cutoff1, unlike
// the exponential slide of a tone.
struct Noise {
    float start, length;
    float volume = 0.4f;
    float cutoff0 = 4000, cutoff1 = 1000;  // one-pole low-pass, Hz
    float decay = 2;
};

struct Recipe {
    float length = 0;
    std::vector<Tone> tones;
    std::vector<Noise> noises;
    bool loop = false;
    // Share of full scale that the loudest sample is brought to, so the volumes of tones and
    // noises only balance them against each other. Must not exceed 1, or the samples overflow 16
    // bits.
    float peak = 0.8f;
};

// Phase counts whole cycles, not radians, and just its fraction matters. Square and saw are held
// to 0.7 and 0.6, while sine and triangle reach 1.
float Osc(Wave w, double phase) {
    double f = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2 * M_PI * f));
        case Wave::Square:
            return f < 0.5 ? 0.7f : -0.7f;
        case Wave::Triangle:
            return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
        case Wave::Saw:
            return static_cast<float>(2 * f - 1) * 0.6f;
    }
    return 0;
}

// The same recipe and seed give the same samples. Tones and noises are added into one buffer, and
// whatever runs past the recipe's length is cut off.
std::shared_ptr<Sound> Render(const Recipe& r, uint32_t seed) {
    size_t n = static_cast<size_t>(r.length * kRate);
    std::vector<float> mix(n, 0.0f);
    for (const Tone& t : r.tones) {
        size_t s0 = static_cast<size_t>(t.start * kRate), len = static_cast<size_t>(t.length * kRate);
        // Phase is summed sample by sample rather than computed from time, so a sliding or
        // wobbling frequency bends the wave without jumps.
        double phase = 0;
        for (size_t i = 0; i < len && s0 + i < n; ++i) {
            float u = static_cast<float>(i) / len, secs = static_cast<float>(i) / kRate;
            // Equal ratios in equal times: a slide from 120 to 45 Hz passes about 73 Hz at the
            // halfway point, not 82.5. Equal ends give a steady pitch.
            float f = t.f0 * std::pow(t.f1 / t.f0, u);
            if (t.vibratoHz > 0) f *= 1 + t.vibratoDepth * std::sin(2 * static_cast<float>(M_PI) * t.vibratoHz * secs);
            phase += f / kRate;
            // The 4 ms ramp, about 88 samples, starts the tone from zero, since a wave that begins
            // at full level would click. The power term then brings it down towards zero at the
            // end.
            float env = std::min(1.0f, secs / 0.004f) * std::pow(1 - u, t.decay);
            mix[s0 + i] += Osc(t.wave, phase) * t.volume * env;
        }
    }
    // One generator runs through all the bursts of a sound, so adding or lengthening a burst
    // changes the noise of those after it.
    uint32_t state = seed * 2654435761u + 1;
    for (const Noise& z : r.noises) {
        size_t s0 = static_cast<size_t>(z.start * kRate), len = static_cast<size_t>(z.length * kRate);
        float low = 0;
        for (size_t i = 0; i < len && s0 + i < n; ++i) {
            state = state * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly and map to the range from -1 up to just under
            // 1; 8388608, half of the range, becomes 0.
            float white = static_cast<float>(state >> 8) / static_cast<float>(1 << 24) * 2 - 1;
            float u = static_cast<float>(i) / len;
            float cutoff = z.cutoff0 + (z.cutoff1 - z.cutoff0) * u;
            // Share of the gap to the new noise value that the filter closes per sample. At 1000
            // Hz it is about 0.25; a higher cutoff brings it nearer 1 and lets more hiss through.
            float a = 1 - std::exp(-2 * static_cast<float>(M_PI) * cutoff / kRate);
            low += a * (white - low);
            float env = std::min(1.0f, i / (0.002f * kRate)) * std::pow(1 - u, z.decay);
            mix[s0 + i] += low * z.volume * env;
        }
    }
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    auto out = std::make_shared<Sound>();
    out->sampleRate = kRate;
    out->loop = r.loop;
    out->samples.resize(n);
    // A silent mix gets a factor of 0 instead of a division by zero. Otherwise the loudest sample
    // lands on the peak: 0.8 gives 26214 of 32767.
    float k = peak > 0 ? r.peak / peak : 0;
    for (size_t i = 0; i < n; ++i) out->samples[i] = static_cast<int16_t>(std::lround(mix[i] * k * 32767));
    return out;
}

// Equal temperament: 0 is 440 Hz, 12 is 880 Hz, 3 is about 523 Hz and -24 is 110 Hz.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

// Notes start `step` apart but ring for `step + tail`, so they overlap. Four notes at 0.06 with a
// 0.25 tail sound for 0.31 s each and end together with the recipe at 0.49 s.
Recipe Arpeggio(std::vector<int> notes, float step, Wave w, float tail = 0.25f) {
    Recipe r;
    for (size_t i = 0; i < notes.size(); ++i)
        r.tones.push_back({i * step, step + tail, Note(notes[i]), Note(notes[i]), w, 0.5f, 1.5f});
    r.length = notes.size() * step + tail;
    return r;
}

// A slide above 1 raises the pitch over the sound and below 1 lowers it; `rough` is the volume of
// the noise. The second voice lies a fifth higher and wobbles at another rate, so the two drift
// against each other.
Recipe Growl(float length, float base, float slide, float rough) {
    Recipe r;
    r.length = length;
    r.tones.push_back({0, length, base, base * slide, Wave::Saw, 0.6f, 0.8f, 7, 0.08f});
    r.tones.push_back({0, length, base * 1.5f, base * 1.5f * slide, Wave::Square, 0.2f, 1.0f, 11, 0.1f});
    r.noises.push_back({0, length, rough, 900, 300, 1.0f});
    return r;
}

// The pitch falls to 40% of f0, and the noise stops at 60% of the length, leaving the low tone to
// finish alone.
Recipe Thud(float length, float f0, float noise) {
    Recipe r;
    r.length = length;
    r.tones.push_back({0, length, f0, f0 * 0.4f, Wave::Sine, 0.8f, 2.5f});
    r.noises.push_back({0, length * 0.6f, noise, 3000, 400, 2});
    return r;
}

// A loop of `bars` bars of four beats: chords, bass and an arpeggio, with drums when `drums`.
Recipe Music(float bpm, std::vector<std::vector<int>> chords, bool drums, Wave lead) {
    Recipe r;
    r.loop = true;
    r.peak = 0.6f;
    float beat = 60.0f / bpm;
    float bar = beat * 4;
    // One chord fills one bar, so at 96 beats a minute four chords make 4 x 2.5 = 10 s. Everything
    // below must end within this length for the loop to join up.
    r.length = bar * chords.size();
    for (size_t b = 0; b < chords.size(); ++b) {
        float t0 = b * bar;
        const auto& c = chords[b];
        // Bass two octaves under the chord's first note, ending just before the bar does. A chord
        // needs at least one note, here and for the modulo below.
        r.tones.push_back({t0, bar * 0.95f, Note(c[0] - 24), Note(c[0] - 24), Wave::Triangle, 0.5f, 0.6f});
        for (int k = 0; k < 8; ++k) {
            // Walks round the chord and jumps an octave for the second half of the bar. With three
            // notes the order is 0, 1, 2, 0, then 1, 2, 0, 1 an octave up.
            int note = c[k % c.size()] + (k >= 4 ? 12 : 0);
            r.tones.push_back({t0 + k * beat / 2, beat / 2 * 0.9f, Note(note), Note(note), lead, 0.22f, 1.2f});
        }
        if (drums)
            for (int k = 0; k < 4; ++k) {
                r.tones.push_back({t0 + k * beat, 0.18f, 120, 45, Wave::Sine, 0.9f, 2.5f});  // kick
                if (k % 2) r.noises.push_back({t0 + k * beat, 0.15f, 0.35f, 6000, 2500, 2.5f});  // snare
                r.noises.push_back({t0 + k * beat + beat / 2, 0.05f, 0.12f, 9000, 8000, 3});  // hat
            }
    }
    return r;
}

using Maker = std::function<Recipe()>;

// The table is built on first use and stays for the whole run. It holds functions, so a recipe is
// built when its sound is asked for.
const std::vector<std::pair<std::string, Maker>>& Recipes() {
    static const std::vector<std::pair<std::string, Maker>> r = {
        {"Click", [] { Recipe x; x.length = 0.06f; x.tones.push_back({0, 0.06f, 1400, 1100, Wave::Sine, 0.6f, 3}); return x; }},
        {"Compose", [] { return Arpeggio({3, 7, 10, 15}, 0.06f, Wave::Triangle); }},
        {"Drop", [] { return Thud(0.14f, 320, 0.3f); }},
        {"Medal", [] { return Arpeggio({12, 19}, 0.12f, Wave::Sine, 0.45f); }},
        {"Rotate", [] { Recipe x; x.length = 0.28f; x.noises.push_back({0, 0.28f, 0.5f, 600, 3500, 1}); return x; }},
        {"Sell", [] { return Arpeggio({22, 27}, 0.07f, Wave::Sine, 0.3f); }},
        {"StoreBuy", [] { return Arpeggio({10, 15, 19, 22}, 0.05f, Wave::Square, 0.2f); }},
        {"BuyFail", [] { Recipe x; x.length = 0.32f; x.tones.push_back({0, 0.32f, 170, 120, Wave::Square, 0.5f, 0.8f}); return x; }},
        {"Box", [] { Recipe x = Arpeggio({15, 22, 27}, 0.05f, Wave::Sine); x.noises.push_back({0, 0.08f, 0.5f, 5000, 1500, 2}); return x; }},
        {"UnlockGun", [] { return Arpeggio({3, 7, 10, 15, 19}, 0.09f, Wave::Square, 0.35f); }},
        {"Exchange", [] { return Arpeggio({10, 5, 10}, 0.07f, Wave::Triangle); }},
        {"StartLevel", [] { Recipe x = Arpeggio({-2, 3, 10}, 0.12f, Wave::Saw, 0.3f); x.noises.push_back({0, 0.3f, 0.3f, 2000, 500, 1}); return x; }},
        {"LevelUp", [] { return Arpeggio({3, 7, 10, 15, 19, 22}, 0.08f, Wave::Triangle, 0.4f); }},
        {"BGM", [] { return Music(96, {{3, 7, 10}, {-2, 3, 7}, {0, 3, 8}, {-4, 0, 3}}, false, Wave::Triangle); }},
        {"BattleBGM", [] { return Music(132, {{0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {-5, -1, 2}}, true, Wave::Square); }},
        {"BattleBGM2", [] { return Music(144, {{2, 5, 9}, {0, 5, 8}, {-3, 0, 4}, {-1, 2, 5}}, true, Wave::Saw); }},
        {"Victory", [] { return Arpeggio({3, 7, 10, 15, 10, 15, 19}, 0.12f, Wave::Square, 0.6f); }},
        {"Fail", [] { return Arpeggio({10, 6, 3, -2}, 0.22f, Wave::Triangle, 0.6f); }},
        {"PlayerHit1", [] { return Thud(0.22f, 180, 0.6f); }},
        {"PlayerHit2", [] { return Thud(0.25f, 150, 0.7f); }},
        {"ZombieSpawn1", [] { return Growl(0.6f, 80, 1.2f, 0.4f); }},
        {"ZombieSpawn2", [] { return Growl(0.7f, 70, 0.9f, 0.5f); }},
        {"ZombieSpawn3", [] { return Growl(0.55f, 95, 1.1f, 0.45f); }},
        {"ZombieRoar1", [] { return Growl(0.9f, 65, 1.4f, 0.6f); }},
        {"ZombieRoar2", [] { return Growl(1.0f, 55, 1.3f, 0.7f); }},
        {"ZombieRoarw1", [] { return Growl(0.9f, 110, 1.3f, 0.5f); }},
        {"ZombieAtk1", [] { return Growl(0.3f, 90, 0.8f, 0.7f); }},
        {"ZombieAtk2", [] { return Growl(0.35f, 75, 0.7f, 0.8f); }},
        {"ZombieAtkw1", [] { return Growl(0.3f, 130, 0.8f, 0.6f); }},
        {"ZombieAtkw2", [] { return Growl(0.35f, 120, 0.7f, 0.7f); }},
        {"ZombieDie", [] { return Growl(0.8f, 90, 0.45f, 0.5f); }},
        {"ZombieDiew", [] { return Growl(0.8f, 140, 0.45f, 0.4f); }},
        {"ZombieHit", [] { Recipe x; x.length = 0.15f; x.noises.push_back({0, 0.15f, 0.8f, 2500, 300, 2}); return x; }},
        {"ZombieHitw", [] { Recipe x; x.length = 0.15f; x.noises.push_back({0, 0.15f, 0.8f, 3500, 600, 2}); return x; }},
        {"RagdollHit1", [] { return Thud(0.16f, 110, 0.4f); }},
        {"RagdollHit2", [] { return Thud(0.18f, 90, 0.5f); }},
        {"WolfAttack1", [] { return Growl(0.35f, 160, 0.8f, 0.8f); }},
        {"WolfAttack2", [] { return Growl(0.4f, 140, 0.9f, 0.9f); }},
        {"WolfDeath1", [] { Recipe x; x.length = 0.7f; x.tones.push_back({0, 0.7f, 700, 250, Wave::Sine, 0.6f, 0.8f, 6, 0.03f}); return x; }},
        {"WolfDeath2", [] { Recipe x; x.length = 0.8f; x.tones.push_back({0, 0.8f, 600, 200, Wave::Triangle, 0.6f, 0.8f, 5, 0.04f}); return x; }},
        {"WolfSummon", [] { Recipe x; x.length = 1.3f; x.tones.push_back({0, 1.3f, 420, 640, Wave::Sine, 0.6f, 0.5f, 5, 0.02f}); return x; }},
        {"WolfGet", [] { return Thud(0.2f, 420, 0.5f); }},
        {"PetWhistle", [] { Recipe x; x.length = 0.4f; x.tones.push_back({0, 0.4f, 1800, 2600, Wave::Sine, 0.5f, 0.6f, 9, 0.01f}); return x; }},
    };
    return r;
}

}  // namespace

const std::vector<std::string>& SoundNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (auto& [name, make] : Recipes()) v.push_back(name);
        return v;
    }();
    return names;
}

// Searches the table in order and renders anew on each call, so a caller that plays a sound often
// should keep the result. Seeds are positions plus one; inserting an entry changes the noise of
// the sounds after it.
std::shared_ptr<Sound> MakeSound(const std::string& name) {
    const auto& all = Recipes();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].first == name) return Render(all[i].second(), static_cast<uint32_t>(i + 1));
    return nullptr;
}

}  // namespace fen::art
