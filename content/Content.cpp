#include "content/Content.h"

#include "content/art/Art.h"

namespace fen::content {

// Each scene or template family adds its registration call here.
void RegisterAll() { art::RegisterArt(); }

}  // namespace fen::content
