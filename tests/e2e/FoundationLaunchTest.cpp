// The real binary from launch to the merge screen: the loader's counter, the save file
// written at the first start, the tutorial rule at focus changes and quit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "GameProcess.h"

#include "foundation/IOHelper.h"
#include "foundation/SaveDataCom.h"

namespace {

// The data folder comes from the environment here, as on a machine with no options.
class Game : public GameProcess {
public:
    explicit Game(const std::string& dataDir)
        : GameProcess({"--language", "en"}, {{"FEN_DATA_DIR", dataDir}}, 60'000) {}
};

// The game writes its record on a writer thread: a write asked in a frame lands soon after.
bool AppearsSoon(const std::string& file) {
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(file);
}

double Percent(const nlohmann::json& answer) {
    std::string t = answer.value("text", std::string("?"));
    return t.size() > 1 && t.back() == '%' ? std::stod(t.substr(0, t.size() - 1)) : -1;
}

TEST(FoundationLaunch, FromLaunchToTheMergeScreen) {
    const auto dir = std::filesystem::temp_directory_path() / ("fen-launch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string file = (dir / "ComData" / "ComSave").string();
    Game game(dir.string());
    ASSERT_TRUE(game.started());

    // A new installation: once the loading scene is built the first-start record is on disk.
    ASSERT_TRUE(game.Ask("frames 1").value("ok", false));
    ASSERT_TRUE(std::filesystem::exists(file));
    std::optional<SaveDataCom> disk = IOHelper::GetData(file);
    ASSERT_TRUE(disk);
    EXPECT_EQ(*disk, SaveDataCom::GetDefaultSaveData());

    // The focus a phone gives at launch deletes it again while the tutorial is unfinished.
    ASSERT_TRUE(game.Ask("frames 1").value("ok", false));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(game.Ask("get Canvas/Loading/ProgressText").value("text", ""), "0.00%");

    // The counter climbs at most one step per frame.
    ASSERT_TRUE(game.Ask("frames 10").value("ok", false));
    const double shown = Percent(game.Ask("get Canvas/Loading/ProgressText"));
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, 10);

    nlohmann::json reached = game.Ask("until-scene demo 10");
    ASSERT_TRUE(reached.value("ok", false)) << reached.dump();
    EXPECT_GE(reached.value("frames", 0), 85);

    // The periodic write brings the file back; a focus loss during the tutorial deletes
    // it; the record lives on.
    ASSERT_TRUE(game.Ask("seconds 121").value("ok", false));
    ASSERT_TRUE(AppearsSoon(file));
    ASSERT_TRUE(game.Ask("focus false").value("ok", false));
    ASSERT_TRUE(game.Ask("frames 1").value("ok", false));
    EXPECT_FALSE(std::filesystem::exists(file));
    nlohmann::json record = game.Ask("save")["save"];
    EXPECT_EQ(record.value("DragonHP", 0), 30000);
    EXPECT_FALSE(record.value("HaveComputeEnterGame", true));

    // With the tutorial finished, focus and quit write the record.
    ASSERT_TRUE(game.Ask("set-save {\"HaveComputeEnterGame\":true,\"DiamondNum\":7}").value("ok", false));
    ASSERT_TRUE(game.Ask("focus true").value("ok", false));
    ASSERT_TRUE(game.Ask("frames 1").value("ok", false));
    ASSERT_TRUE(AppearsSoon(file));
    EXPECT_EQ(IOHelper::GetData(file)->DiamondNum, 7);
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
    disk = IOHelper::GetData(file);
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->HaveComputeEnterGame);
    EXPECT_NE(disk->LastOpenGameTime, SaveDataCom::NeverDate());  // stamped at quit
    std::filesystem::remove_all(dir);
}

}  // namespace
