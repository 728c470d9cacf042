// The staff values the card and the details show: the ready flag without a clock, the skip price and when it has
// none, the contract's time left and length, the role's texts and icon, and what a coach's training works on.
#include <gtest/gtest.h>

#include <functional>

#include "engine/services/zone.h"
#include "features/staff/staff_values.h"
#include "model/staff_skip.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using model::Ptr;

namespace {

constexpr int64_t kNowMs = 1'767'225'600'000;

DateTime NowUtc() { return DateTime{kUnixEpochTicks + kNowMs * kTicksPerMillisecond, DateKind::Utc}; }

Ptr<model::Staff> Coach(int64_t secondsLeft, int32_t cooldown = 3600) {
  auto s = std::make_shared<model::Staff>();
  s->staffId = 3;
  s->role = std::string("STRATEGIC");
  s->position = std::string("TRAINING");
  s->cooldown = cooldown;
  s->acceleratePriceStart = 10;
  s->acceleratePriceBase = 2;
  s->cooldownExpireAt = kNowMs + secondsLeft * 1000;
  s->contractLength = 7;
  s->contractExpireAt = kNowMs + 2 * 86'400'000;
  return s;
}

Ptr<model::Effect> MakeEffect(const char* type, const char* subType) {
  auto e = std::make_shared<model::Effect>();
  e->effectType = std::string(type);
  e->subType = std::string(subType);
  return e;
}

class StaffValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    root = &rt->AddScene("S").Root();
    staff = &root->Add<StaffSceneVariable>();
    now = &root->Add<DateTimeSceneVariable>();
    team = &root->Add<TeamSceneVariable>();
    config = &root->Add<GameConfigDataSceneVariable>();
  }
  template <class V>
  V& Value() {
    auto& v = root->AddChild("V").Add<V>();
    if constexpr (requires { v.staff; })
      v.staff.UseScene(staff);
    else
      v.source.UseScene(staff);  // a one-field value
    return v;
  }
  std::unique_ptr<Runtime> rt;
  Object* root = nullptr;
  StaffSceneVariable* staff = nullptr;
  DateTimeSceneVariable* now = nullptr;
  TeamSceneVariable* team = nullptr;
  GameConfigDataSceneVariable* config = nullptr;
};

// Without a clock a staff member is not ready (false, not missing), and a member being collected never is.
TEST_F(StaffValuesTest, TheReadyFlagIsFalseWithoutAClock) {
  auto& ready = Value<IsCollectableFromStaff>();
  ready.now.UseScene(now);
  staff->Set(Coach(-60));
  EXPECT_EQ(ready.Value(), std::optional<bool>(false));
  now->Set(NowUtc());
  EXPECT_EQ(ready.Value(), std::optional<bool>(true));
  auto collecting = Coach(-60);
  collecting->isCollecting = true;
  staff->Set(collecting);
  EXPECT_EQ(ready.Value(), std::optional<bool>(false));
}

// The skip price follows the clock and the team's skips; a ready reward, a collection in flight, a missing clock
// or team have no price, and only a running coach's cooldown is skippable.
TEST_F(StaffValuesTest, TheSkipPriceAndWhoCanBeSkipped) {
  auto& price = Value<SkipTimerPriceFromStaff>();
  price.now.UseScene(now);
  price.team.UseScene(team);
  staff->Set(Coach(1800));
  EXPECT_FALSE(price.Value()) << "no clock";
  now->Set(NowUtc());
  EXPECT_FALSE(price.Value()) << "no team";
  auto t = std::make_shared<model::Team>();
  t->staffAccelerationCount = 3;
  team->Set(t);
  ASSERT_TRUE(price.Value());
  EXPECT_EQ(price.Value()->hc, 10);
  // A second later the gems stand: the record given is the one given before, not a new one.
  auto first = price.Value();
  now->Set(DateTime{NowUtc().ticks + kTicksPerSecond, DateKind::Utc});
  EXPECT_EQ(price.Value(), first);
  now->Set(NowUtc());
  staff->Set(Coach(-1));
  EXPECT_FALSE(price.Value()) << "ready";

  auto& skippable = Value<IsTimerSkippableFromStaff>();
  skippable.now.UseScene(now);
  struct Case {
    const char* position;
    int64_t secondsLeft;
    bool collecting, want;
  } cases[] = {{"TRAINING", 600, false, true},
               {"TRAINING", -1, false, false},
               {"TRAINING", 600, true, false},
               {"OFFICE", 600, false, false}};
  for (auto& c : cases) {
    auto s = Coach(c.secondsLeft);
    s->position = std::string(c.position);
    s->isCollecting = c.collecting;
    staff->Set(s);
    EXPECT_EQ(skippable.Value(), std::optional<bool>(c.want)) << c.position << " " << c.secondsLeft;
  }
}

// The card's clock passes every second on while the reward cools down, and holds the first second it is ready at
// while the clock goes on; a new cooldown, a collection under way or a clock set back passes the time on again.
TEST_F(StaffValuesTest, TheCardsClockHoldsWhileTheRewardIsReady) {
  auto& clock = Value<StaffClockFromStaff>();
  clock.now.UseScene(now);
  int heard = 0;
  struct Counter : IValueChangedListener {
    int* n;
    void OnValueChanged() override { ++*n; }
  } counter;
  counter.n = &heard;
  clock.Subscribe(&counter);
  auto at = [](int64_t seconds) { return DateTime{NowUtc().ticks + seconds * kTicksPerSecond, DateKind::Utc}; };
  staff->Set(Coach(2));
  now->Set(at(0));
  now->Set(at(1));
  EXPECT_EQ(heard, 2) << "cooling down: every second";
  now->Set(at(2));
  for (int64_t s = 3; s < 10; ++s) now->Set(at(s));
  EXPECT_EQ(heard, 3) << "ready from the second second on: that second held";
  EXPECT_EQ(*clock.Value(), at(2).ToLocalTime());

  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a new cooldown", [&] { staff->Value()->cooldownExpireAt = kNowMs + 60'000; }},
      {"a collection under way", [&] { staff->Value()->isCollecting = true; }},
      {"the clock set back", [&] { now->Set(at(1)); }},
  };
  for (auto& c : cases) {
    staff->Set(Coach(2));
    now->Set(at(5));  // ready, held
    c.change();
    heard = 0;
    now->Set(at(11));
    EXPECT_EQ(heard, 1) << c.what;
    EXPECT_EQ(*clock.Value(), at(11).ToLocalTime()) << c.what;
  }
  clock.Unsubscribe(&counter);
}

// On the server's clock a card with a ready reward hears nothing of it; one that cools down passes every second to
// what follows it, and its ready flag and skip flag hear only the second the cooldown ends, at which they change.
TEST_F(StaffValuesTest, OnTheServersClockACardHearsOnlyWhatMoves) {
  DateTimeClock server;
  auto& clock = Value<StaffClockFromStaff>();
  clock.now.UseGlobal(&server);
  auto& ready = Value<IsCollectableFromStaff>();
  ready.now.UseScene(&clock);
  auto& skippable = Value<IsTimerSkippableFromStaff>();
  skippable.now.UseScene(&clock);
  struct Counter : IValueChangedListener {
    int n = 0;
    void OnValueChanged() override { ++n; }
  } readyHeard, skipHeard, tick;
  auto at = [](int64_t seconds) { return DateTime{NowUtc().ticks + seconds * kTicksPerSecond, DateKind::Utc}; };
  server.Set(at(0));
  staff->Set(Coach(-60));
  ready.Subscribe(&readyHeard);
  skippable.Subscribe(&skipHeard);
  clock.Subscribe(&tick);
  for (int64_t s = 1; s <= 30; ++s) server.Set(at(s));
  EXPECT_EQ(tick.n, 0) << "ready: the card's clock holds";
  EXPECT_EQ(server.Listeners().NextWake(), ClockFollower::kNever);

  staff->Set(Coach(130));  // a new cooldown, ending at the 130th second
  EXPECT_EQ(ready.Value(), std::optional<bool>(false));
  EXPECT_EQ(skippable.Value(), std::optional<bool>(true));
  readyHeard.n = skipHeard.n = tick.n = 0;
  for (int64_t s = 31; s < 130; ++s) server.Set(at(s));
  EXPECT_EQ(tick.n, 99) << "cooling down: every second";
  EXPECT_EQ(clock.Listeners().NumWaiting(), 2);
  EXPECT_EQ(clock.Listeners().NextWake(), at(130).ticks) << "both flags wait for the end";
  EXPECT_EQ(readyHeard.n + skipHeard.n, 0);
  server.Set(at(130));
  EXPECT_EQ(ready.Value(), std::optional<bool>(true));
  EXPECT_EQ(skippable.Value(), std::optional<bool>(false));
  EXPECT_EQ(readyHeard.n, 1);
  EXPECT_EQ(skipHeard.n, 1);
  for (int64_t s = 131; s < 200; ++s) server.Set(at(s));
  EXPECT_EQ(tick.n, 100) << "held again from the ready second on";
  server.Set(at(10));  // set back: everyone looks again
  EXPECT_EQ(ready.Value(), std::optional<bool>(false));
  ready.Unsubscribe(&readyHeard);
  skippable.Unsubscribe(&skipHeard);
  clock.Unsubscribe(&tick);
}

// The card's clock gives its readers the local time, turned once a second, and the cooldown's end, turned once for
// them all: the time left and the progress turn nothing, and the skip's price turns only what its formula turns
// itself. In a zone three hours east the price and the time left are still those of the local time.
TEST_F(StaffValuesTest, TheCardsClockTurnsTheServersTimeToLocalOnceASecond) {
  int turned = 0;
  LocalOffsetSource() = [&turned](Ticks) {
    ++turned;
    return 3 * kTicksPerHour;
  };
  DateTimeClock server;
  auto& clock = Value<StaffClockFromStaff>();
  clock.now.UseGlobal(&server);
  auto& price = Value<SkipTimerPriceFromStaff>();
  price.now.UseScene(&clock);
  price.team.UseScene(team);
  team->Set(std::make_shared<model::Team>());
  auto& left = Value<TimeTillCollectionFromStaff>();
  left.serverTime.UseScene(&clock);
  auto& progress = Value<ProgressToCollectionFromStaff>();
  progress.serverTime.UseScene(&clock);
  struct Counter : IValueChangedListener {
    void OnValueChanged() override {}
  } reader;
  auto at = [](int64_t seconds) { return DateTime{NowUtc().ticks + seconds * kTicksPerSecond, DateKind::Utc}; };
  server.Set(at(0));
  staff->Set(Coach(600));
  price.Subscribe(&reader);
  left.Subscribe(&reader);
  progress.Subscribe(&reader);
  ASSERT_TRUE(price.Value());
  EXPECT_EQ(price.Value()->hc, model::TimerSkipHc(*staff->Value(), at(0).ticks + 3 * kTicksPerHour, *team->Value()));
  turned = 0;
  for (int64_t s = 1; s <= 10; ++s) {
    server.Set(at(s));
    ASSERT_TRUE(price.Value());
    EXPECT_EQ(left.Value(), TimeSpan::FromSeconds(600 - s));
    EXPECT_FLOAT_EQ(*progress.Value(), 1.f - static_cast<float>(600 - s) / 3600.f);
  }
  // The clock: the reading; the price: the cooldown's end, once, in its formula.
  EXPECT_EQ(turned, 10 * 2);
  EXPECT_EQ(clock.Value()->kind, DateKind::Local);
  // Another zone, another end: the end is turned again at the reading after the offset moved.
  LocalOffsetSource() = [&turned](Ticks) {
    ++turned;
    return 2 * kTicksPerHour;
  };
  server.Set(at(11));
  EXPECT_EQ(left.Value(), TimeSpan::FromSeconds(600 - 11));
  price.Unsubscribe(&reader);
  left.Unsubscribe(&reader);
  progress.Unsubscribe(&reader);
}

// Several cards on one server's clock, their values reading it through a card's clock or straight: each reading is
// turned to local time once for all of them, and a card's time left and progress hear the clock only while the
// cooldown runs.
TEST_F(StaffValuesTest, CardsOnOneClockTurnEachReadingOnce) {
  int turned = 0;
  LocalOffsetSource() = [&turned](Ticks) {
    ++turned;
    return 3 * kTicksPerHour;
  };
  struct Counter : IValueChangedListener {
    void OnValueChanged() override {}
  } reader;
  auto at = [](int64_t seconds) { return DateTime{NowUtc().ticks + seconds * kTicksPerSecond, DateKind::Utc}; };
  for (bool throughCardClock : {true, false}) {
    DateTimeClock server;
    server.Set(at(0));
    staff->Set(Coach(5));
    std::vector<TimeTillCollectionFromStaff*> lefts;
    std::vector<ProgressToCollectionFromStaff*> progresses;
    for (int i = 0; i < 3; ++i) {
      auto& left = Value<TimeTillCollectionFromStaff>();
      auto& progress = Value<ProgressToCollectionFromStaff>();
      if (throughCardClock) {
        auto& clock = Value<StaffClockFromStaff>();
        clock.now.UseGlobal(&server);
        left.serverTime.UseScene(&clock), progress.serverTime.UseScene(&clock);
      } else {
        left.serverTime.UseGlobal(&server), progress.serverTime.UseGlobal(&server);
      }
      left.Subscribe(&reader), progress.Subscribe(&reader);
      lefts.push_back(&left), progresses.push_back(&progress);
    }
    turned = 0;
    for (int64_t s = 1; s <= 4; ++s) server.Set(at(s));
    EXPECT_EQ(turned, 4) << "one turn a reading for three cards, through a card's clock: " << throughCardClock;
    EXPECT_EQ(lefts[0]->Value(), TimeSpan::FromSeconds(1));
    EXPECT_FLOAT_EQ(*progresses[1]->Value(), 1.f - 1.f / 3600.f);
    server.Set(at(5));
    EXPECT_EQ(lefts[2]->Value(), TimeSpan{0});
    turned = 0;
    for (int64_t s = 6; s <= 9; ++s) server.Set(at(s));
    EXPECT_EQ(lefts[2]->Value(), TimeSpan{0}) << "ready: it stands";
    if (!throughCardClock) EXPECT_EQ(server.Listeners().NextWake(), ClockFollower::kNever);
    for (size_t i = 0; i < lefts.size(); ++i) lefts[i]->Unsubscribe(&reader), progresses[i]->Unsubscribe(&reader);
  }
}

// The contract's time left is read at the time the staff member arrives and does not tick; the length shows the
// whole contract in days when asked.
TEST_F(StaffValuesTest, TheContractsTimeLeftAndLength) {
  auto& left = Value<ContractTimeLeftFromStaff>();
  left.serverTime.UseScene(now);
  auto& length = Value<ContractLengthFromStaff>();
  length.now.UseScene(now);
  auto& total = root->Add<BoolSceneVariable>();
  length.showTotalLength.UseScene(&total);
  staff->Set(Coach(0));
  EXPECT_FALSE(length.Value());
  now->Set(NowUtc());
  staff->Set(Coach(0));
  EXPECT_EQ(left.Value(), TimeSpan::FromDays(2));
  EXPECT_EQ(length.Value(), TimeSpan::FromDays(2));
  total.Set(true);
  EXPECT_EQ(length.Value(), TimeSpan::FromDays(7));
  now->Set(NowUtc() + TimeSpan::FromHours(1));
  EXPECT_EQ(left.Value(), TimeSpan::FromDays(2)) << "follows the staff member, not the clock";
}

// A role reads from the wire's name; its title and description keys and its icon come from the role.
TEST_F(StaffValuesTest, ARolesTextsAndIcon) {
  auto& role = Value<RoleFromStaff>();
  staff->Set(Coach(0));
  EXPECT_EQ(role.Value(), std::optional<StaffRole>(StaffRole::Strategic));
  auto unknown = Coach(0);
  unknown->role = std::string("JANITOR");
  staff->Set(unknown);
  EXPECT_FALSE(role.Value());

  StaffRoles roles;
  roles._entries.push_back({StaffRole::Streamer, "Staff/Role/Streamer", "", ""});
  auto& shown = root->Add<StaffRoleSceneVariable>();
  auto& title = root->AddChild("T").Add<StringFromStaffRole>();
  title.role.UseScene(&shown);
  title.config = Handle<StaffRoles>(&roles);
  auto& icon = root->AddChild("I").Add<IconAddressFromStaffRole>();
  icon.staffRole.UseScene(&shown);
  icon.config = Handle<StaffRoles>(&roles);
  EXPECT_FALSE(title.Value());
  struct Case {
    StaffRole role;
    const char* title;
    std::optional<std::string> icon;
  } cases[] = {{StaffRole::Streamer, "Object/StaffRole/Streamer/Name", "Staff/Role/Streamer"},
               {StaffRole::Accountant, "Object/StaffRole/Accountant/Name", std::nullopt},
               {StaffRole::Position, "Object/StaffRole/MechanicsCoach/Name", std::nullopt}};
  for (auto& c : cases) {
    shown.Set(c.role);
    EXPECT_EQ(title.Value(), std::optional<std::string>(c.title));
    EXPECT_EQ(icon.Value(), c.icon);
  }
  title.type = StringFromStaffRole::TextType::Description;
  shown.Set(StaffRole::Business);
  EXPECT_EQ(title.Value(), std::optional<std::string>("Object/StaffRole/BusinessDev/Desc"));
}

// A coach whose reward is a training plan: its attributes once each, their aspects (one aspect twice), and its
// tactics from the effects and the bonus effects, duplicates kept; another reward works on nothing.
TEST_F(StaffValuesTest, WhatACoachsTrainingWorksOn) {
  auto training = std::make_shared<model::TrainingConfig>();
  training->trainingType = std::string("MIND");
  training->effects = std::make_shared<std::vector<Ptr<model::Effect>>>(
      std::vector<Ptr<model::Effect>>{MakeEffect("ATTRIBUTE", "PERCEPTION"), MakeEffect("ATTRIBUTE", "KNOWLEDGE"),
                                      MakeEffect("ATTRIBUTE", "PERCEPTION"), MakeEffect("GAIN_TACTIC", "4")});
  training->bonusEffects = std::make_shared<std::vector<Ptr<model::Effect>>>(
      std::vector<Ptr<model::Effect>>{MakeEffect("GAIN_TACTIC", "4"), MakeEffect("GAIN_TACTIC", "99")});
  auto other = std::make_shared<model::TrainingConfig>(*training);
  other->trainingType = std::string("BODY");
  auto tactic = std::make_shared<model::TacticConfig>();
  tactic->tacticId = 4;
  auto c = std::make_shared<model::GameConfigData>();
  c->trainings = std::make_shared<std::vector<Ptr<model::TrainingConfig>>>(
      std::vector<Ptr<model::TrainingConfig>>{other, training});
  c->tactics = std::make_shared<std::vector<Ptr<model::TacticConfig>>>(1, tactic);
  config->Set(c);

  for (auto [term, text] : {std::pair{"Object/Attribute/Short/Perception", "Perception"},
                            {"Object/Attribute/Short/Knowledge", "Knowledge"},
                            {"Object/Attribute/Short/AspectPerKnw", "Insight"}})
    Loca::BuiltIn().SetTerm("en", term, text);
  NamingScheme wire, term;
  wire.separator = "_";
  wire.capitalization = NamingScheme::Capitalization::AllUpperCase;
  term.capitalization = NamingScheme::Capitalization::CapitalizeWords;
  auto& attributes = Value<AttributeTextFromStaff>();
  attributes.originalNaming = Handle<NamingScheme>(&wire);
  attributes.targetNaming = Handle<NamingScheme>(&term);
  attributes.gameConfigData.UseScene(config);
  auto& aspects = Value<AspectNameFromStaff>();
  aspects.gameConfigData.UseScene(config);
  auto& tactics = Value<TacticsFromStaff>();
  tactics.gameConfigData.UseScene(config);
  auto coach = Coach(0);
  coach->rewardEffect = MakeEffect("CREATE_TRAINING", "MIND");
  staff->Set(coach);
  EXPECT_EQ(attributes.Value(), std::optional<std::string>("Perception / Knowledge"));
  EXPECT_EQ(aspects.Value(), std::optional<std::string>("Insight / Insight"));
  auto list = tactics.Value();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 2u) << "4 from the effects and from the bonus effects; 99 is no tactic";

  coach = Coach(0);
  coach->rewardEffect = MakeEffect("CONDITION", "");
  staff->Set(coach);
  EXPECT_FALSE(attributes.Value());
  EXPECT_FALSE(aspects.Value());
}

}  // namespace
