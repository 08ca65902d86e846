// Battle feedback on the HUD: the headshot pop-up, the kill-streak pop-ups in their
// slots, and the arrows that point at enemies (TestArrow).
#include "battle/HitPopUps.h"

#include <algorithm>
#include <cmath>

#include "battle/UIManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/LanguageManager.h"
#include "foundation/SaveDataCom.h"

namespace {

// Changes only the alpha and keeps each graphic's own colour. Hidden children are included, so a
// part switched on later already has the right alpha.
void SetAlpha(eng::GameObject* go, float a) {
    if (!go) return;
    for (eng::Graphic* g : go->GetComponentsInChildren<eng::Graphic>(true)) {
        eng::Color c = g->color();
        c.a = a;
        g->set_color(c);
    }
}
// Starts a separate fade on each graphic, hidden ones included, so the parts of a pop-up fade out
// together.
void FadeAll(eng::GameObject* go, float a, float seconds) {
    if (!go) return;
    for (eng::Graphic* g : go->GetComponentsInChildren<eng::Graphic>(true)) eng::tween::Fade(g, a, seconds);
}

}  // namespace

// ------------------------------------------------------------------ headshot

void UIManager::ShowBaoTou() {
    if (!BaoTou) return;
    eng::Transform* t = BaoTou->transform();
    // A headshot while the pop-up is still up starts it over. The pending hide has to be
    // cancelled, or the old timer would close the new pop-up early.
    if (BaoTou->activeSelf()) {
        eng::tween::Kill(t);
        StopCoroutine(baoTouHide_);
    }
    // HideBaoTou leaves the graphics partly transparent, so full alpha is put back before the next
    // show.
    SetAlpha(BaoTou.get(), 1);
    BaoTou->SetActive(true);
    // The tweens may finish after this manager is gone. Going through a handle means no coroutine
    // is then started on it.
    eng::Handle<UIManager> self(this);
    // The scale goes to 0.8 in 0.06 s, then settles at 0.6 in 0.05 s, and only then is the hide
    // started. With its 0.4 s wait and 0.2 s fade the pop-up lasts about 0.71 s.
    eng::tween::Scale(t, 0.8f, 0.06f).SetEase(eng::Ease::InSine).OnComplete([self, t] {
        eng::tween::Scale(t, 0.6f, 0.05f).SetEase(eng::Ease::InOutSine).OnComplete([self] {
            if (UIManager* ui = self.get())
                ui->baoTouHide_ = ui->StartCoroutine(ui->HideBaoTou(), "HideBaoTou");
        });
    });
}

eng::Routine UIManager::HideBaoTou() {
    co_await eng::WaitForSeconds(0.4f);
    if (!BaoTou) co_return;
    // Remembers which object is being faded, so the switch-off after the second wait hits that
    // one, or nothing if it has been destroyed meanwhile.
    eng::Handle<eng::GameObject> popUp = BaoTou;
    eng::Graphic* last = nullptr;
    for (eng::Graphic* g : BaoTou->GetComponentsInChildren<eng::Graphic>(true)) {
        // The fade stops at 50/255, about 0.2, and the switch-off afterwards removes the rest.
        eng::tween::Fade(g, 50 / 255.0f, 0.2f).SetEase(eng::Ease::InOutSine).SetUpdate(true);
        last = g;
    }
    // Without a graphic there is no fade to wait for, so the pop-up is hidden at once.
    if (!last) {
        BaoTou->SetActive(false);
        co_return;
    }
    // As long as the fade above, so the object is switched off just when the fade ends.
    co_await eng::WaitForSecondsRealtime(0.2f);
    if (popUp) popUp->SetActive(false);
}

// ------------------------------------------------------------------ streaks

void UIManager::AddtLianShaPos() {
    // Appends without clearing, so it is called only on an empty list; otherwise positions would
    // be in the list twice.
    for (const eng::Vec3& p : kLianShaPos) LianShaPosList.push_back(p);
}

eng::Routine UIManager::HideAfter(eng::Handle<eng::GameObject> obj, float seconds, bool destroy) {
    co_await eng::WaitForSeconds(seconds);
    // The object can be destroyed during the wait, so the handle is tested again before use.
    if (!obj) co_return;
    if (destroy)
        eng::Object::Destroy(obj.get());
    else
        obj->SetActive(false);
}

void UIManager::ShowLianSha(int i) {
    if (i < 0 || static_cast<size_t>(i) >= LianSha.size() || !LianSha[static_cast<size_t>(i)]) return;
    eng::GameObject* popUp = LianSha[static_cast<size_t>(i)].get();
    eng::Transform* t = popUp->transform();
    const eng::Vec3 flat{0, 0, 0};
    // Indices 0 to 4 get a drawn position. Higher ones keep the position they have, and may be
    // shown more than once at a time through extra copies.
    if (i <= 4) {
        // Index 3 draws from three places of its own and leaves the shared list alone.
        if (i == 3) {
            t->set_localPosition(kLianSha3Pos[eng::Random::Range(0, 3)]);
        } else {
            if (LianShaPosList.empty()) AddtLianShaPos();
            // The upper bound is not drawn, so k is a valid index. The position is then erased,
            // which means none comes up again until the list has been used up and refilled.
            const size_t k =
                static_cast<size_t>(eng::Random::Range(0, static_cast<int>(LianShaPosList.size())));
            t->set_localPosition(LianShaPosList[k]);
            LianShaPosList.erase(LianShaPosList.begin() + static_cast<long>(k));
        }
        t->set_localEulerAngles(eng::Random::Range(0, 2) == 1 ? kLianShaRota1 : flat);
        popUp->SetActive(true);
        if (LianShaPosList.empty()) AddtLianShaPos();
        StartCoroutine(HideAfter(popUp, 1.5f, false));
        return;
    }
    const bool coin = eng::Random::Range(0, 2) == 1;
    // The pop-up is still showing its last streak, so a copy is made at one of two other places.
    // The copy is destroyed after 1.5 s, while the pop-up itself is only switched off.
    if (popUp->activeSelf()) {
        eng::GameObject* extra = eng::Instantiate("Prefabs/8kill", gameObject());
        if (!extra) return;
        ++extraPopUps;
        extra->transform()->set_localScale({1, 1, 1});
        extra->transform()->set_localPosition(kLianSha5Pos[eng::Random::Range(0, 2) == 1 ? 0 : 1]);
        extra->transform()->set_localEulerAngles(coin ? flat : kLianShaRota1);
        StartCoroutine(HideAfter(extra, 1.5f, true));
        return;
    }
    t->set_localEulerAngles(coin ? flat : kLianShaRota1);
    popUp->SetActive(true);
    StartCoroutine(HideAfter(popUp, 1.5f, false));
}

// Relies on the order of the children in the template: 0 is c, 1 is b, 2 is a and 3 is a1. When
// HaveComputeEnterGame is set a1 stays null, and OnEnable then always uses a.
void LianSha::Awake() {
    eng::GameObject* go = gameObject();
    c = go->child(0);
    b = go->child(1);
    a = go->child(2);
    if (!SaveDataCom::Instance().HaveComputeEnterGame) a1 = go->child(3);
}

// Plays the whole animation again on each activation: b and c grow first, then a or a1 appears,
// all shrink a little and fade. It takes about 1.2 s (0.1 + 0.1 + 1), which fits in the 1.5 s that
// ShowLianSha leaves before hiding.
void LianSha::OnEnable() {
    if (!a || !b || !c) return;
    ++plays;
    const bool alt = a1 && LanguageManager::isChineseVersion;
    eng::GameObject* m = alt ? a1.get() : a.get();
    if (alt)
        a->SetActive(false);
    else if (a1)
        a1->SetActive(false);
    // The last run ended with alpha 0 and may have left scale tweens behind, so both are reset
    // before new tweens start.
    for (eng::GameObject* g : {m, b.get(), c.get()}) {
        eng::tween::Kill(g->transform());
        SetAlpha(g, 1);
    }
    c->transform()->set_localScale(small);
    b->transform()->set_localScale(small);
    m->SetActive(false);
    m->transform()->set_localScale(big);
    // The callbacks run later, when the parts may have been destroyed, so they hold handles and
    // test them first.
    eng::Handle<eng::GameObject> hm(m), hb(b), hc(c);
    const eng::Vec3 mid = middle;
    eng::tween::Scale(c->transform(), big, 0.1f);
    eng::tween::Scale(b->transform(), big, 0.1f).OnComplete([hm, hb, hc, mid] {
        if (!hm || !hb || !hc) return;
        hm->SetActive(true);
        eng::tween::Scale(hm->transform(), mid, 0.35f);
        eng::tween::Scale(hb->transform(), mid, 0.1f);
        // The fade is tied to the 0.1 s tween of c, so m is still shrinking over its 0.35 s when
        // it begins to fade.
        eng::tween::Scale(hc->transform(), mid, 0.1f).OnComplete([hm, hb, hc] {
            for (const auto& g : {hm, hb, hc})
                if (g) FadeAll(g.get(), 0, 1);
        });
    });
}

// ------------------------------------------------------------------ arrows

void TestArrow::Attach(eng::GameObject* arrow, eng::GameObject* marker) {
    if (!arrow || !marker) return;
    // An arrow that was used before keeps its component and only gets a new target, so a second
    // one is never added here.
    auto* steer = arrow->GetComponent<TestArrow>();
    if (!steer) steer = arrow->AddComponent<TestArrow>();
    steer->target = marker;
    eng::Camera* cam = eng::Camera::main();
    steer->self = cam ? cam->gameObject() : nullptr;
    arrow->SetActive(true);
}

// Grows as the enemy comes nearer. With a first distance of 40, a distance of 40 gives 1 and a
// distance of 10 gives 1.75. The negated test also sends a NaN first distance to 1.
float TestArrow::SizeFor(float d, float first) {
    if (!(first > 0)) return 1;
    const float s = 1 + (1 - d / first);
    return std::isfinite(s) ? s : 1;
}

TestArrow::Placement TestArrow::Place(const Frame& f, float sw, float sh, float dev) {
    Placement out;
    const eng::Vec3 v = eng::math::Normalize(f.toTarget);
    // Removing the part along the view axis leaves the direction on the screen in which the target
    // lies.
    const eng::Vec3 p = eng::math::Normalize(eng::math::ProjectOnPlane(v - f.forward, f.forward));
    if (p == eng::Vec3(0)) return out;  // straight ahead or behind: no screen direction
    // Rounding can push the dot product just past 1, for which acos would give NaN.
    const float cosine = std::clamp(glm::dot(f.up, p), -1.0f, 1.0f);
    const float direction = std::acos(cosine) * 57.29578f;
    const eng::Vec3 axis = glm::cross(f.up, p);
    // The side, in the camera's own axes: the z of the axis seen from the camera.
    const float side = glm::dot(axis, f.forward);
    if (direction == 0) return out;
    // The angle from up is 0 to 180 without a side, so the sign adds it: positive when the target
    // is on the left, negative on the right.
    out.angle = side > 0 ? direction : -direction;
    // A point behind the camera can also project inside the screen, so the target must be in front
    // as well as inside the margin.
    const bool ahead = glm::dot(f.forward, v) >= 0;
    if (ahead && f.screen.x >= dev && f.screen.y >= dev && f.screen.x <= f.screenSize.x - dev &&
        f.screen.y <= f.screenSize.y - dev) {
        out.onScreen = out.moved = true;
        out.position = {f.screen.x, f.screen.y, 0};
        return out;
    }
    // Straight to the side the tangent is 0 and the division below would be infinite. The angle is
    // returned and the position is kept.
    if (direction == 90) return out;
    float x, y;
    if (direction == 180) {
        x = 0;
        y = -sh;
    } else {
        // Follows the line from the centre to the edge of the box. With sw 340 and sh 620,
        // direction 20 meets the top edge at about (226, 620). Direction 45 would give x 620, too
        // wide, so the side edge is used: (340, 340).
        const float t = std::tan((90 - direction) / 57.29578f);
        x = sh / t;
        y = sh;
        if (-sw < x && x < sw) {
            // Below the horizontal t is negative, so the point found on the top edge is mirrored
            // through the centre. Direction 160 gives (-226, 620) and ends at about (226, -620).
            if (direction > 90) {
                x = -x;
                y = -sh;
            }
        } else {
            y = t * sw;
            if (-sh < y && y < sh) x = y / t;
        }
    }
    // Everything so far was worked out for the right-hand side; a target on the left gets the
    // mirrored x.
    if (side > 0) x = -x;
    if (!std::isfinite(x) || !std::isfinite(y)) return out;
    out.moved = true;
    out.position = {x, y, 0};
    return out;
}

void TestArrow::Start() {
    originRot = transform()->rotation();
    // Used when there is no UI manager or parent rectangle. With the default margin of 20 it gives
    // a half width of 340 and a half height of 620.
    eng::Vec2 area{720, 1280};
    if (UIManager* ui = UIManager::GetInstance())
        if (eng::GameObject* parent = ui->gameObject()->parent())
            if (auto* rt = eng::ui::RectOf(parent)) area = {rt->rect().width, rt->rect().height};
    showWidth = area.x / 2 - devValue;
    showHeight = area.y / 2 - devValue;
    if (target && self)
        dis = eng::math::Distance(target->transform()->position(), self->transform()->position());
}

void TestArrow::Update() {
    // A destroyed target sends the arrow back to the pool. If only the camera is missing the arrow
    // stays as it is.
    if (!target || !self) {
        if (!target) MonoSingleton<CompoundInterface::ObjectPool>::Instance()->CollectObject(gameObject());
        return;
    }
    eng::Transform* cam = self->transform();
    const eng::Vec3 targetAt = target->transform()->position();
    const eng::Vec3 to = targetAt - cam->position();
    const float s = SizeFor(glm::length(to), dis);
    transform()->set_localScale({s, s, s});
    if (!target->activeInHierarchy()) {
        MonoSingleton<CompoundInterface::ObjectPool>::Instance()->CollectObject(gameObject());
        return;
    }
    Frame f;
    const eng::Quat camRotation = cam->rotation();
    f.forward = camRotation * eng::math::Forward();
    f.up = camRotation * eng::math::Up();
    f.right = camRotation * eng::math::Right();
    f.toTarget = to;
    eng::Camera* camera = self->GetComponent<eng::Camera>();
    if (!camera) return;
    const eng::Vec3 sp = camera->WorldToScreenPoint(targetAt);
    f.screen = {sp.x, sp.y};
    f.screenSize = {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())};
    const Placement pl = Place(f, showWidth, showHeight, devValue);
    if (pl.angle == 0 && !pl.moved) return;
    direction = std::abs(pl.angle);
    // Turns from the starting rotation, not the current one, so the angles of successive frames
    // don't add up.
    transform()->set_rotation(originRot * eng::math::AngleAxis(pl.angle, {0, 0, 1}));
    // Keeps only the local z turn, so the arrow stays flat in its parent's plane.
    const eng::Vec3 e = transform()->localEulerAngles();
    transform()->set_localEulerAngles({0, 0, e.z});
    if (!pl.moved) return;
    if (pl.onScreen)
        transform()->set_position(pl.position);
    else
        transform()->set_localPosition(pl.position);
}
