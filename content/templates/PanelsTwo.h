#pragma once
// Templates "Panels/<ComPanelType member>" of the merge screen's progress and idle-economy
// panels (offline earnings, level-up and unlock pop-ups, the free level-up offer).
#include <string>
#include <vector>

namespace fen::content {

void RegisterPanelsTwoTemplates();
// Their template paths, for the merge scene's panel list.
std::vector<std::string> PanelsTwoTemplatePaths();

}  // namespace fen::content
