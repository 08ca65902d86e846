/*
 * Fills a battle with enemies and decides when it is won. Start copies the data tables and then
 * launches one of two coroutine chains, the campaign level or the endless run, so the tables must
 * be in place first. Either chain takes a level row, splits it into waves and draws a letter for
 * each enemy; the factory turns the letter into a model, puts it under a spawn point and enlists
 * it. Update compares the kill counter with the level's total, and temp_b arms that test once the
 * total is known. In an endless run a one-minute timer runs alongside, stops the spawning and
 * waits for the spawn points to empty.
 */
#include "battle/SpawnManager.h"

#include <algorithm>
#include <cmath>

#include "battle/HitPopUps.h"
#include "battle/LevelString.h"
#include "battle/UIManager.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/AudioType.h"
#include "foundation/ComAudio.h"
#include "foundation/ComPanelType.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/GameManager.h"
#include "foundation/GetAssetData.h"
#include "foundation/LanguageManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "services/LogServerManager.h"

namespace {
// In-quart ease of the banner fade.
float InQuart(float t) { return t * t * t * t; }
float OutQuint(float t) { return 1 - std::pow(1 - t, 5.0f); }
}  // namespace

void SpawnManager::Awake() {
    // Registered in Awake, and the mode is copied here too, because Start already chooses between
    // the two chains by isWuJin.
    eng::Single<SpawnManager>::Set(this);
    if (GameManager* gm = GameManager::Instance()) isWuJin = gm->isWuJin;
}

void SpawnManager::OnDestroy() { eng::Single<SpawnManager>::Release(this); }

void SpawnManager::Start() {
    SaveDataCom& save = SaveDataCom::Instance();
    GameManager* gm = GameManager::Instance();
    // A stage of 0 is raised to 1, since the stage divides the waits between endless spawns.
    if (save.EndlessStage == 0) save.EndlessStage = 1;
    // Empties the pool from which GiveArrow draws, so no arrow of an earlier battle is carried
    // over.
    MonoSingleton<CompoundInterface::ObjectPool>::Instance()->ClearAll();

    // A table that is missing just stays empty. FindLevel then finds no row, and the level
    // coroutine logs an error and spawns nothing.
    if (GetAssetData* data = GetAssetData::Instance()) {
        if (data->zombieTypePool) zombieTypeDatas = data->zombieTypePool->zombieTypeDatas;
        if (data->zombieLevelPool) zombieLevelDatas = data->zombieLevelPool->zombieLevelDatas;
        if (data->gameLevelPool) gameLevelDatas = data->gameLevelPool->gameLevelDatas;
        if (data->gameSettingPool) gameSettingDatas = data->gameSettingPool->gameSettingDatas;
        if (data->bossLevelPool) bossLevelDatas = data->bossLevelPool->bossLevelDatas;
    }
    // Row 0 holds the shortest gap between enemies and row 1 the longest; the other settings come
    // from row 0 alone.
    if (gameSettingDatas.size() >= 2) {
        zombieSpanMin = gameSettingDatas[0].m_zombieSpan;
        zombieSpanMax = gameSettingDatas[1].m_zombieSpan;
        waveSpan = gameSettingDatas[0].m_waveSpan;
        bossSpan = gameSettingDatas[0].m_bossSpan;
        m_shield = gameSettingDatas[0].m_shield;
        m_bat = gameSettingDatas[0].m_bat;
    } else {
        eng::Log::Error("SpawnManager: the battle settings table needs two rows; default timings used");
    }
    zombieTypeName.clear();
    // The first row with a given letter wins, since emplace does not replace an existing entry.
    // CandidatePoints also stops at the first match.
    for (const ZombieTypeData& row : zombieTypeDatas) zombieTypeName.emplace(row.name, row.type);

    if (!nowNumberText)
        if (eng::GameObject* go =
                eng::GameObject::FindByPath("GameManager/Canvas/MainUI/Corpse/bg/CorpseMessage/number"))
            nowNumberText = go->GetComponent<eng::Text>();
    UpdateTextNum();

    if (gm) {
        gm->IsVictory = false;
        gm->set_PlayerHp(100);
        gm->ClickDouble = false;
    }

    const bool zh = LanguageManager::isChineseVersion;
    if (LevelImage)
        LevelImage->set_color({LevelImage->color().r, LevelImage->color().g, LevelImage->color().b, 1});
    if (LevelInfo) {
        LevelInfo->set_color({LevelInfo->color().r, LevelInfo->color().g, LevelInfo->color().b, 1});
        if (auto* t = dynamic_cast<eng::Text*>(LevelInfo.get()))
            t->set_text(isWuJin ? (zh ? "无尽模式" : "Endless")
                                : (zh ? "关卡 " : "Day ") + std::to_string(save.NowLevel));
    }

    if (isWuJin) {
        StartWuJin();
    } else {
        StartCoroutine(LevelStringInit(save.NowLevel), "LevelStringInit");
        DragonRoll();
    }

    if (ComAudio* audio = ComAudio::instance()) {
        audio->bgm = {};
        audio->ChangeBgm(eng::Random::Range(0, 2) == 1 ? AudioType::BattleBGM2 : AudioType::BattleBGM, true);
    }
    LastEnterTime = eng::Time::realtimeSinceStartup();
}

// Decides whether the dragon joins this campaign level. It can come from level 21 on, and once it
// has appeared it stays away until a level divisible by ten clears the flag.
void SpawnManager::DragonRoll() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (save.NowLevel < 21) return;
    const int m = save.NowLevel % 10;
    if (save.HaveDragonAppear) {
        if (m == 0) save.HaveDragonAppear = false;
        return;
    }
    // The chance is one in 10 - m: one in nine on level 21, one in five on level 25, and certain
    // on level 29. If none has come before, the ninth level of each ten thus brings it.
    if (m == 0 || eng::Random::Range(m, 10) != 9) return;
    // A stronger dragon comes only after the last one has been beaten and its reward taken.
    // Otherwise the same one returns with the health it had left.
    if (save.HaveGetDragonReward) {
        if (save.DragonID > 3) return;  // the last dragon is beaten and paid: none comes again
        save.DragonID += 1;
        save.DragonHP = battle::NewDragonHp(save.DragonID);
        if (GameManager* gm = GameManager::Instance()) gm->MaxDragonHP = save.DragonHP;
        save.HaveGetDragonReward = false;
    }
    // While this is set, Update does not declare the level won by the kill count.
    DragonTime = true;
    if (DragonObj) DragonObj->SetActive(true);
    save.HaveDragonAppear = true;
}

void SpawnManager::ShowDragonWarning() {
    // The fifth dragon has no picture of its own: every lookup by generation stops at the
    // last picture there is.
    GameManager* gm = GameManager::Instance();
    eng::GameObject* picture = DragonWarning->Find("MergeTips/Image (1)");
    if (gm && picture && !gm->DragonSpriteList.empty()) {
        const int last = static_cast<int>(gm->DragonSpriteList.size()) - 1;
        // With four pictures, DragonID 4 is held at index 3, and a negative id would give index 0.
        const int id = std::clamp(SaveDataCom::Instance().DragonID, 0, last);
        if (auto* image = picture->GetComponent<eng::Image>())
            image->sprite = eng::Resources::Load<eng::Sprite>(gm->DragonSpriteList[static_cast<size_t>(id)]);
    }
    DragonWarning->SetActive(true);
}

// Returns the first row for the level, or null. The pointer leads into gameLevelDatas, so the
// coroutines copy what they need before their first wait.
const GameLevelData* SpawnManager::FindLevel(int level) const {
    for (const GameLevelData& row : gameLevelDatas)
        if (row.game_level == level) return &row;
    return nullptr;
}

// Plays one campaign level: it picks one of the row's three variants, spawns the waves with pauses
// between them, and brings the boss last if this is a boss level.
eng::Routine SpawnManager::LevelStringInit(int m_Level) {
    const GameLevelData* row = FindLevel(m_Level);
    // The draw below picks index 0, 1 or 2, so both lists need at least three entries.
    if (!row || row->levelNumber.size() < 3 || row->leveldata.size() < 3) {
        eng::Log::Error("SpawnManager: no complete level row for level " + std::to_string(m_Level));
        co_return;
    }
    nowNum = 0;
    // The same index selects the count and the level string, which belong together.
    const int k = eng::Random::Range(0, 3);
    totalNum = row->levelNumber[k];
    const std::string level = row->leveldata[k];
    const std::vector<int> waves = battle::WaveSplit(row->levelNumber[k], row->game_wave);
    // Has to follow the assignment of totalNum, because a campaign boss adds one to it.
    CheckBossLevel(m_Level);
    // Armed only now: before the total is set, 0 kills out of 0 would pass as a victory in Update.
    temp_b = true;
    co_await eng::WaitForSeconds(0.1f);
    for (int n : waves) {
        // Waits until the wave has been spawned, not until it has been killed, so waves can
        // overlap on the field.
        co_await CreateLevel(level, n);
        co_await eng::WaitForSeconds(waveSpan);
    }
    co_await eng::WaitForSeconds(bossSpan);
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isBossLevel) CreateBossZombie(SaveDataCom::Instance().BossID, 1);
}

void SpawnManager::CheckBossLevel(int m_level) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (!isWuJin) {
        gm->isBossLevel = m_level == SaveDataCom::Instance().BossLevel;
        if (gm->isBossLevel) totalNum += 1;
        return;
    }
    gm->isBossLevel = false;
    // In an endless run the boss appears at once, at the start of each row divisible by ten: row
    // 60 brings a boss of level 6. It does not raise totalNum.
    if (m_level % 10 == 0) CreateBossZombie(m_level / 10, 1);
}

std::string SpawnManager::CounterText() const {
    // Reads like (3/20) in the campaign and (3) in an endless run. Only the kill number is wrapped
    // in a size, so it pulses alone.
    std::string s = "(<size=" + std::to_string(fontSize) + ">" + std::to_string(nowNum) + "</size>";
    if (!isWuJin) s += "/" + std::to_string(totalNum);
    return s + ")";
}

// Just restarts the pulse; the text itself is rebuilt in each Update.
void SpawnManager::UpdateTextNum() { pulse_ = 0; }

// Wins the level on the spot, without the usual delay. Clearing temp_b keeps Update from declaring
// the same victory again and raising NowLevel twice.
void SpawnManager::TestVictory() {
    GameManager* gm = GameManager::Instance();
    if (gm) gm->IsVictory = true;
    SaveDataCom::Instance().NowLevel += 1;
    if (UIManager* ui = UIManager::GetInstance()) ui->ClickSettleMentPanel();
    temp_b = false;
}

void SpawnManager::StartVictoryDelay() {
    // Tied to this component: leaving the scene during the delay opens nothing.
    t1 = Invoke(
        [] {
            if (UIManager* ui = UIManager::GetInstance()) ui->ClickSettleMentPanel();
        },
        2.0f, "VictoryDelay");
}

void SpawnManager::Update() {
    // The kill-number pulse: 80 down to 50 over a second, restarted by every kill.
    if (pulse_ < 1) {
        pulse_ = std::min(1.0f, pulse_ + eng::Time::deltaTime());
        // The size drops quickly and then settles: after half a second the ease has reached 0.97,
        // which gives 51 of the final 50.
        fontSize = static_cast<int>(std::lround(80 - 30 * OutQuint(pulse_)));
    }
    if (nowNumberText) nowNumberText->set_text(CounterText());

    // The banner fades over 2 s; then the dragon warning, when the dragon is coming.
    if (!bannerDone_) {
        bannerAlpha_ = std::max(0.0f, bannerAlpha_ - eng::Time::deltaTime() / 2);
        // The banner stays nearly solid and goes late: after 1 s bannerAlpha_ is 0.5 and the shown
        // alpha still 0.94; after 1.6 s they are 0.2 and 0.59.
        float a = 1 - InQuart(1 - bannerAlpha_);
        for (eng::Graphic* g : {LevelImage.get(), LevelInfo.get()})
            if (g) g->set_color({g->color().r, g->color().g, g->color().b, a});
        if (bannerAlpha_ <= 0) {
            bannerDone_ = true;
            if (DragonTime && DragonWarning) ShowDragonWarning();
        }
    }

    GameManager* gm = GameManager::Instance();
    SaveDataCom& save = SaveDataCom::Instance();
#if FEN_DEBUG_FEATURES
    if (eng::Input::GetKeyDown("M")) TestVictory();
    if (eng::Input::GetKeyDown("W")) {
        eng::Log::Error("11");
        if (gm) gm->ShowTips("hahahahaha");
    }
#endif
    // The campaign is won when the kills equal the total, boss included, and no dragon is in play.
    // temp_b is cleared inside, so this runs once per level.
    if (!isWuJin && temp_b && nowNum == totalNum && !DragonTime) {
        // Must come before NowLevel is raised, so that the event names the level just passed.
        if (fen::LogServerManager::HasInstance())
            fen::LogServerManager::Instance().LogMissionPassEvent(std::to_string(save.NowLevel), 3);
        if (gm) gm->IsVictory = true;
        save.NowLevel += 1;
        StartVictoryDelay();
        temp_b = false;
        if (UIManager* ui = UIManager::GetInstance()) ui->HideJiLiBtn();
        // The next boss is one id further and ten levels on: after a boss on level 10, BossLevel
        // becomes 20.
        if (gm && gm->isBossLevel) {
            save.BossID += 1;
            save.BossLevel += 10;
        }
    }
    if (isWuJin && temp_b && isTotalLevel) {
        if (gm) gm->IsVictory = true;
        // The stage timer would push the stage break over the result panel.
        StopCoroutineWithChildren(timerCoroutine);
        StartVictoryDelay();
        if (UIManager* ui = UIManager::GetInstance()) ui->HideJiLiBtn();
        temp_b = false;
    }
}

// ------------------------------------------------------------------ endless runs

void SpawnManager::StartWuJin() {
    // The handle is kept so that the timer can stop the spawning, nested rows and waves included.
    wuJinCoroutine = StartCoroutine(LevelWuJinZombieCreate(), "LevelWuJinZombieCreate");
}

// Plays the endless rows one after another, starting at 55. The last one depends on the size of
// the table: with 120 rows it is 66. A row that is missing logs an error and the loop moves on.
eng::Routine SpawnManager::LevelWuJinZombieCreate() {
    eng::Log::Info("endless stage " + std::to_string(SaveDataCom::Instance().EndlessStage));
    co_await eng::WaitForSeconds(2.0f);
    // The minute begins together with the first row, after the two seconds of lead-in.
    timerCoroutine = StartCoroutine(EndlessTimeCount(60), "EndlessTimeCount");
    const int last = static_cast<int>(gameLevelDatas.size()) - 54;
    for (int r = 55; r <= last; ++r) {
        co_await EndlessLevelStringInit(r, SaveDataCom::Instance().EndlessStage);
        eng::Log::Info("WUJIN" + std::to_string(r - 1));
    }
    isTotalLevel = true;
}

// Counts the stage down, stops the spawning, and opens the stage break once the field is empty.
// Without a HUD text the countdown still runs, only unseen.
eng::Routine SpawnManager::EndlessTimeCount(int time) {
    UIManager* ui = UIManager::GetInstance();
    eng::Text* text = nullptr;
    if (ui && ui->EndlessTimeObj) {
        ui->EndlessTimeObj->SetActive(true);
        if (eng::GameObject* t = ui->EndlessTimeObj->Find("Text")) text = t->GetComponent<eng::Text>();
    }
    // The number is padded to two digits behind a fixed minute, so 60 shows as 00:60 and 9 as
    // 00:09. The last ten seconds turn red.
    auto show = [&](int left) {
        if (!text) return;
        std::string s = std::to_string(left);
        if (s.size() < 2) s = "0" + s;
        text->set_text("00:" + s);
        text->set_color(left <= 10 ? eng::Color{1, 0, 0, 0.5f} : eng::Color{1, 1, 1, 0.8f});
    };
    show(time);
    while (time > 0) {
        co_await eng::WaitForSeconds(1.0f);
        --time;
        show(time);
    }
    // Time up: no further row or wave starts; the enemies on the field must still die.
    StopCoroutineWithChildren(wuJinCoroutine);
    co_await eng::WaitUntil([this] { return LiveEnemies() == 0; });
    MonoSingleton<PanelManager>::Instance()->PushPanel(ComPanelType::EndlessPanel);
}

// Plays one endless row like a campaign level, but with the waits divided by the stage: a waveSpan
// of 6 s is 2 s on stage 3. nowNum is not reset here, so the kill counter runs on from row to row.
eng::Routine SpawnManager::EndlessLevelStringInit(int m_Level, int endlessIndex) {
    const GameLevelData* row = FindLevel(m_Level);
    if (!row || row->levelNumber.size() < 3 || row->leveldata.size() < 3) {
        eng::Log::Error("SpawnManager: no complete endless row " + std::to_string(m_Level));
        co_return;
    }
    // Keeps the divisor at 1 or more whatever the save holds.
    const int s = std::max(1, endlessIndex);
    const int k = eng::Random::Range(0, 3);
    totalNum = row->levelNumber[k];
    const std::string level = row->leveldata[k];
    const std::vector<int> waves = battle::WaveSplit(row->levelNumber[k], row->game_wave);
    CheckBossLevel(m_Level);
    temp_b = true;
    co_await eng::WaitForSeconds(0.1f);
    for (int n : waves) {
        co_await EndlessCreateLevel(level, n, s);
        co_await eng::WaitForSeconds(waveSpan / s);
    }
    co_await eng::WaitForSeconds(bossSpan / s);
    // The golden enemy depends on the row number: with a cadence of 5 it would come after rows 55,
    // 60 and 65.
    if (m_Level % battle::GoldenCadence(s) == 0) CreateGoldenZombie();
}

// ------------------------------------------------------------------ the factory

eng::Routine SpawnManager::CreateLevel(std::string dataStr, int num) {
    // Read once before the loop, so the pace of the wave does not change if NowLevel is raised
    // while it is still spawning.
    const int nowLevel = SaveDataCom::Instance().NowLevel;
    for (int i = 0; i < num; ++i) {
        const std::vector<battle::LevelItem> items = battle::ParseLevelString(dataStr);
        int pick = battle::DrawItem(items, eng::Random::value());
        // A negative pick means nothing could be drawn. The slot then stays empty, but its pause
        // is still kept.
        if (pick >= 0) CreateZombie(items[pick].letter, items[pick].level, 1);
        co_await eng::WaitForSeconds(battle::CampaignGap(nowLevel, zombieSpanMin, zombieSpanMax));
    }
}

eng::Routine SpawnManager::EndlessCreateLevel(std::string dataStr, int num, int endlessIndex) {
    const int s = std::max(1, endlessIndex);
    for (int i = 0; i < num; ++i) {
        const std::vector<battle::LevelItem> items = battle::ParseLevelString(dataStr);
        int pick = battle::DrawItem(items, eng::Random::value());
        if (pick >= 0) CreateZombie(items[pick].letter, items[pick].level, s);
        // Stage 1 spawns an enemy every 1.5 s and stage 3 every 0.5 s. The stage is also passed on
        // as the enemy's health and attack index.
        co_await eng::WaitForSeconds(1.5f / s);
    }
}

// Settles the final letter, then picks the factory. With m_shield at 0.3, about three in ten E
// enemies stay E and the rest become A; H falls back to B in the same way. This must precede the
// choice of factory, as a former H then takes a random model and not the bat.
ZombieBase* SpawnManager::CreateZombie(std::string type, int level, int endlessIndex) {
    if (type == "E" && eng::Random::value() > m_shield) type = "A";
    if (type == "H" && eng::Random::value() > m_bat) type = "B";
    if (type == "I" || type == "H" || type == "G") return CreateConstZombie(type, level, endlessIndex);
    return CreateRandomModelZombie(type, level, endlessIndex);
}

// Gives the spawn points as numbers counted from 1. Bosses, and all enemies before level 20, use
// the first three; later the letter's distance decides, and an unknown letter is treated as
// distance 0.
std::vector<int> SpawnManager::CandidatePoints(const std::string& letter, bool boss) const {
    if (boss || SaveDataCom::Instance().NowLevel < 20) return {1, 2, 3};
    for (const ZombieTypeData& row : zombieTypeDatas)
        if (row.name == letter) return battle::SpawnPoints(row.distance);
    return battle::SpawnPoints("0");
}

// The list must not be empty. The enemy becomes a child of its spawn point, which is how
// LiveEnemies counts it; if the point is missing it stays where it was created.
void SpawnManager::Place(eng::GameObject* enemy, const std::vector<int>& points) {
    const int n = points[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(points.size())))];
    eng::GameObject* point = InitPos[static_cast<size_t>(n - 1)].get();
    if (!point) {
        eng::Log::Error("SpawnManager: spawn point " + std::to_string(n) + " is missing");
        return;
    }
    float w = 0;
    // The width of the point's box spreads the enemies sideways: 4 units allow offsets from -2 to
    // 2. Without a box they all stand in the middle.
    if (auto* box = point->GetComponent<eng::BoxCollider>()) w = box->bounds().size().x;
    enemy->SetParent(point, false);
    enemy->transform()->set_localPosition({eng::Random::Range(-w / 2, w / 2), 0, 0});
}

void SpawnManager::GiveArrow(eng::GameObject* anchor, int level, eng::GameObject* parent) {
    if (!anchor) return;
    auto* pool = MonoSingleton<CompoundInterface::ObjectPool>::Instance();
    eng::GameObject* arrow =
        pool->CreateObject("Arrow", "Prefabs/Arrow", parent ? parent->transform() : nullptr, 0);
    if (!arrow) return;
    arrow->transform()->set_localScale({1, 1, 1});
    // Arrows come from a pool and may have served an enemy of another level, so each one is
    // coloured anew.
    for (eng::Graphic* g : arrow->GetComponentsInChildren<eng::Graphic>(true))
        g->set_color(GetArrowColor(level));
    TestArrow::Attach(arrow, anchor);
}

namespace {
eng::GameObject* Child(eng::GameObject* go, const std::string& path) { return go ? go->Find(path) : nullptr; }
}  // namespace

// A creature or boss template, which carries its own enemy on its root.
ZombieBase* SpawnManager::InstantiateEnemy(const std::string& model, eng::GameObject*& root) {
    // On null the root has already been destroyed where there was one, so callers must not touch
    // it.
    root = eng::Instantiate("Prefabs/" + model);
    ZombieBase* z = root ? root->GetComponent<ZombieBase>() : nullptr;
    if (!z) {
        eng::Log::Error("SpawnManager: the template Prefabs/" + model + " carries no enemy");
        if (root) eng::Object::Destroy(root);
    }
    return z;
}

// The arrow, the book entry and the fields every spawned enemy gets before its first frame.
void SpawnManager::Enlist(ZombieBase& z, eng::GameObject* root, const std::string& canvas,
                          const std::string& model, const std::string& type, int level, int multiplier) {
    UIManager* ui = UIManager::GetInstance();
    GiveArrow(Child(root, canvas + "/Arrow"), level, ui ? ui->ArrowPool.get() : nullptr);
    z.canvas = Child(root, canvas);
    z.PrefabName = model;
    SaveDataCom::Instance().SetBookKillCount(model, 0);
    z.Info.m_level = level;
    z.Info.m_type = type;
    z.Info.m_hpIndex = z.Info.m_atkIndex = multiplier;
}

// The model is drawn at random and says nothing about the enemy's kind; the letter decides which
// behaviour is added to it.
ZombieBase* SpawnManager::CreateRandomModelZombie(const std::string& type, int level, int endlessIndex) {
    if (APrefeb.empty()) return nullptr;
    const std::string model =
        APrefeb[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(APrefeb.size())))];
    eng::GameObject* root = eng::Instantiate("Prefabs/" + model);
    if (!root) {
        eng::Log::Error("SpawnManager: no template Prefabs/" + model);
        return nullptr;
    }
    Place(root, CandidatePoints(type, false));
    eng::GameObject* controller = Child(root, "Controller");
    // The behaviour belongs on the Controller child, where a hit on a body part looks for its
    // enemy. The root serves only for a model without that child.
    if (!controller) controller = root;
    auto it = zombieTypeName.find(type);
    std::string cls = it != zombieTypeName.end() ? it->second : "";
    ZombieBase* z = AddZombieBehaviour(*controller, cls);
    Enlist(*z, root, "ZombieCanvas", model, type, level, endlessIndex);
    return z;
}

ZombieBase* SpawnManager::CreateConstZombie(const std::string& type, int level, int endlessIndex) {
    // CreateZombie sends only I, H and G here. Any other letter would turn into a wolf, so a new
    // creature needs its own case.
    const std::string model = type == "I" ? "Spider" : type == "H" ? "Bat" : "Wolf";
    eng::GameObject* root = nullptr;
    ZombieBase* z = InstantiateEnemy(model, root);
    if (!z) return nullptr;
    Place(root, CandidatePoints(type, false));
    Enlist(*z, root, "Canvas", model, type, level, endlessIndex);
    return z;
}

// The level is the saved BossID in the campaign and a tenth of the row number in an endless run;
// the model is drawn at random in both.
ZombieBase* SpawnManager::CreateBossZombie(int level, int endlessIndex) {
    if (BPrefeb.empty()) return nullptr;
    const std::string model =
        BPrefeb[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(BPrefeb.size())))];
    eng::GameObject* root = nullptr;
    ZombieBase* z = InstantiateEnemy(model, root);
    if (!z) return nullptr;
    Place(root, CandidatePoints("A", true));
    // Shot handling reads this flag to allow head shots, which other creatures of this kind do not
    // take.
    z->isBoss = true;
    Enlist(*z, root, "Canvas", model, "A", level, endlessIndex);
    return z;
}

// Builds the golden enemy by hand instead of through Enlist, so it gets no book entry and no stage
// multiplier. It stands in the centre of the first spawn point and has the fixed level 1000.
ZombieBase* SpawnManager::CreateGoldenZombie() {
    if (APrefeb.empty()) return nullptr;
    const std::string model =
        APrefeb[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(APrefeb.size())))];
    eng::GameObject* root = eng::Instantiate("Prefabs/" + model);
    if (!root) return nullptr;
    if (eng::GameObject* point = InitPos[0].get()) {
        root->SetParent(point, false);
        root->transform()->set_localPosition({0, 0, 0});
    }
    eng::GameObject* controller = Child(root, "Controller");
    if (!controller) controller = root;
    auto it = zombieTypeName.find("A");
    ZombieBase* z = AddZombieBehaviour(*controller, it != zombieTypeName.end() ? it->second : "");
    UIManager* ui = UIManager::GetInstance();
    GiveArrow(Child(root, "ZombieCanvas/Arrow"), 1000,
              ui && ui->gameObject()->parent() ? ui->gameObject()->parent() : nullptr);
    z->canvas = Child(root, "ZombieCanvas");
    z->Info.m_level = 1000;
    z->Info.m_type = "A";
    // The golden skin on every mesh of the model.
    auto gold = std::make_shared<eng::Material>("Standard");
    gold->SetColor("_Color", eng::Color{1, 0.84f, 0, 1});
    // The new material is shared by this model's meshes alone, so other enemies made from the same
    // template keep their looks.
    for (eng::MeshRenderer* r : controller->GetComponentsInChildren<eng::MeshRenderer>(true))
        r->set_sharedMaterial(gold);
    return z;
}

eng::Color SpawnManager::GetArrowColor(int level) { return battle::ArrowColor(level); }

// Counts the children of the spawn points. Enemies must therefore stay under their point until
// they are removed, and anything else parented there would hold up the end of an endless stage.
int SpawnManager::LiveEnemies() const {
    int n = 0;
    for (const auto& p : InitPos)
        if (p) n += static_cast<int>(p->childCount());
    return n;
}
