// The real game, headless: a bought diamond pack is in the save file before the store
// is told the purchase is complete. The store stand-in ends the process at the moment
// of completion, as a phone may kill the app then; the file must already hold the pack.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "ads_store_process.h"
#include "foundation/IOHelper.h"
#include "foundation/SaveDataCom.h"

using fen::e2e::DrivenGame;

TEST(StoreEndToEnd, APurchasedPackIsSavedBeforeTheStoreIsToldItIsComplete) {
    auto dir = fen::e2e::TestFolder("fen_store_e2e");
    DrivenGame game(dir, {{"store", {{"crashOnComplete", true}}}});
    ASSERT_TRUE(game.Ask("until-scene demo 60").value("ok", false));
    ASSERT_TRUE(game.Ask("set-save {\"HaveComputeEnterGame\":true,\"DiamondNum\":7}").value("ok", false));
    ASSERT_TRUE(game.Ask("frames 10").value("ok", false));

    nlohmann::json asked = game.Ask("buy store_999_package");
    ASSERT_TRUE(asked.value("ok", false)) << asked.dump();
    EXPECT_EQ(asked["initialized"], true);
    // The confirmation sheet resolves, the store delivers, the game grants and saves,
    // and the process ends as the purchase is completed, once the writer thread has the
    // grant on disk: from then on no answer comes.
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) ended = game.Ask("frames 10", 60).is_null();
    EXPECT_TRUE(ended);
    EXPECT_EQ(game.Wait(), 3);

    const std::string file = (dir / "ComData" / "ComSave").string();
    std::optional<SaveDataCom> disk = IOHelper::GetData(file);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->DiamondNum, 7 + 500);
    EXPECT_EQ(disk->RemoveAds, 1);  // bought as its twin, with ads not yet removed

    // The store saw the delivery and then its completion, in that order.
    std::ifstream log(dir / "Platform" / "events.log");
    std::vector<std::string> storeCalls;
    for (std::string line; std::getline(log, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_object() && e.value("kind", "") == "store") storeCalls.push_back(e.value("call", ""));
    }
    ASSERT_GE(storeCalls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(storeCalls.end() - 3, storeCalls.end()),
              (std::vector<std::string>{"initiatePurchase", "processPurchase", "complete"}));
    std::filesystem::remove_all(dir);
}
