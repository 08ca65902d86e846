#include "content/Content.h"

#include "content/art/Art.h"
#include "content/scenes/Scenes.h"
#include "content/templates/BattleEffects.h"
#include "content/templates/BattleGuns.h"
#include "content/templates/Enemies.h"

namespace fen::content {

// Each scene or template family adds its registration call here.
void RegisterAll() {
    art::RegisterArt();
    RegisterStartScene();
    RegisterDemoPlaceholder();
    RegisterBattleScenes();
    RegisterEnemyTemplates();  // after the battle scenes: its enemy templates take their names
    RegisterBattleResultCommand();
    RegisterBattleGuns();
    RegisterBattleEffects();
}

}  // namespace fen::content
