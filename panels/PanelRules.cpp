/*
 * Works out reward splits, store offers, wheel spins, clock texts and daily claim states from
 * plain arguments and table rows. No function here keeps state or writes to its arguments, so the
 * order of calls doesn't matter. StoreOffer picks its table row through QuickRow, and SpinsOnOpen
 * counts periods through CheckTimes; the other rules stand alone. Pointers returned by QuickRow
 * and BadgeCard point into the caller's tables and last only as long as those do.
 */
#include "panels/PanelRules.h"

#include <algorithm>
#include <charconv>

#include "merge/AmountFormat.h"
#include "merge/ComposeRules.h"

namespace panels {

// 37 diamonds give 10 icons of 3 and a remainder of 7; 4 give 4 icons of 1 and no remainder. Zero
// or less gives no icons at all.
FlySplit SplitDiamonds(int d) {
    FlySplit s;
    if (d <= 0) return s;
    s.icons = std::min(d, 10);
    if (d <= 10) {
        s.perIcon = 1;
        return s;
    }
    s.perIcon = d / 10;
    s.remainder = d - 10 * s.perIcon;
    return s;
}

namespace {
const CompoundInterface::QuickBuyData* QuickRow(int maxGunLevel,
                                                const CompoundInterface::QuickBuyPool* quick) {
    if (!quick || quick->quickBuyPools.empty()) return nullptr;
    // Level 0 reads the first row, and a level past the table's end reads the last.
    int index = std::clamp(maxGunLevel - 1, 0, static_cast<int>(quick->quickBuyPools.size()) - 1);
    return &quick->quickBuyPools[index];
}
}  // namespace

Offer StoreOffer(int id, int maxGunLevel, const CompoundInterface::QuickBuyPool* quick) {
    const int level = id + 1;
    if (maxGunLevel < 6) return id == 0 ? Offer::Coins : Offer::Locked;
    const CompoundInterface::QuickBuyData* q = QuickRow(maxGunLevel, quick);
    if (!q) return id == 0 ? Offer::Coins : Offer::Locked;
    Offer offer = Offer::Unnamed;
    if (std::find(q->diamondBuy.begin(), q->diamondBuy.end(), level) != q->diamondBuy.end())
        offer = Offer::Diamonds;
    // Runs after the diamond test, so a level on both lists is sold for coins or an advert. With
    // coinsBuy[0] 6, AdGift 5 and diamondBuy {8, 7}, level 5 is Advert, 6 Coins, 7 and 8 Diamonds,
    // and 9 Locked.
    if (!q->coinsBuy.empty() && level <= q->coinsBuy[0])
        offer = level == q->AdGift ? Offer::Advert : Offer::Coins;
    if (!q->diamondBuy.empty() && level > q->diamondBuy[0]) offer = Offer::Locked;
    return offer;
}

// The discount is a plain factor: 0.5 halves the price and 1 leaves it unchanged.
double StorePrice(const std::string& planePrice, double multiplier, float discount) {
    return merge::GetDouble(planePrice) * multiplier * static_cast<double>(discount);
}

const CompoundInterface::BuffCard* BadgeCard(const std::vector<CompoundInterface::BuffCard>& discountCards,
                                             int card2Level) {
    if (card2Level == 1) return nullptr;
    // Level 4 looks for "3", and level 8 or higher looks for "7". The match is on part of the
    // name, so card order decides when several names hold the digit.
    const std::string key = std::to_string(std::min(card2Level - 1, 7));
    for (const auto& card : discountCards)
        if (card.name.find(key) != std::string::npos) return &card;
    return nullptr;
}

// The number isn't scaled: 12.5 reads "12.5%" and 0.5 reads "0.5%".
std::string PercentText(float discount) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, discount);
    return std::string(buf, r.ptr) + "%";
}

float StoreScroll(int maxGunLevel, const CompoundInterface::QuickBuyPool* quick) {
    if (maxGunLevel < 6) return 0;
    if (maxGunLevel == 6) return 234;
    // Matches on the row's own level, not on its position as StoreOffer does. An AdGift of 5
    // scrolls to 234 x 4 = 936.
    if (quick)
        for (const auto& row : quick->quickBuyPools)
            if (row.level == maxGunLevel) return 234.0f * static_cast<float>(row.AdGift - 1);
    return 0;
}

CardState CardRowState(int j, int ladderLevel) {
    if (j < ladderLevel - 1) return CardState::Bought;
    if (j == ladderLevel - 1) return CardState::Current;
    return CardState::Locked;
}

// The comparison is strict, so exactly 28800 s is one period and 28801 s is two. A span of zero or
// less still counts as one.
int CheckTimes(eng::TimeSpan span) {
    int n = 1;
    const eng::TimeSpan period = eng::TimeSpan::FromSeconds(kWheelSpinSeconds);
    while (span.TotalSeconds() > kWheelSpinSeconds) {
        span = eng::TimeSpan(span.Ticks() - period.Ticks());
        ++n;
    }
    return n;
}

// Takes off periods by the same test as CheckTimes: 30000 s leaves 1200 s, while exactly 28800 s
// stays whole.
eng::TimeSpan CheckTime(eng::TimeSpan span) {
    const eng::TimeSpan period = eng::TimeSpan::FromSeconds(kWheelSpinSeconds);
    while (span.TotalSeconds() > kWheelSpinSeconds) span = eng::TimeSpan(span.Ticks() - period.Ticks());
    return span;
}

// Once the add time has passed, a count below 3 is filled to 3 and a higher one is kept. Before
// that the stored count is ignored: 10 hours ahead is two periods, which leaves 1 spin.
int SpinsOnOpen(int rotateTimes, const eng::DateTime& rotateAddTime, const eng::DateTime& now) {
    if (rotateAddTime < now) return rotateTimes <= 2 ? 3 : rotateTimes;
    return 3 - CheckTimes(rotateAddTime - now);
}

// With percentages 10, 20 and 70, a draw of 10 picks row 0, 11 to 30 row 1, and 31 to 100 row 2.
std::optional<int> DrawSector(const std::vector<CompoundInterface::LuckyWheelData>& rows, int draw) {
    int total = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        total += rows[i].probability;
        if (total >= draw) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::string ClockText(eng::TimeSpan span) {
    // Hours come from the whole span, so a day and two hours reads 26 and not 02.
    const int64_t hours = span.Ticks() / eng::TimeSpan::TicksPerHour;
    std::string h = hours < 10 && hours >= 0 ? "0" + std::to_string(hours) : std::to_string(hours);
    return h + ":" + compose::TwoDigits(span.Minutes()) + ":" + compose::TwoDigits(span.Seconds());
}

SlotMark SignInSlot(int slot, int signInTimes) {
    if (slot == signInTimes) return SlotMark::Framed;
    if (slot < signInTimes) return SlotMark::Masked;
    return SlotMark::None;
}

// Count 7 is a state of its own with all seven slots masked; the step after it returns to 0.
int NextSignInTimes(int signInTimes) { return signInTimes <= 6 ? signInTimes + 1 : 0; }

GiftState GiftRowState(int id, int adGiftIndex) {
    if (id > adGiftIndex) return GiftState::Locked;
    if (id < adGiftIndex) return GiftState::Taken;
    return GiftState::Current;
}

// The product is taken in double from the left, so large incomes don't overflow an int: 100 a
// second for 30 minutes is 180000.
double GoldGift(double totalMoney, int minutes) { return totalMoney * 60 * minutes; }

}  // namespace panels
