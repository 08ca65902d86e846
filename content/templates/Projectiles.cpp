// The templates of the battle's area and flight damage: the dragon's fireballs (one per
// dragon generation), the ball the worm lobs (the spider's comes with the spider), the
// broken barrel, and the short-lived blasts and impacts they leave.
#include <algorithm>
#include <memory>
#include <string>

#include "battle/SplashDamage.h"
#include "content/templates/Templates.h"
#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"

namespace fen::content {
namespace {

using eng::GameObject;
using eng::Vec3;

std::shared_ptr<eng::Material> Tint(eng::Color c, bool unlit) {
    auto m = std::make_shared<eng::Material>(unlit ? "Unlit/Color" : "Standard");
    m->SetColor("_Color", c);
    return m;
}

GameObject* Shape(GameObject* parent, const std::string& name, eng::PrimitiveType kind, float size,
                  eng::Color c, bool unlit = false) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localScale({size, size, size});
    go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::primitives::Get(kind);
    go->AddComponent<eng::MeshRenderer>()->set_sharedMaterial(Tint(c, unlit));
    return go;
}

// Grows and fades out, then removes itself: a blast or an impact.
class Burst : public eng::Component {
public:
    float life = 0.5f, grow = 3;
    void Update() override {
        age_ += eng::Time::deltaTime();
        const float t = std::min(1.0f, age_ / life);
        const float s = 1 + (grow - 1) * t;
        transform()->set_localScale({s, s, s});
        for (auto* r : gameObject()->GetComponentsInChildren<eng::MeshRenderer>(true)) {
            if (!r->sharedMaterial()) continue;
            eng::Color c = r->sharedMaterial()->color();
            r->sharedMaterial()->SetColor("_Color", {c.r, c.g, c.b, 1 - t});
        }
        if (age_ >= life) eng::Object::Destroy(gameObject());
    }

private:
    float age_ = 0;
};

GameObject* BuildBurst(GameObject* parent, const std::string& name, eng::Color c, float size, float life,
                       float grow) {
    GameObject* root = GameObject::Create(name, parent);
    Shape(root, "Core", eng::PrimitiveType::Sphere, size, c, true);
    auto* b = root->AddComponent<Burst>();
    b->life = life;
    b->grow = grow;
    return root;
}

// The fireball of dragon generation `id`: a glowing ball around a tumbling stone, tagged
// "FX" on the layer "Ragdoll" so that shots and blasts can burst it; it homes on "Target"
// and its sweep meets the defence line and the ground.
GameObject* BuildDragonFire(GameObject* parent, int id) {
    // Later generations burn hotter: from orange towards white-blue.
    const eng::Color colors[] = {{1, 0.45f, 0.1f, 1},
                                 {1, 0.25f, 0.1f, 1},
                                 {0.9f, 0.2f, 0.6f, 1},
                                 {0.4f, 0.5f, 1, 1},
                                 {0.85f, 0.95f, 1, 1}};
    GameObject* root = GameObject::Create("DragonFire" + std::to_string(id), parent);
    root->set_tag("FX");
    root->set_layer(eng::Layers::Ragdoll);
    // A trigger: shots and blasts find it, while nothing in its way stops its flight.
    auto* collider = root->AddComponent<eng::SphereCollider>();
    collider->set_radius(0.8f);
    collider->set_isTrigger(true);
    auto* body = root->AddComponent<eng::Rigidbody>();
    body->set_useGravity(false);
    Shape(root, "Glow", eng::PrimitiveType::Sphere, 1.4f, colors[id], true);
    GameObject* stone = Shape(root, "Stone", eng::PrimitiveType::Box, 0.7f, {0.25f, 0.15f, 0.1f, 1});
    auto* ball = root->AddComponent<ExplodingProjectile>();
    ball->Missile = true;
    ball->stoneObj = stone;
    ball->impactPrefab = "Prefabs/FireImpact";
    ball->explosionPrefab = "Prefabs/FireImpact";
    ball->layer = 1u << eng::Layers::JingJieXian;  // through the ground, onto the defence line
    return root;
}

// A lobbed ball; its flight starts switched off so that taking it from the pool does not
// launch it.
GameObject* BuildPrison(GameObject* parent, const std::string& name, eng::Color c) {
    GameObject* root = GameObject::Create(name, parent);
    Shape(root, "Ball", eng::PrimitiveType::Sphere, 0.9f, c);
    root->AddComponent<MyMissile>()->set_enabled(false);
    return root;
}

// The barrel's remains: a flattened, charred drum.
GameObject* BuildBrokenBarrel(GameObject* parent) {
    GameObject* root = GameObject::Create("OilDrumBroken", parent);
    Shape(root, "Drum", eng::PrimitiveType::Cylinder, 1, {0.2f, 0.08f, 0.05f, 1})
        ->transform()
        ->set_localScale({1.1f, 0.25f, 1.1f});
    return root;
}

}  // namespace

void RegisterProjectileTemplates() {
    for (int id = 0; id < 5; ++id)
        eng::Resources::RegisterTemplate("Prefabs/DragonFire" + std::to_string(id),
                                         [id](GameObject* p) { return BuildDragonFire(p, id); });
    eng::Resources::RegisterTemplate("Prefabs/CylinderPrison", [](GameObject* p) {
        return BuildPrison(p, "CylinderPrison", {0.6f, 0.1f, 0.5f, 1});
    });
    eng::Resources::RegisterTemplate("Prefabs/OilDrumBroken", BuildBrokenBarrel);
    eng::Resources::RegisterTemplate("Prefabs/OilDrumBlast", [](GameObject* p) {
        return BuildBurst(p, "OilDrumBlast", {1, 0.6f, 0.1f, 1}, 3, 0.6f, 4);
    });
    eng::Resources::RegisterTemplate("Prefabs/FireImpact", [](GameObject* p) {
        return BuildBurst(p, "FireImpact", {1, 0.4f, 0.1f, 1}, 1.5f, 0.4f, 3);
    });
}

}  // namespace fen::content
