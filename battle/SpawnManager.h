#pragma once
// The level driver of a battle scene: resets the battle, shows the banner, plays the
// music, runs the campaign level (waves from the level strings, the boss, the dragon
// roll) or the endless run, keeps the kill counter and declares the victory. Also the
// enemy factory that turns a level-string letter into an enemy at a spawn point.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Single.h"
#include "foundation/ShooterTables.h"

namespace eng {
class Text;
class Graphic;
}  // namespace eng
class ZombieBase;

class SpawnManager : public eng::Component {
public:
    static SpawnManager* instance() { return eng::Single<SpawnManager>::Get(); }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Every dying enemy adds 1 to nowNum and calls this: the counter pulses.
    void UpdateTextNum();
    eng::Routine LevelStringInit(int m_Level);
    void CheckBossLevel(int m_level);
    void DragonRoll();
    // The shipped test key M (and the driver's scripted victory): won at once.
    void TestVictory();

    // Endless runs.
    void StartWuJin();
    eng::Routine LevelWuJinZombieCreate();
    eng::Routine EndlessTimeCount(int time);
    eng::Routine EndlessLevelStringInit(int m_Level, int endlessIndex);

    // The factory.
    eng::Routine CreateLevel(std::string dataStr, int num);
    eng::Routine EndlessCreateLevel(std::string dataStr, int num, int endlessIndex);
    ZombieBase* CreateZombie(std::string type, int level, int endlessIndex = 1);
    ZombieBase* CreateRandomModelZombie(const std::string& type, int level, int endlessIndex = 1);
    ZombieBase* CreateConstZombie(const std::string& type, int level, int endlessIndex = 1);
    ZombieBase* CreateBossZombie(int level, int endlessIndex = 1);
    ZombieBase* CreateGoldenZombie();
    static eng::Color GetArrowColor(int level);

    // The kill counter's text for the current numbers.
    std::string CounterText() const;
    // Spawn points allowed for a letter at the current level (1 to 5).
    std::vector<int> CandidatePoints(const std::string& letter, bool boss) const;
    // Enemies still standing at the spawn points.
    int LiveEnemies() const;

    eng::Handle<eng::Text> nowNumberText;
    std::vector<std::string> APrefeb, BPrefeb, CPrefeb;
    std::array<eng::Handle<eng::GameObject>, 5> InitPos;
    int totalNum = 0;
    int nowNum = 0;
    eng::Handle<eng::Graphic> LevelImage, LevelInfo;
    bool isWuJin = false;
    std::vector<ZombieTypeData> zombieTypeDatas;
    std::vector<ZombieLevelData> zombieLevelDatas;
    std::vector<GameLevelData> gameLevelDatas;
    std::vector<GameSettingData> gameSettingDatas;
    std::vector<BossLevelData> bossLevelDatas;
    double LastEnterTime = 0;  // real seconds since start-up when the battle's first frame ran
    eng::Handle<eng::GameObject> DragonWay, DragonObj, DragonWarning, CylinderWay;
    std::map<std::string, std::string> zombieTypeName;
    bool DragonTime = false;
    float zombieSpanMin = 1, zombieSpanMax = 2, waveSpan = 3, bossSpan = 3;
    float m_shield = 0, m_bat = 0;
    eng::RoutineHandle wuJinCoroutine, timerCoroutine;
    bool temp_b = false;
    eng::RoutineHandle t1;
    int fontSize = 80;
    int endlessKillsBooked = 0;  // of nowNum, the kills already in the best-kill total
    bool isTotalLevel = false;

private:
    const GameLevelData* FindLevel(int level) const;
    void ShowDragonWarning();
    void StartVictoryDelay();
    void Place(eng::GameObject* enemy, const std::vector<int>& points);
    void GiveArrow(eng::GameObject* anchor, int level, eng::GameObject* parent);
    ZombieBase* InstantiateEnemy(const std::string& model, eng::GameObject*& root);
    void Enlist(ZombieBase& z, eng::GameObject* root, const std::string& canvas, const std::string& model,
                const std::string& type, int level, int multiplier);
    float pulse_ = 1;  // seconds into the counter pulse
    float bannerAlpha_ = 1;
    bool bannerDone_ = false;
    int endlessRows_ = 0;
};
