// "/user/login": the device signs in with its auth id; an unknown one gets a new account. Answers the full
// state with a new session, whatever session and version the request carried. A known device with nothing due
// gets that state made beside the writer, whose turn only stores the session.
#include "server/call.h"
#include "server/config.h"
#include "server/db.h"
#include "server/features/accounts.h"
#include "server/game/league.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

/// What a login's run on a reading connection made for its turn: the session, not yet stored, whose state the
/// full state answered ahead is.
constexpr const char* kSessionAhead = "session";

Reply Login(Call& call) {
  auto body = call.Body<LoginBody>();
  if (body.authType != AuthType::Guest) throw Refusal(400, "only device logins sign in here");
  if (body.authId.empty() || static_cast<int>(body.authId.size()) > call.Config().limits.maxAuthIdLength)
    throw Refusal(400, "bad authId");
  std::string login = accounts::LoginHash(call, accounts::kDevice, body.authId);
  std::optional<int64_t> account = accounts::FindLogin(call, login);
  if (call.Reading()) {
    // A known device with nothing due: the full state is made here, from the last commit, and the turn only
    // stores the session it names.
    if (!account) throw WriteWanted{};
    call.session = accounts::NewSession(call, *account, login, body);
    call.LeaveAhead(kSessionAhead, call.session);
    game::CatchUp(call);
    call.fullState = true;
    call.AnswerInTurn();
    return Reply::State();
  }
  if (!account) {
    account = accounts::Create(call, body);
    accounts::AddLogin(call, login, accounts::kDevice, *account);
  } else {
    call.Database()
        .Prepare("UPDATE accounts SET gmt_offset = ?2 WHERE id = ?1 AND gmt_offset IS NOT ?2")
        .Bind(*account, body.gmtOffset)
        .Run();
    auto session = call.TakeAhead<SessionInfo>(kSessionAhead);
    auto answer = call.TakeAnsweredAhead();
    if (session && answer && session->accountId == *account && accounts::StateIsStill(call, *session)) {
      accounts::StoreSession(call, *session);
      return Reply::Raw(std::move(*answer));
    }
  }
  accounts::OpenSession(call, *account, login, body);
  // A first login makes the team, league and tutorial progress before any part of the state is written.
  game::CatchUp(call);
  call.fullState = true;
  return Reply::State();
}

void RegisterLogin(Routes& routes) { routes.Post("user/login", Login, {.access = Access::Open, .reads = true}); }

const Feature kFeature{"login", {}, RegisterLogin};

}  // namespace

}  // namespace tolva::server::features
