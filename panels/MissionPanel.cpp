/*
 * Shows task progress from the save and pays a reward when its target is reached. FillDaily draws
 * the two daily tasks from the saved counters. GetAchieveItem builds the achievement rows and
 * names each by its table position, and that name is how later code gets from a row back to its
 * data. SetProgress fills a row and reports a full bar; full rows are gathered in needFresh, from
 * which Arrange orders the list. Start has to load the table before it builds rows, and OnEnter
 * refreshes them once some exist.
 */
#include "panels/MissionPanel.h"

#include <algorithm>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "panels/PanelKit.h"
#include "panels/PanelsTwoRules.h"

namespace panels {
namespace {

// Reads a saved list that may be absent or shorter than the table. Anything outside it counts as
// 0, so an untouched achievement needs no entry: index 4 of a list of 4 gives 0.
int Entry(const std::optional<std::vector<int32_t>>& list, int i) {
    return list && i >= 0 && i < static_cast<int>(list->size()) ? (*list)[i] : 0;
}

// Turns a row's name back into its table position. A null row, a name that does not start with a
// number or one too large for an int gives -1, which Data and Arrange reject.
int Position(const eng::GameObject* row) {
    try {
        return row ? std::stoi(row->name()) : -1;
    } catch (...) {
        return -1;
    }
}

// activeSelf is the child's own switch, so a taken mark still counts while the list or tab above
// it is hidden, as it is when OnEnter rearranges the rows.
bool ShownAt(eng::GameObject* row, const char* child) {
    eng::GameObject* go = row ? row->Find(child) : nullptr;
    return go && go->activeSelf();
}

}  // namespace

void MissionPanel::Start() {
    if (ComposeGameController* c = ComposeGameController::Instance()) {
        Daily = c->DailyMissionPool;
        achievement = c->AchievementPool;
    }
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Daily.get(), this, [this] { CLickDailyAndAchieve(1); });
    OnDown(btn_Achievement.get(), this, [this] { CLickDailyAndAchieve(2); });
    OnDown(btn_VideoGet.get(), this, [this] { GetVideoReward(); });
    OnDown(btn_MergeGet.get(), this, [this] { GetMergeReward(); });
    // Comes after the table is loaded above, since the rows are built from it.
    GetAchieveItem();
}

void MissionPanel::OnEnter() {
    PanelBase::OnEnter();
    FillDaily();
    // A wait still running from the previous entry is stopped first, so that two never show and
    // move the list in turn.
    StopCoroutine("waitToSetPos");
    StartCoroutine(waitToSetPos(), "waitToSetPos");
    // An empty list has nothing to refresh; rows get their progress as they are built.
    if (!AchieveList.empty()) FreshAchievemnt();
}

// The list comes back at its top a moment after the panel has grown.
eng::Routine MissionPanel::waitToSetPos() {
    Shown(AchievementContent.get(), false);
    co_await eng::WaitForSeconds(0.22f);
    if (eng::GameObject* content = AchievementContent.get()) {
        content->SetActive(true);
        if (auto* rt = eng::ui::RectOf(content)) rt->set_anchoredPosition({rt->anchoredPosition().x, 0});
    }
}

void MissionPanel::FillDaily() {
    const SaveDataCom& save = SaveDataCom::Instance();
    // Green means the target is reached: 2 of 3 videos gives grey, 3 gives green.
    Tint(btn_VideoGet.get(), save.WatchAdTimes < kVideos ? color_Grey : color_Green);
    Tint(btn_MergeGet.get(), save.MergeTimes < kMerges ? color_Grey : color_Green);
    SetText(text_VideoPercent.get(), "(" + std::to_string(save.WatchAdTimes) + "/3)");
    SetText(text_MergePercent.get(), "(" + std::to_string(save.MergeTimes) + "/5)");
    // The count is cast before dividing by the int kVideos: 2 videos give about 0.67, where
    // integer division would give 0.
    if (eng::Slider* s = Slider_Video.get()) s->set_value(static_cast<float>(save.WatchAdTimes) / kVideos);
    if (eng::Slider* s = Slider_Merge.get()) s->set_value(static_cast<float>(save.MergeTimes) / kMerges);
    auto mark = [](eng::GameObject* button, eng::Transform* taken, bool got) {
        Shown(button, !got);
        Shown(taken ? taken->gameObject() : nullptr, got);
    };
    // The saved flag, not the count, chooses between the button and the taken mark, so a finished
    // task keeps its button until it is claimed.
    mark(btn_VideoGet.get(), VideoHaveGet.get(), save.HaveGetWatchAdReward);
    mark(btn_MergeGet.get(), MergeHaveGet.get(), save.HaveGetMergeReward);
}

void MissionPanel::CLickDailyAndAchieve(int whitch) {
    Shown(DailyPanel.get(), whitch == 1);
    Shown(AchievementPanel.get(), whitch != 1);
    Tint(btn_Daily.get(), whitch == 1 ? color_Green : color_Grey);
    Tint(btn_Achievement.get(), whitch == 1 ? color_Grey : color_Green);
}

void MissionPanel::GetVideoReward() {
    SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    // Returns before anything changes, so a reward is not marked as taken when there is no
    // controller to pay it.
    if (save.WatchAdTimes < kVideos || !c) return;
    c->AddDiamond(kVideoDiamonds);
    CoinsRecord(true, "宝石", "每日观看广告三次奖励", kVideoDiamonds, save.DiamondNum);
    Shown(VideoHaveGet ? VideoHaveGet->gameObject() : nullptr, true);
    Shown(btn_VideoGet.get(), false);
    save.LastGetVideoRewardDay = eng::WallClock::Now();
    save.HaveGetWatchAdReward = true;
    if (fen::LogServerManager* logs = Logs()) logs->LogTaskGet1();
}

void MissionPanel::GetMergeReward() {
    SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    if (save.MergeTimes < kMerges || !c) return;
    c->AddCoins(kMergeCoins);
    // The balance is recorded after the payment, and Whole narrows it because the record holds
    // ints.
    CoinsRecord(true, "金币", "合成每日任务", static_cast<int>(kMergeCoins), Whole(save.CoinsNum));
    Shown(btn_MergeGet.get(), false);
    Shown(MergeHaveGet ? MergeHaveGet->gameObject() : nullptr, true);
    save.LastGetMergeRewardDay = eng::WallClock::Now();
    save.HaveGetMergeReward = true;
    Sound(AudioType::Medal);
    if (fen::LogServerManager* logs = Logs()) logs->LogTaskGet2();
}

// The pointer leads into the shared table and stays good while achievement holds it. A negative
// position or one past the end gives null, so a failed Position can be passed straight in.
const CompoundInterface::AchievementData* MissionPanel::Data(int position) const {
    if (!achievement || position < 0 || position >= static_cast<int>(achievement->achievementDatas.size()))
        return nullptr;
    return &achievement->achievementDatas[position];
}

bool MissionPanel::SetProgress(eng::GameObject* row, const CompoundInterface::AchievementData& data) {
    // Merge counts are stored by unit level from 0, so an achievement for level 5 reads entry 4.
    // Rows with the same unlockLevel share one count and differ by getNum.
    const AchievementProgress p =
        Progress(Entry(SaveDataCom::Instance().AchievementNumList, data.unlockLevel - 1), data.getNum);
    if (eng::GameObject* bar = row->Find("Slider"))
        if (auto* s = bar->GetComponent<eng::Slider>()) s->set_value(p.bar);
    SetText(TextAt(row, "Slider/PercentText"), p.text);
    Tint(row->Find("GetButton"), p.full ? color_Green : color_Grey);
    return p.full;
}

void MissionPanel::GetAchieveItem() {
    eng::GameObject* content = AchievementContent.get();
    if (!content) {
        eng::Log::Error("achievements: no list to fill");
        return;
    }
    if (!achievement) eng::Log::Error("achievements: no achievement table");
    const int rows = achievement ? static_cast<int>(achievement->achievementDatas.size()) : 0;
    if (static_cast<int>(content->children().size()) < rows) {
        const SaveDataCom& save = SaveDataCom::Instance();
        needFresh.clear();
        // Bounded by both limits: a table of 60 rows builds 46, one of 30 builds 30.
        for (int i = 0; i < std::min(rows, kRows); ++i) {
            const CompoundInterface::AchievementData& data = achievement->achievementDatas[i];
            eng::GameObject* row = eng::Instantiate(AchievementItem, content);
            if (!row) {
                eng::Log::Error("achievements: no row template " + AchievementItem);
                // The rows share one template, so a failure here would repeat for the rest.
                break;
            }
            eng::Vec3 p = row->transform()->localPosition();
            row->transform()->set_localPosition({p.x, p.y, 0});
            row->transform()->set_localScale({1, 1, 1});
            row->SetActive(true);
            // Refreshing, ordering and claiming all read this name back through Position; renaming
            // a row cuts it off from its data.
            row->set_name(std::to_string(i));
            SetText(TextAt(row, "Description"), data.efforDesc);
            SetText(TextAt(row, "ItemName"), data.name);
            SetText(TextAt(row, "GetButton/DiamondImage/BuyDiamondText"), std::to_string(data.diamond));
            eng::GameObject* button = row->Find("GetButton");
            eng::Handle<eng::GameObject> pressed(button);
            // The click keeps a handle and asks it for the object at the time of the press;
            // GetDiamond accepts null and logs it.
            OnButtonClick(button, [this, pressed] { GetDiamond(pressed.get()); });
            const bool full = SetProgress(row, data);
            if (eng::GameObject* stars = row->Find("StarPool")) {
                const auto list = stars->children();
                // The first starNum stars turn yellow and the others keep the template's sprite. A
                // starNum of 5 on a pool of 3 colours 3.
                for (int s = 0; s < data.starNum && s < static_cast<int>(list.size()); ++s)
                    if (auto* img = list[s]->GetComponent<eng::Image>()) img->sprite = star_Yellow;
            }
            // Claims are stored by row position, unlike merge counts, which go by unit level: row
            // i looks at entry i here.
            const bool taken = Entry(save.AchievementGetList, i) == 1;
            Shown(row->Find("HaveGet"), taken);
            Shown(button, !taken);
            // Appended in table order, so a row's index here equals its position, and Arrange
            // sizes its arrays by this list.
            AchieveList.emplace_back(row);
            if (full) needFresh.emplace_back(row);
        }
    }
    Arrange();
}

void MissionPanel::FreshAchievemnt() {
    // Readiness belongs to one pass, so the last pass's full rows are dropped before the bars are
    // measured again.
    needFresh.clear();
    const SaveDataCom& save = SaveDataCom::Instance();
    for (auto& handle : AchieveList) {
        eng::GameObject* row = handle.get();
        const CompoundInterface::AchievementData* data = Data(Position(row));
        if (!row || !data) continue;
        // Rows that count nothing yet keep what they were built with.
        if (Entry(save.AchievementNumList, data->unlockLevel - 1) == 0) continue;
        if (SetProgress(row, *data)) needFresh.emplace_back(row);
    }
    Arrange();
}

// Ready rows (this pass's full bars) to the top, taken rows to the bottom, each in
// table order; the rest keep their order between.
void MissionPanel::Arrange() {
    eng::GameObject* content = AchievementContent.get();
    if (!content) return;
    // current lists positions in their present order on screen, while ready, taken and byPosition
    // are indexed by table position. Children whose names give no valid position are left out and
    // not moved.
    std::vector<int> current;
    std::vector<bool> ready(AchieveList.size()), taken(AchieveList.size());
    std::vector<eng::GameObject*> byPosition(AchieveList.size());
    for (eng::GameObject* child : content->children()) {
        const int pos = Position(child);
        if (pos < 0 || pos >= static_cast<int>(AchieveList.size())) continue;
        current.push_back(pos);
        byPosition[pos] = child;
        taken[pos] = ShownAt(child, "HaveGet");
    }
    for (auto& h : needFresh) {
        const int pos = Position(h.get());
        if (pos >= 0 && pos < static_cast<int>(ready.size())) ready[pos] = true;
    }
    const std::vector<int> order = ArrangeRows(current, ready, taken);
    // Sending each row to the end in turn leaves them in the wanted order: for 2, 0, 1, row 2 goes
    // last, then 0 behind it, then 1 behind that.
    for (size_t i = 0; i < order.size(); ++i) byPosition[order[i]]->SetAsLastSibling();
}

void MissionPanel::GetDiamond(eng::GameObject* button) {
    eng::GameObject* row = button ? button->parent() : nullptr;
    const int pos = Position(row);
    const CompoundInterface::AchievementData* data = Data(pos);
    ComposeGameController* c = ComposeGameController::Instance();
    if (!row || !data || !c) {
        eng::Log::Error("achievements: a claim from a row that is not in the table");
        return;
    }
    eng::GameObject* bar = row->Find("Slider");
    auto* slider = bar ? bar->GetComponent<eng::Slider>() : nullptr;
    // The bar that SetProgress filled decides the claim: at 0.98 the press pays nothing.
    if (!slider || slider->value() < 1) return;
    SaveDataCom& save = SaveDataCom::Instance();
    c->AddDiamond(data->diamond);
    CoinsRecord(true, "宝石", "成就奖励", data->diamond, save.DiamondNum);
    Shown(row->Find("HaveGet"), true);
    Shown(button, false);
    if (!save.AchievementGetList) save.AchievementGetList.emplace();
    // Grows just far enough for this row: a claim at position 7 in a list of 3 resizes it to 8,
    // with 0 for the rows between.
    if (static_cast<int>(save.AchievementGetList->size()) <= pos) save.AchievementGetList->resize(pos + 1, 0);
    (*save.AchievementGetList)[pos] = 1;
    // Moves this one row below the rest without a full Arrange; the next pass puts the taken rows
    // in table order.
    row->SetAsLastSibling();
    Sound(AudioType::Medal);
}

void MissionPanel::Close() {
    // The list stays hidden until waitToSetPos shows it again on the next entry.
    Shown(AchievementContent.get(), false);
    Sound(AudioType::Click);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

}  // namespace panels
