#pragma once
// The arithmetic of the merge screen's reward, store, wheel and daily panels, free of
// scene objects so that each rule can be checked on its own.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "foundation/MergeTables.h"

namespace panels {

// ---- fly-in ----
// How a diamond grant of d is split over its icons: `icons` icons of `perIcon` each, and
// the last one to arrive adds `remainder` as well, so that together they credit d.
struct FlySplit {
    int icons = 0;
    int perIcon = 0;
    int remainder = 0;
};
FlySplit SplitDiamonds(int d);

// ---- store ----
enum class Offer { Unnamed, Coins, Diamonds, Advert, Locked };
// The offer of unit id `id` (level id + 1) with the highest level `maxGunLevel`, by the
// quick-buy row at index maxGunLevel - 1 (clamped into the table; null table: locked
// past level 1). Rules apply in order, a locking rule last; Unnamed when none names it.
Offer StoreOffer(int id, int maxGunLevel, const CompoundInterface::QuickBuyPool* quick);
// The coin price of unit id `id`: table price x its multiplier x the discount.
double StorePrice(const std::string& planePrice, double multiplier, float discount);
// The discount card that the badge and the discount read: the first whose name holds
// the decimal text of min(card2Level - 1, 7); none while card2Level is 1 or no card matches.
const CompoundInterface::BuffCard* BadgeCard(const std::vector<CompoundInterface::BuffCard>& discountCards,
                                             int card2Level);
// "10%": the float in its shortest decimal form, then "%".
std::string PercentText(float discount);
// The unit list's scroll: 234 x k with k 0 below level 6, 1 at 6, AdGift - 1 above.
float StoreScroll(int maxGunLevel, const CompoundInterface::QuickBuyPool* quick);
// The ladder state of card row j at ladder level L: bought, offered or locked.
enum class CardState { Bought, Current, Locked };
CardState CardRowState(int j, int ladderLevel);

// ---- wheel ----
inline constexpr int kWheelSpinSeconds = 28800;
// The number of 8-hour periods in a span, rounded up, at least 1.
int CheckTimes(eng::TimeSpan span);
// The time to the next regained spin: the span less whole periods, in (0, 28800] s.
eng::TimeSpan CheckTime(eng::TimeSpan span);
// Advert spins left when the panel opens.
int SpinsOnOpen(int rotateTimes, const eng::DateTime& rotateAddTime, const eng::DateTime& now);
// The sector a draw of 1..100 picks: the first row whose running sum of percentages
// reaches the draw; none when the sum stays below it.
std::optional<int> DrawSector(const std::vector<CompoundInterface::LuckyWheelData>& rows, int draw);
// The sectors' start angles in degrees; a stop angle lies in [start, start + 56].
inline constexpr float kSectorStart[6] = {-27.6f, 31.6f, 91.6f, 151.6f, 211.6f, 271.6f};
inline constexpr float kSectorWidth = 56;
// "hh:mm:ss" of a span (hours may run past two digits).
std::string ClockText(eng::TimeSpan span);

// ---- sign-in and daily gifts ----
// The slot marks of the seven-day sign-in at claim count n: slot i is masked below n,
// framed at n (none at 7).
enum class SlotMark { None, Framed, Masked };
SlotMark SignInSlot(int slot, int signInTimes);
// The count after a claim: +1 up to 7, then 0.
int NextSignInTimes(int signInTimes);
// A daily-gift row against the index of the gift to take next.
enum class GiftState { Locked, Current, Taken };
GiftState GiftRowState(int id, int adGiftIndex);
// The coin gift: `minutes` of board income at `totalMoney` coins per second.
double GoldGift(double totalMoney, int minutes);

}  // namespace panels
