#pragma once
// The stack of open pop-up panels and one instance per panel type. Each scene that
// opens panels supplies its template list and a "PopUpWindows" parent, and calls
// ClearAll before its first push. A type's template is looked up in the merge
// screen's list, else in the battle HUD's list; a missing one is looked up again on
// the next push (never remembered as missing) and the push changes nothing.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "foundation/ComPanelType.h"
#include "foundation/MonoSingleton.h"
#include "foundation/PanelBase.h"

class PanelManager : public MonoSingleton<PanelManager> {
public:
    // Template resource paths; a template's name is the last segment of its path
    // ("Panels/SettleMentPanel" is the template "SettleMentPanel").
    using TemplateList = std::vector<std::string>;
    // The live merge controller's list (ComposeGameController::PanelList), or null when
    // there is no merge controller; and the battle HUD's (UIManager::PanelList).
    static std::function<const TemplateList*()> MergePanelList;
    static std::function<const TemplateList*()> BattlePanelList;

    void Awake() override;
    void Start() override;

    void PushPanel(ComPanelType type, bool once = false);
    void PopPanel(bool once = false);
    // Shows a panel without putting it on the stack (the toast).
    void PushTips(ComPanelType type, bool once = false);
    PanelBase* GetPopPeek();
    PanelBase* GetPanelPeek() { return GetPopPeek(); }
    PanelBase* GetUI(ComPanelType type);
    void ClearAll();
    void SetDefaultPopPanel(ComPanelType type, PanelBase* panel);
    void LoadScene(const std::string& name);
    void LoadScene(const std::string& name, float seconds);

    // The scene's "PopUpWindows" object, looked up again once the cached one is gone.
    eng::GameObject* PanelParent();

    size_t StackSize();

    // Every panel type asked for by PushPanel or PushTips since the engine started,
    // whether or not it could open, oldest first. With the stack, it answers the
    // driver's `panels [close]` command, so a script sees which panel a button asked for.
    static const std::vector<ComPanelType>& Asked();

    std::map<ComPanelType, std::string> panelOcjectDic;
    std::map<ComPanelType, eng::Handle<PanelBase>> panelDict;
    std::vector<eng::Handle<PanelBase>> panelBases;  // back = top
    eng::Handle<eng::GameObject> panelParent;

private:
    bool ResolveTemplate(ComPanelType type);
    PanelBase* GetOrCreate(ComPanelType type);
    void DropDead();
    eng::Routine LoadSceneLater(std::string name, float seconds);
};
