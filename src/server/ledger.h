#pragma once
// The ledger of the team's currencies: every amount of soft currency, hard currency or basic tickets the server
// grants a team or charges it moves through `Grant` or `Charge`, which change the balance and write the move in the
// same turn, so that each account's balances are always the sum of its ledger. Nothing else in the server writes a
// balance (`tests/server/ledger_test.cpp` reads the sources for one that does).
#include <cstdint>
#include <string>
#include <string_view>

namespace tolva::model {
struct Team;
}

namespace tolva::server {

class Call;
class Db;

namespace ledger {

enum class Money { Soft, Hard, Tickets };

/// The ledger's name of a currency: "VC", "HC" or "BASIC_TICKET", the names the rewards carry.
std::string_view NameOf(Money money);
/// The currency of a reward's name; false for a name that is none of the three.
bool MoneyOf(std::string_view name, Money& money);

/// One change of a balance: what it was for, the currency, and the amount moved (negative for a charge).
struct Move {
  std::string what;
  Money money = Money::Soft;
  int64_t amount = 0;
};

/// Adds a non-negative amount to the team's balance and records it; the balance stops at the largest it holds, and
/// the ledger records what it grew by, which is returned. Nothing is recorded for a grant of nothing.
int64_t Grant(Call& call, model::Team& team, Money money, int64_t amount, std::string_view what);
/// Takes a non-negative amount from the team's balance and records it; refused with nothing taken (400) when the
/// balance is short.
void Charge(Call& call, model::Team& team, Money money, int64_t amount, std::string_view what);

/// A charge made where nothing may be written yet (a run on a reading connection that leaves its turn the writes):
/// the balance changes at once, and the move returned is for `Record` in the turn that stores the team.
[[nodiscard]] Move ChargeAhead(model::Team& team, Money money, int64_t amount, std::string_view what);
void Record(Call& call, const Move& move);

/// The account's ledger of a currency summed: every grant less every charge.
int64_t Sum(Db& db, int64_t accountId, Money money);

}  // namespace ledger
}  // namespace tolva::server
