#pragma once
// Salted slow password hashes: PBKDF2-HMAC-SHA256 through OpenSSL, stored as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". Verification compares
// in constant time and reads the iteration count from the stored text, so the
// count can be raised later without breaking old accounts. Thread-safe.

#include <string>
#include <string_view>

namespace server {

inline constexpr int kDefaultPasswordIterations = 120000;

std::string hashPassword(std::string_view password, int iterations = kDefaultPasswordIterations);
bool verifyPassword(std::string_view password, std::string_view stored);

}  // namespace server
