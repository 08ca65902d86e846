/*
 * Converts between raw bytes and Base64 text, and encrypts or decrypts byte strings with AES-256
 * in ECB mode through OpenSSL. Strings serve as byte buffers throughout, so they may hold zero
 * bytes. The encrypting side throws when it fails, while both decoding functions return false and
 * leave the output argument untouched. Each cipher call creates its own context, so no state
 * passes from one call to the next.
 */
#include "engine/io/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace eng::crypto {
namespace {

// Lets unique_ptr release the context on every exit, including the throws and early returns.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Gives the 6-bit value of a Base64 character, or -1 for anything outside the alphabet, '='
// included; padding is therefore handled by the caller.
int DecodeChar(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64Encode(const std::string& bytes) {
    // Every started group of 3 bytes takes 4 characters: 4 bytes give 4 * (6 / 3) = 8.
    // EVP_EncodeBlock also writes a terminating zero, which lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// Our own decoder: OpenSSL's block decoder is lax about padding and characters after
// it. Like the runtime the save format comes from, whitespace is skipped (a file that
// gained a trailing newline still reads) and the unused low bits are ignored.
bool Base64Decode(const std::string& text, std::string& out) {
    std::string chars;
    chars.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') chars += c;
    if (chars.size() % 4 != 0) return false;
    std::string result;
    result.reserve(chars.size() / 4 * 3);
    for (size_t i = 0; i < chars.size(); i += 4) {
        bool last = i + 4 == chars.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            unsigned char c = static_cast<unsigned char>(chars[i + k]);
            // Padding counts only as the third or fourth character of the final group; elsewhere
            // '=' reaches DecodeChar and fails.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return false;  // data after padding
            v[k] = DecodeChar(c);
            if (v[k] < 0) return false;
        }
        // Four 6-bit values make 24 bits, and each pad drops one byte from the end. "TWE=" gives
        // 19, 22, 4, 0, so 0x4D6100, and with one pad the result is "Ma".
        uint32_t triple = (static_cast<uint32_t>(v[0]) << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        result += static_cast<char>((triple >> 16) & 0xff);
        if (pad < 2) result += static_cast<char>((triple >> 8) & 0xff);
        if (pad < 1) result += static_cast<char>(triple & 0xff);
    }
    out = std::move(result);
    return true;
}

std::string AesEcbEncrypt(const std::string& key32, const std::string& plain) {
    if (key32.size() != 32) throw std::invalid_argument("AES-256 key must be 32 bytes");
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw std::runtime_error("cipher context allocation failed");
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr,
                           reinterpret_cast<const unsigned char*>(key32.data()), nullptr) != 1)
        throw std::runtime_error("AES init failed");
    // Default padding adds 1 to 16 bytes, a whole block when the input already fills its last one:
    // 16 bytes encrypt to 32, and empty input to 16.
    std::string out(plain.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1)
        throw std::runtime_error("AES encryption failed");
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

bool AesEcbDecrypt(const std::string& key32, const std::string& cipher, std::string& out) {
    // Padding leaves at least one full block, so an empty or uneven length cannot be valid; this
    // also keeps plain.back() below legal.
    if (key32.size() != 32 || cipher.empty() || cipher.size() % 16 != 0) return false;
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr,
                           reinterpret_cast<const unsigned char*>(key32.data()), nullptr) != 1)
        return false;
    // Padding is checked by hand below: every pad byte, not only the last one.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    std::string plain(cipher.size(), '\0');
    int n1 = 0, n2 = 0;
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &n1,
                          reinterpret_cast<const unsigned char*>(cipher.data()),
                          static_cast<int>(cipher.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + n1, &n2) != 1)
        return false;
    plain.resize(static_cast<size_t>(n1 + n2));
    // The last byte tells how many bytes to strip, and all of those must hold the same value. A
    // 13-byte text ends in three bytes of 3; an ending of 2, 3, 3 is refused.
    unsigned char pad = static_cast<unsigned char>(plain.back());
    if (pad < 1 || pad > 16 || pad > plain.size()) return false;
    for (size_t i = plain.size() - pad; i < plain.size(); ++i)
        if (static_cast<unsigned char>(plain[i]) != pad) return false;
    plain.resize(plain.size() - pad);
    out = std::move(plain);
    return true;
}

// Frees what OpenSSL keeps for the calling thread, so it has to run on the thread that is finished
// with these functions.
void ReleaseThreadState() { OPENSSL_thread_stop(); }

}  // namespace eng::crypto
