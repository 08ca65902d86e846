#pragma once
// The weapon controller's rules that need no scene: the weapon kinds and which gun id is
// which kind, the angle clamp of drag aiming, what the touch panel's down and up mean,
// the scope's field-of-view steps, and the kill-streak clock with its badges.
#include <string>

struct GunTypeData;

namespace weapon {

// The weapon kind texts, compared by exact equality everywhere. The empty kind (the
// battle tutorial's gun) matches none of them and fires as the rifle.
inline const std::string kRifle = "冲锋枪";
inline const std::string kDualPistols = "双枪";
inline const std::string kShotgun = "霰弹枪";
inline const std::string kSniper = "狙击枪";
inline const std::string kGrenade = "榴弹枪";
inline const std::string kRocket = "火箭筒";

// Gun id 51: the super gun.
inline constexpr int kSuperGunId = 51;
// The row that gives the super gun its magazine, interval and range.
inline constexpr int kSuperGunRow = 48;

// The kind of a gun id in variant "C" or in every other variant.
const std::string& KindOfGun(int id, bool variantC);

// The row of `id` in the variant's gun table ("A": GunTypePool3, "C": GunTypePool2;
// none in "B" and "D"), or null, logged with `why`, when the table or the row is missing.
const GunTypeData* GunRow(const std::string& variant, int id, const char* why);
// GunTypePool3's row of `id` whatever the variant (the prop gun's attack), or null, logged.
const GunTypeData* GunRowA(int id, const char* why);

// An angle above 180 becomes angle - 360; the result is clamped to [min, max].
float ClampAngle(float angle, float min, float max);

// Pointer down on the touch panel: a finger rests when exactly one or two touches exist.
bool TouchRestsOnDown(int touchCount);
// Pointer up: the finger is lifted (true), or the state is left as it was (false).
// `bothEnded`: with two touches, both are in the ended phase. No touch at all also lifts
// it: a cancelled touch must never leave the gun firing by itself.
bool TouchLiftsOnUp(int touchCount, bool sniper, bool bothEnded);

// One frame of the scope's zoom. The field of view moves by 600 degrees per second of
// frame time and stops at the last step inside [initFov / 8, initFov].
float ZoomInStep(float fov, float initFov, float dt);
// Zoom out; `arrived` is set when the next step would pass initFov (the view is back).
float ZoomOutStep(float fov, float initFov, float dt, bool& arrived);

// The badge that a streak count shows, or -1 for none. `firstBlood` is the battle's
// once-only first-blood flag; it clears when the first-blood badge shows.
int StreakBadge(int count, bool chineseVersion, bool mergeTutorialDone, bool& firstBlood);

// The kill streak: a running window after every kill, shrinking with each counted kill.
// All in single precision, as the badges' timing was tuned with it.
struct KillStreak {
    bool LianShaStart = false;
    bool EnemyDie = false;
    int LianShaCount = 0;
    int LianShaLevel = 0;
    float LianShaTime = 0;
    float LastLianShaTime = 0;
    float LianShaIntervalTime = 3;
    float LianShaDecreaseTime = 0.3f;
    bool isFirstBlood = true;

    // A shot killed an enemy.
    void Kill() { LianShaStart = EnemyDie = true; }
    // One frame of the streak clock. Returns the count a kill reached this frame, or 0
    // (several kills in one frame count as one).
    int Tick(float dt);
};

}  // namespace weapon
