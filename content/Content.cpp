#include "content/Content.h"

#include "content/art/Art.h"
#include "content/scenes/Scenes.h"
#include "content/templates/BattleEffects.h"

namespace fen::content {

// Each scene or template family adds its registration call here.
void RegisterAll() {
    art::RegisterArt();
    RegisterStartScene();
    RegisterDemoPlaceholder();
    RegisterBattleScenes();
    RegisterBattlePlaceholders();
    RegisterBattleEffects();
}

}  // namespace fen::content
