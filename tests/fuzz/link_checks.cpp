// The app-opening link: the check that decides whether a link is taken, and the
// scheme and host the log shows of it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/DeepLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string uri(reinterpret_cast<const char*>(data), size);
    const fen::LinkVerdict verdict = fen::CheckDeepLink(uri);
    const std::string shown = fen::LinkSchemeAndHost(uri);
    // What the log shows of a taken link is part of it, never more.
    if (verdict == fen::LinkVerdict::Ok && shown.size() > uri.size()) __builtin_trap();
    return 0;
}
