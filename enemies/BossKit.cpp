/*
 * Gives boss code its common helpers: health segments, turning to a target, waits on animator
 * states, switching parts of a model, and effects on camera and player. For stats, BossRows picks
 * a level row and a type row, which ApplyBossStats then multiplies into the enemy's data.
 */
#include "enemies/BossKit.h"

#include <cmath>

#include "battle/LevelString.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "enemies/ZombieBase.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/GameManager.h"
#include "foundation/GetAssetData.h"
#include "foundation/SaveDataCom.h"

namespace bosskit {

bool BookMode() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isBook;
}

// The quotient is cut towards zero: with 100 health in 4 segments, 60 gives 2, full health gives
// 4, and -10 gives 0 like the lowest segment. Neither maxhp nor segments may be zero.
int SegmentIndex(float hp, float maxhp, float segments) {
    const float size = maxhp / segments;
    const float index = hp / size;
    return static_cast<int>(index);
}

bool CrossesSegment(float hpBefore, float hpAfter, float maxhp, float segments) {
    // With 100 health in 4 segments, 60 to 40 goes from 2 to 1 and counts, 60 to 55 does not. Full
    // health has index 4 to itself, so the first loss counts too.
    return SegmentIndex(hpBefore, maxhp, segments) != SegmentIndex(hpAfter, maxhp, segments);
}

void LookAtTarget(eng::Transform& self, const eng::Vec3& target) {
    const eng::Vec3 pos = self.position();
    eng::Vec3 d = target - pos;
    if (eng::math::Approximately(d, eng::Vec3{0, 0, 0})) return;
    const eng::Vec3 up = self.up();
    // Dropping the part along up leaves a turn about the object's own up axis, so it does not tilt
    // towards a higher or lower target.
    d -= up * glm::dot(d, up);
    if (eng::math::Approximately(d, eng::Vec3{0, 0, 0})) return;
    const eng::Vec3 fwd = self.forward();
    const eng::Vec3 c = eng::math::Normalize(glm::cross(d, fwd));
    if (eng::math::Approximately(c, eng::Vec3{0, 0, 0})) return;
    float a = eng::math::Angle(d, fwd);
    // The angle has no sign, so the cross product decides the side: facing +z with the target at
    // +x, it points down and the angle stays 90; when it points up, the angle is negated.
    if (eng::math::Approximately(c, up)) a = -a;
    self.set_rotation(eng::math::AngleAxis(a, up) * self.rotation());
}

std::function<bool()> Shows(eng::Handle<eng::Animator> animator, std::string state) {
    return [animator, state] { return !animator || animator->GetCurrentAnimatorStateInfo(0).IsName(state); };
}

// This also holds before the state has been entered, so waiting for the end of a state means
// waiting on Shows first.
std::function<bool()> Left(eng::Handle<eng::Animator> animator, std::string state) {
    return [animator, state] { return !animator || !animator->GetCurrentAnimatorStateInfo(0).IsName(state); };
}

void SetRenderers(eng::GameObject* root, bool on, bool onlyActive) {
    if (!root) return;
    for (eng::Renderer* r : root->GetComponentsInChildren<eng::Renderer>(!onlyActive)) r->set_enabled(on);
}

void SetColliders(eng::GameObject* root, bool on) {
    if (!root) return;
    for (eng::Collider* c : root->GetComponentsInChildren<eng::Collider>(true)) c->set_enabled(on);
}

void SetActive(eng::GameObject* root, const std::string& path, bool on) {
    if (!root) return;
    if (eng::GameObject* go = root->Find(path)) go->SetActive(on);
}

namespace {
template <class Row, class Match>
Row Pick(const std::vector<Row>& rows, Match match, const std::string& what, const std::string& who) {
    // The first match wins. Without one the first row is used, and an empty table gives default
    // values; both cases are logged under the caller's name.
    for (const Row& r : rows)
        if (match(r)) return r;
    if (rows.empty()) {
        eng::Log::Error(who + ": the " + what + " table is empty; the enemy has no stats");
        return Row{};
    }
    eng::Log::Error(who + ": no " + what + " row; the table's first row stands in");
    return rows.front();
}
}  // namespace

StatRows BossRows(int level, const std::string& type, const std::string& who) {
    StatRows out;
    GetAssetData* data = GetAssetData::Instance();
    static const std::vector<ZombieLevelData> noLevels;
    static const std::vector<ZombieTypeData> noTypes;
    const auto& levels = data && data->bossLevelPool ? data->bossLevelPool->bossLevelDatas : noLevels;
    const auto& types = data && data->zombieTypePool ? data->zombieTypePool->zombieTypeDatas : noTypes;
    out.level = Pick(
        levels, [&](const ZombieLevelData& r) { return r.level == level; },
        "boss level " + std::to_string(level), who);
    out.type = Pick(
        types, [&](const ZombieTypeData& r) { return r.name == type; }, "type \"" + type + "\"", who);
    return out;
}

void ApplyBossStats(ZombieData& info, const StatRows& rows) {
    // m_hpIndex and m_atkIndex are factors, so they must be set before the call. Damage loses its
    // fraction: 7 * 1.5 * 1 gives 10.
    info.m_maxhp = info.m_hp = rows.level.hp * rows.type.hpFac * static_cast<float>(info.m_hpIndex);
    info.m_damage = std::trunc(rows.level.atk * rows.type.atkFac * static_cast<float>(info.m_atkIndex));
    info.m_atkSpan = rows.level.atkspan * rows.type.atkSpanFac;
}

eng::Slider* HealthSlider(eng::GameObject* canvas) {
    eng::GameObject* go = canvas ? canvas->Find("ZombieInfo/background/Slider") : nullptr;
    return go ? go->GetComponent<eng::Slider>() : nullptr;
}

eng::Transform* MainCameraTransform() {
    eng::Camera* cam = eng::Camera::main();
    return cam ? cam->transform() : nullptr;
}

void ShakeCamera() {
    eng::Camera* cam = eng::Camera::main();
    auto* anim = cam ? cam->gameObject()->GetComponent<eng::Animator>() : nullptr;
    if (anim) anim->SetTrigger("CameraShakeTrigger");
}

void HurtPlayer(float damage) {
    UIManager* ui = UIManager::GetInstance();
    // While isDefense is set, both the damage and the flash are skipped.
    if (!ui || ui->isDefense) return;
    ui->SetPlayerBlood(damage);
    ui->Flash(1, 101.0f / 255, 45.0f / 255, 0.8f);
}

}  // namespace bosskit
