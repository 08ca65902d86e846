#pragma once
// Driver commands for the battle's enemies (docs/driver.md): `enemies` lists them and
// `shoot-enemy` fires a shot from the main camera at one of them, resolved by the tag of
// the collider it meets as the weapon does: a body part or head hits the zombie behind
// it and pushes that muscle, a creature's body hits the creature, a shield only rings.
#include <string>

#include "enemies/ZombieBase.h"

struct ShotResult {
    std::string tag;     // of the collider met; empty when the shot met nothing
    std::string object;  // its path
    ZombieBase* enemy = nullptr;
    bool head = false;
    bool killed = false;
};

// One shot of `damage` at the head or the body of `z`, along the camera's line to it.
ShotResult ShootEnemy(ZombieBase& z, bool head, float damage);

void InstallEnemyCommands();
