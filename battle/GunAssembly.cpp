/*
 * Carries a part from the pointer to its place and, once the last one is in, exchanges the
 * finished set for a usable gun. A drop that hits the box goes from testdrag to testdrop::DoAnim,
 * which strikes the part off its receiver's needCompose list, locks it and runs it along the
 * waypoints. A receiver that has no place of its own and waits for nothing more is the base, and
 * completing it starts the closing animation. HandOverGun then offers the gun through a
 * replaceable hook and falls back to the player's own gun. ComposeGunOpening decides at the start
 * whether the puzzle shows and with which set.
 */
#include "battle/GunAssembly.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/ComAudio.h"
#include "foundation/GameManager.h"
#include "foundation/SaveDataCom.h"
#include "services/AppLogManager.h"

namespace gun_assembly {

// Level 21 gives 20 % 10 = 0 and qualifies. Level 1 would give 0 as well, hence its own test.
bool IsBonusLevel(int level) { return level != 1 && (level - 1) % 10 == 0; }

// Integer division gives ten levels in a row the same set: 11 to 20 yield 1 and so "dg", 21 to 30
// yield 2 and so "ak".
std::string SetFor(int level) { return ((level - 1) / 10) % 2 == 1 ? "dg" : "ak"; }

// Any set name other than "dg" counts as "ak". The 0 for other variants tells HandOverGun to skip
// the hook.
int GunFor(const std::string& variant, const std::string& set) {
    if (variant == "A") return set == "dg" ? 9 : 31;
    if (variant == "C") return set == "dg" ? 8 : 32;
    return 0;
}

// The static is built on first use, so the hook can be set from any file's start-up code. It
// begins empty and must be tested before it is called.
HandOver& ShowGunHook() {
    static HandOver hook;
    return hook;
}

eng::GameObject* PlayerRig() {
    eng::Camera* cam = eng::Camera::main();
    return cam ? cam->gameObject()->parent() : nullptr;
}

eng::GameObject* OwnGun() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return nullptr;
    eng::GameObject* holder = cam->gameObject()->Find("GunRoot");
    return holder ? holder->child(0) : nullptr;
}

void HandOverGun(const std::string& set) {
    const int id = GunFor(fen::AppLogManager::Instance().GunAbcVersion, set);
    bool taken = false;
    // The hook is tested before the call because calling an empty std::function throws.
    if (id > 0 && ShowGunHook()) taken = ShowGunHook()(PlayerRig(), id);
    if (taken) return;
    // Variants without a prop gun, or no weapon controller to take it: the player's own
    // gun comes back instead of leaving an empty hand for the whole level.
    if (eng::GameObject* own = OwnGun()) own->SetActive(true);
    // Logged only when a gun was due; a variant without one falls back silently.
    if (id > 0)
        eng::Log::Info("gun assembly: nothing took gun " + std::to_string(id) + "; the own gun is back");
}

}  // namespace gun_assembly

namespace {

// A missing transform yields the origin instead of being dropped, so waypoints keeps the same
// length and order as waytrans.
eng::Vec3 WorldOf(eng::Transform* t) { return t ? t->position() : eng::Vec3(0); }

// The canvas group at or above `go`, nearest first.
eng::CanvasGroup* GroupAbove(eng::GameObject* go) {
    for (eng::GameObject* g = go; g; g = g->parent())
        if (auto* group = g->GetComponent<eng::CanvasGroup>()) return group;
    return nullptr;
}

// Tints the material to kShine and back, 0.1 seconds each way after a 0.25 second delay, so it is
// over 0.45 seconds after the call. The tween holds the material weakly and does nothing once it
// is gone.
void Flash(const std::shared_ptr<eng::Material>& m, eng::Object* link) {
    if (!m) return;
    std::weak_ptr<eng::Material> weak = m;
    eng::tween::To(
        [weak] {
            auto mm = weak.lock();
            return mm ? mm->GetColor(gun_assembly::kShineProperty) : eng::Color::Clear();
        },
        [weak](eng::Color c) {
            if (auto mm = weak.lock()) mm->SetColor(gun_assembly::kShineProperty, c);
        },
        gun_assembly::kShine, 0.1f)
        .SetLoops(2, eng::LoopType::Yoyo)
        .SetEase(eng::Ease::Linear)
        .SetDelay(0.25f)
        .SetLink(link);
}

}  // namespace

// ------------------------------------------------------------------ a part

void testdrag::Start() {
    rectTransform = eng::ui::RectOf(gameObject());
    // The part's home among its siblings. Dragging moves it to the end, and both GoBack and DoAnim
    // put it back here.
    index = gameObject()->siblingIndex();
    if (shineMat) {
        // A copy per part, so that a flash tints this part and not others built from the same
        // material.
        material = std::make_shared<eng::Material>(*shineMat);
        if (!material->HasProperty(gun_assembly::kShineProperty))
            material->SetColor(gun_assembly::kShineProperty, eng::Color::Clear());
        if (auto* g = gameObject()->GetComponent<eng::Graphic>()) g->material = material;
    }
}

void testdrag::OnBeginDrag(eng::PointerEventData&) { startpos = transform()->position(); }

void testdrag::OnDrag(eng::PointerEventData& e) {
    // A part with no canCompose is the base and can't be dragged.
    if (!canCompose || locked || !rectTransform) return;
    eng::Vec3 world;
    if (eng::ui::ScreenPointToWorldPointInRectangle(rectTransform.get(), e.position, e.pressEventCamera.get(),
                                                    world))
        transform()->set_position(world);
    // Later siblings are drawn over earlier ones, so the dragged part stays on top.
    gameObject()->SetAsLastSibling();
}

void testdrag::GoBack() {
    transform()->set_position(startpos);
    gameObject()->SetSiblingIndex(index);
}

void testdrag::OnEndDrag(eng::PointerEventData& e) {
    if (!canCompose || locked) {
        if (!locked) GoBack();
        return;
    }
    auto* box = canCompose->GetComponent<eng::BoxCollider>();
    auto* drop = canCompose->GetComponent<testdrop>();
    // IsReady makes the order of assembly count: a part that still waits for pieces of its own
    // slides back even when dropped on its place.
    if (box && drop && IsReady() && CheckHit(box, e.position, e.pressEventCamera.get())) {
        drop->DoAnim(transform());
        return;
    }
    GoBack();
}

bool testdrag::CheckHit(eng::BoxCollider* box, eng::Vec2 p, const eng::Component* eventCamera) const {
    if (!box) return false;
    std::vector<eng::Camera*> cams = eng::Camera::allCameras();
    const eng::Component* cam = cams.size() >= 2 ? cams[1] : eventCamera;
    // The centre is projected to the screen, but width and height come straight from the bounds,
    // so the box must be sized in screen units. A centre at (400, 300) with a size of 100 by 80
    // accepts x between 350 and 450 and y between 260 and 340.
    eng::Bounds b = box->bounds();
    eng::Vec2 c = eng::ui::WorldToScreenPoint(cam, b.center);
    eng::Vec2 size = {b.size().x, b.size().y};
    return c.x - size.x / 2 < p.x && p.x < c.x + size.x / 2 && c.y - size.y / 2 < p.y &&
           p.y < c.y + size.y / 2;
}

// ------------------------------------------------------------------ a place

void testdrop::Start() {
    waypoints.clear();
    for (auto& h : waytrans) waypoints.push_back(WorldOf(h.get()));
}

// Keeps a landed part on its place while the set moves. It reads the live transform, since
// waypoints holds the positions from Start.
void testdrop::LateUpdate() {
    if (!t || !go || waytrans.empty() || !waytrans.back()) return;
    go->transform()->set_position(waytrans.back()->position());
}

void testdrop::DoAnim(eng::Transform* tr) {
    if (!tr || waypoints.empty()) return;
    go = tr->gameObject();
    auto* part = go->GetComponent<testdrag>();
    tr->set_position(waypoints[0]);
    if (part) go->SetSiblingIndex(part->index);

    eng::GameObject* receiverObject = gameObject()->parent();
    testdrag* receiver = receiverObject ? receiverObject->GetComponent<testdrag>() : nullptr;
    // This removal is what turns the receiver's IsReady true when the last piece arrives.
    if (receiver)
        std::erase_if(receiver->needCompose,
                      [&](const eng::Handle<eng::GameObject>& h) { return h.get() == go.get(); });
    // Locked before the tween starts, so the part can't be picked up again on its way.
    if (part) part->locked = true;

    eng::Handle<testdrop> self(this);
    eng::tween::Path(tr, waypoints, 0.3f).SetEase(eng::Ease::Linear).SetLink(gameObject()).OnComplete([self] {
        testdrop* d = self.get();
        if (!d) return;
        // Set only on arrival; earlier, LateUpdate would pull the part to the end of the path.
        d->t = true;
        if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(AudioType::StartLevel);
    });
    if (part) Flash(part->material, go.get());
    if (receiver) Flash(receiver->material, receiverObject);

    // A receiver with a canCompose is a sub-assembly: it is finished but must still be dragged to
    // its own place, so only the base gets through.
    if (receiver && !receiver->canCompose && receiver->IsReady()) Complete(*receiver);
}

void testdrop::Complete(testdrag& base) {
    base.locked = true;
    eng::GameObject* set = base.gameObject()->parent();
    eng::GameObject* bg = set ? set->parent() : nullptr;
    if (!set || !bg) return;
    eng::GameObject* panel = gameObject();
    // Four steps up from the place: base, set, background, panel.
    for (int i = 0; i < 4 && panel; ++i) panel = panel->parent();
    eng::CanvasGroup* group = GroupAbove(gameObject());
    const std::string setName = set->name();
    eng::Handle<eng::GameObject> setHandle(set), panelHandle(panel);
    eng::Handle<eng::CanvasGroup> groupHandle(group);

    eng::tween::Move(set->transform(), bg->transform()->position(), 0.5f).SetDelay(0.25f);
    // Move and growth run together and end 0.75 seconds after the call. The gun is handed over at
    // that moment, then the set shrinks and the panel fades for 0.5 seconds, and the panel is
    // switched off at 1.25. Without a canvas group it closes right after the hand-over.
    eng::tween::Scale(set->transform(), set->transform()->localScale() * 1.5f, 0.5f)
        .SetDelay(0.25f)
        .OnComplete([setHandle, panelHandle, groupHandle, setName] {
            gun_assembly::HandOverGun(setName);
            if (eng::GameObject* s = setHandle.get()) eng::tween::Scale(s->transform(), 0.0f, 0.5f);
            auto close = [panelHandle] {
                if (eng::GameObject* p = panelHandle.get()) p->SetActive(false);
            };
            if (eng::CanvasGroup* g = groupHandle.get())
                eng::tween::Fade(g, 0, 0.5f).OnComplete(close);
            else
                close();
        });
}

// ------------------------------------------------------------------ the opening

void ComposeGunOpening::Start() {
    GameManager* gm = GameManager::Instance();
    // A missing GameManager counts as no puzzle, and the panel hides itself.
    const bool open = gm && gm->isComposeGun;
    if (!open) {
        gameObject()->SetActive(false);
        return;
    }
    opened = true;
    const std::string set = gun_assembly::SetFor(SaveDataCom::Instance().NowLevel);
    // Sets are matched by object name. Complete later passes that same name to GunFor, so renaming
    // a set object also changes the gun it gives.
    if (eng::GameObject* bg = BG.get())
        for (eng::GameObject* s : bg->children()) s->SetActive(s->name() == set);
}
