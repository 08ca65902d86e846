// The real game, headless: a rewarded video whose reward notification comes after its
// close grants nothing at that close and is granted once, at the next close, under the
// placement asked for then.
#include <gtest/gtest.h>

#include "ads_store_process.h"
#include "services/AdjustEventID.h"

using fen::e2e::DrivenGame;

namespace {
// The "id" labels of the "ad" attribution events the run has sent.
std::vector<std::string> AdLabels(const nlohmann::json& events) {
    std::vector<std::string> out;
    const std::string token = fen::AdjustEventID::Token("ad");
    for (const auto& e : events)
        if (e.value("kind", "") == "attribution" && e.value("token", "") == token)
            out.push_back(e["params"][0][1].get<std::string>());
    return out;
}
}  // namespace

TEST(AdsEndToEnd, ALateRewardIsGrantedOnceAtTheNextClose) {
    auto dir = fen::e2e::TestFolder("fen_ads_e2e");
    DrivenGame game(dir, {{"ads", {{"first", {{"order", "late-reward"}}}}}});
    ASSERT_TRUE(game.Ask("until-scene demo 60").value("ok", false));
    ASSERT_TRUE(game.Ask("frames 30").value("ok", false));

    nlohmann::json asked = game.Ask("video 9");
    ASSERT_TRUE(asked.value("ok", false)) << asked.dump();
    EXPECT_EQ(game.Ask("timescale")["timescale"], 0.0);  // the video plays
    ASSERT_TRUE(game.Ask("frames 30").value("ok", false));
    EXPECT_EQ(game.Ask("timescale")["timescale"], 1.0);
    EXPECT_EQ(game.Ask("save")["save"]["WatchAdTimes"], 0);
    EXPECT_TRUE(AdLabels(game.Ask("events")["events"]).empty());

    // The player skips the next video: its close spends the reward that came late.
    ASSERT_TRUE(game.Ask("ads first.order skipped").value("ok", false));
    ASSERT_TRUE(game.Ask("video 5").value("ok", false));
    ASSERT_TRUE(game.Ask("frames 30").value("ok", false));
    EXPECT_EQ(game.Ask("save")["save"]["WatchAdTimes"], 1);
    EXPECT_EQ(AdLabels(game.Ask("events")["events"]), std::vector<std::string>{"升级双倍"});

    // Nothing is left for a third close.
    ASSERT_TRUE(game.Ask("video 5").value("ok", false));
    ASSERT_TRUE(game.Ask("frames 30").value("ok", false));
    EXPECT_EQ(game.Ask("save")["save"]["WatchAdTimes"], 1);
    EXPECT_EQ(AdLabels(game.Ask("events")["events"]).size(), 1u);
    EXPECT_EQ(game.Ask("timescale")["timescale"], 1.0);
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
    std::filesystem::remove_all(dir);
}
