#pragma once
// The one random source of the engine. Every engine re-seeds it from
// EngineOptions::seed, so a headless run with a fixed seed is deterministic; the order
// of draws is part of the game's behaviour.
//
// Tests can replace the draws by a script of values u in [0, 1], one per draw:
//   value()          -> u
//   Range(a, b) float -> a + (b - a) * u   (u = 1 gives b exactly)
//   Range(a, b) int   -> a + floor(u * (b - a)), u = 1 giving b - 1
// An int draw with b <= a returns a and takes no value (from the script or the
// generator). When the script runs out the generator takes over again.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

class Random {
public:
    static void Seed(uint64_t seed);

    // Uniform in [a, b) without bias; b <= a gives a.
    static int Range(int a, int b);
    // a + (b - a) * k / 2^24 with k uniform in [0, 2^24]: both ends are reachable.
    static float Range(float a, float b);
    // Mixed argument types pick the float draw unless both are integers.
    template <class A, class B>
    requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B> &&
             !(std::is_same_v<A, int> &&
               std::is_same_v<B, int>)&&!(std::is_same_v<A, float> &&
                                          std::is_same_v<B, float>)) static auto Range(A a, B b) {
        if constexpr (std::is_integral_v<A> && std::is_integral_v<B>)
            return Range(static_cast<int>(a), static_cast<int>(b));
        else
            return Range(static_cast<float>(a), static_cast<float>(b));
    }
    // In [0, 1], 1 included.
    static float value();

    // Replaces the next draws by these values (see above); an empty list ends a script.
    static void Script(std::vector<double> values);
    static size_t scriptRemaining();

    // The raw 64-bit generator, for systems that need more than the draws above.
    static uint64_t NextU64();
};

}  // namespace eng
