#include <string>

#include "ServiceFixture.h"
#include "engine/core/Automation.h"
#include "engine/core/Log.h"
#include "platform/DeepLinkPlugin.h"
#include "services/DeepLink.h"
#include "services/LogServerManager.h"

using namespace fen;
using fen::testing::ServiceFixture;
using Params = std::vector<std::pair<std::string, std::string>>;

namespace {

struct DeepLinkTest : ServiceFixture {
    DeepLink* link = nullptr;
    DeepLinkTest() {
        eng::GameObject::Create("LogManagers")->AddComponent<LogServerManager>();
        link = eng::GameObject::Create("DeepLink")->AddComponent<DeepLink>();
        engine.StepFrames(1);  // first frame: the plugin is started
    }
    // What the attribution service saw of links, in order.
    std::vector<std::string> Reported() {
        std::vector<std::string> out;
        for (const auto& e : Tracked())
            if (e.token() == "w4jmx9") {
                EXPECT_EQ(e.parameters().size(), 1u);
                EXPECT_EQ(e.parameters()[0].first, "link");
                out.push_back(e.parameters()[0].second);
            }
        return out;
    }
};

}  // namespace

TEST_F(DeepLinkTest, EachNewLinkIsReportedOnceAndStored) {
    struct Step {
        const char* what;
        std::string uri;
        std::vector<std::string> reported;  // all link reports so far
        std::string stored;
    };
    const std::string longOk = "app://h/" + std::string(2040, 'a');   // 2048 characters
    const std::string tooLong = "app://h/" + std::string(2041, 'a');  // 2049 characters
    const std::string wideOk = "app://h/" + std::string(2040 / 2, 'a') + [] {
        std::string s;
        for (int i = 0; i < 1020; ++i) s += "\xe4\xb8\xad";  // 中: one character, three bytes
        return s;
    }();
    const Step steps[] = {
        {"empty", "", {}, ""},
        {"new",
         "fenrally://open?promo=spring",
         {"fenrally://open?promo=spring"},
         "fenrally://open?promo=spring"},
        {"repeated",
         "fenrally://open?promo=spring",
         {"fenrally://open?promo=spring"},
         "fenrally://open?promo=spring"},
        {"different",
         "fenrally://open?promo=summer",
         {"fenrally://open?promo=spring", "fenrally://open?promo=summer"},
         "fenrally://open?promo=summer"},
        {"control character",
         "fenrally://open?x=1\nFORGED LOG LINE",
         {"fenrally://open?promo=spring", "fenrally://open?promo=summer"},
         "fenrally://open?promo=summer"},
        {"C1 control character",
         "fenrally://open?x=\xc2\x85",
         {"fenrally://open?promo=spring", "fenrally://open?promo=summer"},
         "fenrally://open?promo=summer"},
        {"not UTF-8",
         "fenrally://open?x=\xff\xfe",
         {"fenrally://open?promo=spring", "fenrally://open?promo=summer"},
         "fenrally://open?promo=summer"},
        {"longer than 2048 characters",
         tooLong,
         {"fenrally://open?promo=spring", "fenrally://open?promo=summer"},
         "fenrally://open?promo=summer"},
        {"2048 characters",
         longOk,
         {"fenrally://open?promo=spring", "fenrally://open?promo=summer", longOk},
         longOk},
        {"2048 characters in more bytes",
         wideOk,
         {"fenrally://open?promo=spring", "fenrally://open?promo=summer", longOk, wideOk},
         wideOk},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        link->ReceiveURI(s.uri);
        EXPECT_EQ(Reported(), s.reported);
        EXPECT_EQ(deepLinkUri, s.stored);
    }
}

TEST_F(DeepLinkTest, TheStoredLinkFromAnEarlierRunIsNotReportedAgain) {
    deepLinkUri = "fenrally://open?promo=spring";
    link->ReceiveURI("fenrally://open?promo=spring");
    EXPECT_TRUE(Reported().empty());
}

TEST_F(DeepLinkTest, TheLogShowsOnlySchemeAndHost) {
    eng::LogCapture log;
    link->ReceiveURI("https://user:secret@promo.example:8443/p/a?token=abc123#frag");
    EXPECT_TRUE(log.Contains("收到DeepLink回调https://promo.example"));
    EXPECT_FALSE(log.Contains("secret"));
    EXPECT_FALSE(log.Contains("abc123"));
    EXPECT_FALSE(log.Contains("8443"));

    log.Clear();
    link->ReceiveURI("fenrally://open?x=1\nFORGED");
    EXPECT_FALSE(log.Contains("FORGED"));
    EXPECT_TRUE(log.Contains("ignored"));
}

TEST(LinkSchemeAndHost, KeepsSchemeAndHostOnly) {
    struct Case {
        const char* uri;
        const char* shown;
    };
    const Case cases[] = {
        {"fenrally://open?promo=1", "fenrally://open"},
        {"https://a.example/path#f", "https://a.example"},
        {"https://u:p@a.example:99/x", "https://a.example"},
        {"app://[::1]:80/x", "app://[::1]"},
        {"mailto:someone@example.com", "mailto:"},
        {"no scheme here", ""},
        {"1bad://x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LinkSchemeAndHost(c.uri), c.shown) << c.uri;
}

TEST_F(DeepLinkTest, LinksFromThePluginArriveOnTheMainThreadDuringAFrame) {
    plat::DeepLinkPlugin::Open("fenrally://open?promo=driver");
    EXPECT_TRUE(Reported().empty()) << "not inside the caller";
    engine.StepFrames(1);
    EXPECT_EQ(Reported(), (std::vector<std::string>{"fenrally://open?promo=driver"}));

    const auto* command = eng::Automation::FindCommand("link");
    ASSERT_NE(command, nullptr);
    nlohmann::json answer;
    std::string error;
    EXPECT_TRUE((*command)({"fenrally://open?promo=cmd"}, answer, error));
    engine.StepFrames(1);
    EXPECT_EQ(Reported().back(), "fenrally://open?promo=cmd");
    EXPECT_FALSE((*command)({}, answer, error));
}

TEST_F(DeepLinkTest, TheReceiverSurvivesSceneLoads) {
    EXPECT_EQ(link->gameObject()->scene(), &engine.world().persistent());
}

TEST_F(DeepLinkTest, ALinkForADestroyedReceiverIsDroppedWithALogLine) {
    eng::Object::Destroy(link->gameObject());
    engine.StepFrames(1);
    eng::LogCapture log;
    plat::DeepLinkPlugin::Open("fenrally://late");
    engine.StepFrames(1);
    EXPECT_TRUE(Reported().empty());
    EXPECT_TRUE(log.Contains("receiver was gone"));
}
