// The Chinese version of the merge screen's texts. Every text gets a CnTransfer, so in
// Chinese it takes the Chinese font (texts the code fills in, such as "收益×" and the
// level banner, need its glyphs too); a caption written in the scene also gets its
// Chinese words. In English nothing changes.
#include <map>
#include <string>

#include "content/scenes/Scenes.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "foundation/CnTransfer.h"

namespace fen::content {
namespace {

const std::map<std::string, std::string>& Captions() {
    static const std::map<std::string, std::string> words = {
        {"START", "开始"},   {"SELL", "回收"},
        {"EQUIP", "装备"},   {"SHOP", "商店"},
        {"BOOK", "图鉴"},    {"MENU", "菜单"},
        {"TIME", "时间"},    {"GUNS", "枪械"},
        {"WHEEL", "转盘"},   {"SETTINGS", "设置"},
        {"SIGN IN", "签到"}, {"DAILY GIFT", "每日礼包"},
        {"TASKS", "任务"},   {"RANKS", "排行"},
        {"DROP", "空投"},    {"PET", "宠物"},
        {"ADS", "去广告"},   {"DRAGON", "巨龙"},
        {"Free", "免费"},    {"Beat the dragon for 500 diamonds", "击败巨龙获得500钻石"},
    };
    return words;
}

void Walk(eng::GameObject* go) {
    if (auto* text = go->GetComponent<eng::Text>(); text && !go->GetComponent<CnTransfer>()) {
        auto* cn = go->AddComponent<CnTransfer>();
        auto it = Captions().find(text->text());
        if (it != Captions().end()) cn->cnString = it->second;
        cn->fontSize = text->fontSize;  // the layout's size, in either language
    }
    for (eng::GameObject* child : go->children()) Walk(child);
}

}  // namespace

void AddChineseVersions(eng::GameObject* root) {
    if (root) Walk(root);
}

}  // namespace fen::content
