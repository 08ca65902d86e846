#pragma once
// New3DSelectPanel, the gun selector: steps through every unit level of the unit table
// (wrapping round), shows each as the showcase's 3D model and as a card with its name,
// level and frame, and equips an unlocked level as the battle gun (SelectGun, Set3DItem).
#include <memory>

#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/MergeTables.h"
#include "foundation/PanelBase.h"

namespace panels {

class New3DSelectPanel : public PanelBase {
public:
    eng::Handle<eng::GameObject> btn_Close, btn_Select, btn_Left, btn_Right;
    eng::Handle<eng::Text> HaveSelectTips, LockedTips, QiDaiTips;
    eng::Handle<eng::Text> text_Name, text_Level;
    eng::Handle<eng::Image> LevelMask;
    eng::Handle<eng::GameObject> Item, Content, choose;
    int num_Select = 1;
    std::shared_ptr<const CompoundInterface::BowsPool> bowsPool;

    void Awake() override;
    void Start() override;
    void OnEnter() override;
    void OnExit() override;

    void Close();
    void Select();
    void ShowPreItem();
    void ShowNextItem();
    void ShowItem(int level);
    void SetContent(int id);

private:
    int Rows() const;
    void SetSelectButton(bool green, bool shown);
    eng::TweenHandle back_;
};

}  // namespace panels
