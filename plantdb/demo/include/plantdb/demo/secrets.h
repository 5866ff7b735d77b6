// Random secrets for a new plant database (login and role passwords).
#pragma once

#include <string>
#include <string_view>

namespace plantdb::demo {

inline constexpr std::string_view kRolePasswordAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr std::string_view kLoginPasswordAlphabet
    = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
inline constexpr std::size_t kRolePasswordLength = 29;
inline constexpr std::size_t kLoginPasswordLength = 24;

// length characters drawn uniformly from alphabet with the system's secure
// random source. Throws std::runtime_error when it cannot be initialised.
std::string randomSecret(std::size_t length, std::string_view alphabet);

}  // namespace plantdb::demo
