// "/user/login": the device signs in with its auth id; an unknown one gets a new account. Answers the full
// state with a new session, whatever session and version the request carried.
#include "server/call.h"
#include "server/config.h"
#include "server/db.h"
#include "server/features/accounts.h"
#include "server/game/league.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

Reply Login(Call& call) {
  auto body = call.Body<LoginBody>();
  if (body.authType != AuthType::Guest) throw Refusal(400, "only device logins sign in here");
  if (body.authId.empty() || static_cast<int>(body.authId.size()) > call.Config().limits.maxAuthIdLength)
    throw Refusal(400, "bad authId");
  std::string login = accounts::LoginHash(call, accounts::kDevice, body.authId);
  std::optional<int64_t> account = accounts::FindLogin(call, login);
  if (!account) {
    account = accounts::Create(call, body);
    accounts::AddLogin(call, login, accounts::kDevice, *account);
  } else {
    call.Database().Prepare("UPDATE accounts SET gmt_offset = ?2 WHERE id = ?1").Bind(*account, body.gmtOffset).Run();
  }
  accounts::OpenSession(call, *account, login, body);
  // A first login makes the team, league and tutorial progress before any part of the state is written.
  game::CatchUp(call);
  call.fullState = true;
  return Reply::State();
}

void RegisterLogin(Routes& routes) { routes.Post("user/login", Login, {.access = Access::Open}); }

const Feature kFeature{"login", {}, RegisterLogin};

}  // namespace

}  // namespace tolva::server::features
