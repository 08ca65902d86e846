#pragma once
// Templates "Panels/<ComPanelType member>" of the merge tutorial, the gun selector, the
// super reward and the pet panels, and the board's idle hint.
#include <string>
#include <vector>

namespace eng {
class GameObject;
}

namespace fen::content {

void RegisterPanelsThreeTemplates();
// Their template paths, for the merge scene's panel list.
std::vector<std::string> PanelsThreeTemplatePaths();
// Puts the idle hint on the units' container `units`, with its hand and buy hint drawn
// over the board under `canvas`.
void AttachIdleHint(eng::GameObject* canvas, eng::GameObject* units);

}  // namespace fen::content
