// The one shape of every singleton: explicit registration into a slot that goes with the engine.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Single.h"

namespace {

// Counts its own births and deaths in statics, which can still be read after the engine has
// destroyed every instance.
struct Manager : eng::Component {
    static inline int made = 0, gone = 0;
    Manager() {
        ++made;
        eng::Single<Manager>::SetUnlessStandIn(this);
    }
    ~Manager() override {
        ++gone;
        eng::Single<Manager>::Release(this);
    }
};

struct Panel : eng::Component {};

TEST(Single, FirstClaimStaysLatestSetWinsAndOnlyTheHolderReleases) {
    eng::Engine engine;
    auto* a = eng::GameObject::Create("A")->AddComponent<Panel>();
    auto* b = eng::GameObject::Create("B")->AddComponent<Panel>();
    EXPECT_EQ(eng::Single<Panel>::Get(), nullptr);

    EXPECT_TRUE(eng::Single<Panel>::Claim(a));
    EXPECT_FALSE(eng::Single<Panel>::Claim(b));
    EXPECT_EQ(eng::Single<Panel>::Get(), a);

    eng::Single<Panel>::Set(b);
    EXPECT_EQ(eng::Single<Panel>::Get(), b);
    eng::Single<Panel>::Release(a);
    EXPECT_EQ(eng::Single<Panel>::Get(), b) << "a does not hold the slot";

    // A destroyed holder reads as none, and a claim may take the slot again.
    eng::Object::Destroy(b->gameObject());
    // Destroy only marks the object; a frame has to pass before the slot reads as empty.
    engine.StepFrames(1);
    EXPECT_EQ(eng::Single<Panel>::Get(), nullptr);
    EXPECT_TRUE(eng::Single<Panel>::Claim(a));
}

TEST(Single, AnEngineResetLeavesNoInstanceOrStandInBehind) {
    Manager::made = Manager::gone = 0;
    // The optional lets the test end one engine and start another within the same scope.
    std::optional<eng::Engine> engine(std::in_place);
    eng::Single<Panel>::Set(eng::GameObject::Create("Kept")->AddComponent<Panel>());
    // Even an object kept across scene loads must go when the engine does.
    eng::GameObject::DontDestroyOnLoad(eng::Single<Panel>::Get()->gameObject());
    {
        eng::LogCapture log;
        Manager& first = eng::Single<Manager>::StandIn("Manager used before it exists");
        // The second call has to return the same object and add no warning, so the count below
        // stays at one.
        EXPECT_EQ(&eng::Single<Manager>::StandIn("Manager used before it exists"), &first);
        EXPECT_EQ(log.Count("used before it exists"), 1u);
        EXPECT_EQ(eng::Single<Manager>::Get(), nullptr) << "a stand-in is never the registered one";
    }
    engine.reset();
    EXPECT_EQ(Manager::gone, Manager::made) << "the stand-in went with the engine";

    engine.emplace();
    EXPECT_EQ(eng::Single<Panel>::Get(), nullptr);
    eng::LogCapture log;
    eng::Single<Manager>::StandIn("Manager used before it exists");
    EXPECT_EQ(log.Count("used before it exists"), 1u) << "a new engine warns again";

    // The real manager takes over from the stand-in once it exists.
    auto* real = eng::GameObject::Create("Managers")->AddComponent<Manager>();
    EXPECT_EQ(&eng::Single<Manager>::StandIn("unused"), real);
}

}  // namespace
