/*
 * Maps a sound to its name by position in a fixed table, so table order and enum numbering must
 * change together.
 */
#include "foundation/AudioType.h"

#include <array>

const std::string& AudioTypeName(AudioType type) {
    // A name left out still compiles, but shifts later names and leaves the last one empty.
    static const std::array<std::string, kAudioTypeCount> names = {
        "Click",        "Compose",      "Drop",         "Medal",        "Rotate",       "Sell",
        "StoreBuy",     "BuyFail",      "Box",          "UnlockGun",    "Exchange",     "StartLevel",
        "LevelUp",      "BGM",          "BattleBGM",    "BattleBGM2",   "Victory",      "Fail",
        "PlayerHit1",   "PlayerHit2",   "ZombieSpawn1", "ZombieSpawn2", "ZombieSpawn3", "ZombieRoar1",
        "ZombieRoar2",  "ZombieRoarw1", "ZombieAtk1",   "ZombieAtk2",   "ZombieAtkw1",  "ZombieAtkw2",
        "ZombieDie",    "ZombieDiew",   "ZombieHit",    "ZombieHitw",   "RagdollHit1",  "RagdollHit2",
        "WolfAttack1",  "WolfAttack2",  "WolfDeath1",   "WolfDeath2",   "WolfSummon",   "WolfGet",
        "PetWhistle",
    };
    static const std::string none;
    int i = static_cast<int>(type);
    // 13 gives "BGM"; -1 and 43 fail the range test and give the empty string.
    return i >= 0 && i < kAudioTypeCount ? names[static_cast<size_t>(i)] : none;
}
