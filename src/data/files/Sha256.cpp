/*
 * Hashes the bytes in one pass through nettle and spells the digest out as text.
 */
#include "data/files/Sha256.h"

#include <array>
#include <cstdint>

#include <nettle/sha2.h>

namespace plevo {

std::string Sha256Hex(std::string_view bytes)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());

    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    // High half first: 0x0A gives '0', then 'a'. Leading zeros stay, so 32 bytes always make 64
    // digits.
    for (const std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

} // namespace plevo
