// The daily login reward's days: each day's state against the streak at the server's time, today's day by the
// choice rule, the day's text and amount, and the time until the next reward with its fraction dropped.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "features/daily/daily_login.h"
#include "framework/loca.h"
#include "model/record.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using model::DailyLoginRewardState;
using model::Ptr;

namespace {

// The rules and bindings of the login days are tested on bare scene variables, without the game's
// assets. The fixture holds the streak, one day's config and the server's time, and `Streak` sets
// the first and last together. Each test adds the components it needs under the root, binds them
// to those variables and reads their values after each change. `TodayOf` is also called directly,
// with the same time the variables hold.
const DateTime kNow = DateTime::Make(2026, 3, 2, 12);

/// The Unix milliseconds of `kNow`, a whole second, as the wire gives it.
int64_t KNowMs() {
  // The local offset, found as the local time of Unix 0 minus the epoch. Without taking it off,
  // the wire time would be wrong by that offset wherever local time isn't UTC.
  const Ticks offset = model::TimestampToLocal(0) - kUnixEpochTicks;
  return (kNow.ticks - kUnixEpochTicks - offset) / kTicksPerMillisecond;
}

// A value of 0 gives an empty effects list, not a null one, which makes a day that has a number
// but no reward. Otherwise the day carries a single currency effect.
Ptr<model::DailyLoginRewardConfig> Day(int day, int value = 100) {
  auto d = std::make_shared<model::DailyLoginRewardConfig>();
  d->day = day;
  d->effects = std::make_shared<std::vector<Ptr<model::EffectResult>>>();
  if (value > 0) {
    auto e = std::make_shared<model::EffectResult>();
    e->effectType = std::string("CURRENCY");
    e->subType = std::string("VC");
    e->value = value;
    d->effects->push_back(e);
  }
  return d;
}

std::vector<Ptr<model::DailyLoginRewardConfig>> Week() {
  std::vector<Ptr<model::DailyLoginRewardConfig>> days;
  // Each day has its own amount, 100 to 700, so days can't be confused by their reward.
  for (int d = 1; d <= 7; ++d) days.push_back(Day(d, 100 * d));
  return days;
}

class DailyLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    // The variables are components of this root, so the fixture's raw pointers are valid only as
    // long as `rt`.
    root = &rt->AddScene("S").Root();
    current = &root->Add<DailyLoginRewardSceneVariable>();
    config = &root->Add<DailyLoginRewardConfigSceneVariable>();
    now = &root->Add<DateTimeSceneVariable>();
    now->Set(kNow);
  }
  /// The next day, available at `kNow`, with the server's time `availableInSeconds` before that.
  void Streak(int next, double availableInSeconds) {
    current->Set(std::make_shared<model::DailyLoginReward>(
        model::DailyLoginReward{.nextLoginRewardDay = next, .loginRewardAvailableAt = KNowMs()}));
    DateTime t = kNow;
    // The reward's time stays at `kNow` and the clock moves instead: 60 puts the server a minute
    // before it, -1 a second after. Ticks are used because they can hold the fractions of a second
    // that the later cases need.
    t.ticks -= static_cast<Ticks>(availableInSeconds * kTicksPerSecond);
    now->Set(t);
    serverNow = t.ticks;
  }
  Ticks serverNow = 0;
  std::unique_ptr<Runtime> rt;
  Object* root = nullptr;
  DailyLoginRewardSceneVariable* current = nullptr;
  DailyLoginRewardConfigSceneVariable* config = nullptr;
  DateTimeSceneVariable* now = nullptr;
};

TEST_F(DailyLoginTest, EachDayHasItsStateAndTodayIsChosenByTheRule) {
  auto& state = root->AddChild("State").Add<DailyLoginRewardStateFromDailyLoginRewardConfig>();
  state.currentDailyReward.UseScene(current), state.dailyLoginRewardConfig.UseScene(config);
  state.serverTime.UseScene(now);
  auto& collectable = root->AddChild("Can").Add<HasStateFromDailyLoginReward>();
  collectable.currentDailyReward.UseScene(current), collectable.dailyLoginRewardConfig.UseScene(config);
  collectable.serverTime.UseScene(now);
  // True only for a state in this list, so here only for the collectable day.
  collectable.trueStates = {DailyLoginRewardState::CAN_COLLECT};
  const auto week = Week();
  auto states = [&] {
    // One component is read for each day in turn by changing the shared config. A missing state
    // becomes -1, which is none of the real ones. The config is left on day 7 afterwards.
    std::vector<int32_t> out;
    for (auto& d : week) {
      config->Set(d);
      out.push_back(state.Value().value_or(-1));
    }
    return out;
  };
  constexpr int32_t kDid = 0, kCan = 1, kNot = 2;

  // Days below the next one are collected, the next one is collectable because its time has
  // passed, and later ones are not ready.
  Streak(3, -1);  // day 3, due a second ago
  EXPECT_EQ(states(), (std::vector<int32_t>{kDid, kDid, kCan, kNot, kNot, kNot, kNot}));
  EXPECT_EQ(TodayOf(week, *current->Value(), serverNow)->day, 3);
  // `states` left the config on day 7, so day 3 has to be chosen again before the question is
  // asked.
  config->Set(week[2]);
  EXPECT_EQ(collectable.Value(), true);

  Streak(3, 60);  // not yet: day 3 is still today, the smallest day not ready
  EXPECT_EQ(states(), (std::vector<int32_t>{kDid, kDid, kNot, kNot, kNot, kNot, kNot}));
  EXPECT_EQ(TodayOf(week, *current->Value(), serverNow)->day, 3);
  config->Set(week[2]);
  EXPECT_EQ(collectable.Value(), false);

  // With 8 as the next day all seven count as collected, so none is collectable or waiting and the
  // choice falls back to the first. An empty list has no first, hence null.
  Streak(8, -1);  // every day collected: the first
  EXPECT_EQ(TodayOf(week, *current->Value(), serverNow)->day, 1);
  EXPECT_EQ(TodayOf({}, *current->Value(), serverNow), nullptr);

  // The config is still on day 3 and the streak is set, so the missing time alone takes the values
  // away. The yes-or-no component must then give no value, not false.
  now->Set(std::nullopt);
  EXPECT_EQ(state.Value(), std::nullopt) << "no server time, no state";
  EXPECT_EQ(collectable.Value(), std::nullopt);
}

TEST_F(DailyLoginTest, ADayWithoutEffectsShowsNoDayTextAndNoAmount) {
  // The term is set here so that the expected text doesn't depend on the game's translations.
  Loca::BuiltIn().SetTerm("en", "Popup/DailyLogin/Day", "Day {DAY}");
  auto& text = root->AddChild("Text").Add<LocalizedDayStringFromDailyLoginRewardConfig>();
  auto& amount = root->AddChild("Amount").Add<AmountIntFromDailyLoginRewardConfig>();
  text.config.UseScene(config), amount.config.UseScene(config);
  config->Set(Day(4, 600));
  EXPECT_EQ(text.Value(), "Day 4");
  EXPECT_EQ(amount.Value(), 600);
  // The day still has its number 5, but without an effect neither "Day 5" nor an amount of 0 may
  // appear.
  config->Set(Day(5, 0));
  EXPECT_EQ(text.Value(), std::nullopt);
  EXPECT_EQ(amount.Value(), std::nullopt);
}

TEST_F(DailyLoginTest, TheTimeToTheNextRewardDropsTheFractionAndEndsOnceItIsDue) {
  auto& next = root->AddChild("Next").Add<DateTimeFromDailyLoginReward>();
  next.currentDailyReward.UseScene(current), next.now.UseScene(now);
  // The seconds left are cut toward zero: 90.7 becomes 90, and -0.5 becomes 0, which still gives a
  // time. Only at a full second past due, as with -1.5, does the value end.
  struct Case {
    double in;
    std::optional<double> after;  // seconds after the server's time
  } cases[] = {{90.7, 90}, {-0.5, 0}, {-1.5, std::nullopt}};
  for (auto& c : cases) {
    Streak(2, c.in);
    auto v = next.Value();
    std::optional<Ticks> want;
    // Counted from the server's time, not from the reward's own moment: with 90.7 seconds left the
    // result lies 0.7 seconds before `kNow`.
    if (c.after) want = serverNow + static_cast<Ticks>(*c.after * kTicksPerSecond);
    EXPECT_EQ(v ? std::optional<Ticks>(v->ticks) : std::nullopt, want) << c.in << " s";
  }
}

// Today's day and its state over the calendar's list, the day's reward as shown, its picture by state and its
// button, which takes taps only on the collectable day.
TEST_F(DailyLoginTest, TodayFollowsTheListAndTheStreakAndEachDayShowsItsStatesPictureAndButton) {
  auto& list = root->Add<DailyLoginRewardConfigListSceneVariable>();
  auto& today = root->AddChild("Today").Add<CurrentDailyLoginRewardFromDailyLoginRewardList>();
  today.list.UseScene(&list), today.currentDailyReward.UseScene(current), today.serverTime.UseScene(now);
  auto& todayState = root->AddChild("TodayState").Add<CurrentDailyLoginRewardStateFromDailyLoginRewardList>();
  todayState.list.UseScene(&list), todayState.currentDailyReward.UseScene(current);
  todayState.dailyLoginRewardConfig.UseScene(config), todayState.serverTime.UseScene(now);
  auto& reward = root->AddChild("Reward").Add<RewardFromDailyLoginRewardConfig>();
  reward.source.UseScene(config);

  auto week = std::make_shared<std::vector<Ptr<model::DailyLoginRewardConfig>>>(Week());
  list.Set(week);
  // The last row pairs day 1 with the collected state: with 8 next, today falls back to the first
  // day, which has long been taken.
  struct Case {
    int next;
    double in;
    int today, state;  // 0 collected, 1 collectable, 2 not yet
  } cases[] = {{3, -1, 3, 1}, {3, 60, 3, 2}, {8, -1, 1, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.next);
    Streak(c.next, c.in);
    // The streak arrives after the clock has moved, as a game state does: these values read the time unfollowed.
    current->Set(std::make_shared<model::DailyLoginReward>(*current->Value()));
    auto day = today.Value();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->day, c.today);
    // The state component is bound to the config as well, so today's day is put there before its
    // state is read.
    config->Set(day);
    EXPECT_EQ(todayState.Value(), c.state);
  }
  list.Set(std::make_shared<std::vector<Ptr<model::DailyLoginRewardConfig>>>());
  EXPECT_EQ(today.Value(), nullptr) << "no days, no today";

  config->Set(Day(4, 600));
  auto shown = reward.Value();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->amount, 600);
  // A day without effects has no reward at all, rather than one with an amount of 0.
  config->Set(Day(5, 0));
  EXPECT_EQ(reward.Value(), nullptr);

  // The picture and the button of a day follow its state.
  Scene& live = rt->AddScene("Live");
  live.Activate();
  auto& stateValue = live.Create("State").Add<IntSceneVariable>();
  auto& cell = live.Create("Cell");
  // Kept inactive while its components are added and bound, and switched on only when the mappings
  // are complete.
  cell.SetActive(false);
  auto& image = cell.Add<Image>();
  auto& button = cell.Add<Button>();
  auto& picture = cell.Add<ImageFromDailyLoginRewardState>();
  picture.state.UseScene(&stateValue);
  // Each mapping gives a state, whether the image is enabled, and its sprite. The collectable
  // state is left out on purpose of the list, so it must be served by the default mapping below.
  picture.mappings = {{model::DailyLoginRewardState::DID_COLLECT, true, "Daily/Done"},
                      {model::DailyLoginRewardState::NOT_READY_TO_COLLECT, false, "Daily/Locked"}};
  picture.defaultMapping = {model::DailyLoginRewardState::CAN_COLLECT, true, "Daily/Gift"};
  auto& tappable = cell.Add<InteractableFromDailyReward>();
  tappable.state.UseScene(&stateValue);
  cell.SetActive(true);
  struct Look {
    int state;
    std::string sprite;
    bool shows, taps;
  } looks[] = {{0, "Daily/Done", true, false}, {1, "Daily/Gift", true, true}, {2, "Daily/Locked", false, false}};
  // The sprite is set even where the image is hidden: the locked state changes the address and
  // disables the image.
  for (auto& l : looks) {
    SCOPED_TRACE(l.state);
    stateValue.Set(l.state);
    EXPECT_EQ(image.sprite.address, l.sprite);
    EXPECT_EQ(image.Enabled(), l.shows);
    EXPECT_EQ(button.interactable, l.taps);
  }
  // Follows the locked state, so the locked sprite must remain. Falling back to the default
  // mapping would show "Daily/Gift" instead.
  stateValue.Set(std::nullopt);
  EXPECT_EQ(image.sprite.address, "Daily/Locked") << "without a state the picture stays";
  EXPECT_FALSE(button.interactable);
}

}  // namespace
