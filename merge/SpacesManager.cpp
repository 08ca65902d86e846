/*
 * Builds the board's spaces from the player level and adds to them as the level rises.
 * originalSpaceCount is the number wanted and NowNum the number made so far; AddExtrol closes the
 * gap between them. Start creates the first set, and each AddSpace event then raises the wanted
 * number by one and lets ComputeOriginalSize create the space and adjust the width.
 */
#include "merge/SpacesManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "foundation/ComEventCenter.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "merge/Droppable.h"

namespace CompoundInterface {

void SpacesManager::Awake() {
    if (ComposeGameController* c = ComposeGameController::Instance())
        c->spacesManager = eng::Handle<SpacesManager>(this);
    if (auto* rect = eng::ui::RectOf(gameObject())) initVec = rect->size();
}

void SpacesManager::Start() {
    events_.Add(ComEventTypeEnum::AddSpace, this, &SpacesManager::AddSpace);
    InitializeSpaces();
}

// Walks the container's children rather than SpaceList, so the result follows the hierarchy.
std::vector<eng::GameObject*> SpacesManager::GetUnoccupied() const {
    std::vector<eng::GameObject*> out;
    for (eng::GameObject* child : gameObject()->children()) {
        auto* space = child->GetComponent<DroppableSpace>();
        if (!space) {
            eng::Log::Error(child->name() + "不包含DroppableSpace组件");
            continue;
        }
        if (!space->isOccupied) out.push_back(child);
    }
    return out;
}

eng::GameObject* SpacesManager::SpaceAt(int index) const {
    std::string name = std::to_string(index);
    for (const auto& h : SpaceList)
        if (h && h->name() == name) return h.get();
    return nullptr;
}

// Returns null and lists nothing when the template cannot be instantiated. A template without a
// DroppableSpace gets one here, since GetUnoccupied rejects children that lack it.
eng::GameObject* SpacesManager::MakeSpace(const std::string& name) {
    eng::GameObject* go = eng::Instantiate(spacePrefab, gameObject());
    if (!go) return nullptr;
    go->set_name(name);
    go->set_tag("Space");
    if (!go->GetComponent<DroppableSpace>()) go->AddComponent<DroppableSpace>();
    SpaceList.emplace_back(go);
    return go;
}

void SpacesManager::InitializeSpaces() {
    originalSpaceCount = std::min(SaveDataCom::Instance().PlayerLevel + 3, 12);
    // Passing true skips AddExtrol. NowNum is still 0 here, so AddExtrol would create the whole
    // set and the loop below would create it again.
    ComputeOriginalSize(true);
    for (int i = 0; i < originalSpaceCount; ++i) MakeSpace(std::to_string(i));
    NowNum = originalSpaceCount;
}

void SpacesManager::AddSpace() {
    // Level 9 already gives 9 + 3 = 12 spaces, the limit, so higher levels add none.
    if (SaveDataCom::Instance().PlayerLevel > 9) return;
    originalSpaceCount += 1;
    ComputeOriginalSize(false);
}

void SpacesManager::AddExtrol() {
    for (int i = NowNum; i < originalSpaceCount; ++i) MakeSpace(std::to_string(i));
    NowNum = originalSpaceCount;
}

// New spaces are created before the width changes, so they exist when ResetSpacePos goes out.
// Going from 6 to 7 spaces widens 650 to 750 and announces it; going from 7 to 8 keeps the width
// and announces nothing.
void SpacesManager::ComputeOriginalSize(bool first) {
    if (originalSpaceCount > 12) return;
    if (!first) AddExtrol();
    float width = originalSpaceCount <= 6 ? 650.0f : originalSpaceCount <= 9 ? 750.0f : 1150.0f;
    auto* rect = eng::ui::RectOf(gameObject());
    if (!rect) return;
    if (rect->size().x != width) {
        rect->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, width);
        ComEventCenter::Broadcast(ComEventTypeEnum::ResetSpacePos);
    }
}

// Limits by the container's child count and leaves originalSpaceCount and NowNum unchanged.
void SpacesManager::CheckAndAddSpace() {
    if (gameObject()->childCount() > 11) {
        eng::Log::Info("空间已到数量上限");
        return;
    }
    MakeSpace("");
}

}  // namespace CompoundInterface
