// The services against the real player record, language switch and clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestDir.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "foundation/GetConst.h"
#include "foundation/IOHelper.h"
#include "foundation/LanguageManager.h"
#include "foundation/LaunchHooks.h"
#include "foundation/SaveDataCom.h"
#include "foundation/SaveManagerCom.h"
#include "platform/PlatformLog.h"
#include "services/AnalyticsRecords.h"
#include "services/AppLogManager.h"
#include "services/DeepLink.h"
#include "services/LogServerManager.h"
#include "services/ServiceLinks.h"
#include "services/ServicesModule.h"

using namespace fen;

namespace {
// Gives each test an engine, an emptied save folder and a fresh player record. Much of what the
// tests touch is static and outlives the fixture, so the destructor puts back what the constructor
// and the test bodies changed. A new test that changes another static has to restore it here too,
// or the next test starts from its leftovers.
struct ServiceWiringTest : ::testing::Test {
    eng::Engine engine;
    std::filesystem::path dir = std::filesystem::path(TestTempDir("fen_service_wiring"));
    ServiceWiringTest() {
        std::filesystem::remove_all(dir);
        eng::Application::SetPersistentDataPath(dir.string());
        GetConst::Reset();
        IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());  // as the save driver does at launch
        ServiceLinks::Reset();
        // Starts from the default record and changes the gun level alone. The first test reads
        // that 12 back through `gt_log_in`, which shows that the link leads to this instance.
        SaveDataCom record = SaveDataCom::GetDefaultSaveData();
        record.MaxGunLevel = 12;
        SaveDataCom::SetInstance(record);
    }
    ~ServiceWiringTest() override {
        SaveManagerCom::WaitForWrites();  // before the folder goes
        LanguageManager::isChineseVersion = false;
        SaveDataCom::ResetInstanceForTests();
        GetConst::Reset();
        std::filesystem::remove_all(dir);
    }
};
}  // namespace

TEST_F(ServiceWiringTest, RecordsLinksAndPeriodsLiveInThePlayerRecord) {
    EXPECT_EQ(gt_log_in{}.lev, 12);

    auto* go = eng::GameObject::Create("LogManagers");
    auto* logs = go->AddComponent<LogServerManager>();
    auto* app = go->AddComponent<AppLogManager>();
    auto* link = eng::GameObject::Create("DeepLink")->AddComponent<DeepLink>();
    engine.StepFrames(1);

    link->ReceiveURI("fenrally://open?promo=wired");
    EXPECT_EQ(SaveDataCom::Instance().DeepLinkUri, "fenrally://open?promo=wired");

    logs->OnlineTimeLogInit();
    logs->OnlineTimeLogStart();
    const auto& list = SaveDataCom::Instance().OnlineTimeLog.time_log_list;
    // `list` may hold nothing until a period is opened, so the ASSERT ends the test before the
    // next line dereferences it.
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u) << "the manager's period is in the record at once";
    EXPECT_TRUE(IOHelper::IsFileExists(GetConst::SAVEDATA_FILENAME())) << "and the record was written";
    EXPECT_EQ(list->front().start, static_cast<int32_t>(eng::WallClock::UtcNow().ToUnixSeconds()));

    LanguageManager::isChineseVersion = true;
    // The platform log is static and may already hold entries from earlier calls, so the test
    // compares the growth, not the total.
    size_t before = plat::PlatformLog::Entries().size();
    app->CallAppLog(gt_log_in{});
    EXPECT_EQ(plat::PlatformLog::Entries().size(), before + 1);
}

// The loader and the save driver sit below the services and reach them only through the
// launch hooks that the services' registration fills.
TEST_F(ServiceWiringTest, TheLoaderAndTheSaveDriverReachTheManagersThroughTheirHooks) {
    // Empties the hooks first, so that the ones called below can have come only from
    // `RegisterServices`.
    LaunchHooks::Clear();
    RegisterServices();
    auto* go = eng::GameObject::Create("LogManagers");
    go->AddComponent<LogServerManager>();
    auto* app = go->AddComponent<AppLogManager>();
    engine.StepFrames(1);
    // Reads the token of the newest entry, so it has to be called right after the hook under test,
    // before anything else logs.
    auto lastToken = [] { return plat::PlatformLog::Entries().back().value("token", std::string()); };

    // The first pair of parentheses fetches the stored hook, the second runs it.
    LaunchHooks::LoaderEntered()();
    EXPECT_EQ(lastToken(), "y6dk4m") << "open";
    LaunchHooks::TutorialFinished()();
    EXPECT_EQ(lastToken(), "t5cq7e") << "guide_step";

    LanguageManager::isChineseVersion = true;  // the analytics records go out in that build only
    size_t before = plat::PlatformLog::Entries().size();
    LaunchHooks::LoaderFinished()();
    EXPECT_EQ(plat::PlatformLog::Entries().size(), before + 1) << "gt_log_in";

    // These two hooks take an argument and log nothing that is checked here; their effect is read
    // from the `AppLogManager` component created above.
    LaunchHooks::SetAbVersion()("B");
    LaunchHooks::SetGunVersion()("C");
    EXPECT_EQ(app->AbVersion, "B");
    EXPECT_EQ(app->GunAbcVersion, "C");

    // A restart: the record holds a period, so the start of the log opens a second one.
    SaveDataCom::Instance().OnlineTimeLog.list().push_back({100, 200});
    LaunchHooks::SaveDriverStarted()();
    EXPECT_EQ(SaveDataCom::Instance().OnlineTimeLog.list().size(), 2u);
    LaunchHooks::Clear();
}
