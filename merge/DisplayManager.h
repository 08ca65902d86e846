#pragma once
// The gun showcase of the merge screen: the equipped gun's model turning on its stand,
// turned by dragging across it and fired by tapping it. It changes model on Set3DItem.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Single.h"
#include "engine/scene3d/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerEvents.h"
#include "foundation/EventRegistrations.h"

class DisplayManager : public eng::Component {
public:
    static DisplayManager* Instance() { return eng::Single<DisplayManager>::Get(); }

    std::vector<eng::Handle<eng::GameObject>> DisplayShowList;
    int CurrentId = 0;
    eng::Handle<eng::GameObject> go;
    eng::TweenHandle tween;
    eng::Handle<eng::Light> PointLight;
    bool isPointDown = false;
    bool bInTouch = false;
    bool Dragged = false;
    eng::Vec3 startFingerPos{0, 0, 0}, nowFingerPos{0, 0, 0}, offset{0, 0, 0};

    // Shows the model of unit level `id`; a level without a model keeps the one shown.
    void ShowItem(int id);
    void Click();
    void ResetStart();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartTurn(const eng::Vec3& fromEuler, bool world);
    EventRegistrations events_;
};

// Relays a press on the model area to the showcase.
class Clickable : public eng::Component, public eng::IPointerDownHandler {
public:
    void OnPointerDown(eng::PointerEventData& e) override;
};

// The fire behaviour of a showcase model (animator states "Fire" and "FireStart").
class GunBehaviourToShow : public eng::Component {
public:
    eng::Handle<eng::GameObject> FirePoint, FirePoint2;
    eng::Handle<eng::GameObject> KaiHuoEffect, KaiHuoEffect2;
    std::shared_ptr<eng::AudioClip> FireSound;
    eng::Handle<eng::AudioSource> audiosource;
    float shotSpeed = 0.05f;
    float shotAllTime1 = 0.3f;
    float shotTimer = 0;
    float shotAllTime = 0;
    bool isShotJiShi = false;

    void Fire(int id);
    void ResetStartState();
    // The interval and length of a burst for a level and variant ("C" or other).
    static void BurstFor(const std::string& variant, int level, float& speed, float& length);

    void Start() override;
    void Update() override;
};

// Turns its object about its own up axis.
class RotateBow : public eng::Component {
public:
    float speed = 30;
    void Update() override;
};
