#pragma once
// The battle guns and their shot effects, and the weapon side of a battle scene.
namespace eng {
class GameObject;
}

namespace fen::content {

// The gun templates "NewGunsPrefab/N" and "GunsPrefab/N" (N 1 to 51), their animator
// controllers, sounds and the pooled shot effects.
void RegisterBattleGuns();
// The weapon controller on the rig `player` and the full-screen touch panel at the bottom
// of the HUD canvas.
void AddBattleWeapons(eng::GameObject* player, eng::GameObject* canvas);
// Makes a stand-in enemy's body and head what a shot recognises: body parts tagged
// "Target" and "HeadTarget", each on a muscle rigid body with the ragdoll's hit relay.
void ShootableParts(eng::GameObject* body, eng::GameObject* head);

}  // namespace fen::content
