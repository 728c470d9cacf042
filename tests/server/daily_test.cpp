// The bundled server's daily rewards: the income that fills on the server's clock and is granted once per fill,
// and the login calendar's day that is granted once per wait and starts over after the last; repeats, early
// collections, another team's session and hostile bodies change nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "server/db.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

constexpr int64_t kHourMs = 3'600'000;

class DailyTest : public ServerTest {
 protected:
  struct Balances {
    int64_t vc, hc, fame;
    bool operator==(const Balances&) const = default;
  };
  static Balances Of(const bj::object& state) {
    auto& t = state.at("team").as_object();
    return {IntOf(t, "vc"), IntOf(t, "hc"), IntOf(t.at("fame").as_object(), "fame")};
  }
  static int64_t Limit(const bj::object& state, std::string_view currency) {
    for (auto& i : state.at("dailyIncome").at("items").as_array())
      if (i.at("currency").as_string() == currency) return i.at("limit").as_int64();
    ADD_FAILURE() << "no income of " << currency;
    return 0;
  }
  static double Progress(const bj::object& state) {
    auto& d = state.at("dailyIncome").as_object();
    return d.contains("progress") ? d.at("progress").to_number<double>() : 0;
  }
  static int64_t Day(const bj::object& state) {
    return IntOf(state.at("dailyLoginReward").as_object(), "nextLoginRewardDay");
  }
  static int64_t AvailableAt(const bj::object& state) {
    return IntOf(state.at("dailyLoginReward").as_object(), "loginRewardAvailableAt");
  }
  /// The sum of the currency ledger's daily grants of a currency to the account.
  int64_t Granted(const Signed& who, std::string_view currency) {
    Db reader(dir.path / "data" / "server.db");
    auto& q = reader.Prepare(
        "SELECT coalesce(sum(amount), 0) FROM currency_ledger WHERE account_id = ?1 AND currency = ?2 AND what IN "
        "('dailyIncome', 'dailyLogin')");
    q.Bind(who.userId, currency).Step();
    return q.Int(0);
  }
};

TEST_F(DailyTest, TheIncomeFillsOnTheServersClockAndGrantsTheFloorOfItsShareOnce) {
  Signed me = Login("daily-income");
  auto s = Full(me);
  const int64_t vcLimit = Limit(s, "VC"), fameLimit = Limit(s, "FAME");
  ASSERT_GT(vcLimit, 0);
  const double rate = s.at("dailyIncome").at("hourlyRate").to_number<double>();
  ASSERT_GT(rate, 0);
  EXPECT_EQ(Progress(s), 0);

  // A quarter of the fill: the part tells the progress, the collection grants floor(progress × limit).
  clock->Advance(static_cast<int64_t>(0.25 / rate * kHourMs) + 1234);
  s = Full(me);
  const double quarter = Progress(s);
  EXPECT_NEAR(quarter, 0.25, 0.001);
  const Balances before = Of(s);
  auto got = Ok("/dailyIncome/collect", "", me);
  const auto vc = static_cast<int64_t>(std::floor(quarter * vcLimit));
  const auto fame = static_cast<int64_t>(std::floor(quarter * fameLimit));
  EXPECT_EQ(Of(Full(me)), (Balances{before.vc + vc, before.hc, before.fame + fame}));
  EXPECT_EQ(Progress(got), 0);
  EXPECT_EQ(Granted(me, "VC"), vc);

  // The same request again, and a second collection at once: nothing more.
  const Balances once = Of(Full(me));
  Ok("/dailyIncome/collect", "", me);
  Ok("/dailyIncome/collect", "", me);
  EXPECT_EQ(Of(Full(me)), once);
  EXPECT_EQ(Granted(me, "VC"), vc);

  // A day away: full, and no more than full.
  clock->Advance(24 * kHourMs);
  s = Full(me);
  EXPECT_EQ(Progress(s), 1);
  const Balances away = Of(s);  // the league matches of the day paid too
  Ok("/dailyIncome/collect", "", me);
  EXPECT_EQ(Of(Full(me)), (Balances{away.vc + vcLimit, away.hc, away.fame + fameLimit}));
  EXPECT_EQ(Granted(me, "VC"), vc + vcLimit);
}

TEST_F(DailyTest, AnIncomeTooSmallToGrantAnythingKeepsFillingFromItsLastCollection) {
  Signed me = Login("daily-early");
  const int64_t vcLimit = Limit(Full(me), "VC");
  const double rate = Full(me).at("dailyIncome").at("hourlyRate").to_number<double>();
  // Less than one coin's worth: a collection now grants nothing and must not start the fill over.
  const int64_t coinMs = static_cast<int64_t>(1.0 / vcLimit / rate * kHourMs);
  clock->Advance(coinMs / 2);
  const Balances before = Of(Full(me));
  Ok("/dailyIncome/collect", "", me);
  EXPECT_EQ(Of(Full(me)), before);
  clock->Advance(coinMs * 3);
  EXPECT_NEAR(Progress(Full(me)), 3.5 / vcLimit, 0.2 / vcLimit);
}

TEST_F(DailyTest, TheLoginRewardGrantsEachDayOnceAfterItsWaitAndStartsOverAfterTheLast) {
  Signed me = Login("daily-login");
  auto s = Full(me);
  const auto config = Json(Post("/config/get", ""));
  auto& days = config.at("dailyLogin").as_array();
  ASSERT_GE(days.size(), 2u);
  EXPECT_EQ(Day(s), 1);
  EXPECT_LE(AvailableAt(s), clock->NowMs());

  int64_t granted = 0;
  for (size_t i = 0; i < days.size(); ++i) {
    const auto& effect = days[i].at("effects").at(0).as_object();
    const std::string currency(effect.at("subType").as_string());
    const int64_t value = effect.at("value").as_int64();
    const Balances before = Of(Full(me));
    auto got = Ok("/dailyLoginReward/collect", "", me);
    const Balances after = Of(Full(me));
    EXPECT_EQ(after.vc - before.vc, currency == "VC" ? value : 0) << "day " << i + 1;
    EXPECT_EQ(after.hc - before.hc, currency == "HC" ? value : 0) << "day " << i + 1;
    granted += value;
    // The day after the last is the first again.
    EXPECT_EQ(Day(got), i + 1 < days.size() ? static_cast<int64_t>(i) + 2 : 1);
    ASSERT_GT(AvailableAt(got), clock->NowMs());

    // Twice, and just before its time: nothing.
    Ok("/dailyLoginReward/collect", "", me);
    EXPECT_EQ(Of(Full(me)), after);
    clock->Set(AvailableAt(got) - 1);
    const Balances early = Of(Full(me));  // the league matches of the wait paid too
    Ok("/dailyLoginReward/collect", "", me);
    const auto s2 = Full(me);
    EXPECT_EQ(Of(s2), early);
    EXPECT_EQ(Day(s2), Day(got));
    EXPECT_EQ(Granted(me, "VC") + Granted(me, "HC"), granted);
    clock->Set(AvailableAt(got));
  }
  EXPECT_EQ(Granted(me, "VC") + Granted(me, "HC"), granted);
}

TEST_F(DailyTest, AnotherTeamsSessionAndHostileBodiesChangeNothingOfTheTeamsRewards) {
  Signed me = Login("daily-me");
  Signed other = Login("daily-other");
  clock->Advance(24 * kHourMs);
  const auto mine = Full(me);
  Ok("/dailyIncome/collect", "", other);
  Ok("/dailyLoginReward/collect", "", other);
  const auto kept = [&](const bj::object& s) { return std::tuple(Of(s), Progress(s), Day(s), AvailableAt(s)); };
  EXPECT_EQ(kept(Full(me)), kept(mine));

  // No body names an amount or a day: whatever one says, the grant is the server's own.
  const std::string huge(1 << 20, 'x');
  for (const std::string& body : {std::string(R"({"amount":999999999,"currency":"HC"})"),
                                  std::string(R"({"nextLoginRewardDay":-5,"progress":1e30})"), std::string("[1,2]"),
                                  std::string("not json"), R"({"pad":")" + huge + "\"}"}) {
    Answer a = Post("/dailyLoginReward/collect", body, me);
    if (a.status == 200) {
      me.version = std::string(Json(a)["stateVersion"].as_string());
      EXPECT_EQ(Day(Json(a)), 2) << body.substr(0, 40);
    } else {
      EXPECT_GE(a.status, 400) << body.substr(0, 40);
      EXPECT_LT(a.status, 500) << body.substr(0, 40);
    }
  }
  EXPECT_EQ(Day(Full(me)), 2);
  const int64_t firstDay =
      Json(Post("/config/get", "")).at("dailyLogin").at(0).at("effects").at(0).at("value").as_int64();
  EXPECT_EQ(Granted(me, "VC") + Granted(me, "HC"), firstDay);

  // Without a session: refused.
  EXPECT_EQ(Post("/dailyIncome/collect", "").status, 401);
}

TEST_F(DailyTest, AnIncomeWhoseFameReachesALevelTellsItInTheSameAnswer) {
  Signed me = Login("daily-level");
  auto level = [](const bj::object& s) { return IntOf(s.at("team").at("fame").as_object(), "level"); };
  for (int fill = 0; fill < 10; ++fill) {
    // The league's matches of the fill are settled first, so that the income's fame alone moves the level.
    clock->Advance(8 * kHourMs);
    const int64_t before = level(Full(me));
    clock->Advance(60'000);
    auto got = Ok("/dailyIncome/collect", "", me);
    if (level(got) == before) continue;
    ASSERT_TRUE(got.contains("inbox")) << "the level reached goes out with the collection";
    auto& messages = got.at("inbox").as_array();
    EXPECT_TRUE(std::ranges::any_of(messages, [&](auto& m) {
      return m.at("templateId") == "LevelUp" &&
             bj::parse(m.at("data").as_string()).at("level").as_int64() == level(got);
    }));
    return;
  }
  FAIL() << "the income's fame reached no level";
}

}  // namespace
}  // namespace tolva::server::test
