#pragma once
// Every sound of the game. A member's name is the name of its clip resource
// ("ComResources/Audio/" + name) and the pool key of its one-shot sources.
#include <string>

enum class AudioType {
    Click = 0,
    Compose = 1,
    Drop = 2,
    Medal = 3,
    Rotate = 4,
    Sell = 5,
    StoreBuy = 6,
    BuyFail = 7,
    Box = 8,
    UnlockGun = 9,
    Exchange = 10,
    StartLevel = 11,
    LevelUp = 12,
    BGM = 13,
    BattleBGM = 14,
    BattleBGM2 = 15,
    Victory = 16,
    Fail = 17,
    PlayerHit1 = 18,
    PlayerHit2 = 19,
    ZombieSpawn1 = 20,
    ZombieSpawn2 = 21,
    ZombieSpawn3 = 22,
    ZombieRoar1 = 23,
    ZombieRoar2 = 24,
    ZombieRoarw1 = 25,
    ZombieAtk1 = 26,
    ZombieAtk2 = 27,
    ZombieAtkw1 = 28,
    ZombieAtkw2 = 29,
    ZombieDie = 30,
    ZombieDiew = 31,
    ZombieHit = 32,
    ZombieHitw = 33,
    RagdollHit1 = 34,
    RagdollHit2 = 35,
    WolfAttack1 = 36,
    WolfAttack2 = 37,
    WolfDeath1 = 38,
    WolfDeath2 = 39,
    WolfSummon = 40,
    WolfGet = 41,
    PetWhistle = 42,
};

constexpr int kAudioTypeCount = 43;

// The member's name ("Click"); "" for a value outside the enum.
const std::string& AudioTypeName(AudioType type);
