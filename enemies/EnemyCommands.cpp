/*
 * Lets a driver script list the battle's enemies, shoot at one of them and spawn new ones. Each
 * command checks its arguments, then fills the JSON answer and returns true, or sets the error
 * text and returns false. Listing and shooting both number enemies by their place in a freshly
 * built roster, so an index shifts when an enemy ahead of it leaves. The shot is a real physics
 * ray: whatever stands in front takes it, and the answer tells what was met.
 */
#include "enemies/EnemyCommands.h"

#include <nlohmann/json.hpp>

#include "battle/SpawnManager.h"
#include "engine/core/Automation.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"

namespace {

// Enemies still in the battle, in creation order (the dead until they are removed).
std::vector<ZombieBase*> Roster() {
    // Enemies that are inactive or switched off are dropped, so they take no index and those
    // behind them move up.
    std::vector<ZombieBase*> out;
    for (ZombieBase* z : eng::GameObject::FindObjectsOfType<ZombieBase>())
        if (z->isActiveAndEnabled()) out.push_back(z);
    return out;
}

nlohmann::json Describe(ZombieBase& z, size_t index) {
    const eng::Vec3 p = z.transform()->position();
    return {{"index", index},
            {"class", eng::TypeNameOf(typeid(z))},
            {"prefab", z.PrefabName},
            {"path", z.gameObject()->Path()},
            {"state", static_cast<int>(z.state)},
            {"level", z.Info.m_level},
            {"hp", z.Info.m_hp},
            {"maxhp", z.Info.m_maxhp},
            {"position", {p.x, p.y, p.z}}};
}

// Where a shot at the enemy aims: its head muscle, its body muscle, else its own centre.
eng::Vec3 AimPoint(ZombieBase& z, bool head) {
    // Only the tag asked for is tried: a head shot at an enemy with no enabled HeadTarget collider
    // doesn't turn to the Target ones but falls through to the collider on the enemy's own object,
    // and without one to a point one unit above its position.
    for (eng::Collider* c : z.gameObject()->GetComponentsInChildren<eng::Collider>(false))
        if (c->enabled() && c->gameObject()->tag() == (head ? "HeadTarget" : "Target"))
            return c->bounds().center;
    if (auto* c = z.GetComponent<eng::Collider>()) return c->bounds().center;
    return z.transform()->position() + eng::Vec3{0, 1, 0};
}

}  // namespace

// Casts one ray from the main camera and settles the hit by the collider's tag. The enemy met may
// be another than z. r.enemy is set only when Hit was called: a miss returns an empty result,
// while scenery, a shield or a dead enemy leaves just the tag and path.
ShotResult ShootEnemy(ZombieBase& z, bool head, float damage) {
    ShotResult r;
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return r;
    const eng::Vec3 from = cam->transform()->position();
    const eng::Vec3 dir = eng::math::Normalize(AimPoint(z, head) - from);
    // The bodies' own capsules, the barrier and "Ignore Raycast" let shots through.
    uint32_t mask = eng::LayerMask::Everything;
    // Each layer clears its own bit of the mask: a layer numbered 2 clears 1u << 2, which is 4.
    for (int layer : {eng::Layers::Charactor, eng::Layers::JingJieXian, eng::Layers::IgnoreRaycast})
        mask &= ~(1u << layer);
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(from, dir, hit, 200, mask, eng::QueryTriggers::Ignore)) return r;
    eng::GameObject* go = hit.gameObject();
    r.tag = go->tag();
    r.object = go->Path();
    ZombieBase* target = nullptr;
    if (r.tag == "Target" || r.tag == "HeadTarget") {
        // The collider belongs to one muscle, so the manager looks up the zombie behind it. The
        // push goes through the muscle's rigidbody before the Die test below, so the dead are
        // pushed too but take no damage.
        target = ZombieManager::EnemyOf(go);
        if (eng::Rigidbody* rb = hit.rigidbody())
            if (auto* relay = rb->GetComponent<eng::MuscleHit>()) relay->Hit(0.1f, dir * 10000.0f, hit.point);
    } else if (r.tag == "AnimalZombie") {
        // The creature's component is looked up on the rigidbody's object, which may sit above the
        // collider's, or on the collider's own object when there is no rigidbody.
        eng::GameObject* owner = hit.rigidbody() ? hit.rigidbody()->gameObject() : go;
        target = owner->GetComponent<ZombieBase>();
    } else if (r.tag == "Ragdoll") {
        if (ZombieBase* shieldBearer = ZombieManager::EnemyOf(go)) shieldBearer->PlayHitRagdollSound();
        return r;
    }
    if (!target || target->state == ZombieBase::ZombieState::Die) return r;
    const bool isHead = r.tag == "HeadTarget" || (target->isBoss && r.tag == "HeadTarget");
    target->Hit(damage, isHead);
    r.enemy = target;
    r.head = isHead;
    r.killed = target->Info.m_hp <= 0;
    return r;
}

void InstallEnemyCommands() {
    // One name stands for all three commands: they are added together, so finding the first means
    // the rest are there.
    if (eng::Automation::FindCommand("enemies")) return;
    eng::Automation::AddCommand(
        "enemies", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
            if (!args.empty()) {
                error = "usage: enemies";
                return false;
            }
            nlohmann::json list = nlohmann::json::array();
            std::vector<ZombieBase*> all = Roster();
            for (size_t i = 0; i < all.size(); ++i) list.push_back(Describe(*all[i], i));
            answer["enemies"] = std::move(list);
            return true;
        });
    eng::Automation::AddCommand(
        "shoot-enemy", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
            const char* usage = "usage: shoot-enemy INDEX [head|body] [DAMAGE]";
            if (args.empty() || args.size() > 3) {
                error = usage;
                return false;
            }
            size_t index = 0;
            float damage = 10;
            bool head = false;
            try {
                size_t used = 0;
                // stoul stops at the first character it can't use, so used is compared with the
                // length to reject "3x". "-1" gets through by wrapping to a huge number, which the
                // roster bound below turns away.
                index = std::stoul(args[0], &used);
                if (used != args[0].size()) throw std::invalid_argument("index");
                if (args.size() > 1) {
                    if (args[1] != "head" && args[1] != "body") throw std::invalid_argument("part");
                    head = args[1] == "head";
                }
                if (args.size() > 2) {
                    damage = std::stof(args[2], &used);
                    // The negated test also rejects NaN, for which damage >= 0 is false.
                    if (used != args[2].size() || !(damage >= 0) || damage > 1e9f)
                        throw std::invalid_argument("damage");
                }
            } catch (const std::exception&) {
                error = usage;
                return false;
            }
            std::vector<ZombieBase*> all = Roster();
            if (index >= all.size()) {
                error = "shoot-enemy: no enemy " + args[0] + " (" + std::to_string(all.size()) +
                        " in the battle)";
                return false;
            }
            ShotResult r = ShootEnemy(*all[index], head, damage);
            // A shot that meets nothing still counts as a successful command: hit is then empty
            // and enemy is left out.
            answer["hit"] = r.tag;
            answer["object"] = r.object;
            answer["head"] = r.head;
            answer["killed"] = r.killed;
            if (r.enemy) answer["enemy"] = Describe(*r.enemy, index);
            return true;
        });
    // The level driver's factory for one enemy letter, as a level string would spawn it
    // (the shield bearer and the bat without their chance draws).
    eng::Automation::AddCommand(
        "spawn-enemy", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
            const char* usage = "usage: spawn-enemy LETTER [LEVEL]";
            if (args.empty() || args.size() > 2 || args[0].empty() || args[0].size() > 2) {
                error = usage;
                return false;
            }
            int level = 1;
            if (args.size() > 1) {
                try {
                    size_t used = 0;
                    level = std::stoi(args[1], &used);
                    if (used != args[1].size()) throw std::invalid_argument("level");
                } catch (const std::exception&) {
                    error = usage;
                    return false;
                }
            }
            SpawnManager* driver = SpawnManager::instance();
            if (!driver || !driver->started()) {
                error = "spawn-enemy: no level driver running";
                return false;
            }
            const std::string& letter = args[0];
            // Only the length of the letter was checked above, so the driver may have no enemy for
            // it; the null test that follows reports that.
            ZombieBase* z = letter == "I" || letter == "H" || letter == "G"
                                ? driver->CreateConstZombie(letter, level)
                                : driver->CreateRandomModelZombie(letter, level);
            if (!z) {
                error = "spawn-enemy: the driver made no enemy for " + letter;
                return false;
            }
            answer["class"] = eng::TypeNameOf(typeid(*z));
            answer["path"] = z->gameObject()->Path();
            return true;
        });
}
