/*
 * Checks links that open the app, reports new ones and remembers the last one reported. The plugin
 * started in Start calls ReceiveURI, which validates the text with CheckDeepLink, logs a shortened
 * form, and compares the link with the stored one before sending the event. Only the latest link
 * is stored, so an older link counts as new again after a different one.
 */
#include "services/DeepLink.h"

#include <cctype>
#include <cstdint>

#include "engine/core/Log.h"
#include "platform/DeepLinkPlugin.h"
#include "services/AdjustEventID.h"
#include "services/LogServerManager.h"
#include "services/ServiceLinks.h"

namespace fen {
namespace {
// Decodes one UTF-8 sequence at i; returns its length, 0 when malformed.
size_t Utf8Next(const std::string& s, size_t i, uint32_t& cp) {
    // Plain char may be signed, so bytes from 0x80 up must become unsigned before the mask and
    // range tests.
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    size_t n;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected here, before the loop reads its
    // continuation bytes.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 3, and (3 << 6) | 0x29 gives 0xE9.
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Indexed by sequence length, this is the smallest code point that needs that many bytes. C0
    // AF decodes to 0x2F, below 0x80, and is refused as overlong.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

const char* Reason(LinkVerdict v) {
    switch (v) {
        case LinkVerdict::TooLong:
            return "longer than 2048 characters";
        case LinkVerdict::ControlCharacter:
            return "holds control characters";
        case LinkVerdict::NotUtf8:
            return "is not UTF-8 text";
        default:
            return "";
    }
}
}  // namespace

LinkVerdict CheckDeepLink(const std::string& uri) {
    if (uri.empty()) return LinkVerdict::Empty;
    size_t chars = 0;
    for (size_t i = 0; i < uri.size();) {
        uint32_t cp = 0;
        size_t n = Utf8Next(uri, i, cp);
        if (n == 0) return LinkVerdict::NotUtf8;
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return LinkVerdict::ControlCharacter;
        i += n;
        ++chars;
    }
    // The limit counts code points, not bytes: 2048 two-byte characters pass. Testing it after the
    // loop means malformed text or a control character decides the verdict even in an overlong
    // link.
    if (chars > DeepLink::kMaxLinkCharacters) return LinkVerdict::TooLong;
    return LinkVerdict::Ok;
}

std::string LinkSchemeAndHost(const std::string& uri) {
    size_t colon = uri.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    // A scheme starts with a letter and may go on with digits, '+', '-' or '.'; "1a:b" therefore
    // yields "".
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(uri[i]);
        bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return "";
    }
    std::string scheme = uri.substr(0, colon);
    if (uri.compare(colon + 1, 2, "//") != 0) return scheme + ":";
    size_t start = colon + 3;
    size_t end = uri.find_first_of("/?#", start);
    std::string authority = uri.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // User data goes before the port is looked for, since it may hold a colon itself:
    // "u:p@host:80" becomes "host:80", then "host".
    if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host = authority;
    // A bracketed IPv6 host contains colons, so it is cut after the bracket: "[::1]:80" gives
    // "[::1]".
    if (!host.empty() && host[0] == '[') {
        auto close = host.find(']');
        host = close == std::string::npos ? host : host.substr(0, close + 1);
    } else if (auto p = host.find(':'); p != std::string::npos) {
        host = host.substr(0, p);
    }
    return scheme + "://" + host;
}

void DeepLink::Awake() {
    auto* go = gameObject();
    if (!go) return;
    eng::GameObject* root = go;
    while (root->parent()) root = root->parent();
    eng::GameObject::DontDestroyOnLoad(root);
}

void DeepLink::Start() {
    // The callback can outlive this component, so it captures a handle and checks it on arrival
    // instead of using a raw pointer.
    eng::Handle<DeepLink> self(this);
    plat::DeepLinkPlugin::Start(
        gameObject() ? gameObject()->name() : "DeepLink", [self](const std::string& uri) {
            if (auto* d = self.get())
                d->ReceiveURI(uri);
            else
                eng::Log::Warning("app-opening link arrived after its receiver was gone; ignored");
        });
}

void DeepLink::ReceiveURI(const std::string& uri) {
    LinkVerdict verdict = CheckDeepLink(uri);
    eng::Log::Info("收到DeepLink回调" +
                   (verdict == LinkVerdict::Ok ? LinkSchemeAndHost(uri) : std::string()));
    if (verdict == LinkVerdict::Empty) return;
    if (verdict != LinkVerdict::Ok) {
        eng::Log::Warning(std::string("app-opening link ignored: it ") + Reason(verdict));
        return;
    }
    auto& stored = ServiceLinks::Get().deepLinkUri();
    if (uri == stored) return;
    auto& logs = LogServerManager::Instance();
    logs.AdjustEvent(AdjustEventID::Token("deeplink"), {{"link", uri}});
    // The link is stored after the event call; rejected links return earlier and never replace the
    // stored one.
    ServiceLinks::Get().deepLinkUri() = uri;
}

}  // namespace fen
