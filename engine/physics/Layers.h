#pragma once
// Object layers: 32 slots, some named. Masks are 32-bit, one bit per layer.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int UI = 5;
    static constexpr int Charactor = 8;
    static constexpr int Ragdoll = 9;
    static constexpr int Pet = 10;
    static constexpr int OilDrum = 11;
    static constexpr int OilDrumDestroy = 12;
    static constexpr int JingJieXian = 13;
    static constexpr int Floor = 14;
    static constexpr int PostEffect = 15;
    static constexpr int ScopeHidden = 16;  // unnamed: what the sniper scope hides

    // -1 for an unknown or empty name.
    static int NameToLayer(const std::string& name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
};

struct LayerMask {
    uint32_t value = 0xFFFFFFFFu;
    // Unknown names add nothing (and log once).
    static uint32_t GetMask(const std::vector<std::string>& names);
    static int NameToLayer(const std::string& name) { return Layers::NameToLayer(name); }
    static std::string LayerToName(int layer) { return Layers::LayerToName(layer); }
    static constexpr uint32_t Everything = 0xFFFFFFFFu;
    // What queries use when no mask is given: everything but "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << Layers::IgnoreRaycast);
};

}  // namespace eng
