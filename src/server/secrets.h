#pragma once
// Random tokens and hashes for identities and sessions, which are never stored or logged as they are.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolva::server {

/// `bytes` random bytes from the system's secure generator.
std::string RandomBytes(size_t bytes);
/// A new session id: 32 random bytes as 64 lower-case hexadecimal digits.
std::string NewToken();
/// Lower-case hexadecimal of the bytes.
std::string Hex(std::string_view bytes);
/// The 32-byte keyed hash of `text` under `key` (16 to 64 bytes): what the database keeps of a secret.
std::string KeyedHash(std::string_view key, std::string_view text);
/// The slow hash that passwords are kept as. Tests give the server a slower or a blocking one.
class PasswordHasher {
 public:
  virtual ~PasswordHasher() = default;
  /// A new salted hash of the password, with its parameters, as text.
  virtual std::string Hash(std::string_view password) const;
  /// Whether the password is the one `stored` was made from.
  virtual bool Matches(const std::string& stored, std::string_view password) const;
};

/// SHA-256 of the bytes, as 64 lower-case hexadecimal digits (content addresses).
std::string Sha256Hex(std::string_view bytes);

}  // namespace tolva::server
