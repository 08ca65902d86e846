/*
 * Runs a gallery of enemy models laid out as a ring. Start turns the level driver's lists into
 * entries with empty roots; SetSelectZombie makes a position current, builds the models near it
 * and starts the routine that slides the row. The current position is stored unwrapped and reduced
 * to a list index on lookup, so a slide runs on past either end. is_move blocks the arrows and
 * taps during a slide, and Touch, run from Update, turns a press into a spin or a pose.
 * NormalZombieMode plays the poses of the ground models.
 */
#include "enemies/BookManager.h"

#include <cstdio>

#include "battle/SpawnManager.h"
#include "enemies/BossKit.h"
#include "enemies/Boss_Base_Zombie.h"
#include "enemies/Creatures.h"
#include "enemies/Cylinder_Boss.h"
#include "enemies/Dragon_Boss_Zombie.h"
#include "enemies/ZombieBase.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Single.h"
#include "engine/core/Transform.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Text.h"
#include "foundation/AudioType.h"
#include "foundation/ComAudio.h"
#include "foundation/LanguageManager.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/UIEventListener.h"
#include "services/LogServerManager.h"

// ------------------------------------------------------------------ rules

namespace book {

// In C++ the remainder keeps the sign of the dividend, so the count is added before the second %:
// position -1 of 9 gives -1, then 8, the last entry. An empty list yields 0, which is no valid
// index, so callers test for that first.
int Wrap(int position, int count) {
    if (count <= 0) return 0;
    return ((position % count) + count) % count;
}

namespace {
std::string Digits(int n, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", width, n);
    return buf;
}
}  // namespace

std::string CountText(int count) { return Digits(count, 5); }

std::string NameText(const BookInfo& e, bool zh) {
    switch (e.Type) {
        case ZombieModeType::ZOMBIE_MODE_TYPE_NOMAL:
            return zh ? "普通感染者." + Digits(e.Id, 3) : "Nomal Zombie." + Digits(e.Id, 3);
        case ZombieModeType::ZOMBIE_MODE_TYPE_BOSS:
            return zh ? "突变感染者." + Digits(e.Id, 3) : "Boss Zombie." + Digits(e.Id, 3);
        case ZombieModeType::ZOMBIE_MODE_TYPE_ANIMAL:
            if (!zh) return "Biochemical " + e.Name;
            return std::string("生化") + (e.Name == "Spider" ? "蜘蛛"
                                          : e.Name == "Bat"  ? "蝙蝠"
                                          : e.Name == "Wolf" ? "狼"
                                                             : "");
        case ZombieModeType::ZOMBIE_MODE_TYPE_SPECIAL:
            if (e.Name != "Dragon") return "";
            // Dragon ids start at 0, as they are also handed to SetPal, while the other kinds' ids
            // start at 1; hence the + 1, which prints id 0 as 001.
            return (zh ? "入侵的巨龙." : "Invading dragons.") + Digits(e.Id + 1, 3);
    }
    return "";
}

}  // namespace book

// ------------------------------------------------------------------ the book

BookManager* BookManager::Instance() { return eng::Single<BookManager>::Get(); }

void BookManager::Awake() { eng::Single<BookManager>::Set(this); }

void BookManager::OnDestroy() { eng::Single<BookManager>::Release(this); }

// The name picks the template and the label, the key picks the saved count; they differ for
// dragons, which share one template. The index is taken before the entry is appended, so it equals
// the place in the list and gives the x: entry 2 stands at 6.
void BookManager::AddEntry(const std::string& name, ZombieModeType type, int id, const std::string& key) {
    BookInfo e;
    e.Index = static_cast<int>(m_book_list.size());
    e.Name = name;
    e.Type = type;
    e.Id = id;
    e.KillCount = SaveDataCom::Instance().GetBookKillCount(key);
    // An entry root is an empty object in the row: its model comes when it nears the front.
    eng::GameObject* root = eng::GameObject::Create(name, ZombieList.get());
    root->SetActive(false);
    eng::Transform* t = root->transform();
    t->set_localPosition({e.Index * BOOK_LIST_ZOMBIE_DIS, 0, BOOK_LIST_ZOMBIE_DIS});
    t->set_localRotation(eng::Quat{1, 0, 0, 0});
    t->set_localScale({1, 1, 1});
    e.Trans = root;
    m_book_list.push_back(e);
}

void BookManager::Start() {
    if (!m_spawn_manager) m_spawn_manager = SpawnManager::instance();
    SpawnManager* d = m_spawn_manager.get();
    if (!d) eng::Log::Error("zombie book: no level driver to read the enemy lists from");
    if (d) {
        for (size_t i = 0; i < d->APrefeb.size(); ++i)
            AddEntry(d->APrefeb[i], ZombieModeType::ZOMBIE_MODE_TYPE_NOMAL, static_cast<int>(i) + 1,
                     d->APrefeb[i]);
        for (size_t j = 0; j < d->BPrefeb.size(); ++j)
            AddEntry(d->BPrefeb[j], ZombieModeType::ZOMBIE_MODE_TYPE_BOSS, static_cast<int>(j) + 1,
                     d->BPrefeb[j]);
        for (size_t j = 0; j < d->CPrefeb.size(); ++j)
            AddEntry(d->CPrefeb[j], ZombieModeType::ZOMBIE_MODE_TYPE_ANIMAL, static_cast<int>(j) + 1,
                     d->CPrefeb[j]);
    }
    // The four counts are saved under "Dragon", "Dragon1", "Dragon2" and "Dragon3". These entries
    // need no level driver, so the list is not empty even without one.
    for (int j = 0; j < 4; ++j)
        AddEntry("Dragon", ZombieModeType::ZOMBIE_MODE_TYPE_SPECIAL, j,
                 j == 0 ? "Dragon" : "Dragon" + std::to_string(j));
    eng::Handle<BookManager> self(this);
    auto bind = [self](const eng::Handle<eng::GameObject>& button, void (BookManager::*fn)()) {
        if (!button) return;
        UIEventListener::Get(button.get())->OnClick.Add(self.get(), [self, fn](eng::GameObject*) {
            if (self) (self.get()->*fn)();
        });
    };
    bind(LeftButton, &BookManager::ClickLeft);
    bind(RightButton, &BookManager::ClickRight);
    bind(BackHome, &BookManager::ClickHome);
    SetSelectZombie(0);
}

// The list must not be empty. The reference points into the vector and holds until the list grows.
BookInfo& BookManager::At(int position) {
    return m_book_list[static_cast<size_t>(book::Wrap(position, static_cast<int>(m_book_list.size())))];
}

const BookInfo* BookManager::Selected() const {
    if (m_cur_select == INT_MAX || m_book_list.empty()) return nullptr;
    return &m_book_list[static_cast<size_t>(book::Wrap(m_cur_select, static_cast<int>(m_book_list.size())))];
}

namespace {
// Inactive children are searched too, since a model may be hidden with its root. Null when the
// entry has no model yet, so callers test the result.
template <class T>
T* On(const BookInfo& e) {
    return e.Trans ? e.Trans->GetComponentInChildren<T>(true) : nullptr;
}
}  // namespace

void BookManager::SetIdle(BookInfo& e) {
    switch (e.Type) {
        case ZombieModeType::ZOMBIE_MODE_TYPE_NOMAL:
            if (auto* m = On<NormalZombieMode>(e)) m->SetIdle();
            break;
        case ZombieModeType::ZOMBIE_MODE_TYPE_BOSS:
            if (auto* b = On<Boss_Base_Zombie>(e)) b->SetIdle();
            if (auto* w = On<Cylinder_Boss>(e)) w->SetIdle();
            break;
        case ZombieModeType::ZOMBIE_MODE_TYPE_SPECIAL:
            if (auto* d = On<Dragon_Boss_Zombie>(e)) d->SetIdle();
            break;
        default:
            break;
    }
}

void BookManager::SetFacing(BookInfo& e, bool on) {
    if (e.Type == ZombieModeType::ZOMBIE_MODE_TYPE_NOMAL) {
        if (auto* m = On<NormalZombieMode>(e)) m->is_need_Look_at = on;
    } else if (e.Type == ZombieModeType::ZOMBIE_MODE_TYPE_SPECIAL) {
        if (auto* d = On<Dragon_Boss_Zombie>(e)) d->is_need_Look_at = on;
    } else if (auto* z = On<ZombieBase>(e)) {
        z->is_need_Look_at = on;
    }
}

void BookManager::CreateModel(BookInfo& e) {
    eng::GameObject* root = e.Trans.get();
    if (!root) return;
    const std::string path = "Prefabs/" + e.Name;
    eng::GameObject* model = eng::Instantiate(path, root);
    // The root then stays childless, so SetSelectZombie tries the template again the next time the
    // entry comes within three places.
    if (!model) return;  // the loader logged the missing template
    model->transform()->set_localPosition({0, 0, 0});
    switch (e.Type) {
        case ZombieModeType::ZOMBIE_MODE_TYPE_NOMAL: {
            model->transform()->set_localEulerAngles({0, 180, 0});
            if (auto* m = model->GetComponent<ZombieManager>())
                if (m->ZombieCanvas) m->ZombieCanvas->SetActive(false);
            eng::GameObject* controller = model->Find("Controller");
            (controller ? controller : model)->AddComponent<NormalZombieMode>();
            break;
        }
        case ZombieModeType::ZOMBIE_MODE_TYPE_BOSS:
            bosskit::SetActive(model, "Canvas/Arrow", false);
            if (auto* z = model->GetComponent<ZombieBase>()) {
                z->isBoss = true;
                z->Info.m_level = 1;
                z->Info.m_type = "A";
            }
            break;
        case ZombieModeType::ZOMBIE_MODE_TYPE_ANIMAL:
            bosskit::SetActive(model, "Canvas", false);
            if (auto* z = model->GetComponent<ZombieBase>()) {
                z->Info.m_level = 1;
                if (e.Name == "Spider") z->Info.m_type = "I";
                if (e.Name == "Bat") z->Info.m_type = "H";
                if (e.Name == "Wolf") z->Info.m_type = "G";
            }
            break;
        case ZombieModeType::ZOMBIE_MODE_TYPE_SPECIAL:
            if (auto* d = model->GetComponent<Dragon_Boss_Zombie>()) d->SetPal(e.Id);
            break;
    }
    if (e.KillCount == -1 && black_material)
        for (eng::Renderer* r : model->GetComponentsInChildren<eng::Renderer>(true))
            r->set_sharedMaterial(black_material);
}

// The position is stored unwrapped: with 9 entries, one step left of 0 stores -1, shows entry 8
// and slides the list to x 3 instead of back across the whole row.
void BookManager::SetSelectZombie(int p) {
    if (m_book_list.empty()) return;
    if (m_cur_select != INT_MAX) {
        BookInfo& before = At(m_cur_select);
        // The slide brought this root forward from z 3 to 0, so it goes back by the same distance
        // and loses the turn a drag gave it.
        if (eng::Transform* t = before.Trans ? before.Trans->transform() : nullptr) {
            eng::Vec3 lp = t->localPosition();
            t->set_localPosition({lp.x, lp.y, lp.z + BOOK_LIST_ZOMBIE_DIS});
            t->set_localRotation(eng::Quat{1, 0, 0, 0});
        }
        SetIdle(before);
        SetFacing(before, true);
    }
    m_cur_select = p;
    BookInfo& e = At(p);
    if (KillMessage) KillMessage->set_text(book::NameText(e, LanguageManager::isChineseVersion));
    const bool locked = e.KillCount == -1;
    if (GroupLock) GroupLock->SetActive(locked);
    if (KillNum) {
        KillNum->gameObject()->SetActive(!locked);
        KillNum->set_text(book::CountText(e.KillCount));
    }
    // The neighbours are placed from where the selected root already stands, so an entry from the
    // far end of the list moves next to it: with 9 entries and p at 0, entry 8 goes to x -3.
    const eng::Vec3 anchor = e.Trans ? e.Trans->transform()->localPosition() : eng::Vec3{0, 0, 0};
    for (int k = -3; k <= 3; ++k) {
        BookInfo& n = At(p + k);
        eng::GameObject* root = n.Trans.get();
        if (!root) continue;
        if (root->childCount() == 0) CreateModel(n);
        root->transform()->set_localPosition(anchor + eng::Vec3{BOOK_LIST_ZOMBIE_DIS * k, 0, 0});
        // Entries three places away get their model but stay hidden, so it exists one step before
        // it is shown. A step from 0 to 1 also hides position -2, which is now three places off.
        if (k == -3 || k == 3) {
            root->SetActive(false);
        } else if (!root->activeSelf()) {
            root->SetActive(true);
            bosskit::SetRenderers(root, true, false);
            SetIdle(n);
        }
    }
    SetFacing(e, locked);
    StopCoroutine(m_list_move);
    m_list_move = StartCoroutine(MoveToNewPostion(), "MoveToNewPostion");
}

eng::Routine BookManager::MoveToNewPostion() {
    is_move = true;
    if (GroupInfo) GroupInfo->SetActive(false);
    // The list moves against the selection: position 2 stands at x 6, so the list goes to -6.
    // Below, e refers into m_book_list across frames, so the list must not change size during a
    // slide.
    const eng::Vec3 target{-BOOK_LIST_ZOMBIE_DIS * static_cast<float>(m_cur_select), 0, 0};
    const int selected = m_cur_select;
    BookInfo& e = At(selected);
    SetFacing(e, true);
    eng::Transform* list = ZombieList ? ZombieList->transform() : nullptr;
    eng::Transform* root = e.Trans ? e.Trans->transform() : nullptr;
    // Moving by one place is 3 units at 5 per second, about 0.6 s. The root takes the same step,
    // so it covers its way from z 3 to 0 in the same time.
    while (list && eng::math::Distance(list->localPosition(), target) >= 0.1f) {
        const float step = BOOK_LIST_ZOMBIE_MOVE_SPEED * eng::Time::deltaTime();
        list->set_localPosition(eng::math::MoveTowards(list->localPosition(), target, step));
        // Towards the camera, along the root's own backward axis.
        if (root) root->Translate(eng::Vec3{0, 0, -step});
        co_await eng::NextFrame();
    }
    // The loop ends up to 0.1 short of the target and the root may have gone a little too far, so
    // both are set exactly; the next selection takes its anchor from positions laid out here.
    if (list) list->set_localPosition(target);
    if (root) root->set_localPosition({BOOK_LIST_ZOMBIE_DIS * static_cast<float>(selected), 0, 0});
    // Facing goes off for a kind already met, because a ground model that keeps turning to the
    // camera would undo the spin of a drag. A locked one goes on facing the camera.
    SetFacing(e, e.KillCount == -1);
    is_move = false;
    if (GroupInfo) GroupInfo->SetActive(true);
}

void BookManager::ClickLeft() {
    if (is_move) return;
    SetSelectZombie(m_cur_select - 1);
}

void BookManager::ClickRight() {
    if (is_move) return;
    SetSelectZombie(m_cur_select + 1);
}

void BookManager::ClickHome() {
    StopCoroutine(m_list_move);
    if (fen::LogServerManager::HasInstance()) fen::LogServerManager::Instance().LogBookBackToMain();
    LoadSceneManager::LoadImmediately(LoadSceneManager::ComposeScene);
}

void BookManager::Click() {
    if (is_move || m_book_list.empty()) return;
    BookInfo& e = At(m_cur_select);
    if (e.KillCount == -1) return;
    switch (e.Type) {
        case ZombieModeType::ZOMBIE_MODE_TYPE_NOMAL:
            if (auto* m = On<NormalZombieMode>(e)) m->ChangeAction();
            break;
        case ZombieModeType::ZOMBIE_MODE_TYPE_BOSS:
            if (auto* b = On<Boss_Base_Zombie>(e)) b->ChangeAction();
            if (auto* w = On<Cylinder_Boss>(e)) w->ChangeAction();
            break;
        case ZombieModeType::ZOMBIE_MODE_TYPE_ANIMAL:
            if (auto* a = On<Animal_Base_Zombie>(e)) a->SetAttack();
            break;
        case ZombieModeType::ZOMBIE_MODE_TYPE_SPECIAL:
            if (auto* d = On<Dragon_Boss_Zombie>(e)) d->ChangeAction();
            break;
    }
}

void BookManager::Update() {
    // Scrolls the texture by 0.3 of its width per second. The offset goes into the shared
    // material, so whatever else uses that material scrolls too.
    m_offset -= m_speed * eng::Time::deltaTime();
    if (Cordon)
        if (auto* r = Cordon->GetComponent<eng::Renderer>())
            if (auto m = r->sharedMaterial()) m->set_mainTextureOffset({m_offset, 0});
    Touch();
}

// A press passes through stages over several frames: the first stores the start point, a move of
// more than 0.01 from it begins a drag, and the frames after that spin the model. isPointDown is
// read and cleared here but not raised, so it must be set before a press counts.
void BookManager::Touch() {
    const eng::Vec2 p2 = eng::Input::mousePosition();
    const eng::Vec3 pointer{p2.x, p2.y, 0};
    if (eng::Input::GetMouseButton(0) && isPointDown) {
        if (!bInTouch) {
            bInTouch = true;
            startFingerPos = pointer;
            Dragged = false;
        } else if (!Dragged) {
            if (eng::math::Distance(pointer, startFingerPos) > 0.01f) {
                Dragged = true;
                // Zero means "no previous point": the frame that begins the drag computes no
                // offset, so the way covered before it does not make the model jump.
                startFingerPos = {0, 0, 0};
            }
        }
        if (Dragged) {
            nowFingerPos = pointer;
            if (startFingerPos != eng::Vec3{0, 0, 0}) offset = nowFingerPos - startFingerPos;
            // Turns the root about the world's vertical axis: a move of 10 to the right in a frame
            // of 0.02 s gives -50 * 10 * 0.02 = -10 degrees.
            if (const BookInfo* e = Selected(); e && e->Trans)
                e->Trans->transform()->Rotate({0, -50 * offset.x * eng::Time::deltaTime(), 0},
                                              eng::Space::World);
            startFingerPos = nowFingerPos;
        }
    }
    if (eng::Input::GetMouseButtonUp(0)) {
        // A drag clears the whole state. A tap keeps bInTouch and the start point, so the next
        // press is measured from the old point and becomes a drag in its first frame if it lies
        // elsewhere.
        if (Dragged) {
            nowFingerPos = startFingerPos = offset = {0, 0, 0};
            isPointDown = Dragged = bInTouch = false;
        } else if (isPointDown) {
            Click();
        }
    }
}

// ------------------------------------------------------------------ ground models

void NormalZombieMode::Start() {
    // The component sits on a child of the model, so the ZombieManager is looked up on the parent.
    // Without one the copied handles stay null and the pose methods pass over the animator.
    eng::GameObject* root = gameObject()->parent();
    manager = root ? root->GetComponent<ZombieManager>() : nullptr;
    if (manager) {
        Ani = manager->ZombieAnimator;
        puppet = manager->ZombiePuppet;
        source = manager->source;
        isWomen = manager->isWomen;
    }
    if (Ani)
        Ani->set_runtimeAnimatorController(
            eng::Resources::Load<eng::AnimatorController>("AniController/Normal_Zombie_Mode_Controller"));
    if (puppet) {
        puppet->puppetScaleEnabled = true;
        puppet->masterScale = 1;
    }
    StartCoroutine(WaitShow(), "WaitShow");
    transform()->set_localPosition({0, 0, 0});
    if (eng::Transform* cam = bosskit::MainCameraTransform())
        bosskit::LookAtTarget(*transform(), cam->position());
    if (auto* body = GetComponent<eng::Rigidbody>()) body->set_isKinematic(true);
}

eng::Routine NormalZombieMode::WaitShow() {
    co_await eng::WaitForSeconds(0.2f);
    bosskit::SetRenderers(gameObject(), true, false);
}

void NormalZombieMode::Update() {
    if (!is_need_Look_at) return;
    if (eng::Transform* cam = bosskit::MainCameraTransform())
        bosskit::LookAtTarget(*transform(), cam->position());
}

void NormalZombieMode::Play(int type) {
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(static_cast<AudioType>(type), source.get());
}

void NormalZombieMode::ChangeAction() {
    // The upper bound is excluded, so 0, 1 and 2 are equally likely. A 1 drawn while the model is
    // already moving sends it back to idle instead of triggering the move again.
    switch (eng::Random::Range(0, 3)) {
        case 2:
            SetRoar();
            break;
        case 1:
            if (Ani && Ani->GetCurrentAnimatorStateInfo(0).IsName("Move"))
                SetIdle();
            else
                SetMove();
            break;
        default:
            SetAttack();
            break;
    }
}

void NormalZombieMode::SetAttack() {
    // The draws run from 0 to 2, both ends included, as the other poses' do.
    const int a = eng::Random::Range(0, 3);
    // This second draw picks the pose independently of the voice drawn above. It is written before
    // the trigger is raised, so the transition finds the new value.
    if (Ani) Ani->SetFloat("AtkRandom", static_cast<float>(eng::Random::Range(0, 3)));
    if (isWomen)
        Play(static_cast<int>(a == 0 ? AudioType::ZombieAtkw1 : AudioType::ZombieAtkw2));
    else
        Play(static_cast<int>(a == 0 ? AudioType::ZombieAtk1 : AudioType::ZombieAtk2));
    if (Ani) Ani->SetTrigger("Attack");
}

void NormalZombieMode::SetMove() {
    // One draw from 0 to 4 serves both pose and voice: 0 and 1 have a voice of their own, 2 to 4
    // share the third. With isWomen set the move is silent.
    const int a = eng::Random::Range(0, 5);
    if (Ani) Ani->SetFloat("RandomRun", static_cast<float>(a));
    if (!isWomen)
        Play(static_cast<int>(a == 0   ? AudioType::ZombieSpawn1
                              : a == 1 ? AudioType::ZombieSpawn2
                                       : AudioType::ZombieSpawn3));
    if (Ani) Ani->SetTrigger("Move");
}

void NormalZombieMode::SetRoar() {
    // The draw, 0 or 1, picks the pose in both cases, but with isWomen set there is a single roar,
    // so the voice does not follow it.
    const int a = eng::Random::Range(0, 2);
    if (Ani) Ani->SetFloat("RoarRandom", static_cast<float>(a));
    if (isWomen)
        Play(static_cast<int>(AudioType::ZombieRoarw1));
    else
        Play(static_cast<int>(a == 0 ? AudioType::ZombieRoar1 : AudioType::ZombieRoar2));
    if (Ani) Ani->SetTrigger("Roar");
}

void NormalZombieMode::SetIdle() {
    if (Ani) Ani->SetTrigger("Idle");
}
