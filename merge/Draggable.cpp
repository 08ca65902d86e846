/*
 * Lets the player drag units on the merge board and carries out the drop: a move, a swap, a merge,
 * a sale or an equip. Names carry data: a space's name is its index in SpaceUseList, and a unit's
 * name is the id stored there, with -1 for a free space. Dragging moves a shared picture, and
 * CheckAndExecute then makes the change. The saved list, the isOccupied flags and
 * currentOccupiedSpace describe the same board and must change together. In a merge, ShowCompose
 * animates the target while WaitToMerge finishes the work on the dragged unit.
 */
#include "merge/Draggable.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/TableLookup.h"
#include "merge/BowsManager.h"
#include "merge/ComposeGameController.h"
#include "merge/Droppable.h"
#include "services/AnalyticsRecords.h"
#include "services/AppLogManager.h"
#include "services/LogServerManager.h"
#include "services/Saturate.h"

namespace CompoundInterface {

namespace {

// Ids count from 0, so 45 stands for level 46.
constexpr int kLastSellableId = 45;  // levels 47 to 50 cannot be sold

void PlaySound(AudioType type) {
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(type);
}

// The first object named `name` below `root`, at any depth.
eng::GameObject* Below(eng::GameObject* root, const char* name) {
    // A child's whole subtree is searched before its next sibling, so with repeated names the
    // first in that order wins.
    for (eng::GameObject* c : root->children()) {
        if (c->name() == name) return c;
        if (eng::GameObject* g = Below(c, name)) return g;
    }
    return nullptr;
}

eng::Image* ImageAt(eng::GameObject* root, const char* name) {
    eng::GameObject* g = Below(root, name);
    return g ? g->GetComponent<eng::Image>() : nullptr;
}

}  // namespace

// Reads a name of one or two digits as a number, for spaces and units alike: "7" gives 7 and "12"
// gives 12, while "123", "a1", an empty name or no object gives -1. The length limit also keeps
// the conversion from overflowing.
int SpaceIndex(const eng::GameObject* space) {
    if (!space) return -1;
    const std::string& n = space->name();
    if (n.empty() || n.size() > 2 ||
        !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(n);
}

// Stores a unit id, or -1 for a free space, and announces FreshRevenue after the write, so a move
// that needs two writes announces twice. An index outside the list is logged and changes nothing.
void WriteSpaceUse(int index, int id) {
    auto& list = SaveDataCom::Instance().SpaceUseList;
    if (!list || index < 0 || index >= static_cast<int>(list->size())) {
        eng::Log::Error("board: no SpaceUseList entry " + std::to_string(index) + " for unit " +
                        std::to_string(id));
        return;
    }
    (*list)[static_cast<size_t>(index)] = id;
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshRevenue);
}

static void SetOccupied(eng::GameObject* space, bool on) {
    if (auto* s = space ? space->GetComponent<DroppableSpace>() : nullptr) s->isOccupied = on;
}

void Draggable::Awake() {
    BindParts();
    if (incomeText) initIncomcePos = incomeText->transform()->localPosition();
}

// Fills just the handles that are still empty, so it can run from both Awake and Initialization
// and leaves parts assigned beforehand alone.
void Draggable::BindParts() {
    eng::GameObject* root = gameObject();
    if (!image_Gun) image_Gun = Below(root, "Image");
    if (!dragedImage && image_Gun) dragedImage = image_Gun->GetComponent<eng::Image>();
    if (!image_Left) image_Left = ImageAt(root, "Left");
    if (!image_Right) image_Right = ImageAt(root, "Right");
    if (!levelMask) levelMask = ImageAt(root, "LevelMask");
    if (!effectImage) effectImage = ImageAt(root, "Effect");
    if (!levelText)
        if (eng::GameObject* g = Below(root, "LevelText")) levelText = g->GetComponent<eng::Text>();
    if (!incomeText)
        if (eng::GameObject* g = Below(root, "IncomeText")) incomeText = g->GetComponent<eng::Text>();
}

void Draggable::Start() {
    if (effectImage) effectImage->gameObject()->SetActive(false);
    if (incomeText) initIncomcePos = incomeText->transform()->localPosition();
    if (ComposeGameController* c = ComposeGameController::Instance())
        recyleButtonImage = c->recyleButtonImage;
    if (!bowsManager) bowsManager = gameObject()->GetComponentInParent<BowsManager>(true);
}

// The object must be named with its id before this call, because the number written to the board
// comes from the name, not from the id argument. A name that is no number would mark the space as
// free.
void Draggable::Initialization(int id, eng::GameObject* space) {
    BindParts();
    id_ = id;
    ComposeGameController* c = ComposeGameController::Instance();
    const Bow* row = c && c->bowsPool ? tables::RowAt(c->bowsPool->allBows, id, "BowsPool") : nullptr;
    FlyTime = row ? row->revenuecycle : 0;
    money = row ? row->profitPerSecond : 0;
    if (incomeText) incomeText->set_text("+$" + ComposeGameController::GetString(money));
    std::shared_ptr<eng::Sprite> picture;
    if (c && id >= 0 && id < static_cast<int>(c->Sprite_Gun.size()))
        picture = c->Sprite_Gun[static_cast<size_t>(id)];
    for (auto* img : {dragedImage.get(), image_Left.get(), image_Right.get()})
        if (img) img->sprite = picture;
    currentOccupiedSpace = space;
    WriteSpaceUse(SpaceIndex(space), SpaceIndex(gameObject()));
    if (levelText) levelText->set_text(std::to_string(id + 1));
    if (levelMask && c) levelMask->sprite = c->GetGunLevelMask(id);
    // Stopping first keeps a repeated Initialization from leaving two income loops running.
    StopCoroutine("waitToFly");
    StartCoroutine(WaitToFly(), "waitToFly");
}

// Repeats the income display every FlyTime seconds and adds no coins itself. The text fades in for
// 0.5 seconds and out for 0.5 while it rises by 100 over the same second.
eng::Routine Draggable::WaitToFly() {
    while (true) {
        if (incomeText) {
            incomeText->transform()->set_localPosition(initIncomcePos);
            incomeText->set_color(eng::Color(1, 1, 1, 0));
        }
        co_await eng::WaitForSeconds(static_cast<float>(FlyTime));
        if (incomeText) {
            // The callback holds a handle because a merge or sale can destroy the unit before the
            // first fade ends.
            eng::Handle<eng::Text> text = incomeText;
            eng::tween::Fade(text.get(), 1, 0.5f).SetEase(eng::Ease::Linear).OnComplete([text] {
                if (text) eng::tween::Fade(text.get(), 0, 0.5f).SetEase(eng::Ease::Linear);
            });
            eng::tween::MoveLocalY(text->transform(), initIncomcePos.y + 100, 1);
        }
        if (image_Gun) {
            eng::Handle<eng::GameObject> pic = image_Gun;
            eng::tween::Scale(pic->transform(), 1.2f, 0.3f).SetEase(eng::Ease::InOutBack).OnComplete([pic] {
                if (pic) eng::tween::Scale(pic->transform(), 1.0f, 0.3f).SetEase(eng::Ease::InOutBack);
            });
        }
        if (ComposeGameController* c = ComposeGameController::Instance())
            if (auto* ps = c->CloneParToPlay("刷钱特效", c->FreshMoneyParticle, 2, transform()->position()))
                ps->Play();
        // Back at the top the text returns to its resting place in this same step: the
        // tweens take their start values there on the next frame.
    }
}

// Stops new drags, drag moves and drops. OnEndDrag tests isDraging instead, so a drag that has
// begun is still cleaned up if the unit becomes blocked partway.
bool Draggable::Blocked() const {
    ComposeGameController* c = ComposeGameController::Instance();
    bool tutorialStep2 = !SaveDataCom::Instance().HaveComputeEnterGame && c && c->NowStep == 2;
    return tutorialStep2 || merging();
}

void Draggable::OnBeginDrag(eng::PointerEventData&) {
    if (Blocked()) return;
    dragEvents_.Add(ComEventTypeEnum::ResetDrag, this, &Draggable::ResetImage);
    // An equal name means an equal id, so these are the other units of the same level.
    if (bowsManager)
        for (eng::GameObject* other : bowsManager->gameObject()->children())
            if (other != gameObject() && other->name() == gameObject()->name())
                if (auto* d = other->GetComponent<Draggable>()) d->SetEffect(true);
    isDraging = true;
    dragShown_ = false;
    if (recyleButtonImage) {
        eng::Transform* t = recyleButtonImage->transform();
        // Ends a shrink left over from the previous drag, which would otherwise compete with the
        // growth.
        eng::tween::Kill(t);
        bigger = eng::tween::Scale(t, 1.2f, 0.1f).SetDelay(0.04f);
        recyleButtonImage->set_color(eng::Color(1, 1, 1, 1));
    }
}

void Draggable::OnDrag(eng::PointerEventData& e) {
    if (Blocked() || !isDraging) return;
    gameObject()->SetAsLastSibling();
    eng::Image* drag = bowsManager ? bowsManager->Image_Drag.get() : nullptr;
    if (!drag) return;
    if (dragedImage) drag->sprite = dragedImage->sprite;
    // Done once per drag: the shared picture appears, and the unit's own image turns half
    // transparent while staying on its space.
    if (!dragShown_) {
        dragShown_ = true;
        drag->gameObject()->SetActive(true);
        drag->gameObject()->SetAsLastSibling();
        if (dragedImage) {
            eng::Color col = dragedImage->color();
            col.a = 0.5f;
            dragedImage->set_color(col);
        }
    }
    eng::Vec3 world;
    if (eng::ui::ScreenPointToWorldPointInRectangle(drag->rectTransform(), e.position,
                                                    e.pressEventCamera.get(), world))
        drag->transform()->set_position(world);
}

// Sell and WaitToMerge call this too before destroying the unit, since the drag picture, the
// highlights and the recycle button are shared and outlive it.
void Draggable::ResetDragVisuals() {
    if (bowsManager) {
        if (eng::Image* drag = bowsManager->Image_Drag.get()) drag->gameObject()->SetActive(false);
        for (eng::GameObject* other : bowsManager->gameObject()->children())
            if (auto* d = other->GetComponent<Draggable>()) d->SetEffect(false);
    }
    if (recyleButtonImage) {
        eng::Transform* t = recyleButtonImage->transform();
        eng::tween::Kill(t);
        bigger = eng::tween::Scale(t, 1.0f, 0.1f);
        recyleButtonImage->set_color(eng::Color(1, 1, 1, 200.0f / 255.0f));
    }
}

void Draggable::RestorePicture() {
    if (!dragedImage) return;
    eng::Color col = dragedImage->color();
    col.a = 1;
    dragedImage->set_color(col);
    if (image_Gun && image_Gun->parent() != gameObject()) image_Gun->SetParent(gameObject(), false);
    if (image_Gun) {
        image_Gun->SetAsFirstSibling();
        image_Gun->transform()->set_localPosition({0, 0, 0});
    }
}

void Draggable::OnEndDrag(eng::PointerEventData&) {
    if (!isDraging) return;
    ResetDragVisuals();
    RestorePicture();
    isDraging = false;
    dragEvents_.Remove(ComEventTypeEnum::ResetDrag, this, &Draggable::ResetImage);
}

// Hides the drag without ending it. isDraging and dragShown_ stay set, so later moves do not bring
// the picture back, and OnEndDrag still removes the listener.
void Draggable::ResetImage() {
    if (!isDraging) return;
    ResetDragVisuals();
    RestorePicture();
}

void Draggable::SetEffect(bool onoff) {
    if (effectImage) effectImage->gameObject()->SetActive(onoff);
}

// The unit has kept its place during the drag, so a drop that matches no case needs no undoing.
void Draggable::CheckAndExecute(eng::GameObject* target) {
    if (!target || Blocked()) return;
    SaveDataCom& save = SaveDataCom::Instance();
    // 1. A free space: move there.
    if (target->CompareTag("Space")) {
        auto* space = target->GetComponent<DroppableSpace>();
        if (space && !space->isOccupied) ChangeSpace(target);
        return;
    }
    if (target->CompareTag("Draggable")) {
        if (target == gameObject()) return;
        auto* other = target->GetComponent<Draggable>();
        if (!other) return;
        // A unit that is already part of a merge takes no second drop.
        if (other->merging()) return;
        if (target->name() == gameObject()->name()) {
            int limit = bowsManager ? bowsManager->maxLevelLimit : 50;
            // With a limit of 50, id 49 is level 50 and is refused, while id 48 may still merge.
            if (id_ >= limit - 1) {
                ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, LoadSceneManager::GetMaxLevel());
                eng::Log::Info("已到等级上限,不能再合成");
                return;
            }
            NeedDes = target;
            merged_ = true;
            other->ShowCompose();
            StartCoroutine(WaitToMerge(), "WaitToMerge");
            ComposeGameController* c = ComposeGameController::Instance();
            // The coroutine belongs to the dragged unit, so the unit is parked under WaitToDesPool
            // and stays alive until WaitToMerge destroys it.
            if (c && c->WaitToDesPool) {
                gameObject()->SetParent(c->WaitToDesPool.get(), false);
                transform()->set_localPosition({0, 0, 0});
            }
            return;
        }
        ExchangeSpaceWith(*other);
        return;
    }
    if (target->name() == "RecycleButton") {
        if (save.HaveComputeEnterGame && id_ <= kLastSellableId) Sell();
        return;
    }
    if (target->name() == "CarBg") {
        if (save.HaveComputeEnterGame) Equip();
        return;
    }
}

// The old index is read first and currentOccupiedSpace is replaced only after the old space has
// been released through it. Writing the target before clearing the old entry keeps the unit in the
// list throughout, for a moment twice.
void Draggable::ChangeSpace(eng::GameObject* target) {
    int from = SpaceIndex(currentOccupiedSpace.get());
    WriteSpaceUse(SpaceIndex(target), SpaceIndex(gameObject()));
    WriteSpaceUse(from, -1);
    SetOccupied(currentOccupiedSpace.get(), false);
    transform()->set_position(target->transform()->position());
    SetOccupied(target, true);
    currentOccupiedSpace = target;
    PlaySound(AudioType::Exchange);
}

// Swaps saved ids and positions; isOccupied needs no change because both spaces stay taken. If
// space 3 holds id 5 and space 7 holds id 2, space 3 ends with 2 and space 7 with 5.
void Draggable::ExchangeSpaceWith(Draggable& other) {
    eng::GameObject* mine = currentOccupiedSpace.get();
    eng::GameObject* theirs = other.currentOccupiedSpace.get();
    int a = SpaceIndex(mine), b = SpaceIndex(theirs);
    auto& list = SaveDataCom::Instance().SpaceUseList;
    // Both ids are read before either write, or the second write would copy back the first.
    int idA = list && a >= 0 && a < static_cast<int>(list->size()) ? (*list)[static_cast<size_t>(a)] : -1;
    int idB = list && b >= 0 && b < static_cast<int>(list->size()) ? (*list)[static_cast<size_t>(b)] : -1;
    WriteSpaceUse(a, idB);
    WriteSpaceUse(b, idA);
    eng::Vec3 pa = transform()->position();
    transform()->set_position(other.transform()->position());
    other.transform()->set_position(pa);
    currentOccupiedSpace = theirs;
    other.currentOccupiedSpace = mine;
    PlaySound(AudioType::Exchange);
}

void Draggable::Sell() {
    SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    SetOccupied(currentOccupiedSpace.get(), false);
    WriteSpaceUse(SpaceIndex(currentOccupiedSpace.get()), -1);
    const Bow* row = c && c->bowsPool ? tables::RowAt(c->bowsPool->allBows, id_, "BowsPool") : nullptr;
    // Half the table price, without the BeiList factor or Discount used in buying: a planePrice of
    // 1000 pays 500.
    double price = row ? ComposeGameController::GetDouble(row->planePrice) * 0.5 : 0;
    if (c) c->AddCoins(price);
    fen::gt_get_coins record;
    record.coin_type = std::string("金币");
    record.method = std::string("回收枪械");
    // Coins are kept as doubles, which can exceed the record's 32-bit fields.
    record.coin_num = fen::SaturatingInt32(price);
    record.coin_left = fen::SaturatingInt32(save.CoinsNum);
    fen::AppLogManager::Instance().CallAppLog(record);
    PlaySound(AudioType::Sell);
    if (c && recyleButtonImage)
        if (auto* ps = c->CloneParToPlay("回收特效", c->RecoverParticle, 2,
                                         recyleButtonImage->transform()->position()))
            ps->Play();
    // The drag is closed here so that the cleanup does not depend on OnEndDrag reaching a unit
    // about to be destroyed.
    ResetDragVisuals();
    dragEvents_.Remove(ComEventTypeEnum::ResetDrag, this, &Draggable::ResetImage);
    eng::Object::Destroy(gameObject());
    fen::LogServerManager::Instance().LogUseSell();
}

// Takes the level from the board entry, not from id_: a stored id of 6 equips level 7. The unit
// keeps its space.
void Draggable::Equip() {
    auto& list = SaveDataCom::Instance().SpaceUseList;
    int index = SpaceIndex(currentOccupiedSpace.get());
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return;
    int level = (*list)[static_cast<size_t>(index)] + 1;
    try {
        ComEventCenter::Broadcast(ComEventTypeEnum::Set3DItem, level);
    } catch (const std::exception& ex) {
        // The showcase failing must not cost the player the equip.
        eng::Log::Error(std::string("equip: the showcase failed: ") + ex.what());
    }
    SaveDataCom::Instance().SelectGun = level;
}

// Runs on the drop target, whose picture gives way to two side images that fly apart and return.
// The 0.14 seconds out, 0.04 delay and 0.1 back make 0.28, just inside the 0.3 seconds after which
// WaitToMerge destroys this unit; lengthening one side means adjusting the other.
void Draggable::ShowCompose() {
    isLevelUp = true;
    ComposeGameController* c = ComposeGameController::Instance();
    if (image_Left) image_Left->gameObject()->SetActive(true);
    if (image_Right) image_Right->gameObject()->SetActive(true);
    eng::ParticleSystem* particle =
        c ? c->CloneParToPlay("合成特效", c->ComposeParticle, 2, transform()->position()) : nullptr;
    eng::Handle<eng::ParticleSystem> ph(particle);
    // Stays inactive until the right image reaches its far point, whose callback shows and plays
    // it.
    if (particle) particle->gameObject()->SetActive(false);
    if (dragedImage) dragedImage->set_enabled(false);
    float x = image_Gun ? image_Gun->transform()->localPosition().x : 0;
    if (image_Left) {
        eng::Handle<eng::Image> left = image_Left;
        eng::tween::MoveLocalX(left->transform(), x - 250, 0.14f)
            .SetEase(eng::Ease::InBack)
            .OnComplete([left, x] {
                if (left)
                    eng::tween::MoveLocalX(left->transform(), x, 0.1f)
                        .SetEase(eng::Ease::InBack)
                        .SetDelay(0.04f);
            });
    }
    if (image_Right) {
        eng::Handle<eng::Image> right = image_Right;
        eng::tween::MoveLocalX(right->transform(), x + 250, 0.14f)
            .SetEase(eng::Ease::InBack)
            .OnComplete([right, x, ph] {
                if (right)
                    eng::tween::MoveLocalX(right->transform(), x, 0.1f)
                        .SetEase(eng::Ease::InBack)
                        .SetDelay(0.04f);
                if (ph) {
                    ph->gameObject()->SetActive(true);
                    ph->Play();
                }
            });
    }
    // A merge in tutorial step 3 leads to step 4, during which ClickBuy refuses purchases.
    if (c && !SaveDataCom::Instance().HaveComputeEnterGame && c->NowStep == 3) {
        c->NowStep = 4;
        fen::LogServerManager::Instance().LogXinShouCompose();
    }
}

eng::Routine Draggable::WaitToMerge() {
    co_await eng::WaitForSeconds(0.3f);
    if (dragedImage) dragedImage->set_enabled(true);
    PlaySound(AudioType::Compose);
    eng::GameObject* target = NeedDes.get();
    auto* other = target ? target->GetComponent<Draggable>() : nullptr;
    // Read before the target is destroyed, because the merged unit takes over this space.
    eng::GameObject* targetSpace = other ? other->currentOccupiedSpace.get() : nullptr;
    if (target) eng::Object::Destroy(target);
    if (id_ < 50 && targetSpace) {
        if (bowsManager) bowsManager->AddBow(id_, targetSpace);
        // Written after AddBow, so the entry ends as the next id: two units of id 4 leave 5 on the
        // target's space, and this unit's own space becomes -1.
        WriteSpaceUse(SpaceIndex(targetSpace), id_ + 1);
        WriteSpaceUse(SpaceIndex(currentOccupiedSpace.get()), -1);
        SetOccupied(currentOccupiedSpace.get(), false);
    }
    ResetDragVisuals();
    // Comes last because the steps above still use this unit's fields.
    eng::Object::Destroy(gameObject());
}

}  // namespace CompoundInterface
