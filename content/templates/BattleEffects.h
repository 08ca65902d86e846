#pragma once
// The battle's effect templates (damage-number frame and digits, the coin burst) and the
// gun-assembly panel a battle scene puts on its HUD canvas.
namespace eng {
class GameObject;
}

namespace fen::content {

void RegisterBattleEffects();
// "ComposeGunPanel" under the HUD canvas: shown with the level's set when the battle opens
// with the assembly, hidden otherwise.
eng::GameObject* AddGunAssemblyPanel(eng::GameObject* hudCanvas);

}  // namespace fen::content
