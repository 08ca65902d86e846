#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestDir.h"
#include "engine/core/App.h"
#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "platform/Attribution.h"
#include "platform/DeepLinkPlugin.h"
#include "platform/PlatformLog.h"

namespace {

struct PlatformStandInTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::path(TestTempDir("fen_platform_standins"));
    // The engine member is already built when this body runs, since members are initialised first.
    // It is also still alive while the destructor body deletes the folder.
    PlatformStandInTest() {
        std::filesystem::remove_all(dir);
        eng::Settings::Clear();
        eng::Application::SetPersistentDataPath(dir.string());
    }
    ~PlatformStandInTest() override {
        eng::Settings::Clear();
        std::filesystem::remove_all(dir);
    }
    eng::Engine engine;

    // Reads the file afresh on each call. If it can't be opened the result is an empty vector, so
    // a missing log shows up as a failed comparison.
    std::vector<std::string> FileLines() {
        std::ifstream in(plat::PlatformLog::FilePath());
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

}  // namespace

TEST_F(PlatformStandInTest, TrackedEventsKeepTokenAndParameterOrderInMemoryFileAndDriver) {
    plat::AttributionEvent e("u8gz3c");
    e.AddCallbackParameter("value", "2.99");
    e.AddCallbackParameter("id", "ads_package");
    e.AddCallbackParameter("name", "去广告");
    plat::Attribution::Track(e);
    plat::Attribution::Track(plat::AttributionEvent("y6dk4m"));

    ASSERT_EQ(plat::Attribution::Tracked().size(), 2u);
    // Parameters are written as an array of pairs, not as an object, so their order survives. Here
    // value comes before id and name, which sorted keys would not give.
    const std::string first =
        R"({"kind":"attribution","token":"u8gz3c","params":[["value","2.99"],["id","ads_package"],["name","去广告"]]})";
    EXPECT_EQ(FileLines(),
              (std::vector<std::string>{first, R"({"kind":"attribution","token":"y6dk4m","params":[]})"}));

    ASSERT_TRUE(eng::Automation::HasEventsSource());
    auto events = eng::Automation::Events();
    ASSERT_EQ(events.size(), 2u);
    // Index 2 is the third pair and index 1 its value, so this also shows that non-ASCII text
    // reaches the driver unchanged.
    EXPECT_EQ(events[0]["params"][2][1], "去广告");
}

TEST_F(PlatformStandInTest, AnUnwritableLogFileCostsOneLineAndKeepsTheEvents) {
    // The fixture removed this folder, so it has to exist again before a plain file can occupy the
    // name Platform.
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Platform") << "a file where the folder should be";
    eng::LogCapture log;
    plat::Attribution::Track(plat::AttributionEvent("a"));
    plat::Attribution::Track(plat::AttributionEvent("b"));
    // Two events are tracked but the failure is logged once, while both entries stay in memory.
    EXPECT_EQ(log.Count("cannot be written"), 1u);
    EXPECT_EQ(plat::PlatformLog::Entries().size(), 2u);
}

TEST_F(PlatformStandInTest, LinksWaitForThePluginToStartAndArriveInOrder) {
    // Set before the command line is parsed, yet this link arrives last: the expected order below
    // puts the command-line links first.
    eng::Settings::Set("deeplink.launch", "app://zero");
    // Covers both spellings, the link as a separate argument and the link joined with an equals
    // sign. The count of 5 passed below includes the program name.
    const char* argv[] = {"fenrally", "--headless", "--link", "app://one", "--link=app://two"};
    EXPECT_TRUE(plat::DeepLinkPlugin::ParseCommandLine(5, const_cast<char**>(argv)));
    std::vector<std::string> got;
    // Frames that pass before Start must not use up the links; they are held until there is a
    // callback to take them.
    engine.StepFrames(2);
    EXPECT_TRUE(got.empty());
    plat::DeepLinkPlugin::Start("DeepLink", [&](const std::string& uri) { got.push_back(uri); });
    EXPECT_TRUE(got.empty()) << "delivered during a frame, not inside Start";
    ASSERT_FALSE(plat::PlatformLog::Entries().empty());
    EXPECT_EQ(plat::PlatformLog::Entries().back().dump(),
              R"({"kind":"deeplink","call":"start","object":"DeepLink"})");
    engine.StepFrames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"app://one", "app://two", "app://zero"}));
    plat::DeepLinkPlugin::Start("DeepLink", [&](const std::string& uri) { got.push_back(uri); });
    engine.StepFrames(1);
    EXPECT_EQ(got.size(), 3u) << "the launch setting counts once a run";
}
