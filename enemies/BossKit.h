#pragma once
// What the big enemies (the boss family, the worm, the dragon) share: the health-segment
// test in single precision, the yaw-only turn towards the camera (the dragon is no
// ZombieBase), waits for animator states, switching a model's renderers and colliders,
// the boss stats rows with their fallback, the camera shake and the dragon's blow.
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "foundation/ShooterTables.h"

namespace eng {
class Animator;
class Slider;
class Transform;
}  // namespace eng
struct ZombieData;

namespace bosskit {

// The zombie book is showing the enemies: they only pose.
bool BookMode();

// The whole-number index of the segment `hp` lies in, with `segments` segments of
// maxhp / segments each, computed in single precision as the game does: an unharmed
// enemy is in segment `segments` itself, so its first hit always crosses a boundary.
int SegmentIndex(float hp, float maxhp, float segments);
// The hit from hpBefore to hpAfter crossed at least one segment boundary.
bool CrossesSegment(float hpBefore, float hpAfter, float maxhp, float segments);

// Turns `self` about its own up axis so that its forward axis points at the target's
// horizontal direction (nothing when they coincide).
void LookAtTarget(eng::Transform& self, const eng::Vec3& target);

// Conditions of the waits for a state of layer 0 of `animator`: shown, then left.
// Without an animator they hold at once, so no routine waits for ever.
std::function<bool()> Shows(eng::Handle<eng::Animator> animator, std::string state);
std::function<bool()> Left(eng::Handle<eng::Animator> animator, std::string state);

// Switches every renderer below `root` (root included) on or off; `onlyActive` leaves
// renderers on switched-off objects alone.
void SetRenderers(eng::GameObject* root, bool on, bool onlyActive = true);
// Switches every collider below `root` (root included) on or off.
void SetColliders(eng::GameObject* root, bool on);
void SetActive(eng::GameObject* root, const std::string& path, bool on);

// The level row and the type row of an enemy, from the loaded tables. A missing row is
// logged and the table's first row stands in, so the enemy is still wired and killable.
struct StatRows {
    ZombieLevelData level;
    ZombieTypeData type;
};
StatRows BossRows(int level, const std::string& type, const std::string& who);
// Health, damage and attack span of a boss from its rows and multipliers.
void ApplyBossStats(ZombieData& info, const StatRows& rows);

eng::Slider* HealthSlider(eng::GameObject* canvas);

// The camera the enemies face and aim at; null without one.
eng::Transform* MainCameraTransform();
// The camera shake of a heavy blow: skipped when the main camera has no animator.
void ShakeCamera();
// One blow to the player unless the shield is up, with the damage flash.
void HurtPlayer(float damage);

}  // namespace bosskit
