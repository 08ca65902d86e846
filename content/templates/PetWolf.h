#pragma once
// The pet wolves of the battle scenes: their templates "Prefabs/PetWolf" (the normal
// pet) and "Prefabs/SpPetWolf" (the store's special pet), their animator
// "AniController/PetWolf", and the home points under the rig's "PetWolfWay".
namespace eng {
class GameObject;
}

namespace fen::content {

void RegisterPetWolfTemplates();
// Under the rig "Player": "PetWolfWay" with the two home points, and a wolf lying on
// each of them.
void BuildPetWolves(eng::GameObject* player);

}  // namespace fen::content
