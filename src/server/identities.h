#pragma once
// Proof of an identity from outside the game (an e-mail account, a platform player), checked before it is
// linked to an account or used to find one.
#include <cstdint>
#include <optional>
#include <string>

namespace tolva::server {

struct IdentityProof {
  std::string kind = {};   // "EMAIL", "GOOGLEPLAY", "GAMEKIT", ...
  std::string token = {};  // the identity token or server auth code
  // Signed player identities carry these instead of a token.
  std::string playerId = {}, url = {}, salt = {}, signature = {}, name = {};
  int64_t timestamp = 0;
};

/// Says whose identity a proof shows. The server stores only a keyed hash of kind and subject.
class IdentityVerifier {
 public:
  virtual ~IdentityVerifier() = default;
  /// The stable subject (account id at the provider) the proof shows, or nullopt when it does not verify.
  virtual std::optional<std::string> Subject(const IdentityProof& proof) const = 0;
};

/// Verifies nothing: every proof fails. The default, so that no identity is ever taken on trust.
class NoIdentities : public IdentityVerifier {
 public:
  std::optional<std::string> Subject(const IdentityProof&) const override { return std::nullopt; }
};

/// For development and tests only: a token is its own subject, and a signed identity is its player id.
class TrustedIdentities : public IdentityVerifier {
 public:
  std::optional<std::string> Subject(const IdentityProof& proof) const override {
    const std::string& s = proof.kind == "GAMEKIT" ? proof.playerId : proof.token;
    if (s.empty()) return std::nullopt;
    return s;
  }
};

}  // namespace tolva::server
