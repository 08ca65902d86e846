#pragma once
// Composite models for the enemies and bosses (the guns are in Guns.h), made of the 3D side's primitives.
// Each kind has its own silhouette and colour; limbs carry the roles the animation poses.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene3d/RenderSystem.h"

namespace fen::art {

// One part of a composite model.
eng::ModelPart Part(const std::string& name, eng::PrimitiveType shape, eng::Vec3 position, eng::Vec3 scale,
                    eng::Color color, const std::string& role = "", eng::Vec3 euler = {0, 0, 0});

// Zombie kinds by their table type ("Normal_Walk_Zombie", "Crawl_Run_Zombie", "Shield_Zombie",
// "FallZombie", "FlyZombie", "JumpZombie"...); an unknown type gets the walker.
std::vector<eng::ModelPart> ZombieParts(const std::string& type, eng::Color clothes);
// The boss of a level: a big horned brute.
std::vector<eng::ModelPart> BossParts(eng::Color clothes);
// "Spider", "Bat", "Wolf", "Dragon", "地龙"; empty for other names.
std::vector<eng::ModelPart> CreatureParts(const std::string& kind);
// Colour names of the enemy tables ("white", "green", "blue", "purple", "orange", "gold").
eng::Color TableColor(const std::string& name);

}  // namespace fen::art
