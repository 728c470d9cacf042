#pragma once
// What a handler sees of one request: the request, the database inside the request's transaction, the clock,
// the signed-in account and the game state it answers with.
#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/describe.h"
#include "server/game_state.h"
#include "server/league_matches.h"
#include "server/wire.h"

namespace tolva::server {

class Db;
class Server;
class Call;
class ContentHost;
class IdentityVerifier;
struct ServerConfig;

/// Thrown by Call::Unlocked: slow work for the server to run outside its lock before it runs the handler again.
struct UnlockedWork {
  std::string key;
  std::function<std::any()> work;
};

/// Thrown by a handler that finds too much to settle for one turn of the lock: the server runs `step` in
/// transactions of its own, releasing the lock between them, while it answers true ("more to do"), and then
/// runs the handler again.
struct SettleFirst {
  int64_t accountId = 0;
  std::function<bool(Call&)> step;
};

/// What a request's run on a reading connection made ahead for its turn of the writer, by name.
using MadeAhead = std::map<std::string, std::any>;

/// The signed-in account of a call.
struct SessionInfo {
  int64_t accountId = 0;
  std::string id = {};         // the session id as the client sends it; only ever written to the "session" part
  std::string hash = {};       // what the database keeps of it
  std::string loginHash = {};  // the login the session was opened with
  std::string stateTag = {};
  int64_t stateVersion = 0;
  /// What a session opened by the call was opened with, which its row keeps once stored.
  std::string trackingSessionId = {}, deviceInfo = {};
};

class Call {
 public:
  /// `unlocked` holds the results of work that ran outside the lock on an earlier run of the same request.
  Call(Server& server, const Incoming& in, std::string route, std::map<std::string, std::any>* unlocked = nullptr);

  const Incoming& in;
  /// The route name, without version prefix ("state/get").
  const std::string route;
  SessionInfo session;
  /// The state the answer carries; a state answer adds the version, and every part when the client's state
  /// is not the current one.
  GameState state;
  /// Answers with the full state whatever the client holds (logins).
  bool fullState = false;

  Db& Database();
  int64_t NowMs() const;
  const ServerConfig& Config() const;
  /// The runner of the player's matches, or null for the strength rule.
  MatchRunner* Runner() const;
  const ContentHost& Content() const;
  const IdentityVerifier& Identities() const;
  bool Developer() const;
  bool NewTeamsInTutorial() const;
  /// The server's own data folder (the database, the outbox of mail).
  const std::filesystem::path& DataDir() const;
  /// The base of the content URLs ("http://localhost").
  const std::string& ContentBaseUrl() const;

  bool SignedIn() const { return session.accountId != 0; }
  /// The account's game state changed: the answer carries a new state version.
  void Changed() { changed_ = true; }
  bool HasChanged() const { return changed_; }

  /// The body read into a described record; absent members keep their defaults. Throws Refusal 400.
  template <class T>
  T Body() const {
    T value{};
    ReadBody(Slot{&TypeOf<T>(), &value});
    return value;
  }
  /// The keyed hash the database keeps of a secret (auth ids, session ids).
  std::string HashOf(std::string_view secret) const;
  /// A new hash of the password, made outside the lock (see Unlocked).
  std::string HashPassword(const std::string& password);
  /// Whether the password matches the stored hash, checked outside the lock (see Unlocked). Without a stored
  /// hash (an unknown account) it does the same work against a hash of nothing anybody knows, and answers
  /// false: an unknown account costs what a wrong password does.
  bool PasswordMatches(const std::optional<std::string>& stored, const std::string& password);
  /// Takes one new account from the rate limit of the request's address; false when too many were made from
  /// there in the last minute. The account counts only once the request is committed: a failed one uses up
  /// nothing.
  bool TakeNewAccount();
  /// Runs `action` once the request's changes are committed; never when the request fails.
  void AfterCommit(std::function<void()> action) { afterCommit_.push_back(std::move(action)); }
  /// Reads the server's configuration file again.
  void ReloadConfig();

  /// Slow work that needs no database (hashing a password), run outside the server's lock. The first time, the
  /// request stops here: its transaction is rolled back, `work` runs unlocked, and the handler runs again from
  /// the start, when this returns the result. `key` names the work and every input it reads. A handler may
  /// reach this only with nothing done but changes to the database.
  template <class T>
  T Unlocked(const std::string& key, std::function<T()> work) {
    if (unlocked_)
      if (auto it = unlocked_->find(key); it != unlocked_->end()) return std::any_cast<T>(it->second);
    if (!unlocked_) return work();
    throw UnlockedWork{key, [w = std::move(work)] { return std::any(w()); }};
  }
  /// Whether the call runs on a reading connection, from the last commit, beside the writer.
  bool Reading() const { return db_ != nullptr; }
  /// Work a run on a reading connection does ahead for the request's turn of the writer: left there before the
  /// request's first write (`LeaveAhead`), and taken by the turn (`TakeAhead`), which must check that what it was
  /// made from is unchanged. None when no such run came first, or its request was answered otherwise.
  template <class T>
  void LeaveAhead(const std::string& key, T value) {
    if (ahead_) (*ahead_)[key] = std::move(value);
  }
  template <class T>
  std::optional<T> TakeAhead(const std::string& key) {
    if (!ahead_) return std::nullopt;
    auto it = ahead_->find(key);
    if (it == ahead_->end()) return std::nullopt;
    std::optional<T> value = std::any_cast<T>(std::move(it->second));
    ahead_->erase(it);
    return value;
  }
  /// The state answer a run on a reading connection foresees for the request's turn of the writer: `parts` under
  /// the state version that the turn's change makes. The server keeps it ready for resends, and the turn keeps
  /// that copy when it answers the same text. Nothing when the client holds another state (it would get every
  /// part).
  void AnswerAhead(const GameState& parts);
  /// On a reading connection: the answer this run makes stands, but the request still needs a turn of the writer
  /// to store what it must (a login's session). The answer is kept for that turn, which takes it with
  /// `TakeAnsweredAhead` once it has checked that what the answer was made from is unchanged.
  void AnswerInTurn() { answerInTurn_ = true; }
  std::optional<Answer> TakeAnsweredAhead() { return TakeAhead<Answer>(kAnsweredAhead); }
  /// Keeps what the call lets go of until its request is answered, so that it is freed outside the writer's turn:
  /// a parsed team is thousands of allocations to free, which would hold every other writer up. Kept with the work
  /// made ahead when there is some (the front frees it with the connection's, once it has answered), else with
  /// the call.
  void FreeAfterTurn(std::shared_ptr<const void> held);
  /// Takes `count` ids one after another from the server's counter `name`, which every connection draws from,
  /// so that no two calls get the same; every row of those ids must take its id here. `firstFree` says the least
  /// id that no stored row holds, and the counter starts there when it is behind. A reading connection, which
  /// does not see the rows of turns not yet committed, asks it only before any call took ids from the counter.
  int64_t TakeIds(const std::string& name, int count, const std::function<int64_t()>& firstFree);
  /// Whether a long catch-up may stop the request with SettleFirst; false when it ran once already.
  bool MaySettleFirst() const { return unlocked_ && !unlocked_->contains("settled"); }
  /// While the answer's parts are written, the game needs catching up once: each part writer asks for it, and
  /// after the first nothing is left to settle. True when this call is the first.
  bool CatchUpOnce() { return !writingParts_ || !std::exchange(caughtUpInParts_, true); }

 private:
  friend class Server;
  void ReadBody(Slot slot) const;
  friend class Server;
  Server& server_;
  Db* db_ = nullptr;  // the reading connection of a call on the read path; else the server's
  std::map<std::string, std::any>* unlocked_;
  MadeAhead* ahead_ = nullptr;
  static constexpr const char* kAnsweredAhead = "answered ahead";
  static constexpr const char* kFreedAfterTurn = "freed after the turn";
  std::vector<std::shared_ptr<const void>> freedAfterTurn_;
  bool changed_ = false, answerInTurn_ = false;
  bool writingParts_ = false, caughtUpInParts_ = false;
  std::vector<std::function<void()>> afterCommit_;
  int newAccounts_ = 0;  // taken from the address's quota by this call
};

}  // namespace tolva::server
