/*
 * Looks up the merge controller on each call and follows its board, unit or particle references,
 * keeping no state of its own, so callers must be ready for an empty or null result.
 */
#include "merge/ComposeLinks.h"

#include <cstdlib>

#include "engine/core/Object.h"
#include "merge/BowsManager.h"
#include "merge/ComposeGameController.h"
#include "merge/Droppable.h"
#include "merge/SpacesManager.h"

namespace compose {

std::vector<eng::GameObject*> FreeSpaces() {
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c || !c->spacesManager) return {};
    return c->spacesManager->GetUnoccupied();
}

void SetOccupied(eng::GameObject* space, bool occupied) {
    if (!space) return;
    if (auto* d = space->GetComponent<CompoundInterface::DroppableSpace>()) d->isOccupied = occupied;
}

eng::GameObject* UnitOwner() {
    ComposeGameController* c = ComposeGameController::Instance();
    return c && c->bowsManager ? c->bowsManager->gameObject() : nullptr;
}

std::string OpenBoxParticlePath() {
    ComposeGameController* c = ComposeGameController::Instance();
    return c ? c->OpenBoxParticle : std::string();
}

eng::Transform* ParticleParent() {
    ComposeGameController* c = ComposeGameController::Instance();
    return c && c->ParticlePool ? c->ParticlePool->transform() : nullptr;
}

int SpaceIndex(const eng::GameObject* space) {
    if (!space) return -1;
    const std::string& n = space->name();
    // At most two characters pass, all digits, so atoi meets no sign and cannot overflow: "7"
    // gives 7, while "100" and "1a" give -1. The result is not checked against the board, so "99"
    // gives 99.
    if (n.empty() || n.size() > 2) return -1;
    for (char ch : n)
        if (ch < '0' || ch > '9') return -1;
    return std::atoi(n.c_str());
}

}  // namespace compose
