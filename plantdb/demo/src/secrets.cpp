/*
 * Builds a secret of length characters, each taken from alphabet with libsodium's unbiased random
 * index.
 */
#include "plantdb/demo/secrets.h"

#include <sodium.h>

#include <stdexcept>

namespace plantdb::demo {

std::string randomSecret(std::size_t length, std::string_view alphabet)
{
    // Called each time, since libsodium allows repeated initialisation.
    if (sodium_init() < 0)
        throw std::runtime_error("cannot initialise the random source (libsodium)");
    if (alphabet.empty())
        throw std::invalid_argument("empty alphabet");
    std::string secret;
    secret.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        secret += alphabet[randombytes_uniform(static_cast<std::uint32_t>(alphabet.size()))];
    return secret;
}

}  // namespace plantdb::demo
