// What the layers below ask of the merge controller, through the hooks the merge layer
// fills: the save driver's tutorial step (asked during quit) and the store's refresh of
// the remove-ads button.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "MergeFixture.h"
#include "foundation/LaunchHooks.h"

namespace merge_test {
namespace {

// Asks for the controller during quit, after the controller's own quit call.
struct QuitProbe : eng::Component {
    std::vector<std::optional<int>>* seen = nullptr;
    void OnApplicationQuit() override { seen->push_back(LaunchHooks::MergeTutorialStep()()); }
};

class MergeSeamsTest : public MergeSceneTest {};

TEST_F(MergeSeamsTest, TheSaveDriverAsksTheLatestControllerEvenDuringQuit) {
    Build();
    controller->NowStep = 5;
    EXPECT_EQ(LaunchHooks::MergeTutorialStep()(), std::optional<int>(5));

    // A second controller (a merge scene loaded over a kept one) answers from then on.
    auto* second = eng::GameObject::Create("Second")->AddComponent<ComposeGameController>();
    second->NowStep = 2;
    EXPECT_EQ(ComposeGameController::Instance(), second);
    EXPECT_EQ(LaunchHooks::MergeTutorialStep()(), std::optional<int>(2));

    std::vector<std::optional<int>> seen;
    eng::GameObject::Create("Probe")->AddComponent<QuitProbe>()->seen = &seen;
    engine.Quit();
    EXPECT_EQ(seen, std::vector<std::optional<int>>{std::optional<int>(2)});
    EXPECT_EQ(LaunchHooks::MergeTutorialStep()(), std::nullopt) << "every controller is gone after quit";
}

}  // namespace
}  // namespace merge_test
