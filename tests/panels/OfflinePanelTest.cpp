// The offline offer's payouts on a merge scene with the real panel class: what each way
// of taking it pays and charges, and that leaving it ends the offer.
#include <gtest/gtest.h>

#include "foundation/ComEventCenter.h"
#include "panels/OfflinePanel.h"
#include "tests/merge/MergeFixture.h"

namespace {

using namespace merge_test;

// Puts the same kind of offer to the real OfflinePanel again and again on one scene and compares
// what each answer pays, charges and leaves open. Open builds the scene once; Offer then resets
// the balances, sets the amount, brings the panel up and raises the controller's flag. The answer
// is a call of Get or Close or the video's reward event, and its results are read from the save
// after a frame.
class OfflinePanelTest : public MergeSceneTest {
protected:
    void SetUp() override {
        MergeSceneTest::SetUp();
        eng::Resources::RegisterTemplate("Panels/OfflinePanel", [](eng::GameObject* parent) {
            auto* go = eng::GameObject::Create("OfflinePanel", parent);
            go->AddComponent<panels::OfflinePanel>();
            return go;
        });
    }
    void Open() {
        record.CoinsNum = 1000;
        Build(false);
    }
    // The offer as the controller leaves it: the amount set, the panel pushed, the flag set.
    panels::OfflinePanel* Offer(double money, int diamonds) {
        Save().CoinsNum = 1000;
        Save().DiamondNum = diamonds;
        controller->offlineMoney = money;
        // The amount is set before this push, because the panel takes it up when it is shown. If a
        // refused offer is still on top, it is used again instead of being stacked twice.
        if (!TopIs()) PanelManager::Instance()->PushPanel(ComPanelType::OfflinePanel);
        controller->is_show_offline = true;
        engine.StepFrames(1);
        // Cleared after the opening frame, so the tips counted later come from the answer alone.
        heard.Clear();
        return dynamic_cast<panels::OfflinePanel*>(
            PanelManager::Instance()->GetUI(ComPanelType::OfflinePanel));
    }
    bool TopIs() { return TopPanel().rfind("OfflinePanel", 0) == 0; }
};

// With 500 offered, taking once or closing pays 500, the video 1000 and diamonds 1500. The diamond
// way costs 10, so 25 leave 15 and exactly 10 leave none, while 9 are refused without any charge.
// Get(3) and Get(0) both take the diamond way.
TEST_F(OfflinePanelTest, EachWayOfTakingTheOfferPaysItsMultipleOnce) {
    struct Case {
        const char* name;
        int diamonds;
        // A plain function pointer is enough, because the lambdas capture nothing and get the
        // panel as an argument.
        void (*take)(panels::OfflinePanel*);
        double paid;
        int diamondsLeft;
        bool stillOpen;
    } cases[] = {
        {"take once", 0, [](panels::OfflinePanel* p) { p->Get(1); }, 500, 0, false},
        {"close", 0, [](panels::OfflinePanel* p) { p->Close(); }, 500, 0, false},
        {"video reward", 0,
         [](panels::OfflinePanel*) { ComEventCenter::Broadcast(ComEventTypeEnum::OffLineCallBack); }, 1000, 0,
         false},
        {"diamonds, exactly 10", 10, [](panels::OfflinePanel* p) { p->Get(3); }, 1500, 0, false},
        {"diamonds, plenty", 25, [](panels::OfflinePanel* p) { p->Get(0); }, 1500, 15, false},
        {"diamonds, 9 are too few", 9, [](panels::OfflinePanel* p) { p->Get(3); }, 0, 9, true},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panels::OfflinePanel* panel = Offer(500, c.diamonds);
        ASSERT_NE(panel, nullptr);
        c.take(panel);
        engine.StepFrames(1);
        EXPECT_DOUBLE_EQ(Save().CoinsNum, 1000 + c.paid);
        EXPECT_EQ(Save().DiamondNum, c.diamondsLeft);
        EXPECT_EQ(TopIs(), c.stillOpen) << TopPanel();
        EXPECT_EQ(controller->is_show_offline, c.stillOpen) << "leaving ends the offer";
        EXPECT_EQ(heard.tips.size(), c.stillOpen ? 1u : 0u) << "too few diamonds brings the tip";
    }
}

TEST_F(OfflinePanelTest, ItShowsTheAmountOfEachReturn) {
    Open();
    panels::OfflinePanel* panel = Offer(1234, 0);
    ASSERT_NE(panel, nullptr);
    panel->Get(1);
    // Offer is not used for the second return, since it would reset the coins and hide the first
    // payment.
    controller->offlineMoney = 99;
    // Get follows without a frame between, so the push itself must bring in the new amount. The
    // pointer from the first offer is used again and so has to be the panel shown now.
    PanelManager::Instance()->PushPanel(ComPanelType::OfflinePanel);
    ASSERT_TRUE(TopIs());
    panel->Get(1);
    // An amount kept from the first showing would pay 1234 twice instead of 1234 and 99.
    EXPECT_DOUBLE_EQ(Save().CoinsNum, 1000 + 1234 + 99);
}

}  // namespace
