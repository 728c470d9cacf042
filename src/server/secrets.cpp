/*
 * Wraps libsodium for random tokens, keyed hashes, password hashes and content digests. Each
 * function that calls the library runs `Init` first, so callers need no start-up step. Raw bytes
 * travel in `std::string`, and `Hex` turns them into text.
 */
#include "server/secrets.h"

#include <sodium.h>

#include <stdexcept>

namespace tolva::server {

namespace {

void Init() {
  // `sodium_init` gives 1 when already started and a negative number on failure; the static keeps
  // the first outcome for later calls.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not start");
}

}  // namespace

std::string RandomBytes(size_t bytes) {
  Init();
  std::string out(bytes, '\0');
  randombytes_buf(out.data(), out.size());
  return out;
}

std::string NewToken() { return Hex(RandomBytes(32)); }

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    // High half first: byte 0xAF becomes "af". The unsigned loop variable keeps the index from
    // going negative.
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string KeyedHash(std::string_view key, std::string_view text) {
  Init();
  if (key.size() < crypto_generichash_KEYBYTES_MIN || key.size() > crypto_generichash_KEYBYTES_MAX)
    throw std::invalid_argument("hash key of the wrong size");
  std::string out(32, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                     reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     reinterpret_cast<const unsigned char*>(key.data()), key.size());
  return out;
}

std::string PasswordHasher::Hash(std::string_view password) const {
  Init();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  // The library ends its text with a NUL, where this conversion stops.
  return out;
}

bool PasswordHasher::Matches(const std::string& stored, std::string_view password) const {
  Init();
  // Salt and cost are read from `stored`, so hashes made with other cost settings still verify.
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

std::string Sha256Hex(std::string_view bytes) {
  Init();
  unsigned char out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return Hex(std::string_view(reinterpret_cast<const char*>(out), sizeof out));
}

}  // namespace tolva::server
