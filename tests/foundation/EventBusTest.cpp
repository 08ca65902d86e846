// The event bus: typed forms, the four fixed errors, broadcasts over a snapshot,
// and handlers whose objects are gone.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "foundation/ComEventCenter.h"
#include "foundation/EventRegistrations.h"

namespace {

// Exercises ComEventCenter, one process-wide table of typed handlers keyed by event, through a
// component whose methods append what they received to a list. Comparing that list shows both
// which handlers ran and with what arguments. The table outlives a single test, so the fixture
// empties it before and after each one, and a helper turns a raised ComEventError into its text.
// The tests go from argument passing and type mismatches to removal, duplicates, changes during a
// broadcast, failing handlers, destroyed objects and registrations tied to a scope.
struct Listener : eng::Component {
    std::vector<std::string> calls;
    void OnCoins() { calls.push_back("coins"); }
    void OnOther() { calls.push_back("other"); }
    void OnLevel(int v) { calls.push_back("level " + std::to_string(v)); }
    void OnTips(std::string s) { calls.push_back("tips " + s); }
    // std::to_string prints a float with six decimals, so 0.5f is recorded as "0.500000"; a false
    // flag adds no suffix.
    void OnExp(float v, bool up) { calls.push_back("exp " + std::to_string(v) + (up ? " up" : "")); }
    // The middle field is the object's name, not a number: an object named "3" gives "item 12 3
    // 2". A null object is recorded as "none".
    void OnItem(int id, eng::GameObject* space, int box) {
        calls.push_back("item " + std::to_string(id) + " " + (space ? space->name() : "none") + " " +
                        std::to_string(box));
    }
    // Changes the handler table while a broadcast is walking it. The event is fixed to FreshCoins,
    // so this method must be registered for that event to remove itself.
    void RemoveSelf() {
        calls.push_back("self");
        ComEventCenter::RemoveListener(ComEventTypeEnum::FreshCoins, this, &Listener::RemoveSelf);
    }
    void Throw() {
        calls.push_back("throw");
        throw std::runtime_error("handler failed");
    }
};

class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override { ComEventCenter::Clear(); }
    void TearDown() override { ComEventCenter::Clear(); }
    Listener* Make(const std::string& name) { return eng::GameObject::Create(name)->AddComponent<Listener>(); }
    // Returns the message of a ComEventError, or an empty string when fn finishes, so comparing
    // with "" asserts that nothing was raised. Another exception type is not caught here and fails
    // the test.
    static std::string Raised(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const ComEventError& e) {
            return e.what();
        }
        return "";
    }
    // A member rather than a local, so the engine exists before SetUp runs and until TearDown is
    // over. Googletest builds a new fixture per test, which gives each one its own engine.
    eng::Engine engine;
};

TEST_F(EventBusTest, EachFormCarriesItsArguments) {
    Listener* l = Make("a");
    eng::GameObject* space = eng::GameObject::Create("3");
    // An event takes its delegate type from the handler it holds, so each of the five argument
    // forms needs an event of its own.
    ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, l, &Listener::OnCoins);
    ComEventCenter::AddListener(ComEventTypeEnum::Set3DItem, l, &Listener::OnLevel);
    ComEventCenter::AddListener(ComEventTypeEnum::ShowTips, l, &Listener::OnTips);
    ComEventCenter::AddListener(ComEventTypeEnum::FreshExp, l, &Listener::OnExp);
    ComEventCenter::AddListener(ComEventTypeEnum::AddItemWithBox, l, &Listener::OnItem);
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshCoins);
    ComEventCenter::Broadcast(ComEventTypeEnum::Set3DItem, 7);
    // The argument is a string literal while the handler takes std::string. The bus must treat the
    // two as the same form, or this call would raise the type error.
    ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, "Not Ready");
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshExp, 0.5f, true);
    ComEventCenter::Broadcast(ComEventTypeEnum::AddItemWithBox, 12, space, 2);
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshDiamond);  // nobody listens: nothing happens
    EXPECT_EQ(l->calls, (std::vector<std::string>{"coins", "level 7", "tips Not Ready", "exp 0.500000 up",
                                                  "item 12 3 2"}));
}

TEST_F(EventBusTest, MixedTypesRaiseTheFixedMessages) {
    Listener* l = Make("a");
    ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, l, &Listener::OnCoins);
    // FreshCoins already holds a handler without arguments, so one taking an int is refused. The
    // message names the held type first and the offered type second.
    EXPECT_EQ(Raised([&] { ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, l, &Listener::OnLevel); }),
              "尝试为事件FreshCoins添加不同类型的委托，当前事件所对应的委托是EventCallBack，要添加的委托类型为"
              "EventCallBack<int>");
    EXPECT_EQ(ComEventCenter::HandlerCount(ComEventTypeEnum::FreshCoins), 1u);  // the first handler stays

    EXPECT_EQ(Raised([&] { ComEventCenter::RemoveListener(ComEventTypeEnum::FreshCoins, l, &Listener::OnLevel); }),
              "移除监听错误：尝试为事件FreshCoins移除不同类型的委托，当前委托类型为EventCallBack，要移除的委托类型为"
              "EventCallBack<int>");
    // With no handler there is no type to compare, so the missing event is reported instead of a
    // mismatch.
    EXPECT_EQ(Raised([&] { ComEventCenter::RemoveListener(ComEventTypeEnum::FreshDiamond, l, &Listener::OnCoins); }),
              "移除监听错误：没有事件码FreshDiamond");

    // A broadcast with the wrong arguments raises only when the event has handlers. ShowTips
    // therefore gets one first; without it the call below would pass silently.
    ComEventCenter::AddListener(ComEventTypeEnum::ShowTips, l, &Listener::OnTips);
    EXPECT_EQ(Raised([] { ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips); }),
              "广播事件错误：事件ShowTips对应委托具有不同的类型");
    ComEventCenter::AddListener(ComEventTypeEnum::FreshExp, l, &Listener::OnExp);
    // The type list in the message has no spaces, and the pointer argument appears as plain
    // GameObject, without namespace or star. The text must match to the character.
    EXPECT_EQ(Raised([&] { ComEventCenter::AddListener(ComEventTypeEnum::FreshExp, l, &Listener::OnItem); }),
              "尝试为事件FreshExp添加不同类型的委托，当前事件所对应的委托是EventCallBack<float,bool>，要添加的委托类型为"
              "EventCallBack<int,GameObject,int>");
}

TEST_F(EventBusTest, RemovingTheLastHandlerDeletesTheEvent) {
    Listener* l = Make("a");
    ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, l, &Listener::OnCoins);
    // Two handlers, so that the first real removal leaves the event in place and only the second
    // empties it.
    ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, l, &Listener::OnOther);
    // A handler never added to an event that has others is no error.
    EXPECT_EQ(Raised([&] { ComEventCenter::RemoveListener(ComEventTypeEnum::FreshCoins, l, &Listener::RemoveSelf); }),
              "");
    ComEventCenter::RemoveListener(ComEventTypeEnum::FreshCoins, l, &Listener::OnOther);
    ComEventCenter::RemoveListener(ComEventTypeEnum::FreshCoins, l, &Listener::OnCoins);
    // The entry goes with its last handler. From then on a removal is an error again, unlike the
    // removal of an unknown handler above, which found the event still there.
    EXPECT_FALSE(ComEventCenter::HasEvent(ComEventTypeEnum::FreshCoins));
    EXPECT_EQ(Raised([&] { ComEventCenter::RemoveListener(ComEventTypeEnum::FreshCoins, l, &Listener::OnCoins); }),
              "移除监听错误：没有事件码FreshCoins");
}

TEST_F(EventBusTest, HandlersAreEqualBySameMethodOfSameObject) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, a, &Listener::OnCoins);
    ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, b, &Listener::OnCoins);
    ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, a, &Listener::OnCoins);  // twice: called twice
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshCoins);
    EXPECT_EQ(a->calls.size(), 2u);
    // This delegate is built anew, not kept from the registration, so it can match only by object
    // and method. It takes out one of the two equal entries of a and leaves b, whose object
    // differs.
    ComEventCenter::RemoveListener(ComEventTypeEnum::FreshCoins, EventCallBack<>(a, &Listener::OnCoins));
    a->calls.clear();
    b->calls.clear();
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshCoins);
    // Two entries less one leaves a single call.
    EXPECT_EQ(a->calls.size(), 1u);
    EXPECT_EQ(b->calls.size(), 1u);
}

TEST_F(EventBusTest, ABroadcastRunsOverTheHandlersItStartedWith) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    // The handler that removes itself is registered first, so the table shrinks before b has had
    // its turn. A walk over the live list could then skip b.
    ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, a, &Listener::RemoveSelf);
    ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, b, &Listener::OnCoins);
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshCoins);
    EXPECT_EQ(a->calls, std::vector<std::string>{"self"});
    EXPECT_EQ(b->calls, std::vector<std::string>{"coins"});
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshCoins);
    EXPECT_EQ(a->calls.size(), 1u);  // gone from the next broadcast
    EXPECT_EQ(b->calls.size(), 2u);
}

TEST_F(EventBusTest, AnErrorInAHandlerStopsTheBroadcastAndReachesTheCaller) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, a, &Listener::Throw);
    ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, b, &Listener::OnCoins);
    // Handlers run in the order they were added, so the throw comes before b is reached. The
    // exception leaves Broadcast with its own type, not wrapped in a ComEventError.
    EXPECT_THROW(ComEventCenter::Broadcast(ComEventTypeEnum::FreshCoins), std::runtime_error);
    EXPECT_TRUE(b->calls.empty());
    // A handler that threw keeps its registration, and so does the one that was not reached.
    EXPECT_EQ(ComEventCenter::HandlerCount(ComEventTypeEnum::FreshCoins), 2u);
}

TEST_F(EventBusTest, HandlersOfDestroyedObjectsAreDroppedNotCalled) {
    Listener* gone = Make("gone");
    Listener* kept = Make("kept");
    ComEventCenter::AddListener(ComEventTypeEnum::ShowTips, gone, &Listener::OnTips);
    ComEventCenter::AddListener(ComEventTypeEnum::ShowTips, kept, &Listener::OnTips);
    eng::Object::Destroy(gone->gameObject());
    engine.StepFrames(1);  // the destroy takes effect; the handler stays registered
    ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, "hi");
    EXPECT_EQ(kept->calls, std::vector<std::string>{"tips hi"});
    // Down from two: the broadcast took the dead handler out of the table besides skipping it.
    EXPECT_EQ(ComEventCenter::HandlerCount(ComEventTypeEnum::ShowTips), 1u);

    // An event left with dead handlers only takes a new type.
    Listener* late = Make("late");
    ComEventCenter::AddListener(ComEventTypeEnum::FreshExp, late, &Listener::OnExp);
    eng::Object::Destroy(late->gameObject());
    engine.StepFrames(1);
    Listener* next = Make("next");
    // No broadcast has run since late was destroyed, so its entry of type (float, bool) may still
    // be there. AddListener itself has to disregard dead handlers before it compares types, or
    // this int handler would be refused.
    ComEventCenter::AddListener(ComEventTypeEnum::FreshExp, next, &Listener::OnLevel);
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshExp, 3);
    EXPECT_EQ(next->calls, std::vector<std::string>{"level 3"});
}

TEST_F(EventBusTest, AComponentRemovesOnlyWhatItAdded) {
    Listener* l = Make("a");
    {
        // The inner block ends the life of regs before the last check, so its destructor has to do
        // the cleaning up.
        EventRegistrations regs;
        regs.Add(ComEventTypeEnum::ResetDrag, l, &Listener::OnCoins);
        regs.Remove(ComEventTypeEnum::ResetDrag, l, &Listener::OnCoins);
        // Calling ComEventCenter::RemoveListener directly would raise here, since the event went
        // with its only handler. The registrations object ignores what it does not hold.
        regs.Remove(ComEventTypeEnum::ResetDrag, l, &Listener::OnCoins);  // a second removal raises nothing
        regs.Add(ComEventTypeEnum::FreshCoins, l, &Listener::OnCoins);
        EXPECT_EQ(ComEventCenter::HandlerCount(ComEventTypeEnum::FreshCoins), 1u);
    }
    // This handler was not removed by hand; leaving the scope did it.
    EXPECT_FALSE(ComEventCenter::HasEvent(ComEventTypeEnum::FreshCoins));
}

}  // namespace
