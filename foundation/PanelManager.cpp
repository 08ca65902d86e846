/*
 * Opens, stacks and closes pop-up panels. A push finds the type's template path, reuses or
 * instantiates its panel, pauses the one in front and enters the new one; a pop exits the top and
 * resumes the one below. Panels are held by handles that turn null when the object is destroyed,
 * so push, pop and peek drop dead entries first. The log of asked types lives outside the manager
 * and is emptied on engine reset.
 */
#include "foundation/PanelManager.h"

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

std::function<const PanelManager::TemplateList*()> PanelManager::MergePanelList;
std::function<const PanelManager::TemplateList*()> PanelManager::BattlePanelList;

namespace {
std::string LastSegment(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
eng::GameObject* RootOf(eng::GameObject* go) {
    while (go->parent()) go = go->parent();
    return go;
}
std::vector<ComPanelType>& AskedLog() {
    static std::vector<ComPanelType> log;
    // The static initialiser registers the reset hook once, on the first call, however often the
    // log is used.
    static bool hooked = [] {
        eng::Engine::OnReset([] { AskedLog().clear(); });
        return true;
    }();
    (void)hooked;
    return log;
}

// Returns false with a usage text for unknown arguments. It tests HasInstance before Instance, so
// asking for the state never creates a manager.
bool AnswerPanels(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
    if (!args.empty() && !(args.size() == 1 && args[0] == "close")) {
        error = "usage: panels [close]";
        return false;
    }
    // `close` closes every open panel from the top, as their close buttons would.
    if (!args.empty() && PanelManager::HasInstance())
        while (PanelManager::Instance()->StackSize() > 0) PanelManager::Instance()->PopPanel();
    nlohmann::json asked = nlohmann::json::array(), stack = nlohmann::json::array();
    for (ComPanelType t : PanelManager::Asked()) asked.push_back(ToString(t));
    if (PanelManager::HasInstance())
        for (auto& h : PanelManager::Instance()->panelBases)
            if (h) stack.push_back(h->gameObject()->name());
    answer["asked"] = std::move(asked);
    answer["stack"] = std::move(stack);
    return true;
}
}  // namespace

const std::vector<ComPanelType>& PanelManager::Asked() { return AskedLog(); }

void PanelManager::Awake() {
    MonoSingleton<PanelManager>::Awake();
    eng::Automation::AddCommand("panels", AnswerPanels);
}

// Keeps the whole tree the manager sits in, not just its own object.
void PanelManager::Start() { eng::GameObject::DontDestroyOnLoad(RootOf(gameObject())); }

bool PanelManager::ResolveTemplate(ComPanelType type) {
    // ClearAll leaves these paths alone, so a type found once keeps its path in later scenes.
    if (panelOcjectDic.count(type)) return true;
    const TemplateList* list = MergePanelList ? MergePanelList() : nullptr;
    // The battle list is consulted only when there is no merge list at all; a merge list that
    // lacks the type does not fall through to it.
    if (!list && BattlePanelList) list = BattlePanelList();
    if (list) {
        for (const std::string& path : *list)
            if (LastSegment(path) == ToString(type)) {
                panelOcjectDic[type] = path;
                return true;
            }
    }
    eng::Log::Error(std::string("panel ") + ToString(type) + " has no template in this scene's panel list");
    return false;
}

PanelBase* PanelManager::GetOrCreate(ComPanelType type) {
    auto it = panelDict.find(type);
    if (it != panelDict.end()) {
        if (PanelBase* p = it->second.get()) return p;
        panelDict.erase(it);  // destroyed with its scene without ClearAll
    }
    if (!ResolveTemplate(type)) return nullptr;
    eng::GameObject* parent = PanelParent();
    // A missing parent is only a warning: the copy is still made, at the scene root.
    if (!parent) eng::Log::Warning(std::string("panel ") + ToString(type) + ": the scene has no \"PopUpWindows\"");
    eng::GameObject* copy = eng::Instantiate(panelOcjectDic[type], parent);
    if (!copy) return nullptr;
    PanelBase* panel = copy->GetComponent<PanelBase>();
    if (!panel) {
        eng::Log::Error(std::string("panel template ") + panelOcjectDic[type] + " has no panel component");
        // The copy is removed and not recorded, so a failed push leaves no stray object behind.
        eng::Object::Destroy(copy);
        return nullptr;
    }
    panelDict[type] = eng::Handle<PanelBase>(panel);
    return panel;
}

void PanelManager::DropDead() {
    std::erase_if(panelBases, [](const eng::Handle<PanelBase>& h) { return !h; });
}

// With `once` set the panel is shown and stacked, but its OnEnter is skipped.
void PanelManager::PushPanel(ComPanelType type, bool once) {
    // Logged before anything can fail, so requests that open nothing are recorded too.
    AskedLog().push_back(type);
    DropDead();
    // Resolve first: a panel that cannot open leaves the one in front untouched.
    PanelBase* panel = GetOrCreate(type);
    if (!panel) return;
    if (!panelBases.empty()) panelBases.back()->OnPause();
    panel->gameObject()->SetActive(true);
    if (!once) panel->OnEnter();
    panelBases.emplace_back(panel);
}

// `once` skips only OnExit; the panel still leaves the stack and the one below still resumes.
void PanelManager::PopPanel(bool once) {
    DropDead();
    if (panelBases.empty()) return;
    eng::Handle<PanelBase> top = panelBases.back();
    // Removed before OnExit runs, so code called from there already sees the stack without this
    // panel.
    panelBases.pop_back();
    if (!once) top->OnExit();
    // OnExit may have destroyed other panels, and back() must be a live one for OnResume.
    DropDead();
    if (!panelBases.empty()) panelBases.back()->OnResume();
}

// The panel in front is not paused, and PopPanel will not close this one since it is not stacked.
void PanelManager::PushTips(ComPanelType type, bool once) {
    AskedLog().push_back(type);
    PanelBase* panel = GetOrCreate(type);
    if (!panel) return;
    panel->gameObject()->SetActive(true);
    if (!once) panel->OnEnter();
}

PanelBase* PanelManager::GetPopPeek() {
    DropDead();
    return panelBases.empty() ? nullptr : panelBases.back().get();
}

// Never creates a panel: null means that the type has not been opened since the last ClearAll or
// that its panel was destroyed.
PanelBase* PanelManager::GetUI(ComPanelType type) {
    auto it = panelDict.find(type);
    return it == panelDict.end() ? nullptr : it->second.get();
}

// Only forgets the panels; their objects are not destroyed here.
void PanelManager::ClearAll() {
    panelDict.clear();
    panelBases.clear();
}

// Adopts an existing panel as the top without calling OnEnter or pausing another. A later push of
// the type reuses it.
void PanelManager::SetDefaultPopPanel(ComPanelType type, PanelBase* panel) {
    panelDict[type] = eng::Handle<PanelBase>(panel);
    panelBases.emplace_back(panel);
}

void PanelManager::LoadScene(const std::string& name) {
    ClearAll();
    eng::SceneManager::LoadScene(name);
}

void PanelManager::LoadScene(const std::string& name, float seconds) { StartCoroutine(LoadSceneLater(name, seconds)); }

// The name is taken by value because the coroutine outlives the caller's string while it waits.
eng::Routine PanelManager::LoadSceneLater(std::string name, float seconds) {
    co_await eng::WaitForSeconds(seconds);
    LoadScene(name);
}

eng::GameObject* PanelManager::PanelParent() {
    if (eng::GameObject* p = panelParent.get()) return p;
    eng::GameObject* found = eng::GameObject::FindByName("PopUpWindows");
    panelParent = eng::Handle<eng::GameObject>(found);
    return found;
}

size_t PanelManager::StackSize() {
    DropDead();
    return panelBases.size();
}
