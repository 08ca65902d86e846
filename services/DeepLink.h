#pragma once
// Receives the links that open the app (from the deep-link plugin) and reports each
// new one once as the attribution event "deeplink", remembering it in the player
// record. A link is outside input: it is never parsed or evaluated, only compared
// and passed on; the log shows its scheme and host and nothing else.
#include <string>

#include "engine/core/Object.h"

namespace fen {

enum class LinkVerdict {
    Ok,
    Empty,
    TooLong,           // more than 2048 characters
    ControlCharacter,  // C0, DEL or C1 control characters
    NotUtf8,
};

// How a received link is treated (Ok links may still be repeats of the stored one).
LinkVerdict CheckDeepLink(const std::string& uri);
// "scheme://host" of a link, without user, port, path, query and fragment; the
// scheme alone when the link has no authority; "" when no scheme can be read.
std::string LinkSchemeAndHost(const std::string& uri);

class DeepLink : public eng::Component {
public:
    static constexpr size_t kMaxLinkCharacters = 2048;

    void Awake() override;  // survives scene loads
    void Start() override;  // starts the plugin with this object's name
    // Called by the plugin with the link that opened the app.
    void ReceiveURI(const std::string& uri);
};

}  // namespace fen
