/*
 * Holds the weapon rules as small functions that work on plain values: gun kinds and table rows,
 * drag angles, touch counts, scope zoom and kill streaks. State stays with the caller, passed in
 * by value or reference, or kept in a KillStreak that is ticked once per frame. The count Tick
 * returns is of the kind StreakBadge turns into a badge index.
 */
#include "battle/WeaponRules.h"

#include <algorithm>
#include <map>

#include "foundation/GetAssetData.h"
#include "foundation/TableLookup.h"

namespace weapon {

const std::string& KindOfGun(int id, bool variantC) {
    // The variant changes the meaning of an id: 45 is a shotgun in "C" and a sniper rifle
    // elsewhere. Ids not listed fall back to the rifle.
    if (variantC) {
        for (int shotgun : {3, 6, 10, 28, 45})
            if (id == shotgun) return kShotgun;
        return kRifle;
    }
    static const std::map<int, const std::string*> kinds = {
        {8, &kShotgun},  {16, &kShotgun}, {23, &kShotgun}, {7, &kDualPistols}, {20, &kSniper},
        {34, &kSniper},  {42, &kSniper},  {43, &kSniper},  {44, &kSniper},     {45, &kSniper},
        {41, &kGrenade}, {49, &kGrenade}, {50, &kRocket},
    };
    auto it = kinds.find(id);
    return it == kinds.end() ? kRifle : *it->second;
}

namespace {
// `name` is set even when the table is missing, so the lookup's message can still say which one
// was meant.
const std::vector<GunTypeData>* TableOf(const std::string& variant, std::string& name) {
    GetAssetData* data = GetAssetData::Instance();
    if (variant == "C") {
        name = "GunTypePool2";
        return data && data->gunTypePool2 ? &data->gunTypePool2->gunTypeDatas2 : nullptr;
    }
    name = "GunTypePool3";
    return data && data->gunTypePool3 ? &data->gunTypePool3->gunTypeDatas3 : nullptr;
}
}  // namespace

const GunTypeData* GunRow(const std::string& variant, int id, const char* why) {
    if (variant != "A" && variant != "C") return nullptr;
    std::string name;
    const std::vector<GunTypeData>* rows = TableOf(variant, name);
    return tables::FindGun(rows, id, name + " (" + why + ")");
}

const GunTypeData* GunRowA(int id, const char* why) { return GunRow("A", id, why); }

float ClampAngle(float angle, float min, float max) {
    // Turns 350 into -10, so that limits around zero work. Only one turn is taken off.
    if (angle > 180) angle -= 360;
    return std::clamp(angle, min, max);
}

bool TouchRestsOnDown(int touchCount) { return touchCount == 1 || touchCount == 2; }

// False is possible only with two touches, no sniper and one finger still down.
bool TouchLiftsOnUp(int touchCount, bool sniper, bool bothEnded) {
    if (touchCount == 0) return true;
    if (touchCount == 1) return true;
    if (sniper) return true;
    if (touchCount == 2) return bothEnded;
    return true;
}

// A step that would pass the limit is refused, not shortened: with initFov 60 the limit is 7.5, so
// a step of 10 from 12 stays at 12.
float ZoomInStep(float fov, float initFov, float dt) {
    const float next = fov - dt * 600;
    return next >= initFov / 8 ? next : fov;
}

float ZoomOutStep(float fov, float initFov, float dt, bool& arrived) {
    const float next = fov + dt * 600;
    arrived = !(next <= initFov);
    // On arrival the old value is returned, which may be up to one step short of initFov.
    return arrived ? fov : next;
}

int StreakBadge(int count, bool chineseVersion, bool mergeTutorialDone, bool& firstBlood) {
    switch (count) {
        case 1:
            if (!chineseVersion || !firstBlood || !mergeTutorialDone) return -1;
            firstBlood = false;
            return 0;
        case 2:
            return -1;
        case 3:
            return chineseVersion ? -1 : 0;
        default:
            // Counts 4 to 8 give badges 1 to 5, and longer streaks stay at 5.
            return count <= 0 ? -1 : std::min(count - 3, 5);
    }
}

int KillStreak::Tick(float dt) {
    LianShaTime += dt;
    // The window is checked before the kill. A kill flagged on the frame it runs out keeps
    // EnemyDie set and counts as 1 on the next Tick.
    if (LianShaTime - LastLianShaTime > LianShaIntervalTime) {
        LianShaTime = LastLianShaTime = 0;
        LianShaLevel = LianShaCount = 0;
        LianShaStart = false;
        LianShaIntervalTime = 3;
        return 0;
    }
    if (!EnemyDie) return 0;
    EnemyDie = false;
    ++LianShaCount;
    LastLianShaTime = LianShaTime;
    // The window shrinks from 3 to 2.7, 2.4 and so on, until it is no longer above 1.5.
    if (LianShaIntervalTime > 1.5f) LianShaIntervalTime -= LianShaDecreaseTime;
    return LianShaCount;
}

}  // namespace weapon
