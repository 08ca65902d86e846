// The start-up loader's counter, the battle scene of each level, the language choice,
// the tip texts and the Chinese widget switch.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/CnTransfer.h"
#include "foundation/LanguageManager.h"
#include "foundation/LoadManager.h"
#include "foundation/LoadSceneManager.h"

namespace {

// Steps the start-up loader frame by frame inside small registered scenes, checking that its
// percentage climbs steadily and that the next scene opens only once the counter is full. Each
// scene callback builds the loader and sets its fields before its first frame, and the pointers
// kept from it are good only while that scene is active. The remaining tests need no loader: they
// check lookups by level and by language, and how widgets change their look. The language flag is
// static, so tests that depend on it set it themselves.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader opens a scene named "demo", so a small one has to exist under that name.
        eng::SceneManager::Register("demo", [] { eng::GameObject::Create("MergeRoot"); });
        eng::SceneManager::Register("loader-test", [this] {
            auto* go = eng::GameObject::Create("Loading");
            text = go->AddComponent<eng::Text>();
            loader = go->AddComponent<LoadManager>();
            loader->ProgressSliderText = eng::Handle<eng::Text>(text);
            // Read when the scene is built, so a test must set startShare before Launch.
            loader->value = startShare;
        });
    }
    void Launch() {
        eng::SceneManager::LoadScene("loader-test");
        engine.StepFrames(2);  // built at the end of the first, started in the second
    }
    // Cuts the percent sign off the end before parsing, so the text must not be empty.
    static double Percent(const std::string& t) { return std::stod(t.substr(0, t.size() - 1)); }

    eng::Engine engine;
    eng::Text* text = nullptr;
    LoadManager* loader = nullptr;
    float startShare = 0;
};

TEST_F(LoaderTest, TheCounterClimbsOneStepPerFrameBehindTheLoad) {
    Launch();
    EXPECT_EQ(text->text(), "0.00%");
    int last = 0;
    int frames = 0;
    // The limit of 300 frames turns a counter that sticks into a failed check below instead of an
    // endless loop.
    while (eng::SceneManager::ActiveSceneName() == "loader-test" && frames < 300) {
        // Taken before the step, so the counter is compared with the progress from before this
        // frame. The load may not have begun yet, which counts as 0. At a progress of 0.5 the
        // counter may show at most 51.
        float progress = loader->_async ? loader->_async->progress() : 0;
        engine.StepFrames(1);
        ++frames;
        // The loader and its text go away with their scene, so the loop has to leave before it
        // touches them.
        if (eng::SceneManager::ActiveSceneName() != "loader-test") break;
        const int now = loader->nowProcess;
        EXPECT_LE(now - last, 1);
        // Never ahead of the load: below 0.9 the counter stays within its progress.
        if (progress < 0.9f) EXPECT_LE(now, static_cast<int>(progress * 100) + 1) << progress;
        // Activation stays held back until 100, or a fast load would open the scene while the
        // counter is still climbing.
        if (now < 100) EXPECT_FALSE(loader->_async->allowSceneActivation);
        EXPECT_EQ(Percent(text->text()), now);
        last = now;
    }
    // The last value seen before the scene changed, so the full count was on screen for a frame.
    EXPECT_EQ(last, 100);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "demo");
    // A hundred steps at no more than one per frame cannot take fewer frames.
    EXPECT_GE(frames, 100);
}

TEST_F(LoaderTest, ThePicturesOfTheMergeScreenArePaintedOnceBeforeItOpens) {
    // More pictures than counter steps: the counter must wait at 99 for the last one.
    const int kPictures = 120;
    std::vector<int> paints(kPictures, 0);
    // The function receives the path after the prefix and uses it as an index, so each run counts
    // one painting. For "none" std::stoi finds no digits and throws, which is how the missing
    // picture fails here.
    eng::Resources::RegisterPrefix<eng::Sprite>("LoaderTest/", [&paints](const std::string& rest) {
        ++paints.at(static_cast<size_t>(std::stoi(rest)));
        return eng::Sprite::Make(rest, 1, 1, std::vector<uint8_t>(4, 255));
    });
    int asked = 0;
    eng::SceneManager::Register("loader-paints", [&] {
        auto* go = eng::GameObject::Create("Loading");
        loader = go->AddComponent<LoadManager>();
        // Counts its own calls, because the list of pictures must be asked for just once and not
        // every frame.
        loader->picturesToPaint = [&asked, kPictures] {
            ++asked;
            std::vector<std::string> paths;
            for (int i = 0; i < kPictures; ++i) paths.push_back("LoaderTest/" + std::to_string(i));
            paths.push_back("LoaderTest/none");  // a missing one is logged and skipped
            return paths;
        };
    });
    eng::SceneManager::LoadScene("loader-paints");
    engine.StepFrames(2);  // built at the end of the first, started in the second
    // Two frames are already spent on building and starting the scene.
    int frames = 2;
    while (eng::SceneManager::ActiveSceneName() == "loader-paints" && frames < 400) {
        engine.StepFrames(1);
        ++frames;
        if (eng::SceneManager::ActiveSceneName() != "loader-paints") break;
        // The counter may climb while pictures remain, but reaching 100 would let the scene open
        // too early.
        if (loader->picturesLeft() > 0) EXPECT_LT(loader->nowProcess, 100) << "frame " << frames;
    }
    ASSERT_EQ(eng::SceneManager::ActiveSceneName(), "demo");
    // 120 pictures at one per frame need more frames than the 100 counter steps, so the pictures
    // set the length of this load.
    EXPECT_GT(frames, kPictures) << "one picture per frame";
    EXPECT_EQ(asked, 1);
    for (int i = 0; i < kPictures; ++i) EXPECT_EQ(paints[i], 1) << "picture " << i;
    // The merge scene's own load finds them painted.
    ASSERT_TRUE(eng::Resources::Load<eng::Sprite>("LoaderTest/7"));
    // The load above was answered from what is already held; a second painting would make this 2.
    EXPECT_EQ(paints[7], 1);
}

TEST_F(LoaderTest, TheCounterTextStartsAtTheSceneShare) {
    // The counter fills only what the start share leaves over: share 0.5 at count 50 gives 0.5 +
    // 0.5 * 0.5, so "75.00%", and a count of 100 gives "100.00%" whatever the share.
    const std::tuple<float, int, const char*> cases[] = {
        {0, 0, "0.00%"},         {0.5f, 0, "50.00%"}, {0.5f, 50, "75.00%"},
        {0.25f, 100, "100.00%"}, {0, 33, "33.00%"},
    };
    for (auto [value, n, textOut] : cases) EXPECT_EQ(LoadManager::ProgressText(value, n), textOut);
    startShare = 0.5f;
    Launch();
    EXPECT_EQ(text->text(), "50.00%");
}

TEST_F(LoaderTest, TheDebugPickerHoldsTheLoad) {
    eng::SceneManager::Register("loader-debug", [this] {
        auto* picker = eng::GameObject::Create("Picker");
        picker->SetActive(false);
        loader = eng::GameObject::Create("Loading")->AddComponent<LoadManager>();
        // With this set the loader starts no load by itself: five frames later _async is still
        // empty, and only LoadAbVersion gets it going.
        loader->DebugTest = true;
        loader->DebugTestObj = eng::Handle<eng::GameObject>(picker);
    });
    eng::SceneManager::LoadScene("loader-debug");
    engine.StepFrames(5);
    EXPECT_TRUE(eng::GameObject::FindByName("Picker"));
    EXPECT_FALSE(loader->_async);
    loader->LoadAbVersion("");
    // Leaves room for the 100 counter steps plus the frames around them.
    engine.StepFrames(120);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "demo");
}

TEST(SceneRoutingTest, BattleSceneOfEachLevel) {
    // The pairs sit on the edges of the level blocks: five levels each up to 20, then ten each up
    // to 60. The order then starts again at 61, and 141, eighty levels later, gives the same scene
    // as 61.
    const std::pair<int, const char*> cases[] = {
        {0, "brinkfold"},    {1, "brinkfold"},  {5, "brinkfold"},    {6, "Demo_Main 1"}, {10, "Demo_Main 1"},
        {11, "westren"},     {15, "westren"},   {16, "newScene"},    {20, "newScene"},   {21, "Demo_Main 2"},
        {30, "Demo_Main 2"}, {31, "westren 1"}, {41, "Demo_Main 3"}, {51, "westren 2"},  {61, "brinkfold"},
        {80, "Demo_Main 1"}, {81, "westren"},   {91, "newScene"},    {141, "brinkfold"},
    };
    for (auto [level, scene] : cases) EXPECT_EQ(LoadSceneManager::GameScene(level), scene) << level;
    EXPECT_TRUE(LoadSceneManager::IsOdd(3));
    EXPECT_FALSE(LoadSceneManager::IsOdd(2));
}

TEST(LanguageTest, OnlySimplifiedChineseRunsInChinese) {
    const std::pair<const char*, bool> cases[] = {
        {"ChineseSimplified", true}, {"ChineseTraditional", false}, {"English", false}, {"Chinese", false}};
    for (auto [name, zh] : cases) {
        eng::Engine engine;
        // Set before the component is added, because no frame is stepped here and the language is
        // read as the component is created. Traditional Chinese and plain "Chinese" do not count,
        // yet the font is the same for each case.
        eng::Application::SetSystemLanguage(name);
        eng::GameObject::Create("Language")->AddComponent<LanguageManager>();
        EXPECT_EQ(LanguageManager::isChineseVersion, zh) << name;
        ASSERT_TRUE(LanguageManager::font);
        EXPECT_EQ(LanguageManager::font->name, "NotoSansHans-Regular");
    }
}

TEST(LanguageTest, TipsInBothLanguages) {
    struct Case {
        std::string (*tip)();
        const char* zh;
        const char* en;
    };
    const Case cases[] = {
        {&LoadSceneManager::GetNoSpace, "空间已满，请先合成或回收",
         "The space is full, please synthesize or recycle the gun first."},
        {&LoadSceneManager::GetNoGold, "需要更多金币", "Need more gold"},
        {&LoadSceneManager::GetNoDiamond, "需要更多钻石", "Need more diamond"},
        {&LoadSceneManager::GetNoTiLi, "需要更多体力", "Need more energy"},
        {&LoadSceneManager::GetCunQianNoAchieve, "需要击杀300个感染者", "Need Kill 300 Zombies"},
        {&LoadSceneManager::GetCunQianNoTimes, "无奖励次数", "No Reward Times"},
        {&LoadSceneManager::GetMaxLevel, "已达等级上限", "Has Reached Max Level"},
        {&LoadSceneManager::GetComingSoon, "敬请期待", "Coming soon!"},
        {&LoadSceneManager::GetWaitReward, "请稍等", "Please Wait for Reward"},
        {&LoadSceneManager::GetNoFreeTimes, "没有免费次数", "No Free Times"},
        {&LoadSceneManager::SummonNoFreeTimes, "还没有准备好", "Not Ready"},
        {&LoadSceneManager::SummonLock, "连续登录解锁", "Continuous Login Unlock"},
        {&LoadSceneManager::IapFail, "购买失败，请重试", "The purchase failed. Please try again"},
        {&LoadSceneManager::UnlockAfter, "解锁7级枪后开放", "Open after unlocking level 7 gun"},
    };
    for (const Case& c : cases) {
        // The same function is called under both settings, so a tip has to read the flag on every
        // call and cannot keep its first answer.
        LanguageManager::isChineseVersion = true;
        EXPECT_EQ(c.tip(), c.zh);
        LanguageManager::isChineseVersion = false;
        EXPECT_EQ(c.tip(), c.en);
    }
}

TEST(CnTransferTest, ChineseWidgetsTakeTheirChineseLook) {
    eng::Engine engine;
    // No LanguageManager is created in this test, so the static fonts it would supply are set by
    // hand.
    LanguageManager::font = eng::Font::Named("NotoSansHans-Regular");
    LanguageManager::fontxi = LanguageManager::font;
    // Builds a label with a size and style that differ from the Chinese look, so a change shows.
    // The fields are filled in before the next frame, when CnTransfer acts on them.
    auto make = [](const std::string& cn, bool show) {
        auto* go = eng::GameObject::Create("Label");
        auto* t = go->AddComponent<eng::Text>();
        t->set_text("Start");
        t->fontSize = 20;
        t->fontStyle = eng::FontStyle::Bold;
        auto* cnt = go->AddComponent<CnTransfer>();
        cnt->cnString = cn;
        cnt->isShow = show;
        return t;
    };
    LanguageManager::isChineseVersion = false;
    // Has a Chinese text at hand but must keep its own, since the language is not Chinese when its
    // first frame runs.
    eng::Text* english = make("开始", true);
    engine.StepFrames(1);
    EXPECT_EQ(english->text(), "Start");
    EXPECT_EQ(english->fontSize, 20);

    LanguageManager::isChineseVersion = true;
    eng::Text* keeps = make("", true);
    eng::Text* swaps = make("开始", true);
    // With isShow false the widget is switched off in Chinese instead of being restyled.
    eng::Text* hidden = make("开始", false);
    engine.StepFrames(1);
    EXPECT_EQ(keeps->text(), "Start");  // empty Chinese text keeps the text but not the look
    EXPECT_EQ(keeps->fontSize, 60);
    EXPECT_EQ(keeps->font, LanguageManager::font);
    EXPECT_EQ(keeps->fontStyle, eng::FontStyle::Normal);
    EXPECT_EQ(swaps->text(), "开始");
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    // Put back because the flag is static and would reach the tests that run after this one.
    LanguageManager::isChineseVersion = false;
}

}  // namespace
