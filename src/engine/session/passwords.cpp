/*
 * Hashes passwords with libsodium's crypto_pwhash_str at the interactive cost limits, and checks a
 * password against a stored hash string. Both calls first make sure the library has been
 * initialised.
 */
#include "session/passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace y5::session {

namespace {
void ensureSodium() {
  // The static runs sodium_init only once per process. A failed result is kept, so every later
  // call throws as well.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

std::string HashPassword(std::string_view password) {
  ensureSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  return out;
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
  ensureSodium();
  // A hash that is empty, or too long to fit with its terminator, is refused before the copy. The
  // copy in h gives the verify call a NUL-terminated string.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  std::string h(hash);
  return crypto_pwhash_str_verify(h.c_str(), password.data(), password.size()) == 0;
}

}  // namespace y5::session
