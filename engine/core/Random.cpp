/*
 * Supplies random draws from one process-wide generator, which scripted values can stand in for.
 * Both Range overloads try the script queue first and go to the generator once it is empty, and
 * value() goes through the float one. Seeding also clears the script, while NextU64 reads the
 * generator directly and leaves the script untouched. Nothing here locks, so concurrent calls need
 * outside synchronization.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace eng {
namespace {

// xoshiro256** seeded through splitmix64: fast, 64-bit, and the same on every platform.
struct Generator {
    uint64_t s[4];

    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    void Seed(uint64_t seed) {
        for (auto& w : s) w = SplitMix(seed);
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Generator MakeGenerator(uint64_t seed) {
    Generator g;
    g.Seed(seed);
    return g;
}

Generator g_gen = MakeGenerator(1);
std::deque<double> g_script;

bool TakeScripted(double& u) {
    if (g_script.empty()) return false;
    u = std::clamp(g_script.front(), 0.0, 1.0);
    g_script.pop_front();
    return true;
}

// Uniform in [0, n) for n >= 1, by rejection of the short top range.
uint64_t Below(uint64_t n) {
    // Unsigned wrap turns 0 - n into 2^64 - n. For n = 10 the threshold is 6, so an x of 0 to 5 is
    // drawn again and each remainder keeps an equal share.
    uint64_t threshold = (0 - n) % n;  // 2^64 mod n
    for (;;) {
        uint64_t x = g_gen.Next();
        if (x >= threshold) return x % n;
    }
}

// A float holds integers up to 2^24 exactly, so converting k loses nothing.
constexpr uint32_t kSteps = 1u << 24;

}  // namespace

void Random::Seed(uint64_t seed) {
    g_gen.Seed(seed);
    g_script.clear();
}

uint64_t Random::NextU64() { return g_gen.Next(); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened before subtracting, because b - a can overflow an int when the ends have opposite
    // signs.
    uint64_t n = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    double u;
    if (TakeScripted(u)) {
        // The min covers u = 1: for Range(3, 7), floor(1 * 4) = 4 is cut to 3 and gives 6.
        uint64_t k = std::min<uint64_t>(static_cast<uint64_t>(std::floor(u * static_cast<double>(n))), n - 1);
        return static_cast<int>(a + static_cast<int64_t>(k));
    }
    return static_cast<int>(a + static_cast<int64_t>(Below(n)));
}

float Random::Range(float a, float b) {
    double u;
    if (TakeScripted(u)) {
        if (u >= 1.0) return b;
        return a + (b - a) * static_cast<float>(u);
    }
    uint32_t k = static_cast<uint32_t>(Below(kSteps + 1));
    // The far end exactly, whatever the rounding of a + (b - a).
    if (k == kSteps) return b;
    float r = a + (b - a) * (static_cast<float>(k) / static_cast<float>(kSteps));
    // Unlike the int draw, b may lie below a here, and clamp needs its bounds in order.
    return std::clamp(r, std::min(a, b), std::max(a, b));
}

float Random::value() { return Range(0.0f, 1.0f); }

void Random::Script(std::vector<double> values) { g_script.assign(values.begin(), values.end()); }

size_t Random::scriptRemaining() { return g_script.size(); }

}  // namespace eng
