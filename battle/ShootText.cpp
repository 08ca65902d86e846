/*
 * Shows damage numbers that pop up over an enemy, drift, shrink and fade out. A hit becomes a
 * signed text, which is checked and queued on an emitter component living on the enemy. The
 * emitter's Update takes requests from the queue at a timed pace, builds each number from digit
 * prefabs under the canvas, and moves the live ones until their fade curve reaches zero.
 * InstallBattleEffects connects this to the enemy and gun code through hooks, so it has to run
 * before those hooks are expected to do anything.
 */
#include "battle/ShootText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>

#include "battle/GunAssembly.h"
#include "battle/Sniper.h"
#include "enemies/ZombieBase.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Interpolates between keys with a cubic Hermite curve. Keys must be sorted by time; outside their
// range the nearest end value holds, and an empty curve gives 0. From value 1 at time 0 to value 0
// at time 1 with flat tangents, t = 0.25 gives about 0.84 and t = 0.5 gives 0.5.
float ValueCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        if (t > b.time) continue;
        float span = b.time - a.time;
        // Keeps the division below from running on two keys that share a time.
        if (!(span > 0)) return b.value;
        float u = (t - a.time) / span;
        float u2 = u * u, u3 = u2 * u;
        // Tangents are slopes per unit of time while u runs from 0 to 1, so they are scaled by the
        // segment's length.
        return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * a.outTangent +
               (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * span * b.inTangent;
    }
    return keys.back().value;
}

const ValueCurve& ParabolaCurve() {
    // Added to the rise every frame: a small lift at first, then a pull that outweighs the
    // rise so the number falls away on its side.
    static const ValueCurve curve({{0, 4, 0, 0}, {0.35f, 0, -30, -30}, {1, -30, 0, 0}});
    return curve;
}

// The name is part of the digit keys and prefab paths, so Start and InstanceShootText must both
// get it from here.
const char* StyleName(TextAnimationType type) {
    return type == TextAnimationType::Burst ? "Burst" : "Normal";
}

// Drops the fraction and puts a minus in front: 12.9 becomes "-12" and 0.4 becomes "-0". The
// damage should not be negative, since the sign is added regardless and "--3" would be refused by
// CreatShootText.
std::string HitText(float damage) {
    // Out-of-range float-to-int conversion is undefined: hold the value within int first.
    double d = std::trunc(static_cast<double>(damage));
    // The clamp would let NaN through, because its comparisons all fail, so NaN is turned into 0
    // first. Infinity needs no such care: it is clamped to the largest int.
    if (std::isnan(d)) d = 0;
    d = std::clamp(d, static_cast<double>(std::numeric_limits<int>::min()),
                   static_cast<double>(std::numeric_limits<int>::max()));
    return "-" + std::to_string(static_cast<long long>(d));
}

void ShowHitText(eng::GameObject& enemy, const std::string& content, const eng::Color& color, float scale,
                 bool rightParabola) {
    // The emitter is added on the first hit and reused afterwards. The settings below are copied
    // into the request when it is queued, so a later hit with another side or color does not alter
    // numbers still waiting.
    auto* emitter = enemy.GetComponent<ShootTextProController>();
    if (!emitter) emitter = enemy.AddComponent<ShootTextProController>();
    emitter->textMoveType = rightParabola ? TextMoveType::RightParabola : TextMoveType::LeftParabola;
    emitter->set_DelayMoveTime(0);
    emitter->textAnimationType = TextAnimationType::Burst;
    emitter->CreatShootText(content, enemy.transform(), color, scale);
}

void ShowHitNumber(eng::GameObject& enemy, float damage, bool isHead, float scale) {
    ShowHitText(enemy, HitText(damage), isHead ? eng::Color::Red() : eng::Color::White(), scale,
                eng::Random::Range(0, 2) == 1);
}

void InstallBattleEffects() {
    ZombieBase::ShootTextSink() = [](ZombieBase& enemy, const ShootTextRequest& r) {
        ShowHitText(*enemy.gameObject(), r.content, r.color, r.scale, r.rightParabola);
    };
    // Reports true only if the rig has a Sniper and its DaoJuGun is active once ShowGun has run. A
    // null rig gives false.
    gun_assembly::ShowGunHook() = [](eng::GameObject* rig, int id) {
        Sniper* sniper = rig ? rig->GetComponent<Sniper>() : nullptr;
        if (!sniper) return false;
        sniper->ShowGun(id);
        return sniper->DaoJuGun && sniper->DaoJuGun->activeSelf();
    };
}

// ------------------------------------------------------------------ one number

void ShootTextComponent::Awake() {
    // The animator and canvas group may be absent, and their later uses check for that. Without a
    // rect the number is not positioned, though it still ages and fades.
    animator = gameObject()->GetComponent<eng::Animator>();
    canvasGroup = gameObject()->GetComponent<eng::CanvasGroup>();
    rectTransform = eng::ui::RectOf(gameObject());
}

// Records the children's original sizes once, before any scaling. ChangeScale multiplies these
// rather than the current sizes; otherwise factors would pile up, and a width of 100 halved on two
// frames would end at 25 instead of 50. Digits have to be attached before the first call, because
// children added later are not picked up.
void ShootTextComponent::Gather() {
    if (gathered_) return;
    gathered_ = true;
    for (eng::RectTransform* rt : gameObject()->GetComponentsInChildren<eng::RectTransform>(true)) {
        if (rt->gameObject() == gameObject()) continue;
        childTransformGroup.emplace_back(rt);
        sizeDeltaGroup.push_back(rt->sizeDelta());
    }
}

// Uses the color and animation type from SetInfo, so that call must come first. Only texts named
// "Text" below the frame are tinted.
void ShootTextComponent::Start() {
    Gather();
    for (eng::Text* text : gameObject()->GetComponentsInChildren<eng::Text>(true))
        if (text->gameObject() != gameObject() && text->gameObject()->name() == "Text")
            text->set_color(color);
    if (animator) animator->SetInteger("state", animationType == TextAnimationType::Normal ? 1 : 2);
}

void ShootTextComponent::SetInfo(const ShootTextInfo& info) {
    content = info.content;
    animationType = info.animationType;
    moveType = info.moveType;
    cacheTranform = info.cacheTranform;
    initializedVerticalPositionOffset = info.initializedVerticalPositionOffset;
    initializedHorizontalPositionOffset = info.initializedHorizontalPositionOffset;
    color = info.color;
    scale = info.scale;
    size = info.size;
    // Turns the hold from a duration into a moment on the game clock: a hold of 0.5 set at time 10
    // ends at 10.5. It counts from the creation of the number, so time spent in the queue does not
    // shorten it.
    delayMoveTime = static_cast<double>(eng::Time::time()) + info.delayMoveTime;
}

void ShootTextComponent::ChangeScale(float factor) {
    // Scaling may be asked for before Start has run, so the sizes are gathered here if needed.
    Gather();
    for (size_t i = 0; i < childTransformGroup.size(); ++i)
        if (eng::RectTransform* rt = childTransformGroup[i].get())
            rt->set_sizeDelta(sizeDeltaGroup[i] * factor);
}

void ShootTextComponent::ChangeAlpha(float alpha) {
    if (canvasGroup) canvasGroup->alpha = alpha;
}

// ------------------------------------------------------------------ the emitter

void ShootTextProController::Start() {
    initializedVerticalPositionOffset = -0.5f;
    updateCreatDefualtTime = 0.05f;
    shootParabolaCure = ParabolaCurve();
    moveLifeTime = 1;
    // The last key sits at moveLifeTime, which must therefore be set before this line. The curve
    // falls from 1 to 0 over that life and drives both opacity and size.
    shootTextCure = ValueCurve({{0, 1, 0, 0}, {moveLifeTime, 0, 0, 0}});
    shootTextPrefab = "Prefabs/ShootText_Pure";
    updateCreatTempTime = updateCreatTime;
    numberDic.clear();
    const TextAnimationType styles[] = {TextAnimationType::Normal, TextAnimationType::Burst};
    // Maps each key to a prefab of the same name under Prefabs: first the two signs in both
    // styles, then the ten digits in both styles. InstanceShootText rebuilds the digit keys in the
    // same way, so the two must change together.
    for (const std::string* postfix : {&operatorPlusKeyPostfix, &operatorMinusKeyPostfix})
        for (TextAnimationType s : styles) {
            std::string key = StyleName(s) + *postfix;
            numberDic[key] = "Prefabs/" + key;
        }
    for (TextAnimationType s : styles)
        for (int d = 0; d <= 9; ++d) {
            std::string key = StyleName(s) + numberPrefix + std::to_string(d);
            numberDic[key] = "Prefabs/" + key;
        }
    // A bat's numbers use this starting height from here on, so they do not bob with its flight.
    if (isBat) tempy = transform()->position().y;
}

void ShootTextProController::CreatShootText(const std::string& content, eng::Transform* target,
                                            const eng::Color& color, float scale) {
    // Fills in whatever the caller left out from the emitter's current settings.
    CreatShootText(content, textAnimationType, textMoveType, delayMoveTime, initializedVerticalPositionOffset,
                   initializedHorizontalPositionOffset, target, color, scale);
}

void ShootTextProController::CreatShootText(const std::string& content, TextAnimationType animationType,
                                            TextMoveType moveType, float hold, float verticalOffset,
                                            float horizontalOffset, eng::Transform* target,
                                            const eng::Color& color, float scale) {
    ShootTextInfo info;
    info.content = content;
    info.animationType = animationType;
    info.moveType = moveType;
    info.delayMoveTime = hold;
    info.initializedVerticalPositionOffset = verticalOffset;
    info.initializedHorizontalPositionOffset = horizontalOffset;
    info.cacheTranform = target;
    info.color = color;
    info.scale = scale;
    CreatShootText(info);
}

void ShootTextProController::CreatShootText(const ShootTextInfo& info) {
    // Accepts one sign followed by digits only: "-12" passes, while "12" and "-1.5" are refused. A
    // lone sign passes too. The pattern is static so that it is compiled just once.
    static const std::regex pattern(R"(^(\+|\-)\d*$)");
    if (!std::regex_match(info.content, pattern)) {
        eng::Log::Error("飘字数据不合法");
        return;
    }
    // A full queue refuses the new request and keeps the older ones.
    if (static_cast<int>(waitShootTextGroup.size()) >= MaxWaitCount) {
        eng::Log::Error("数量过多不能添加!!!");
        return;
    }
    waitShootTextGroup.push_back(info);
}

eng::Transform* ShootTextProController::ShootTextCanvas() {
    // The search by name runs only while no live canvas is held, so a canvas lost with its scene
    // is looked up again. Callers have to cope with null.
    if (!shootTextCanvas) {
        if (eng::GameObject* canvas = eng::GameObject::FindByName("Canvas"))
            shootTextCanvas = canvas->transform();
        else
            eng::Log::Error("shootTextCanvas丢失");
    }
    return shootTextCanvas.get();
}

eng::Camera* ShootTextProController::ShootTextCamera() const {
    return shootTextCamera ? shootTextCamera.get() : eng::Camera::main();
}

namespace {
// The collider of an enemy: its own, else the first below it (ground models keep theirs on
// the body part).
eng::Collider* ColliderOf(eng::Transform* target) {
    // Requests hold their target by handle, so a target that has since gone arrives here as null.
    if (!target) return nullptr;
    eng::GameObject* go = target->gameObject();
    if (auto* c = go->GetComponent<eng::Collider>()) return c;
    return go->GetComponentInChildren<eng::Collider>();
}
}  // namespace

// Projects the top and bottom of the collider and subtracts: screen heights 300 and 180 give 120.
// Without a collider or a camera the result is 0.
float ShootTextProController::ModelInScreenHigh(eng::Transform* target) const {
    eng::Collider* c = ColliderOf(target);
    eng::Camera* cam = ShootTextCamera();
    if (!c || !cam) return 0;
    eng::Bounds b = c->bounds();
    eng::Vec3 half(0, b.extents.y, 0);
    return cam->WorldToScreenPoint(b.center + half).y - cam->WorldToScreenPoint(b.center - half).y;
}

ShootTextComponent* ShootTextProController::InstanceShootText(const ShootTextInfo& info) {
    eng::GameObject* frame = eng::Instantiate(shootTextPrefab);
    if (!frame) return nullptr;
    std::string style = StyleName(info.animationType);
    // Starts at 1 to skip the sign, so "-12" produces two digit objects. A character with no entry
    // in the table is passed over.
    for (size_t i = 1; i < info.content.size(); ++i) {
        auto it = numberDic.find(style + numberPrefix + info.content[i]);
        if (it == numberDic.end()) continue;
        eng::Instantiate(it->second, frame);
    }
    auto* text = frame->GetComponent<ShootTextComponent>();
    if (!text) text = frame->AddComponent<ShootTextComponent>();
    text->SetInfo(info);
    // From here on Update moves the number, and this list is also what it is removed from at the
    // end.
    handleShootTextGroup.emplace_back(text);
    return text;
}

// Advances one number by a frame: pins it to its target, adds its drift, then ages it. The pinning
// uses the offsets from earlier frames, so the drift added here shows on the next one. If the
// target or its collider disappears, the number stays where it was last pinned but goes on fading,
// so it still gets removed.
void ShootTextProController::Place(ShootTextComponent& text, float dt) {
    eng::Collider* c = ColliderOf(text.cacheTranform.get());
    eng::Camera* cam = ShootTextCamera();
    eng::RectTransform* rt = text.rectTransform.get();
    if (c && cam && rt) {
        eng::Bounds b = c->bounds();
        eng::Vec3 anchor = b.center + eng::Vec3(0, b.extents.y, 0);
        // A bat supplies only its x and z; the height is the one saved in Start.
        if (isBat) {
            eng::Vec3 p = text.cacheTranform->position();
            anchor = eng::Vec3(p.x, tempy, p.z) + eng::Vec3(0, b.extents.y, 0);
        }
        eng::Vec3 vp = cam->WorldToViewportPoint(
            {anchor.x + static_cast<float>(text.initializedHorizontalPositionOffset),
             anchor.y + static_cast<float>(text.initializedVerticalPositionOffset), anchor.z});
        // Both anchors get the same viewport point, so the rect follows a spot on the screen
        // whatever the canvas size. The drift is added on top as an offset from that spot.
        rt->set_anchorMin({vp.x, vp.y});
        rt->set_anchorMax({vp.x, vp.y});
        rt->set_anchoredPosition(
            {static_cast<float>(text.xMoveOffeset) + vp.x, static_cast<float>(text.yMoveOffeset) + vp.y});
    }
    // Once set, the flag stays set, so the hold happens only once, at the beginning.
    if (static_cast<double>(eng::Time::time()) >= text.delayMoveTime) text.isMove = true;
    if (text.isMove && text.moveType != TextMoveType::None) {
        // Speeds count in hundreds of units per second: speed 1 over a 0.02 second frame moves 2
        // units.
        double h = dt * horizontalMoveSpeed * 100.0;
        double v = dt * verticalMoveSpeed * 100.0;
        // Read by the share of life used up. With a life of 1 second, f is 4 at the start, about 0
        // at 0.35 seconds and -30 at the end, so a parabola first climbs faster than v and later
        // drops.
        double f = shootParabolaCure.Evaluate(static_cast<float>(text.fadeCurveTime / moveLifeTime));
        double dx = 0, dy = 0;
        switch (text.moveType) {
            case TextMoveType::Up:
                dy = v;
                break;
            case TextMoveType::Down:
                dy = -v;
                break;
            case TextMoveType::Left:
                dx = -h;
                break;
            case TextMoveType::Right:
                dx = h;
                break;
            case TextMoveType::LeftUp:
                dx = -h, dy = v;
                break;
            case TextMoveType::LeftDown:
                dx = -h, dy = -v;
                break;
            case TextMoveType::RightUp:
                dx = h, dy = v;
                break;
            case TextMoveType::RightDown:
                dx = h, dy = -v;
                break;
            case TextMoveType::LeftParabola:
                dx = -h, dy = v + f;
                break;
            case TextMoveType::RightParabola:
                dx = h, dy = v + f;
                break;
            case TextMoveType::None:
                break;
        }
        text.xMoveOffeset += dx;
        text.yMoveOffeset += dy;
    }
    if (text.isMove) {
        // Age grows only after the hold, so a delayed number still gets its full fade. This also
        // runs for the None move type, which fades in place.
        text.fadeCurveTime += dt;
        float a = shootTextCure.Evaluate(static_cast<float>(text.fadeCurveTime));
        text.ChangeAlpha(a);
        text.ChangeScale(a * text.scale);
        // Only noted here, because Update is walking the live list while this runs. The removal
        // follows at the end of that Update.
        if (a <= 0) waitDestoryGroup.emplace_back(&text);
    } else {
        text.ChangeAlpha(1);
    }
}

void ShootTextProController::Update() {
    const float dt = eng::Time::deltaTime();
    for (auto& h : handleShootTextGroup)
        if (ShootTextComponent* text = h.get()) Place(*text, dt);

    // While the backlog is at the threshold or above, the interval is divided again on every
    // frame: with a factor of 2, 0.05 becomes 0.025 and then 0.0125. It returns to the default as
    // soon as the queue is shorter.
    isAccelerate = static_cast<int>(waitShootTextGroup.size()) >= accelerateThresholdValue;
    updateCreatTime = isAccelerate ? updateCreatTime / accelerateFactor : updateCreatDefualtTime;
    updateCreatTempTime -= dt;
    // At most one number is released per frame, however short the interval. The timer restarts on
    // an empty queue too, so a new request may wait up to a full interval.
    if (updateCreatTempTime <= 0) {
        updateCreatTempTime = updateCreatTime;
        if (!waitShootTextGroup.empty()) {
            // Copied before the pop, which destroys the queued entry.
            ShootTextInfo info = waitShootTextGroup.front();
            waitShootTextGroup.pop_front();
            // A target gone or without a collider has nowhere to pin its number.
            if (ColliderOf(info.cacheTranform.get())) {
                if (ShootTextComponent* text = InstanceShootText(info)) {
                    // Without a canvas the number stays unparented, but it is already in the live
                    // list and ages like the rest.
                    if (eng::Transform* canvas = ShootTextCanvas())
                        text->gameObject()->SetParent(canvas->gameObject(), false);
                }
            }
        }
    }

    for (auto& h : waitDestoryGroup) {
        // The handle leaves the live list before its object is destroyed, so the next frame does
        // not meet it again.
        std::erase(handleShootTextGroup, h);
        if (ShootTextComponent* text = h.get()) eng::Object::Destroy(text->gameObject());
    }
    waitDestoryGroup.clear();
    // Numbers destroyed from outside (a scene change) leave the list too.
    std::erase_if(handleShootTextGroup, [](const eng::Handle<ShootTextComponent>& h) { return !h; });
}
