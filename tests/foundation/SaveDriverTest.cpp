// The save driver: the first-start file, the periodic write, focus and quit, and the
// rule that an interrupted tutorial starts over.
#include <gtest/gtest.h>

#include <vector>

#include "SaveTestSupport.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "foundation/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Files.h"
#include "foundation/IOHelper.h"
#include "foundation/SaveDataJson.h"
#include "foundation/LaunchHooks.h"
#include "foundation/SaveManagerCom.h"
#include "foundation/MyShowFPS.h"
#include "foundation/ShowFPS.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

namespace {

// Another component that writes the record whenever focus changes, as the online-time
// log does.
struct FocusWriter : eng::Component {
    // In the tutorial this write comes after the driver has deleted the file and would bring it
    // back if it were let through.
    void OnApplicationFocus(bool) override { SaveManagerCom::Save(); }
    void OnApplicationPause(bool) override { SaveManagerCom::Save(); }
};
// Writes the record when destroyed, as a gift box does.
struct DestroyWriter : eng::Component {
    void OnDestroy() override { SaveManagerCom::Save(); }
};

// Plays launches of the game over one save folder. NewRun ends the current engine and resets the
// process-wide state, but leaves the folder alone, so a second NewRun in a test is the next launch
// on the same files. A test places its files and settings after NewRun and before Launch, because
// the driver reads them as soon as it is added. Changes to SaveDataCom::Instance stay in memory
// until something saves; OnDisk shows what really reached the file.
class SaveDriverTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        NewRun();
    }
    // A fresh engine, as a new launch of the game has.
    void NewRun() {
        engine_.reset();
        engine_.emplace();
        // The engine's teardown forgot the chosen folder, as a new process would.
        eng::Application::SetPersistentDataPath(dir_.string());
        GetConst::Reset();
        LaunchHooks::Clear();
        // A fixed zone and starting time keep the date checks independent of the machine.
        eng::WallClock::SetUtcOffsetMinutes(8 * 60);
        eng::WallClock::Set(eng::DateTime(2024, 5, 6, 12, 0, 0, eng::DateTimeKind::Local));
    }
    void TearDown() override {
        // The hook set by Launch holds a pointer to this fixture and must not outlive it.
        LaunchHooks::Clear();
        SaveFolderTest::TearDown();
    }
    // Builds the objects the driver works with. The hook has to be set before the driver is added,
    // since adding it runs its start at once: the file and the hook's call can be checked without
    // stepping a frame.
    SaveManagerCom* Launch() {
        auto* root = eng::GameObject::Create("GameRoot");
        gm = eng::GameObject::Create("GameManager", root)->AddComponent<GameManager>();
        // The online-time log starts here in the game, reading the record just written.
        LaunchHooks::SaveDriverStarted() = [this] { startedOnFile.push_back(FileExists()); };
        driver = eng::GameObject::Create("SaveManager", root)->AddComponent<SaveManagerCom>();
        return driver;
    }
    bool FileExists() const { return IOHelper::IsFileExists(GetConst::SAVEDATA_FILENAME()); }
    // Needs a file with a record in it: the optional is dereferenced unchecked, so test FileExists
    // first.
    SaveDataCom OnDisk() const { return *IOHelper::GetData(GetConst::SAVEDATA_FILENAME()); }
    // Sets the flag in memory only. The file on disk still says that the tutorial is unfinished
    // until the next write.
    void FinishTutorial() { SaveDataCom::Instance().HaveComputeEnterGame = true; }

    std::optional<eng::Engine> engine_;
    GameManager* gm = nullptr;
    SaveManagerCom* driver = nullptr;
    std::vector<bool> startedOnFile;  // each start of the online-time log: was the file there
};

TEST_F(SaveDriverTest, ANewInstallationStartsFromTheFirstStartFile) {
    Launch();
    ASSERT_TRUE(FileExists());
    EXPECT_EQ(OnDisk(), SaveDataCom::GetDefaultSaveData());
    EXPECT_EQ(startedOnFile, std::vector<bool>{true});

    // During the tutorial a focus change deletes the file; the record goes on.
    SaveDataCom::Instance().CoinsNum = 123;
    engine_->PostFocus(true);
    // Posted events are delivered by the next frame, not by the call that posts them.
    engine_->StepFrames(1);
    EXPECT_FALSE(FileExists());
    EXPECT_FALSE(driver->isAutoSave);
    EXPECT_EQ(SaveDataCom::Instance().CoinsNum, 123);

    // The periodic write brings it back after 120 s of game time.
    engine_->StepFrames(60 * 119);
    EXPECT_FALSE(FileExists());
    // So far 7141 frames, or 119.02 s, have passed. These 65 bring the total to 7206 frames, or
    // 120.1 s, just past the period.
    engine_->StepFrames(65);
    ASSERT_TRUE(FileExists());
    EXPECT_EQ(OnDisk().CoinsNum, 123);
}

TEST_F(SaveDriverTest, ThePeriodicWriteStopsWithTheGame) {
    Launch();
    FinishTutorial();
    eng::Time::set_timeScale(0);
    // Launch has written the file already; only with it gone does a later write show.
    IOHelper::DeleteFile(GetConst::SAVEDATA_FILENAME());
    // 130 s of frames would be enough for a write if the timer did not follow the time scale.
    engine_->StepFrames(60 * 130);
    EXPECT_FALSE(FileExists());
    eng::Time::set_timeScale(1);
    engine_->StepFrames(60 * 121);
    EXPECT_TRUE(FileExists());
}

TEST_F(SaveDriverTest, FocusAfterTheTutorialWritesAndStampsTheLeavingTime) {
    Launch();
    FinishTutorial();
    // The leaving time is stamped only once this is set; the next test leaves it unset and finds
    // the date unchanged.
    gm->isLoaded = true;
    SaveDataCom::Instance().DiamondNum = 55;
    engine_->PostFocus(false);
    engine_->StepFrames(1);
    EXPECT_EQ(OnDisk().DiamondNum, 55);
    const eng::TimeSpan since = eng::DateTime::Now() - SaveDataCom::Instance().LastOpenGameTime;
    EXPECT_GE(since.TotalSeconds(), 0);
    EXPECT_LT(since.TotalSeconds(), 1);
    // The stamp has to be made before the write, otherwise the file would hold the previous
    // leaving time.
    EXPECT_EQ(OnDisk().LastOpenGameTime, SaveDataCom::Instance().LastOpenGameTime);
}

TEST_F(SaveDriverTest, FocusLossBeforeTheMergeScreenLeavesTheLeavingTime) {
    Launch();
    FinishTutorial();
    engine_->PostFocus(false);
    engine_->StepFrames(1);
    EXPECT_EQ(SaveDataCom::Instance().LastOpenGameTime, SaveDataCom::NeverDate());
}

TEST_F(SaveDriverTest, QuittingAtTheLastTutorialStepFinishesTheTutorial) {
    Launch();
    // Step 5 counts as the last one, so quitting here completes the tutorial; with step 3 or no
    // step, as in the next test, the file is deleted.
    LaunchHooks::MergeTutorialStep() = [] { return std::optional<int>(5); };
    const eng::DateTime before = eng::DateTime::Now();
    engine_->Quit();
    engine_->StepFrames(1);
    ASSERT_TRUE(FileExists());
    SaveDataCom disk = OnDisk();
    EXPECT_TRUE(disk.HaveComputeEnterGame);
    const double lock = (disk.EndlessAddTime - before).TotalSeconds();
    // The time stored is one day, 86400 s, after the quit. The extra second of the upper limit
    // covers the time between taking before and the quit handler.
    EXPECT_GE(lock, 86400);
    EXPECT_LT(lock, 86401);
    // The kind must survive the trip through the file, or the lock would be compared in the wrong
    // zone.
    EXPECT_EQ(disk.EndlessAddTime.Kind(), eng::DateTimeKind::Local);
}

TEST_F(SaveDriverTest, QuittingDuringTheTutorialLeavesNoFile) {
    for (std::optional<int> step : {std::optional<int>(), std::optional<int>(3)}) {
        SCOPED_TRACE(step ? "at step 3" : "without a merge controller");
        NewRun();
        // Must follow NewRun, which clears the hooks.
        LaunchHooks::MergeTutorialStep() = [step] { return step; };
        // There is no GameManager in this run, so the quit handler also has to cope without one.
        eng::GameObject::Create("SaveManager")->AddComponent<SaveManagerCom>();
        // Destroyed with the scene after the quit handlers: must not write the file back.
        eng::GameObject::Create("Box")->AddComponent<DestroyWriter>();
        // Without this the check after the quit would pass even if nothing had been deleted.
        ASSERT_TRUE(FileExists());
        engine_->Quit();
        engine_->StepFrames(1);
        EXPECT_FALSE(FileExists());
    }
}

TEST_F(SaveDriverTest, OtherWritesInTheSameNotificationDoNotKeepATutorialFile) {
    Launch();
    eng::GameObject::Create("OnlineLog")->AddComponent<FocusWriter>();  // runs after the driver
    for (bool focus : {false, true}) {
        engine_->PostFocus(focus);
        engine_->StepFrames(1);
        EXPECT_FALSE(FileExists()) << "focus " << focus;
        // Saves between the two notifications, so that the pause is not checked merely against the
        // absence the focus left behind.
        SaveManagerCom::Save();
        engine_->PostPause(focus);
        engine_->StepFrames(1);
        EXPECT_FALSE(FileExists()) << "pause " << focus;
    }
}

TEST_F(SaveDriverTest, WithSavingSwitchedOffFocusAndQuitOnlyStampTheTime) {
    Launch();
    gm->isLoaded = true;
    // The switch turns off both halves of the focus rule: the deletion during the tutorial and the
    // write after it.
    ShowFPS::needSave = false;
    engine_->PostFocus(false);
    engine_->StepFrames(1);
    EXPECT_TRUE(FileExists());  // not deleted
    EXPECT_NE(SaveDataCom::Instance().LastOpenGameTime, SaveDataCom::NeverDate());

    FinishTutorial();
    IOHelper::DeleteFile(GetConst::SAVEDATA_FILENAME());
    engine_->PostFocus(true);
    engine_->StepFrames(1);
    EXPECT_FALSE(FileExists());  // not written
    // The periodic write does not look at the switch, so the file is back after 120 s.
    engine_->StepFrames(60 * 121);
    EXPECT_TRUE(FileExists());  // the periodic write goes on
}

TEST_F(SaveDriverTest, ALaunchOverAnUnfinishedTutorialFileStartsOver) {
    IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
    SaveDataCom left = SaveDataCom::GetDefaultSaveData();
    // Differs from the default, while the tutorial flag stays false: progress made in a tutorial
    // that was broken off.
    left.MaxGunLevel = 2;
    left.CoinsNum = 5;
    IOHelper::SetData(GetConst::SAVEDATA_FILENAME(), left);
    Launch();
    EXPECT_EQ(SaveDataCom::Instance().MaxGunLevel, 1);
    EXPECT_EQ(OnDisk(), SaveDataCom::GetDefaultSaveData());

    // A finished player's file is of course kept.
    NewRun();
    // The flag is the only change to the record, so it alone decides that the file is kept.
    left.HaveComputeEnterGame = true;
    IOHelper::SetData(GetConst::SAVEDATA_FILENAME(), left);
    eng::GameObject::Create("SaveManager")->AddComponent<SaveManagerCom>();
    EXPECT_EQ(SaveDataCom::Instance().CoinsNum, 5);
}

// A finished player's record, as a good file or backup holds it.
SaveDataCom Progress(double coins) {
    SaveDataCom r = SaveDataCom::GetDefaultSaveData();
    r.CoinsNum = coins;
    // Without this flag the driver would treat the record as an interrupted tutorial and start
    // over.
    r.HaveComputeEnterGame = true;
    return r;
}
// A record with progress but without the finished flag, which a recovery has to refuse.
SaveDataCom MidTutorial(double coins) {
    SaveDataCom r = SaveDataCom::GetDefaultSaveData();
    r.CoinsNum = coins;
    r.MaxGunLevel = 2;
    return r;
}

TEST_F(SaveDriverTest, AnUnusableSaveKeyTouchesNoSaveFile) {
    // A key needs 32 bytes, so 31 characters is the nearest miss. The number checks a value of the
    // wrong type.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"too short", R"({"save":{"key":"short"}})"},
        {"31 characters", R"({"save":{"key":"0123456789012345678901234567890"}})"},
        {"a number", R"({"save":{"key":12345678901234567890}})"},
    };
    for (const auto& [name, settings] : keys) {
        SCOPED_TRACE(name);
        NewRun();
        // The folder is emptied only after NewRun has ended the previous engine, which waits for
        // writes still under way; one of them could otherwise land in the new folder.
        std::filesystem::remove_all(GetConst::SAVEDATA_DIRECTORY());
        IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
        // Both records are written before the bad settings are loaded, since writing them needs a
        // usable key.
        IOHelper::SetData(GetConst::SAVEDATA_FILENAME(), Progress(1));
        IOHelper::SetData(GetConst::SAVEDATA_FILENAME(), Progress(2));  // a backup too
        // The raw text is compared, not the decoded record, because even writing the same record
        // again would count as touching the file.
        const std::string file = ReadText(GetConst::SAVEDATA_FILENAME());
        const std::string backup = ReadText(GetConst::SAVEDATA_BACKUP());
        WriteText((dir_ / "settings.json").string(), settings);
        eng::Settings::Clear();
        ASSERT_TRUE(eng::Settings::LoadFile((dir_ / "settings.json").string()));

        eng::LogCapture log;
        Launch();
        gm->isLoaded = true;
        engine_->PostFocus(false);
        engine_->PostPause(true);
        // At 121 s the periodic write has come due once, after the focus and pause events have
        // been handled.
        engine_->StepFrames(60 * 121);  // a periodic write too
        SaveManagerCom::Save();
        engine_->Quit();
        engine_->StepFrames(1);
        // Saves finish in the background; comparing earlier could miss a late write.
        SaveManagerCom::WaitForWrites();

        EXPECT_EQ(ReadText(GetConst::SAVEDATA_FILENAME()), file);
        EXPECT_EQ(ReadText(GetConst::SAVEDATA_BACKUP()), backup);
        EXPECT_FALSE(std::filesystem::exists(GetConst::SAVEDATA_BAD()));
        // Many operations need the key in this run, but the log names it once only.
        EXPECT_EQ(log.Count("\"save.key\""), 1u);
        // Drops the bad key, so that the next case can write its files.
        eng::Settings::Clear();
    }
}

TEST_F(SaveDriverTest, ALaunchRecoversTheRecordFromTheBackup) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no file
        std::optional<SaveDataCom> backup;
        double coins;  // of the record in use; 20000: the first start
    };
    const std::string garbage = "not the Base64 of a record";
    const Case cases[] = {
        {"missing", std::nullopt, Progress(42), 42},
        {"empty", std::string(), Progress(42), 42},
        {"undecodable", garbage, Progress(42), 42},
        // A backup left in the middle of the tutorial is never brought back.
        {"missing, mid-tutorial backup", std::nullopt, MidTutorial(42), 20000},
        {"undecodable, mid-tutorial backup", garbage, MidTutorial(42), 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        std::filesystem::remove_all(GetConst::SAVEDATA_DIRECTORY());
        IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
        // Writes straight to the backup's name, so a case can have a backup and no main file.
        if (c.backup) IOHelper::SetData(GetConst::SAVEDATA_BACKUP(), *c.backup);
        // Goes around the cipher, since IOHelper could not produce these texts.
        if (c.file) WriteText(GetConst::SAVEDATA_FILENAME(), *c.file);
        const std::string backupBefore = ReadText(GetConst::SAVEDATA_BACKUP());

        Launch();
        EXPECT_EQ(SaveDataCom::Instance().CoinsNum, c.coins);
        ASSERT_TRUE(FileExists());
        EXPECT_EQ(OnDisk().CoinsNum, c.coins);
        // The unusable file is kept aside unchanged, even when it is empty.
        if (c.file) EXPECT_EQ(ReadText(GetConst::SAVEDATA_BAD()), *c.file);
        // An ordinary save would turn the file it replaces into the backup. Doing that here would
        // overwrite the good record with the damaged file.
        if (c.coins != 20000) EXPECT_EQ(ReadText(GetConst::SAVEDATA_BACKUP()), backupBefore);  // untouched
    }
}

TEST_F(SaveDriverTest, ARecoveryCutShortLeavesTheRecordForTheNextLaunch) {
    IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
    IOHelper::SetData(GetConst::SAVEDATA_BACKUP(), Progress(42));
    WriteText(GetConst::SAVEDATA_FILENAME(), "damaged");
    // The recovered record cannot be put in place (its temporary name is taken), as
    // when the process is killed before the rename.
    std::filesystem::create_directory(GetConst::SAVEDATA_FILENAME() + ".tmp");
    Launch();
    // The record is in use although it could not be put on disk.
    EXPECT_EQ(SaveDataCom::Instance().CoinsNum, 42);

    NewRun();
    std::filesystem::remove(GetConst::SAVEDATA_FILENAME() + ".tmp");
    Launch();
    // Holds only if the failed attempt left the backup as it was, since the main file was never a
    // usable record.
    EXPECT_EQ(SaveDataCom::Instance().CoinsNum, 42);
    EXPECT_EQ(OnDisk().CoinsNum, 42);
}

TEST_F(SaveDriverTest, TheTutorialRuleRemovesTheTutorialsBackupToo) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "focus");
        NewRun();
        std::filesystem::remove_all(GetConst::SAVEDATA_DIRECTORY());
        Launch();
        SaveDataCom::Instance().CoinsNum = 7;
        SaveManagerCom::Save();  // the first-start file becomes the backup
        // The save runs in the background, and the backup exists only once it is done.
        SaveManagerCom::WaitForWrites();
        // Makes the later check for the missing backup mean something.
        ASSERT_TRUE(IOHelper::IsFileExists(GetConst::SAVEDATA_BACKUP()));
        if (quit)
            engine_->Quit();
        else
            engine_->PostFocus(false);
        engine_->StepFrames(1);
        // With quit set, no tutorial step is known, so the quit handler takes the deleting path as
        // the focus handler does.
        EXPECT_FALSE(FileExists());
        EXPECT_FALSE(IOHelper::IsFileExists(GetConst::SAVEDATA_BACKUP()));
    }
    // A finished player's backup is not the tutorial's and stays.
    NewRun();
    std::filesystem::remove_all(GetConst::SAVEDATA_DIRECTORY());
    IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
    // Launch recovers from this backup, so the record in use and the backup both start out
    // finished.
    IOHelper::SetData(GetConst::SAVEDATA_BACKUP(), Progress(9));
    WriteText(GetConst::SAVEDATA_FILENAME(), "damaged");
    Launch();
    // Now the tutorial rule applies to the record in memory, while the backup still holds a
    // finished player's record.
    SaveDataCom::Instance().HaveComputeEnterGame = false;  // as a driver may set it
    engine_->PostFocus(false);
    engine_->StepFrames(1);
    EXPECT_TRUE(IOHelper::IsFileExists(GetConst::SAVEDATA_BACKUP()));
}

TEST_F(SaveDriverTest, TheNewestRecordWinsAndTheEndOfARunWaitsForIt) {
    Launch();
    FinishTutorial();
    // Saves come faster than they may be written. An older one finishing last would leave fewer
    // than 50 coins on disk.
    for (int coins = 1; coins <= 50; ++coins) {
        SaveDataCom::Instance().CoinsNum = coins;
        SaveManagerCom::Save();
    }
    engine_.reset();  // the end of the run: no wait asked by the caller
    std::string text;
    ASSERT_TRUE(eng::files::ReadAll(GetConst::SAVEDATA_FILENAME(), text));
    // Decodes the file directly, so the 50 comes from disk and not from the record in memory.
    EXPECT_EQ(save_json::Read(IOHelper::RijndaelDecrypt(text, IOHelper::SaveKey())).CoinsNum, 50);
    // Gives the teardown an engine again, as after the other tests.
    engine_.emplace();
}

}  // namespace

namespace {

// Uses the save fixture unchanged, because the counter's button acts on the save file.
class DebugCountersTest : public SaveDriverTest {};

TEST_F(DebugCountersTest, DeleteSaveFlipsTheSwitchAndShowsIt) {
    Launch();
    auto* fps = eng::GameObject::Create("FPS")->AddComponent<ShowFPS>();
    // The label is not assigned to any field; being a child of the counter's object is enough for
    // it to be used.
    auto* label = eng::GameObject::Create("Label", fps->gameObject())->AddComponent<eng::Text>();
    ASSERT_TRUE(FileExists());
    fps->DeleteSave();
    EXPECT_FALSE(FileExists());
    EXPECT_FALSE(ShowFPS::needSave);
    EXPECT_EQ(label->text(), "False");
    // The second press turns saving back on.
    fps->DeleteSave();
    EXPECT_TRUE(ShowFPS::needSave);
    EXPECT_EQ(label->text(), "True");
    EXPECT_EQ(SaveDataCom::Instance().CoinsNum, 20000);  // the record is not touched
}

TEST_F(DebugCountersTest, CountersShowFramesPerSecondOfRealTime) {
    auto* fps = eng::GameObject::Create("FPS")->AddComponent<ShowFPS>();
    fps->fpsText = eng::Handle<eng::Text>(eng::GameObject::Create("Text")->AddComponent<eng::Text>());
    auto* root = eng::GameObject::Create("Debug");
    auto* mine = eng::GameObject::Create("Counter", root)->AddComponent<MyShowFPS>();
    // 61 frames are 1.017 s, just over a second, so both counters have a full second to measure.
    engine_->StepFrames(61);  // fixed 1/60 s frames
    EXPECT_NEAR(fps->fps, 60, 0.5);
    EXPECT_NEAR(mine->fps, 60, 0.5);
    // Only the beginning is compared, as the text may go on after the whole number.
    EXPECT_EQ(fps->fpsText->text().substr(0, 2), "60");
    eng::SceneManager::Register("debug-next", [] {});
    eng::SceneManager::LoadScene("debug-next");
    engine_->StepFrames(2);
    // The counter sits on a child, yet its root survives the load. ShowFPS makes no such
    // arrangement and goes with its scene.
    EXPECT_TRUE(eng::GameObject::FindByName("Debug"));  // kept across the load
    EXPECT_FALSE(eng::GameObject::FindByName("FPS"));
}

}  // namespace
