// The ledger of the team's currencies: no server source writes a balance but the ledger's own, and a month of play
// on the server's clock (daily logins and income, tasks, the inbox, scrims, rerolls, sign-ups, league seasons and a
// shop purchase a week) leaves every balance equal to the ledger's grants less its charges, as the client reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/build_paths.h"
#include "engine/services/files.h"
#include "model/record.h"
#include "model/team.h"
#include "server/db.h"
#include "server/ledger.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;
namespace fs = std::filesystem;

constexpr int64_t kHourMs = 3'600'000;

/// Lines of a source that write a team's balance (`vc`, `hc`, `tournamentTickets`): an assignment, a step, or a
/// reference that could write it later. Other records' members of the same names (a price's `vc`, a match's pay)
/// are written through receivers the list below names.
std::vector<std::string> BalanceWrites(const std::string& path, const std::string& text) {
  static const std::regex assigned(R"((\w+)(?:\.|->)(?:vc|hc|tournamentTickets)\s*(?:[-+]?=(?!=)|\+\+|--))");
  static const std::regex referred(
      R"((?:\+\+|--|(?:^|[^&\w)\]\s])\s*&|&\s*\w+\s*=)\s*\w+(?:\.|->)(?:vc|hc|tournamentTickets)\b)");
  static const std::vector<std::string> otherRecords = {"upgradeCost", "costs", "pay", "d"};
  std::vector<std::string> found;
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start), code = line.substr(0, line.find("//"));
    ++number;
    start = end + 1;
    bool writes = std::regex_search(code, referred);
    for (std::sregex_iterator m(code.begin(), code.end(), assigned), none; m != none && !writes; ++m)
      writes = std::ranges::find(otherRecords, (*m)[1].str()) == otherRecords.end();
    if (writes) found.push_back(path + ":" + std::to_string(number) + ": " + line);
  }
  return found;
}

TEST(Ledger, NoServerSourceWritesABalanceButTheLedger) {
  // The scan itself: each way of writing a balance is found, a price's member and a comparison are not.
  EXPECT_EQ(BalanceWrites("x.cpp",
                          "  own->vc += 5;\n  team.hc = 0;\n  ++t.tournamentTickets;\n"
                          "  Add(&own->hc, 1);\n  int32_t& b = team.vc;\n")
                .size(),
            5u);
  EXPECT_TRUE(BalanceWrites("x.cpp",
                            "  if (own->vc < vc) return;\n  room->upgradeCost->vc = 3;\n"
                            "  // own->vc += 5 once wrote it\n  x = own.hc == 2 && a.vc > 0;\n"
                            "  return {.vc = 5};\n  f(a & b.vc);\n")
                  .empty());

  const fs::path root = build_paths::SourceDir() / "src" / "server";
  std::vector<std::string> found;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h") || e.path().filename() == "ledger.cpp") continue;
    for (auto& f : BalanceWrites(fs::relative(e.path(), root).generic_string(), files::ReadBytes(e.path())))
      found.push_back(f);
  }
  std::string all;
  for (auto& f : found) all += f + "\n";
  EXPECT_EQ(all, "") << "grant or charge a balance through ledger::Grant or ledger::Charge";
}

class LedgerMonth : public ServerTest {
 protected:
  struct Held {
    int64_t vc = 0, hc = 0, tickets = 0;
    bool operator==(const Held&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Held& h) {
      return out << "vc " << h.vc << ", hc " << h.hc << ", tickets " << h.tickets;
    }
  };
  static Held Balances(const bj::object& s) {
    const auto& t = s.at("team").as_object();
    Held h{IntOf(t, "vc"), IntOf(t, "hc"), 0};
    for (auto& k : s.at("tickets").as_array())
      if (k.at("ticketType").as_string() == "BASIC_TICKET") h.tickets = k.at("amount").as_int64();
    return h;
  }
  Held Ledger(const Signed& who) {
    Db reader(dir.path / "data" / "server.db");
    return {ledger::Sum(reader, who.userId, ledger::Money::Soft), ledger::Sum(reader, who.userId, ledger::Money::Hard),
            ledger::Sum(reader, who.userId, ledger::Money::Tickets)};
  }
  /// Posts and takes the answer's state version when it has one; the status.
  int Try(const std::string& path, const std::string& body, Signed& who) {
    Answer a = Post(path, body, who);
    if (a.status == 200 && a.contentType == "application/json") {
      auto o = Json(a);
      if (o.contains("stateVersion")) who.version = std::string(o["stateVersion"].as_string());
    }
    return a.status;
  }

  void CollectTasks(Signed& me, const bj::object& s) {
    for (auto period : {"dailyTasks", "weeklyTasks"})
      for (auto& t : s.at("tasks").at(period).as_array()) {
        const auto& o = t.as_object();
        if (o.contains("collected") && o.at("collected").as_bool()) continue;
        if (IntOf(o, "currentValue") < IntOf(o, "targetValue")) continue;
        EXPECT_EQ(Try("/dailyTask/collect", R"({"taskType":")" + std::string(o.at("taskType").as_string()) + "\"}", me),
                  200);
      }
  }
  void CollectInbox(Signed& me, const bj::object& s) {
    if (!s.contains("inbox")) return;
    for (auto& m : s.at("inbox").as_array())
      EXPECT_EQ(Try("/inbox/collect", R"({"messageId":)" + std::to_string(m.at("id").as_int64()) + "}", me), 200);
  }
  void SignUpForTournaments(Signed& me) {
    auto list = Json(Post("/tournaments/get", "", me));
    if (!list.contains("upcoming")) return;
    for (auto& t : list.at("upcoming").as_array()) {
      const auto& o = t.as_object();
      if (o.contains("signedUp") && o.at("signedUp").as_bool()) continue;
      Try("/tournaments/signup", R"({"id":")" + std::string(o.at("id").as_string()) + "\"}", me);
    }
  }
  void PlayScrim(Signed& me, const bj::object& s) {
    auto& offers = s.at("scrimOpponents").at("opponents").as_array();
    if (offers.empty()) return;
    const auto id = offers[0].at("scrimTeam").at("teamId").as_int64();
    Try("/match/scrim/create", R"({"teamId":)" + std::to_string(id) + "}", me);
  }
};

TEST_F(LedgerMonth, EndsWithEveryBalanceTheLedgersGrantsLessItsCharges) {
  Signed me = Login("ledger-month");
  int64_t bought = 0, charged = 0;
  for (int day = 0; day < 30; ++day) {
    auto s = Full(me);
    ASSERT_EQ(Balances(s), Ledger(me)) << "day " << day;
    EXPECT_EQ(Try("/dailyLoginReward/collect", "", me), 200);
    EXPECT_EQ(Try("/dailyIncome/collect", "", me), 200);
    PlayScrim(me, s);
    // Paid in hard currency and in tickets: the charges, which may be refused when the balance is short.
    if (day % 3 == 0 && Try("/match/scrim/reroll", "{}", me) == 200) ++charged;
    if (day % 2 == 0 && Try("/gaminghouse/upgrade", R"({"type":"OFFICE"})", me) == 200) ++charged;
    SignUpForTournaments(me);
    if (day % 7 == 3) {
      // A pack that any week may buy again.
      int64_t id = 0;
      const auto shop = Full(me);
      for (auto& i : shop.at("shopItems").as_array())
        if (IntOf(i.as_object(), "purchaseLimit") == 0) id = IntOf(i.as_object(), "itemId");
      ASSERT_NE(id, 0);
      if (Try("/shop/purchase", R"({"itemId":)" + std::to_string(id) + "}", me) == 200) ++bought;
    }
    s = Full(me);
    CollectTasks(me, s);
    CollectInbox(me, s);
    // The day in steps, so that each league match and tournament round is settled as it comes.
    for (int step = 0; step < 6; ++step) {
      clock->Advance(4 * kHourMs);
      Full(me);
    }
  }
  EXPECT_GE(bought, 4);
  EXPECT_GT(charged, 0);

  const auto s = Full(me);
  const Held held = Balances(s), ledger = Ledger(me);
  EXPECT_EQ(held, ledger);
  // Every kind of move the month made is in the ledger.
  Db reader(dir.path / "data" / "server.db");
  auto& q = reader.Prepare("SELECT DISTINCT what FROM currency_ledger WHERE account_id = ?1 ORDER BY what");
  q.Bind(me.userId);
  std::vector<std::string> kinds;
  while (q.Step()) kinds.push_back(q.Text(0));
  for (auto want : {"dailyIncome", "dailyLogin", "inbox", "leagueMatch", "scrimMatch", "seasonEnd", "shopPurchase",
                    "start", "task", "tournamentSignup"})
    EXPECT_NE(std::ranges::find(kinds, want), kinds.end()) << want;

  // The client reads the balances the server holds from the same answer.
  const auto team = model::ReadRecord<model::Team>(bj::serialize(s.at("team")));
  EXPECT_EQ((Held{team->vc, team->hc, held.tickets}), ledger);
}

// A database from before the ledger: its layout step opens each account's ledger with the balances its team holds.
TEST_F(LedgerMonth, AnAccountFromBeforeTheLedgerOpensItWithItsBalances) {
  Signed me = Login("ledger-opening");
  EXPECT_EQ(Try("/dailyLoginReward/collect", "", me), 200);
  const Held held = Balances(Full(me));
  server.reset();
  {
    Db db(dir.path / "data" / "server.db");
    db.Script("DROP TABLE currency_ledger; UPDATE schema_version SET version = 18;");
  }
  server = std::make_unique<Server>(Options());
  EXPECT_EQ(Ledger(me), held);
  EXPECT_EQ(Balances(Full(me)), held);
}

}  // namespace
}  // namespace tolva::server::test
