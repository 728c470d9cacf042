#pragma once
// Accounts, their logins and their sessions, shared by the login features.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/records.h"

namespace tolva::server {
class Call;
struct SessionInfo;
}  // namespace tolva::server

namespace tolva::server::accounts {

/// The login kind of the device's own auth id.
inline constexpr std::string_view kDevice = "DEVICE";

/// What the database keeps of a login: the keyed hash of its kind and identity.
std::string LoginHash(const Call& call, std::string_view kind, std::string_view identity);
/// The account a login belongs to.
std::optional<int64_t> FindLogin(Call& call, const std::string& loginHash);
/// A new account for a first login; Refusal 429 when too many were made in the last minute.
int64_t Create(Call& call, const LoginBody& body);
void AddLogin(Call& call, const std::string& loginHash, std::string_view kind, int64_t accountId);
/// Moves an existing login to another account.
void MoveLogin(Call& call, const std::string& loginHash, int64_t accountId);
/// Opens a session for the account and makes it the call's; drops expired and surplus sessions.
void OpenSession(Call& call, int64_t accountId, const std::string& loginHash, const LoginBody& body);
/// A new session for the account, with the state it holds now, not yet stored (it reads only).
SessionInfo NewSession(Call& call, int64_t accountId, const std::string& loginHash, const LoginBody& body);
/// Whether the account's state is still the one the session was made with.
bool StateIsStill(Call& call, const SessionInfo& session);
/// Stores the session and makes it the call's; drops expired and surplus sessions.
void StoreSession(Call& call, const SessionInfo& session);
/// The account's team id. Until teams exist, the account id stands for it.
int64_t TeamIdOf(Call& call, int64_t accountId);
/// The account as the conflict dialog shows it.
TeamAccountDetails Details(Call& call, int64_t accountId);
/// The device auth id that an outside identity signs in with: derived with the server's key, so it is the
/// same at every sign-in and still never stored.
std::string DerivedAuthId(const Call& call, std::string_view kind, std::string_view subject);
/// The e-mail account an identity token of the sign-in service stands for, while the token is valid.
std::optional<std::string> EmailTokenSubject(Call& call, std::string_view idToken);
/// The name of an auth type on the wire ("EMAIL").
std::string KindName(AuthType type);

}  // namespace tolva::server::accounts
