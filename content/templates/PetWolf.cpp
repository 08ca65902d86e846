/*
 * Builds two differently tinted wolves from the same parts and puts each on its own home point.
 * The animator controller and both templates are registered by name first; BuildPetWolves then
 * instantiates the templates, and BuildWolf loads the controller by its path, so registration has
 * to run before a wolf is made. The controller, the body and PetWolfMagic all sit on the wolf's
 * root object, above the model.
 */
#include "content/templates/PetWolf.h"

#include <memory>

#include "battle/PetWolfMagic.h"
#include "content/art/Models.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/RenderSystem.h"

namespace fen::content {
namespace {

using eng::GameObject;

// Lying, waiting, running and three bites; every trigger is taken from any state, a bite
// ends in the waiting pose so the wolf's bite loop sees it leave "Attack".
std::shared_ptr<eng::AnimatorController> WolfController() {
    auto c = std::make_shared<eng::AnimatorController>("PetWolf");
    c->Trigger("Laying").Trigger("Idle").Trigger("Run").Trigger("Attack").Float("RandomATK");
    c->State("Laying", 1, true).Motion("idle").speed = 0.3f;
    c->State("Idle", 1, true).Motion("idle");
    c->State("Run", 0.5f, true).Motion("run");
    c->State("Attack", 0.6f).Motion("attack").Event(0.5f, "PetHitEvent");
    c->SetEntry("Laying");
    // State and trigger share one name here, so a name added to this list also needs its state and
    // its trigger above.
    for (const char* s : {"Laying", "Idle", "Run"}) c->AnyState(s).When(s);
    auto& bite = c->AnyState("Attack").When("Attack");
    // A new "Attack" trigger during a bite restarts the bite instead of being held off by the
    // state already playing.
    bite.canTransitionToSelf = true;
    c->Transition("Attack", "Idle").ExitTime(1);
    return c;
}

GameObject* BuildWolf(GameObject* parent, const char* name, eng::Color tint) {
    std::vector<eng::ModelPart> parts = art::CreatureParts("Wolf");
    // The tint has to go in before the model is built from the parts; the other parts keep their
    // own colour.
    for (auto& p : parts)
        if (p.name == "Body" || p.name == "Head") p.color = tint;
    GameObject* root = GameObject::Create(name, parent);
    GameObject* model = eng::BuildCompositeModel("Model", parts, root);
    // The animator sits on the wolf's own object, so its bite event reaches the wolf.
    auto* ani = root->AddComponent<eng::Animator>();
    ani->set_runtimeAnimatorController(
        eng::Resources::Load<eng::AnimatorController>("AniController/PetWolf"));
    // The battlefield's ground has no collider: the wolf runs on it by its transform.
    auto* body = root->AddComponent<eng::Rigidbody>();
    body->set_useGravity(false);
    body->set_isKinematic(true);
    root->AddComponent<eng::AudioSource>();
    auto* pet = root->AddComponent<PetWolfMagic>();
    pet->Ani = ani;
    // Find goes by part name, so these names must match the wolf's parts; the body stands in for
    // the neck and the snout for the tongue.
    pet->Attack_Head = model->Find("Head");
    pet->Attack_Neck = model->Find("Body");
    pet->Attack_Tongue = model->Find("Snout");
    return root;
}

}  // namespace

void RegisterPetWolfTemplates() {
    eng::AnimatorController::Register("PetWolf", WolfController);
    eng::Resources::RegisterTemplate("Prefabs/PetWolf", [](GameObject* p) {
        return BuildWolf(p, "PetWolf", {0.55f, 0.58f, 0.65f, 1});
    });
    eng::Resources::RegisterTemplate("Prefabs/SpPetWolf", [](GameObject* p) {
        GameObject* wolf = BuildWolf(p, "SpPetWolf", {0.75f, 0.25f, 0.1f, 1});
        wolf->GetComponent<PetWolfMagic>()->PetType = PetWolfMagic::PetWolfMagicType::SpStore;
        return wolf;
    });
}

void BuildPetWolves(GameObject* player) {
    if (!player) return;
    GameObject* way = GameObject::Create("PetWolfWay", player);
    const eng::Vec3 homes[2] = {{-2.5f, 0, 5}, {2.5f, 0, 5}};
    const char* templates[2] = {"Prefabs/PetWolf", "Prefabs/SpPetWolf"};
    for (int i = 0; i < 2; ++i) {
        GameObject* home = GameObject::Create("Home" + std::to_string(i), way);
        home->transform()->set_position(homes[i]);
        // No parent is passed, so the wolf is not hung under its home and gets the same
        // coordinates itself; a null result leaves the home point without a wolf.
        if (GameObject* wolf = eng::Instantiate(templates[i])) {
            wolf->transform()->set_position(homes[i]);
            wolf->transform()->set_eulerAngles({0, 180, 0});
        }
    }
}

}  // namespace fen::content
