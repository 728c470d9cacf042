// The daily income on home: the share and the amount of each currency follow the income, rounded down; the ticker
// recomputes the share from the last collection, never below 0 nor above 1; the collection only asks the backend.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "features/daily/daily_income.h"
#include "tests/engine/ui/scene_fixture.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;

namespace {

// One income record drives labels and derived values, and the tests set it and read back what is
// shown. The scene fixture builds a small scene from text, in which every component binds to the
// same `Income` variable, and `TickAfter` moves the clock and the last collection before ticking.
// The ticker changes the record in place, so the labels must follow without a new record being
// set. The last test uses the game's own card template instead and reads its button after a frame.
Ptr<model::DailyIncome> Income(float progress, float hourlyRate, std::vector<std::pair<const char*, int>> items) {
  auto income = std::make_shared<model::DailyIncome>();
  income->progress = progress;
  income->hourlyRate = hourlyRate;
  income->items = std::make_shared<std::vector<Ptr<model::DailyIncomeCurrency>>>();
  for (auto& [currency, limit] : items) {
    auto c = std::make_shared<model::DailyIncomeCurrency>();
    c->currency = std::string(currency);
    c->limit = limit;
    income->items->push_back(c);
  }
  return income;
}

class DailyIncomeScene : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    // The first text describes the objects, the second the assets they name with `$`. `Now` starts
    // without a value, which is what lets the first test tick with no time at all.
    Prepare(R"(
- name: Vc
  Label: {}
  VCFromDailyIncome: {_dailyIncome: $Income}
- name: VcShort
  Label: {}
  VCFromDailyIncome: {_dailyIncome: $Income, _abbreviate: true}
- name: Fame
  Label: {}
  FameFromDailyIncome: {_dailyIncome: $Income, _format: "+{0}"}
- name: Values
  ProgressFromDailyIncome: {_dailyIncome: $Income}
  IsFullFromDailyIncome: {_dailyIncome: $Income}
- name: Ticker
  IncreaseProgressFromDailyIncome: {_dailyIncome: $Income, _now: $Now}
)",
            R"(
Income: {DailyIncomeGlobalVariable: {}}
Now: {DateTimeGlobalVariable: {_hasInitialValue: false}}
)");
    Build();
  }
  std::string Text(const char* name) { return Find(name)->Get<Label>()->Shown(); }
  DailyIncomeGlobalVariable& income() { return Named<DailyIncomeGlobalVariable>("Income"); }
  std::optional<float> Progress() { return Find("Values")->Get<ProgressFromDailyIncome>()->Value(); }
  std::optional<bool> Full() { return Find("Values")->Get<IsFullFromDailyIncome>()->Value(); }
  /// A tick at `now`, `hoursAgo` after the income's last collection.
  void TickAfter(double hoursAgo) {
    const DateTime now = DateTime::Make(2026, 3, 2, 12);
    Named<DateTimeGlobalVariable>("Now").Set(now);
    // Written straight into the shared record, so an income must be set first. Four hours before
    // noon gives 08:00; a negative number puts the collection after now.
    income().Value()->lastCollected = now.ticks - static_cast<Ticks>(hoursAgo * 3600 * kTicksPerSecond);
    Find("Ticker")->Get<IncreaseProgressFromDailyIncome>()->Tick();
  }
};

TEST_F(DailyIncomeScene, WithoutAnIncomeTheShareIsZeroNotFullAndTheAmountsEmpty) {
  EXPECT_EQ(Progress(), 0.0f);
  EXPECT_EQ(Full(), false);
  EXPECT_EQ(Text("Vc"), "");
  EXPECT_EQ(Text("Fame"), "");
  Find("Ticker")->Get<IncreaseProgressFromDailyIncome>()->Tick();  // nothing to move, and no time
  // The tick must leave the variable null and not make an income of its own.
  EXPECT_EQ(income().Value(), nullptr);
}

TEST_F(DailyIncomeScene, TheAmountsAreTheShareOfEachLimitRoundedDown) {
  // The second row tells rounding down from rounding to nearest: 0.4999 of 10 is 4.999 and must
  // show 4, not 5. The short form leaves 1000 as it is but turns 12345 into 12k.
  struct Case {
    float progress;
    int vcLimit;
    const char *vc, *vcShort;
  } cases[] = {{0.5f, 2000, "1000", "1000"}, {0.4999f, 10, "4", "4"}, {1.0f, 12345, "12345", "12k"}};
  for (auto& c : cases) {
    income().Set(Income(c.progress, 0.125f, {{"VC", c.vcLimit}}));
    EXPECT_EQ(Text("Vc"), c.vc) << c.progress << " of " << c.vcLimit;
    EXPECT_EQ(Text("VcShort"), c.vcShort) << c.progress << " of " << c.vcLimit;
    EXPECT_EQ(Text("Fame"), "") << "no fame entry: the empty text";
  }
  // With a fame entry present, 0.25 of 20 is 5, and the format "+{0}" makes it "+5".
  income().Set(Income(0.25f, 0.125f, {{"VC", 2000}, {"FAME", 20}}));
  EXPECT_EQ(Text("Fame"), "+5");
}

TEST_F(DailyIncomeScene, TheTickerRecomputesTheShareFromTheLastCollectionWithinZeroAndOne) {
  income().Set(Income(0, 0.125f, {{"VC", 2000}}));
  // At 0.125 an hour, 4 hours give 0.5 and so 1000 of 2000, and 8 hours give exactly 1. 30 hours
  // would give 3.75 and are held at 1; 2 hours ahead would give -0.25 and are held at 0.
  struct Case {
    double hours;
    float progress;
    const char* vc;
    bool full;
  } cases[] = {{4, 0.5f, "1000", false},
               {8, 1.0f, "2000", true},
               {30, 1.0f, "2000", true},
               // a device clock ahead of the server's gave a last collection after now
               {-2, 0.0f, "0", false}};
  for (auto& c : cases) {
    // All rows share one record. The share can fall from 1 in the 30 hour row to 0 in the next
    // only because each tick computes it anew instead of adding to it.
    TickAfter(c.hours);
    EXPECT_FLOAT_EQ(income().Value()->progress, c.progress) << c.hours << " h";
    EXPECT_EQ(Progress(), c.progress) << c.hours << " h";
    EXPECT_EQ(Text("Vc"), c.vc) << "the label follows each tick, " << c.hours << " h";
    EXPECT_EQ(Full(), c.full) << c.hours << " h";
  }
  // Starts at 0.3, so the expected 0 also shows that the old share is not kept when the rate is 0.
  income().Set(Income(0.3f, 0, {{"VC", 2000}}));
  TickAfter(5);
  EXPECT_EQ(income().Value()->progress, 0.0f) << "a rate of 0 fills nothing";
}

}  // namespace

// Home's income card, built from the game's own template: its collection is offered only once a whole coin or point
// has come in, since collecting less grants nothing.
TEST(HomeDailyIncome, CollectIsOfferedOnlyOnceSomethingHasComeIn) {
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::GameAssets game;
  Scene& s = rt.AddScene("S");
  s.Activate();
  Object& card = game.Library().Instantiate("HomeDaily", s.Root());
  auto& income = game.Get<DailyIncomeGlobalVariable>("DailyIncome");
  Button& collect = *card.Find("Income/Row/Collect")->Get<Button>();
  // The fame limit of 1000 decides the threshold. A share of 0.0009 gives 0.72 coins and 0.9
  // points, nothing whole; 0.001 gives one whole point while the coins are still at 0.8, so one
  // currency is enough.
  struct Case {
    float progress;
    bool offered;
  } cases[] = {{0, false}, {0.0009f, false}, {0.001f, true}, {0.5f, true}};
  for (auto& c : cases) {
    income.Set(Income(c.progress, 0.125f, {{"VC", 800}, {"FAME", 1000}}));
    rt.Frame(1 / 60.f);
    EXPECT_EQ(collect.Interactable(), c.offered) << c.progress;
  }
  // The last row left the button offered, so losing the income has to take the offer back.
  income.Set(nullptr);
  rt.Frame(1 / 60.f);
  EXPECT_FALSE(collect.Interactable()) << "no income yet";
}
