#pragma once
// What the gift boxes, the deliveries and the HUD need of the board and the merge
// controller, in one place: each reads as "nothing" when the merge scene lacks that part.
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace compose {

// The board's free spaces in board order (empty without a board).
std::vector<eng::GameObject*> FreeSpaces();
// Marks a board space occupied or free.
void SetOccupied(eng::GameObject* space, bool occupied);
// The object that owns the board's units and boxes (null without a board).
eng::GameObject* UnitOwner();
// The opening particle's template path and the object pooled particles go under.
std::string OpenBoxParticlePath();
eng::Transform* ParticleParent();
// The index a space's name gives ("0".."11"), or -1.
int SpaceIndex(const eng::GameObject* space);

}  // namespace compose
