#pragma once

#include <string>
#include <string_view>

namespace y5::session {

// Passwords are kept only as salted hashes (Argon2id through libsodium); the clear text never
// reaches a table or a log.
std::string HashPassword(std::string_view password);
// True when `password` is the one `hash` was made from. An empty or malformed hash matches nothing.
bool VerifyPassword(std::string_view hash, std::string_view password);

}  // namespace y5::session
