#pragma once
// The 50 units as guns: which kind of weapon each level is, the look of its level (a
// material per block of five levels, attachments and rank marks within the block), its
// icon and its showcase model. Both gun variants have their own kinds: "A" (the default,
// the round-badge icons "ComResources/Gun2/N" and the models "New3DItemCaiZhi2/N") and
// "C" (the plain icons "ComResources/Gun/N" and the models "New3DItemCaiZhi/N").
#include <memory>
#include <string>
#include <vector>

#include "content/art/Picture.h"
#include "engine/core/Math.h"
#include "engine/scene3d/RenderSystem.h"

namespace fen::art {

enum class GunKind { Rifle, DualPistols, Shotgun, Sniper, GrenadeLauncher, RocketLauncher };

// The weapon kind of a unit level (clamped to 1..50) in variant "A" or "C".
GunKind KindOf(int level, bool variantC);
// "Rifle", "Dual Pistols", "Shotgun", "Sniper", "Grenade Launcher", "Rocket Launcher".
const char* KindName(GunKind kind);

// The look of a level: the block of five (`tier` 0..9) picks the material, the place in
// it (`step` 0..4) the attachments and the number of rank marks.
struct GunLook {
    int tier = 0, step = 0;
    eng::Color body, furniture, metal, accent;
    bool glow = false;
};
GunLook LookOf(int level);

// The unit picture, 128 x 128. `badge`: the round-badge style of variant "A"; otherwise
// the plain style of variant "C". The level number is not painted: the unit shows it.
std::shared_ptr<Picture> GunIcon(int level, bool badge);

// A showcase model along +z (the muzzle end), centred, about 1.2 units long, and its muzzles
// (one, or two for the twin pistols and the double-barrelled guns).
struct GunModel {
    std::vector<eng::ModelPart> parts;
    std::vector<eng::Vec3> muzzles;
};
GunModel GunModelOf(int level, bool variantC);

}  // namespace fen::art
