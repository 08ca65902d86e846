#pragma once
// Encoding and encryption of byte strings (std::string holds raw bytes here).
#include <string>

namespace eng::crypto {

// Standard alphabet with '=' padding, no line breaks.
std::string Base64Encode(const std::string& bytes);
// Only the standard alphabet with correct padding (whitespace is skipped). Returns
// false (and leaves `out` alone) on anything else.
bool Base64Decode(const std::string& text, std::string& out);

// AES-256 in ECB mode with PKCS7 padding. The key must be exactly 32 bytes;
// AesEcbEncrypt throws std::invalid_argument otherwise.
std::string AesEcbEncrypt(const std::string& key32, const std::string& plain);
// False (and `out` untouched) for a wrong key size, a length that is not a positive
// multiple of 16, or bad padding.
bool AesEcbDecrypt(const std::string& key32, const std::string& cipher, std::string& out);

// Frees what the crypto library keeps for the calling thread (its error queue and the
// like). A worker thread that lives as long as the process calls it after each piece of
// work, so nothing of it is left over at exit; the next call sets it up again.
void ReleaseThreadState();

}  // namespace eng::crypto
