/*
 * Translates between layer names and layer numbers through one fixed table, and builds bit masks
 * from lists of names. GetMask looks each name up with NameToLayer and sets the bit of the number
 * it gets back.
 */
#include "engine/physics/Layers.h"

#include <array>
#include <set>

#include "engine/core/Log.h"

namespace eng {
namespace {
// The position in the table is the layer number, so entries must stay in step with the constants
// in Layers: "Charactor" sits at 8 and "Pet" at 10. An empty string marks a slot without a name.
const std::array<const char*, Layers::kCount>& Names() {
    static const std::array<const char*, Layers::kCount> names = {"Default",
                                                                  "TransparentFX",
                                                                  "Ignore Raycast",
                                                                  "",
                                                                  "Water",
                                                                  "UI",
                                                                  "",
                                                                  "",
                                                                  "Charactor",
                                                                  "Ragdoll",
                                                                  "Pet",
                                                                  "OilDrum",
                                                                  "OilDrumDestroy",
                                                                  "JingJieXian",
                                                                  "floor",
                                                                  "PostEffect",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  ""};
    return names;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
    // Without this check an empty name would match the first unnamed slot and return 3.
    if (name.empty()) return -1;
    // The comparison is case-sensitive: "floor" gives 14, "Floor" gives -1.
    for (int i = 0; i < kCount; ++i)
        if (name == Names()[i]) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return "";
    return Names()[layer];
}

uint32_t LayerMask::GetMask(const std::vector<std::string>& names) {
    // Kept across calls, so a misspelt name used every frame is logged only the first time.
    static std::set<std::string> warned;
    uint32_t mask = 0;
    for (auto& n : names) {
        int l = Layers::NameToLayer(n);
        if (l < 0) {
            if (warned.insert(n).second) Log::Warning("LayerMask: no layer named \"" + n + "\"");
            continue;
        }
        // "Charactor" and "Pet" give 256 + 1024 = 1280. Repeating a name changes nothing, and an
        // empty list leaves 0, a mask that matches no layer. The unsigned 1 keeps the shift valid
        // for layer 31.
        mask |= 1u << l;
    }
    return mask;
}

}  // namespace eng
