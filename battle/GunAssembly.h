#pragma once
// The gun-assembly opening of bonus levels (11, 21, 31, ...): the parts of a special gun
// are dragged onto their places (testdrag on each part, testdrop on each place); the
// finished gun flies to the middle, grows, vanishes and is handed to the player.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace eng {
class BoxCollider;
class Material;
class RectTransform;
class Transform;
}  // namespace eng

class testdrop;

class testdrag : public eng::Component,
                 public eng::IBeginDragHandler,
                 public eng::IDragHandler,
                 public eng::IEndDragHandler {
public:
    void Start() override;
    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;

    // Whether `screenpoint` lies strictly inside the drop place's box, seen by the second
    // active camera (the camera of the pointer event when there are fewer than two).
    bool CheckHit(eng::BoxCollider* box, eng::Vec2 screenpoint,
                  const eng::Component* eventCamera = nullptr) const;

    bool IsReady() const { return needCompose.empty(); }
    // Placed parts and the completed base no longer move.
    bool locked = false;

    std::vector<eng::Handle<eng::GameObject>> needCompose;
    eng::Handle<eng::GameObject> canCompose;
    int index = 0;
    eng::Vec3 startpos{0, 0, 0};
    eng::Handle<eng::RectTransform> rectTransform;
    std::shared_ptr<eng::Material> shineMat;
    // This part's own copy of `shineMat`.
    std::shared_ptr<eng::Material> material;

private:
    void GoBack();
};

class testdrop : public eng::Component {
public:
    void Start() override;
    void LateUpdate() override;
    void DoAnim(eng::Transform* tr);

    std::vector<eng::Handle<eng::Transform>> waytrans;
    std::vector<eng::Vec3> waypoints;
    eng::Handle<eng::GameObject> go;
    bool t = false;

private:
    void Complete(testdrag& base);
};

namespace gun_assembly {
// The level opens with the puzzle: (n - 1) mod 10 = 0 and n is not 1.
bool IsBonusLevel(int level);
// "dg" when (n - 1) / 10 is odd, "ak" when it is even.
std::string SetFor(int level);
// The gun the completed set hands over in a presentation variant; 0 for none.
int GunFor(const std::string& variant, const std::string& set);
// The flash colour of a placed part.
inline const eng::Color kShine{0.78431374f, 0.78431374f, 0.78431374f, 1};
inline constexpr const char* kShineProperty = "_TintColor";

// How the completed gun reaches the player's hand: the weapon controller's ShowGun.
// Returns false when nothing took it.
using HandOver = std::function<bool(eng::GameObject* rig, int gunId)>;
HandOver& ShowGunHook();
// Makes the weapon controller (Sniper.ShowGun) the taker of the completed gun.
void InstallHandOver();
// The player rig: the parent of the main camera.
eng::GameObject* PlayerRig();
// The gun the player held before the opening hid it: child 0 of the rig's gun holder.
eng::GameObject* OwnGun();
// Hands over the completed set's gun; with no gun to hand over (or no taker) the
// player's own gun comes back, so the level can still be fought.
void HandOverGun(const std::string& set);
}  // namespace gun_assembly
