#include "content/Content.h"

namespace fen::content {

// Each scene or template family adds its registration call here.
void RegisterAll() {}

}  // namespace fen::content
