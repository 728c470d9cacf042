// The ledger of the team's currencies (see ledger.h): one table, one row a move, written in the turn that changes
// the balance.
#include "server/ledger.h"

#include <algorithm>
#include <cstdint>

#include "model/team.h"
#include "server/call.h"
#include "server/db.h"
#include "server/features/tournaments.h"
#include "server/routes.h"

namespace tolva::server::ledger {
namespace {

// T is deduced const or not from the caller, so Check reads through a const reference while Apply
// gets one it can write through.
template <class T>
auto& BalanceOf(T& team, Money money) {
  switch (money) {
    case Money::Soft: return team.vc;
    case Money::Hard: return team.hc;
    case Money::Tickets: return team.tournamentTickets;
  }
  return team.vc;
}

/// Moves the balance by `amount` within 0 and the largest it holds; the amount it really moved.
int64_t Apply(model::Team& team, Money money, int64_t amount) {
  int32_t& balance = BalanceOf(team, money);
  // The sum is made in 64 bits, so a balance near the top cannot wrap before it is clamped. A
  // balance of 2147483600 given 100 stops at 2147483647, and the 47 it really grew by is what gets
  // returned.
  const int64_t after = std::clamp<int64_t>(int64_t{balance} + amount, 0, INT32_MAX);
  const int64_t moved = after - balance;
  balance = static_cast<int32_t>(after);
  return moved;
}

void Short(Money money) {
  switch (money) {
    case Money::Soft: throw Refusal(400, "not enough soft currency");
    case Money::Hard: throw Refusal(400, "not enough hard currency");
    case Money::Tickets: throw Refusal(400, "not enough tickets");
  }
}

// Runs before anything changes, so a refused charge leaves the balance as it was. A negative
// amount is a mistake of the calling code and not of the client, hence a logic_error instead of a
// Refusal.
void Check(const model::Team& team, Money money, int64_t amount) {
  if (amount < 0) throw std::logic_error("a charge is never negative");
  if (BalanceOf(team, money) < amount) Short(money);
}

}  // namespace

// These names are stored in the currency column and spelt out again in the migration's SQL.
// Changing one would cut Sum off from the rows already written under it.
std::string_view NameOf(Money money) {
  switch (money) {
    case Money::Soft: return "VC";
    case Money::Hard: return "HC";
    case Money::Tickets: return features::kBasicTicket;
  }
  return "VC";
}

// `money` is written only on a match; after false it still holds what the caller put there.
bool MoneyOf(std::string_view name, Money& money) {
  for (Money m : {Money::Soft, Money::Hard, Money::Tickets})
    if (name == NameOf(m)) {
      money = m;
      return true;
    }
  return false;
}

// The row goes to the account of the call's session, whichever team was changed, so the team
// passed to Grant or Charge has to be that account's own. A move of nothing, such as a grant to a
// full balance, leaves no row.
void Record(Call& call, const Move& move) {
  if (move.amount == 0) return;
  call.Database()
      .Prepare("INSERT INTO currency_ledger (account_id, at_ms, what, currency, amount) VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(call.session.accountId, call.NowMs(), move.what, NameOf(move.money), move.amount)
      .Run();
}

int64_t Grant(Call& call, model::Team& team, Money money, int64_t amount, std::string_view what) {
  if (amount <= 0) return 0;
  const int64_t moved = Apply(team, money, amount);
  Record(call, {std::string(what), money, moved});
  return moved;
}

void Charge(Call& call, model::Team& team, Money money, int64_t amount, std::string_view what) {
  Record(call, ChargeAhead(team, money, amount, what));
}

// Once Check has passed, the clamp at 0 cannot cut the charge, so the move is exactly the amount
// negated: 120 taken from 500 leaves 380 and returns -120.
Move ChargeAhead(model::Team& team, Money money, int64_t amount, std::string_view what) {
  Check(team, money, amount);
  return {std::string(what), money, Apply(team, money, -amount)};
}

// SQL's sum over no rows is NULL; coalesce makes it 0 for an account with no moves in this
// currency.
int64_t Sum(Db& db, int64_t accountId, Money money) {
  auto& q = db.Prepare("SELECT coalesce(sum(amount), 0) FROM currency_ledger WHERE account_id = ?1 AND currency = ?2");
  q.Bind(accountId, NameOf(money)).Step();
  return q.Int(0);
}

namespace {

// Every move of a balance. An account made before the ledger opens it with the balances its team held then.
constexpr Sql kLedgerTables = R"sql(
CREATE TABLE currency_ledger (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  at_ms INTEGER NOT NULL,
  what TEXT NOT NULL,
  currency TEXT NOT NULL,
  amount INTEGER NOT NULL
);
CREATE INDEX currency_ledger_by_account ON currency_ledger(account_id, currency);
INSERT INTO currency_ledger (account_id, at_ms, what, currency, amount)
  SELECT account_id, 0, 'opening', c.name, json_extract(body, c.path)
  FROM game_teams, (SELECT 'VC' AS name, '$.vc' AS path UNION ALL SELECT 'HC', '$.hc'
                    UNION ALL SELECT 'BASIC_TICKET', '$.tournamentTickets') AS c
  WHERE kind = 'OWN' AND json_valid(body) AND json_type(body) = 'object'
    AND coalesce(json_extract(body, c.path), 0) <> 0;
)sql";

// The migration reads game_teams to write the opening rows, so that table must exist by then.
// Opening rows carry time 0, and a balance of zero or a missing one gets none.
void RegisterLedger(Routes& routes) { routes.Migration(19, kLedgerTables); }

const Feature kFeature{"ledger", {.after = {"league"}}, RegisterLedger};

}  // namespace
}  // namespace tolva::server::ledger
