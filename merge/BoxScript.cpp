/*
 * Carries a gift box from arrival to opening. GetInfo has to follow creation: the three-argument
 * form starts the self-opening timer, and the four-argument form sets up the super box, which may
 * fly until MoveToTarget. Tap and timer both lead to Click, which broadcasts the unit to the board
 * or pushes the reward panel, then destroys the box. The saved board is written in OnDestroy, so
 * saving depends on the box going away, not on how it was opened.
 */
#include "merge/BoxScript.h"

#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/GameManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/SaveManagerCom.h"
#include "merge/ComposeGameController.h"
#include "merge/ComposeLinks.h"

using eng::GameObject;
using eng::Vec3;

namespace {

constexpr const char* kParticleKey = "开箱子特效";

void PlaySound(AudioType type) {
    if (ComAudio* a = ComAudio::instance()) a->PlaySound(type);
}

float ScreenHeight() {
    eng::Engine* e = eng::Engine::TryGet();
    return e ? static_cast<float>(e->backend().screenHeight()) : 0.0f;
}

}  // namespace

// Returns null only when there is no space, so callers can read null as "nowhere to land".
eng::Transform* BoxScript::ItemOf(GameObject* space) const {
    if (!space) return nullptr;
    GameObject* item = space->Find("Item");
    if (!item) {
        eng::Log::Warning("board space " + space->name() + " has no child Item; the box sits on the space");
        return space->transform();
    }
    return item->transform();
}

void BoxScript::SetCanvasOrder(int order) {
    if (auto* canvas = gameObject()->GetComponent<eng::Canvas>()) {
        canvas->overrideSorting = true;
        canvas->sortingOrder = order;
    }
}

// The wings are found by position, not by name, so reordering the template's children would make
// the fade act on another object.
GameObject* BoxScript::Wings() const {
    GameObject* first = gameObject()->child(0);
    return first ? first->child(0) : nullptr;
}

void BoxScript::WireTaps() {
    // The flag keeps a second call from adding a second listener. It is set only when there is a
    // button.
    if (tapsWired_ || !btn_Box) return;
    tapsWired_ = true;
    eng::Handle<BoxScript> self(this);
    btn_Box->onClick.AddListener([self] {
        if (self) self->Click();
    });
}

// Here taps work from the start for kinds 1, 3 and 5, even during the fall, while kind 2 accepts
// them only after its 0.5 s shrink. The timer starts for each of them, so a box without a button
// still opens.
void BoxScript::GetInfo(int id, GameObject* targetSpace, int kind) {
    gettargetSpace = eng::Handle<GameObject>(targetSpace);
    // Kept now: at scene unload the space may be gone before the box.
    spaceIndex_ = compose::SpaceIndex(targetSpace);
    getid = id;
    box = kind;
    GameObject* image = gameObject()->Find("Image");
    btn_Box = eng::Handle<eng::Button>(image ? image->GetComponent<eng::Button>() : nullptr);
    if (!btn_Box) eng::Log::Error("gift box " + gameObject()->name() + " has no button on its child Image");
    if (kind == 2) {
        if (btn_Box) btn_Box->transform()->set_localScale({1, 1, 1});
    } else {
        WireTaps();
        // The button starts at half height; SetScale stretches it back to full height after
        // landing.
        if (btn_Box) btn_Box->transform()->set_localScale({1, 0.5f, 1});
    }
    StartCoroutine(AutoOpen(), "AutoOpen");
    if (kind == 2) {
        if (eng::Transform* item = ItemOf(targetSpace)) transform()->set_position(item->position());
        eng::Handle<BoxScript> self(this);
        eng::tween::Scale(transform(), Vec3(1, 1, 1), 0.5f).OnComplete([self] {
            if (!self) return;
            self->SetScale();
            self->SetCanvasOrder(2);
            self->WireTaps();
        });
    } else {
        StartCoroutine(DropIn(), "DropIn");
    }
}

// Unlike the other form, this one starts no timer and records no space index, so the super box
// waits for a tap and has no unit to save.
void BoxScript::GetInfo(int id, GameObject* targetSpace, int kind, bool wings) {
    gettargetSpace = eng::Handle<GameObject>(targetSpace);
    hadSpace_ = targetSpace != nullptr;
    getid = id;
    box = kind;
    GameObject* image = gameObject()->Find("Image");
    btn_Box = eng::Handle<eng::Button>(image ? image->GetComponent<eng::Button>() : nullptr);
    if (!btn_Box) eng::Log::Error("super box " + gameObject()->name() + " has no button on its child Image");
    WireTaps();
    if (btn_Box) btn_Box->transform()->set_localScale({1, 1, 1});
    GameObject* wingsObj = Wings();
    auto* wingsImage = wingsObj ? wingsObj->GetComponent<eng::Image>() : nullptr;
    if (!wings) {
        // Alpha 0 alone would leave the hidden wings catching taps, so raycasting is switched off
        // too.
        if (wingsImage) {
            eng::Color c = wingsImage->color();
            c.a = 0;
            wingsImage->set_color(c);
            wingsImage->raycastTarget = false;
        }
        StartCoroutine(DropIn(), "DropIn");
        return;
    }
    BoxMovetween.Kill();
    // The flight starts at x = -437 and takes 3 s to reach 437. Yoyo then runs it back, so a full
    // round takes 6 s and repeats until the tween is killed.
    transform()->set_localPosition({-kFlightHalfWidth, kFlightHeight, 0});
    BoxMovetween = eng::tween::MoveLocalX(transform(), kFlightHalfWidth, 3.0f)
                       .SetEase(eng::Ease::Linear)
                       .SetLoops(-1, eng::LoopType::Yoyo);
}

void BoxScript::MoveToTarget(GameObject* targetSpace) {
    if (GameObject* w = Wings())
        if (auto* img = w->GetComponent<eng::Image>()) {
            eng::Handle<eng::Image> h(img);
            eng::tween::Fade(img, 0.0f, 0.5f).OnComplete([h] {
                if (h) h->raycastTarget = false;
            });
        }
    gettargetSpace = eng::Handle<GameObject>(targetSpace);
    // OnDestroy uses this to decide whether a space has to be given back.
    hadSpace_ = targetSpace != nullptr;
    // The endless flight has to stop before the move below, or two tweens would write the position
    // at once.
    BoxMovetween.Kill();
    eng::Transform* item = ItemOf(targetSpace);
    if (!item) return;
    eng::Handle<BoxScript> self(this);
    eng::tween::Move(transform(), item->position(), 0.5f).OnComplete([self] {
        if (!self) return;
        self->SetScale();
        self->SetCanvasOrder(2);
    });
}

eng::Routine BoxScript::DropIn() {
    // The space's position is read one frame late, giving the layout time to settle after
    // creation.
    co_await eng::NextFrame();
    eng::Transform* item = ItemOf(gettargetSpace.get());
    if (!item) co_return;
    Vec3 target = item->position();
    // Starts one screen height above the target: with the item at y = 300 and a height of 1920,
    // the box falls from 2220 to 300 in 0.2 s.
    transform()->set_position(target + Vec3(0, ScreenHeight(), 0));
    eng::Handle<BoxScript> self(this);
    eng::tween::Move(transform(), target, 0.2f).SetEase(eng::Ease::Linear).OnComplete([self] {
        if (self) self->SetScale();
    });
}

eng::Routine BoxScript::AutoOpen() {
    co_await eng::WaitForSeconds(kAutoOpenSeconds);
    Click();
}

// One cycle takes 0.1 s to stretch, 1 s of rest, 0.1 s to squash to 0.8 and 0.08 s to recover,
// 1.28 s in all. Each callback checks the handle, so the chain ends with the box.
void BoxScript::SetScale() {
    if (!btn_Box) return;
    eng::Transform* t = btn_Box->transform();
    eng::Handle<BoxScript> self(this);
    eng::tween::ScaleY(t, 1.0f, 0.1f).OnComplete([self, t] {
        if (!self) return;
        eng::tween::ScaleY(t, 0.8f, 0.1f).SetDelay(1.0f).OnComplete([self, t] {
            if (!self) return;
            eng::tween::ScaleY(t, 1.0f, 0.08f).OnComplete([self] {
                if (self) self->SetScale();
            });
        });
    });
}

void BoxScript::Click() {
    if (opened_) return;  // a tap and the auto-open in the same frame open once
    // Set before anything is pushed or broadcast, so a call arriving from one of those handlers
    // returns at once.
    opened_ = true;
    if (box == 4) {
        PanelManager* pm = PanelManager::Instance();
        if (pm) pm->PushPanel(ComPanelType::SuperRewardPanel);
        PlaySound(AudioType::Click);
        if (!pm || !pm->GetUI(ComPanelType::SuperRewardPanel)) {
            // Without the offer panel nothing would ever clear the pending super reward,
            // and every delivery and the air drop would wait for good: do what its closing does.
            eng::Log::Warning("super box: no super-reward panel; the offer is closed unseen");
            if (GameManager* gm = GameManager::Instance()) gm->SuperReward = false;
            if (ComposeGameController* c = ComposeGameController::Instance()) c->SuperReward();
        }
    } else {
        // BowsManager listens to this event and creates the unit on the space. The particle comes
        // next because it needs the box's position, and destruction comes last.
        ComEventCenter::Broadcast(ComEventTypeEnum::AddItemNeedObj, getid, gettargetSpace.get());
        AddParticle();
        PlaySound(AudioType::Box);
    }
    Destroy(gameObject());
}

void BoxScript::AddParticle() {
    std::string path = compose::OpenBoxParticlePath();
    if (path.empty()) return;
    auto* pool = CompoundInterface::ObjectPool::Instance();
    if (!pool) return;
    GameObject* p = pool->CreateObject(kParticleKey, path, 2.0f);
    if (!p) return;
    if (eng::Transform* parent = compose::ParticleParent()) p->SetParent(parent->gameObject());
    p->transform()->set_position(transform()->position());
    // Switched on last, when the effect already stands at the box's position.
    p->SetActive(true);
}

void BoxScript::OutToReset() { StartCoroutine(ResetNextFrame(), "OutToReset"); }

eng::Routine BoxScript::ResetNextFrame() {
    co_await eng::NextFrame();
    if (eng::Transform* item = ItemOf(gettargetSpace.get())) transform()->set_position(item->position());
}

void BoxScript::OnDestroy() {
    if (box == 4) {
        // Frees the space only if one was given; a super box destroyed in flight occupied none.
        if (hadSpace_ && gettargetSpace) compose::SetOccupied(gettargetSpace.get(), false);
        return;
    }
    // Kind 4 has returned above, so only kinds 1, 2, 3 and 5 go on.
    if (box < 1 || box > 5) return;  // never set up
    // Uses the index stored by GetInfo, not the space itself. A box with unit 3 on space 7 sets
    // SpaceUseList[7] = 3, which BowsManager::Start turns back into a unit.
    int index = spaceIndex_;
    auto& record = SaveDataCom::Instance();
    if (!record.SpaceUseList || index < 0 || index >= static_cast<int>(record.SpaceUseList->size())) {
        eng::Log::Warning("gift box of unit " + std::to_string(getid) + " has no saved space to return to");
        return;
    }
    (*record.SpaceUseList)[static_cast<size_t>(index)] = getid;
    SaveManagerCom::Save();
}
