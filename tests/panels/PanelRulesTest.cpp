// The panels' arithmetic on its own: the fly-in's split, the store's offers, prices and
// badge, the wheel's draw and advert-spin clock, the sign-in marks and the gift rows.
#include <gtest/gtest.h>

#include "panels/PanelRules.h"

namespace {

using namespace panels;

// Checks the panels' calculations as plain functions, without a scene or shared state. The tables
// they read, such as quick-buy rows, cards and wheel sectors, are built in the tests and passed
// in, and so are the times and draws, so each result can be worked out by hand. Many inputs come
// in pairs on either side of a limit, because rounding and inclusive bounds are where these rules
// differ.
TEST(FlySplit, IconsAndSharesAddUpToTheGrant) {
    struct Case {
        int d, icons, perIcon, remainder;
    };
    // At most ten icons fly: 25 diamonds make ten icons of 2 with 5 left over, while 7 make seven
    // icons of 1. A grant of 0 has no icons and must not divide by their number.
    for (const Case& c :
         {Case{7, 7, 1, 0}, Case{10, 10, 1, 0}, Case{11, 10, 1, 1}, Case{25, 10, 2, 5}, Case{500, 10, 50, 0},
          Case{16000, 10, 1600, 0}, Case{1, 1, 1, 0}, Case{0, 0, 0, 0}}) {
        FlySplit s = SplitDiamonds(c.d);
        EXPECT_EQ(s.icons, c.icons) << c.d;
        EXPECT_EQ(s.perIcon, c.perIcon) << c.d;
        EXPECT_EQ(s.remainder, c.remainder) << c.d;
        EXPECT_EQ(s.icons * s.perIcon + s.remainder, c.d) << c.d;
    }
}

CompoundInterface::QuickBuyPool QuickTable() {
    // Rows for levels 1..10; the row of level 8 offers diamonds for 9 and 10, coins to 6
    // with the advert at 5.
    CompoundInterface::QuickBuyPool q;
    // The fields are the level, the two diamond levels, the coin limit and the advert level. In
    // the lowest rows the last two fall below 1 and match no level.
    for (int level = 1; level <= 10; ++level)
        q.quickBuyPools.push_back({level, {level + 1, level + 2}, {level - 2}, level - 3});
    return q;
}

TEST(StoreOffers, FollowTheQuickBuyRowOfTheHighestLevel) {
    const auto quick = QuickTable();
    struct Case {
        // The id counts from 0 and maxLevel from 1, so id 4 is level 5.
        int id, maxLevel;
        Offer offer;
    };
    // The advert goes before coins: at highest level 8, level 5 is within the coin limit of 6 and
    // still comes out as Advert. Highest level 60 uses the row of level 10, where coins reach to
    // 8, so level 4 costs coins.
    for (const Case& c : {
             Case{0, 5, Offer::Coins}, Case{1, 5, Offer::Locked},
             Case{49, 5, Offer::Locked},  // below 6: level 1 only
             Case{0, 8, Offer::Coins}, Case{4, 8, Offer::Advert},
             Case{5, 8, Offer::Coins},     // coins to 6, advert 5
             Case{6, 8, Offer::Unnamed},   // level 7: no rule
             Case{8, 8, Offer::Diamonds},  // diamondBuy[0] 9
             Case{9, 8, Offer::Locked},    // level 10 is a diamond entry but above diamondBuy[0]: locked wins
             Case{30, 8, Offer::Locked},
             Case{3, 60, Offer::Coins},  // a level past the table takes its last row
         })
        EXPECT_EQ(StoreOffer(c.id, c.maxLevel, &quick), c.offer) << "id " << c.id << " max " << c.maxLevel;
}

TEST(StorePrices, MultiplyTablePriceMultiplierAndDiscount) {
    EXPECT_DOUBLE_EQ(StorePrice("1.5K", 1.0, 1.0f), 1500);
    EXPECT_DOUBLE_EQ(StorePrice("100", 1.2, 1.0f), 120);
    // The discount is a float and 0.9f is not exactly 0.9 as a double, so the expected value is
    // widened in the same way; a plain 90 would not match.
    EXPECT_DOUBLE_EQ(StorePrice("100", 1.0, 0.9f), 100 * static_cast<double>(0.9f));
    EXPECT_DOUBLE_EQ(StorePrice("2M", 1.5, 0.5f), 1500000);
}

TEST(StoreBadge, TakesTheCardNamedByTheLadderLevelCappedAtSeven) {
    std::vector<CompoundInterface::BuffCard> cards;
    // Nine cards are made so that a cap at the seventh differs from simply running out of cards.
    // Level 5 takes card 4 with discount 8; levels 8, 9 and 20 all take card 7 with 14.
    for (int i = 1; i <= 9; ++i)
        cards.push_back({i, "Discount " + std::to_string(i), "", "", "", 2, 2.0f * i});
    // Level 1 would need card 0, which does not exist, so callers must expect null.
    EXPECT_EQ(BadgeCard(cards, 1), nullptr);
    struct Case {
        int level;
        float discount;
    };
    for (const Case& c : {Case{2, 2}, Case{5, 8}, Case{8, 14}, Case{9, 14}, Case{20, 14}}) {
        const auto* card = BadgeCard(cards, c.level);
        ASSERT_NE(card, nullptr) << c.level;
        EXPECT_EQ(card->discount, c.discount) << c.level;
    }
    EXPECT_EQ(PercentText(10), "10%");
    EXPECT_EQ(PercentText(2.5f), "2.5%");
}

TEST(StoreScroll, BringsTheAdvertRowToTheTop) {
    const auto quick = QuickTable();
    EXPECT_EQ(StoreScroll(5, &quick), 0);
    // Level 6 scrolls by one row, although its table row puts the advert at 3.
    EXPECT_EQ(StoreScroll(6, &quick), 234);
    EXPECT_EQ(StoreScroll(8, &quick), 234 * 4);  // AdGift 5: row 4 at the top
}

TEST(CardLadder, RowsBelowTheLevelAreBoughtOneIsOfferedTheRestLocked) {
    // Rows count from 0 and the level from 1, so at level 3 rows 0 and 1 are bought and row 2 is
    // on offer.
    EXPECT_EQ(CardRowState(0, 1), CardState::Current);
    EXPECT_EQ(CardRowState(1, 1), CardState::Locked);
    EXPECT_EQ(CardRowState(0, 3), CardState::Bought);
    EXPECT_EQ(CardRowState(2, 3), CardState::Current);
}

eng::TimeSpan S(double seconds) { return eng::TimeSpan::FromSeconds(seconds); }

TEST(WheelClock, PeriodsRoundUpAndTheNextSpinIsTheRest) {
    struct Case {
        double span;
        int periods;
        double next;
    };
    // A period is 28800 seconds. 23 hours are two full periods and 7 hours, so three periods with
    // 7 hours to the next spin. A span that fits exactly leaves a whole period rather than 0, and
    // an empty span still counts as one.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{28800, 1, 28800}, Case{28801, 2, 1},
                          Case{3600 * 23, 3, 3600 * 7}, Case{86400, 3, 28800}}) {
        EXPECT_EQ(CheckTimes(S(c.span)), c.periods) << c.span;
        EXPECT_DOUBLE_EQ(CheckTime(S(c.span)).TotalSeconds(), c.next) << c.span;
    }
}

TEST(WheelClock, AdvertSpinsOnOpening) {
    const eng::DateTime t(2024, 5, 6, 12, 0, 0, eng::DateTimeKind::Local);
    // The stored time is the moment when the last spin is back, three periods of 28800 seconds
    // after t.
    const eng::DateTime allBack = t.AddSeconds(86400);  // three spins taken at t
    struct Case {
        int times;
        eng::DateTime addTime, now;
        int expect;
    };
    // Spins are three less the periods still to run. After 3600 seconds 82800 remain, three
    // periods, so none is back; after 28801 seconds 57599 remain, two periods, so one is. Past the
    // stored time there are three, whatever count was saved.
    for (const Case& c : {Case{3, eng::DateTime(2019, 1, 1, 0, 0, 0, eng::DateTimeKind::Local), t, 3},
                          Case{0, allBack, t.AddSeconds(3600), 0}, Case{0, allBack, t.AddSeconds(28801), 1},
                          Case{0, allBack, t.AddSeconds(86401), 3}, Case{1, allBack, t.AddSeconds(86401), 3}})
        EXPECT_EQ(SpinsOnOpen(c.times, c.addTime, c.now), c.expect);
    EXPECT_EQ(ClockText(S(7 * 3600)), "07:00:00");
    EXPECT_EQ(ClockText(S(28799)), "07:59:59");
    EXPECT_EQ(ClockText(S(28800)), "08:00:00");
}

TEST(WheelDraw, FirstRowWhoseRunningSumReachesTheDraw) {
    std::vector<CompoundInterface::LuckyWheelData> rows;
    // The running sums are 10, 30, 60, 70, 90 and 100. A draw equal to a sum still belongs to that
    // sector, so 30 gives sector 1 and 31 gives sector 2.
    for (int p : {10, 20, 30, 10, 20, 10}) rows.push_back({0, "", p});
    struct Case {
        int draw, sector;
    };
    for (const Case& c : {Case{1, 0}, Case{10, 0}, Case{11, 1}, Case{30, 1}, Case{31, 2}, Case{70, 3},
                          Case{71, 4}, Case{90, 4}, Case{91, 5}, Case{100, 5}})
        EXPECT_EQ(DrawSector(rows, c.draw), c.sector) << c.draw;
    rows.back().probability = 5;  // the table sums to 95
    // A draw above the total finds no sector; it does not fall back to the last one, so the result
    // has to be tested before use.
    EXPECT_EQ(DrawSector(rows, 96), std::nullopt);
}

TEST(SignInMarks, SlotsBelowTheCountAreMaskedTheCountIsFramed) {
    EXPECT_EQ(SignInSlot(0, 0), SlotMark::Framed);
    EXPECT_EQ(SignInSlot(1, 0), SlotMark::None);
    EXPECT_EQ(SignInSlot(1, 2), SlotMark::Masked);
    EXPECT_EQ(SignInSlot(2, 2), SlotMark::Framed);
    // A count of 7 masks the whole week and frames no slot.
    for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(SignInSlot(slot, 7), SlotMark::Masked);
    struct Case {
        int before, after;
    };
    // After the seventh sign-in the count goes back to 0, not on to 8.
    for (const Case& c : {Case{0, 1}, Case{5, 6}, Case{6, 7}, Case{7, 0}})
        EXPECT_EQ(NextSignInTimes(c.before), c.after);
}

TEST(DailyGiftRows, LockedTakenOrCurrentAgainstTheNextGift) {
    for (int id = 1; id <= 7; ++id) {
        GiftState expect = id < 3 ? GiftState::Taken : id == 3 ? GiftState::Current : GiftState::Locked;
        EXPECT_EQ(GiftRowState(id, 3), expect) << id;
        // Next gift 8 lies past the last row, so the whole list shows as taken.
        EXPECT_EQ(GiftRowState(id, 8), GiftState::Taken) << id;
    }
    EXPECT_DOUBLE_EQ(GoldGift(50, 10), 30000);
}

}  // namespace
