// The gaming house's and the staff's actions as content wires them: the finish price, the offer to finish a
// running upgrade first, the shortfalls and their missing amounts, a tap on a finished room, the staff badges and
// the staff skip; and the values that must follow the house.
#include <gtest/gtest.h>

#include <limits>

#include "engine/scene/runtime.h"
#include "features/house/gaming_house_config.h"
#include "features/house/gaming_house_system.h"
#include "features/house/house_requests.h"
#include "features/staff/staff_requests.h"
#include "features/staff/staff_system.h"
#include "model/model_vars.h"
#include "shell/cta/cta.h"
#include "shell/unlocks/unlocks.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;

namespace {

constexpr int64_t kNowMs = 1'767'225'600'000;

DateTime NowUtc() { return DateTime{kUnixEpochTicks + kNowMs * kTicksPerMillisecond, DateKind::Utc}; }

Ptr<model::GamingHouseRooms> MakeRoom(const char* type, const char* state, int level, int vc, int64_t secondsLeft = 0,
                                      int64_t durationSeconds = 3600) {
  auto r = std::make_shared<model::GamingHouseRooms>();
  r->type = std::string(type);
  r->upgradeState = std::string(state);
  r->level = level;
  r->maxLevel = 5;
  r->upgradeCost = std::make_shared<model::Price>();
  r->upgradeCost->vc = vc;
  r->upgradeDuration.ticks = durationSeconds * kTicksPerSecond;
  r->upgradeInDate = NowUtc().ticks + secondsLeft * kTicksPerSecond;
  return r;
}

Ptr<model::GamingHouse> MakeHouse(std::vector<Ptr<model::GamingHouseRooms>> rooms) {
  auto h = std::make_shared<model::GamingHouse>();
  h->rooms = std::make_shared<std::vector<Ptr<model::GamingHouseRooms>>>(std::move(rooms));
  return h;
}

Ptr<model::Team> MakeTeam(int32_t vc, int32_t hc) {
  auto t = std::make_shared<model::Team>();
  t->vc = vc;
  t->hc = hc;
  return t;
}

std::string Text(const Ptr<model::MessageText>& m) { return m ? m->text.value_or("") : ""; }

}  // namespace

class GamingHouseSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<GamingHouseSystem>("GamingHouseSystem");
    staff = &game->Get<StaffSystem>("StaffSystem");
    game->Get<DateTimeGlobalVariable>("ServerTime").Set(NowUtc());
    auto record = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Record(std::move(r)); };
    sys->send = record;
    staff->send = record;
    alerts.handler = [this](const std::shared_ptr<AlertModalData>& a) { alert = a; };
    sys->_openAlertModalEvent->Subscribe(&alerts);
    ctaAlerts.handler = [this](const std::shared_ptr<AlertModalData>& a) { alert = a; };
    sys->_openCTAModalEvent->Subscribe(&ctaAlerts);
    needs.handler = [this](const Ptr<model::PriceNeed>& n) { need = n; };
    sys->_currencyNeeded->Subscribe(&needs);
  }
  void TearDown() override {
    sys->_openAlertModalEvent->Unsubscribe(&alerts);
    sys->_openCTAModalEvent->Unsubscribe(&ctaAlerts);
    sys->_currencyNeeded->Unsubscribe(&needs);
    game.reset();
    rt.reset();
  }
  Task<void> Record(std::shared_ptr<backend::TolvaHttpRequest> r) {
    if (auto* u = dynamic_cast<backend::GaminghouseUpgradeRequest*>(r.get()))
      sent.push_back("upgrade " + *u->body.value);
    if (auto* s = dynamic_cast<backend::GaminghouseUpgradeSkipRequest*>(r.get()))
      sent.push_back("skip " + *s->body.value);
    if (auto* c = dynamic_cast<backend::GaminghouseUpgradeCollectRequest*>(r.get())) {
      sent.push_back("collect " + *c->body.value);
      // The answer's house: the collected room at its next level, ready again.
      auto rooms = *sys->_gamingHouse->Value()->rooms;
      for (auto& room : rooms)
        if (room->type == c->body.value) {
          room = std::make_shared<model::GamingHouseRooms>(*room);
          room->upgradeState = std::string("READY_TO_UPGRADE");
          ++room->level;
        }
      sys->_gamingHouse->Set(MakeHouse(rooms));
    }
    if (auto* c = dynamic_cast<backend::StaffCollectRequest*>(r.get()))
      sent.push_back("staff collect " + std::to_string(c->body.staffId));
    if (auto* s = dynamic_cast<backend::StaffTimerSkipRequest*>(r.get()))
      sent.push_back("staff skip " + std::to_string(s->body.staffId));
    co_return;
  }
  /// Presses the button of the open alert whose caption is the key.
  void Press(const std::string& key) {
    ASSERT_TRUE(alert);
    auto a = alert;
    for (auto& b : a->buttons)
      if (Text(b.buttonText) == key) return b.modalResponse->OnButtonPressed();
    FAIL() << "no button " << key;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  GamingHouseSystem* sys = nullptr;
  StaffSystem* staff = nullptr;
  std::vector<std::string> sent;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alerts, ctaAlerts;
  InternalGameEventListenerOf<Ptr<model::PriceNeed>> needs;
  std::shared_ptr<AlertModalData> alert;
  Ptr<model::PriceNeed> need;
};

// The finish price grows with the time left; once the end has passed (the device's or the answer's delay) it is
// nothing, never a negative price to confirm; an upgrade without a duration has no price.
TEST_F(GamingHouseSystemTest, TheFinishPriceGrowsWithTheTimeLeftAndIsNeverBelowZero) {
  struct Case {
    int64_t left, duration;
    int32_t hc;
  } cases[] = {{0, 3600, 0},     {900, 3600, 3},   {1800, 3600, 6}, {3600, 3600, 10},
               {-1800, 3600, 0}, {-3600, 3600, 0}, {600, 0, 0}};
  for (auto& c : cases)
    EXPECT_EQ(GamingHouseSystem::GetSkipUpgradeHCCost(TimeSpan::FromSeconds(c.left), TimeSpan::FromSeconds(c.duration)),
              c.hc)
        << c.left << " of " << c.duration;
}

// The finish price stands, second by second and between seconds, for as long as `SkipUpgradeWake` says it does, for
// long upgrades whose price only falls and for short ones whose curve rises and falls within the minute; a price
// that is nothing stands for ever.
TEST_F(GamingHouseSystemTest, TheFinishPriceStandsAsLongAsItsWakeSays) {
  for (int64_t duration : {30, 75, 3 * 3600, 50 * 3600}) {
    const TimeSpan d = TimeSpan::FromSeconds(duration);
    int wakes = 0;
    for (Ticks left = d.ticks; left > 0; left -= 7 * kTicksPerSecond + 123) {
      const int32_t hc = GamingHouseSystem::GetSkipUpgradeHCCost(TimeSpan{left}, d);
      const Ticks stands = GamingHouseSystem::SkipUpgradeWake(TimeSpan{left}, d);
      ASSERT_GE(stands, 1);
      ++wakes;
      for (Ticks later = 0; later < std::min<Ticks>(stands, left); later += kTicksPerSecond / 4)
        ASSERT_EQ(GamingHouseSystem::GetSkipUpgradeHCCost(TimeSpan{left - later}, d), hc)
            << duration << "s upgrade, " << left << " ticks left, " << later << " on";
    }
    EXPECT_GT(wakes, 0);
  }
  EXPECT_EQ(GamingHouseSystem::SkipUpgradeWake(TimeSpan{0}, TimeSpan::FromHours(1)), std::numeric_limits<Ticks>::max());
  EXPECT_EQ(GamingHouseSystem::SkipUpgradeWake(TimeSpan::FromSeconds(60), TimeSpan{0}),
            std::numeric_limits<Ticks>::max());
  // A long upgrade's price stands for minutes: a reading wakes it a handful of times between two prices.
  EXPECT_GT(GamingHouseSystem::SkipUpgradeWake(TimeSpan::FromSeconds(3 * 3600 - 200), TimeSpan::FromHours(3)),
            60 * kTicksPerSecond);
}

// Upgrading a room while another upgrades offers to finish that one: confirmed, it finishes and collects it, then
// asks to confirm the wanted upgrade at its own price.
TEST_F(GamingHouseSystemTest, UpgradingWhileAnotherRoomUpgradesFinishesAndCollectsItThenAsksForTheWantedOne) {
  sys->_team->Set(MakeTeam(5000, 100));
  sys->_gamingHouse->Set(MakeHouse(
      {MakeRoom("OFFICE", "READY_TO_UPGRADE", 1, 1500), MakeRoom("TRAINING", "UPGRADING", 1, 1500, 1800, 3600)}));
  sys->UpgradeRoom("OFFICE", true);
  ASSERT_TRUE(alert);
  EXPECT_EQ(Text(alert->title), "Modal/Error/GhUpgradeInProgress/Title");
  EXPECT_EQ(alert->contentParams->at("ROOM_TO_UPGRADE"), "Screen/GamingHouse/Room/Title/Office");
  EXPECT_EQ(alert->contentParams->at("ROOM_CURRENTLY_UPGRADING"), "Screen/GamingHouse/Room/Title/Training");
  EXPECT_EQ(alert->contentParams->at("AMOUNT"), " <sprite name=\"HC\"> 6");
  EXPECT_TRUE(sent.empty());
  Press("Nav/Button/ConfirmPrice");
  Frames(2);
  EXPECT_EQ(sent, (std::vector<std::string>{"skip TRAINING", "collect TRAINING"}));
  ASSERT_TRUE(alert);
  EXPECT_EQ(Text(alert->title), "Modal/Confirm/GamingHouse/StartUpgrade/Title");
  Press("Nav/Button/ConfirmPrice");
  Frames(2);
  EXPECT_EQ(sent.back(), "upgrade OFFICE");
}

// A finish question whose alert goes unanswered (another alert took its place, the scene went) ends its wait as a
// no: nothing is sent, nothing is left waiting, and a later answer changes nothing.
TEST_F(GamingHouseSystemTest, AFinishQuestionDroppedUnansweredEndsItsWaitAndSendsNothing) {
  sys->_team->Set(MakeTeam(0, 100));
  sys->_gamingHouse->Set(MakeHouse({MakeRoom("OFFICE", "UPGRADING", 1, 1500, 1800, 3600)}));
  sys->SkipUpgradeRequested("OFFICE");
  ASSERT_TRUE(alert);
  ASSERT_EQ(sys->Running().size(), 1u);
  auto kept = alert->buttons;  // a button someone still holds
  alert = nullptr;
  Frames(2);
  EXPECT_FALSE(sys->Running()[0].IsDone()) << "a button still held can answer";
  kept.clear();
  Frames(2);
  EXPECT_TRUE(sys->Running()[0].IsDone()) << "the last holder gone, the wait ends";
  EXPECT_TRUE(sent.empty());
}

// The shortfalls ask the shop for what is missing: 1 VC of a 1,000 VC upgrade with 999, and of a skip the price
// less the balance.
TEST_F(GamingHouseSystemTest, AShortfallAsksForTheMissingAmountAndSendsNothing) {
  sys->_team->Set(MakeTeam(999, 2));
  sys->_gamingHouse->Set(MakeHouse({MakeRoom("OFFICE", "READY_TO_UPGRADE", 1, 1000)}));
  sys->UpgradeRoom("OFFICE", true);
  ASSERT_TRUE(need);
  EXPECT_EQ(need->price->vc, 1);
  EXPECT_EQ(need->price->hc, 0);

  need = nullptr;
  sys->_gamingHouse->Set(MakeHouse({MakeRoom("OFFICE", "UPGRADING", 1, 1000, 3600, 3600)}));
  sys->SkipUpgradeRequested("OFFICE");
  EXPECT_EQ(Text(alert->title), "Modal/Confirm/GamingHouse/FinishUpgrade/Title");
  Press("Nav/Button/ConfirmPrice");
  Frames(2);
  ASSERT_TRUE(need);
  EXPECT_EQ(need->price->hc, 10 - 2);
  EXPECT_TRUE(sent.empty());
}

TEST_F(GamingHouseSystemTest, ATapOnAFinishedRoomCollectsItThenRaisesTheCollectedAndFeedbackEvents) {
  std::vector<std::string> heard;
  InternalGameEventListener collected;
  collected.handler = [&] { heard.push_back("collected after " + sent.back()); };
  sys->_roomUpgradeCollectedEvent->Subscribe(&collected);
  InternalGameEventListenerOf<std::optional<std::string>> feedback;
  feedback.handler = [&](const std::optional<std::string>& room) { heard.push_back("feedback " + room.value_or("")); };
  sys->_roomUpgradeFeedbackEvent->Subscribe(&feedback);
  sys->_gamingHouse->Set(MakeHouse({MakeRoom("ANALYSTS", "UPGRADE_FINISHED", 1, 1000)}));
  sys->ClickRoom("ANALYSTS");
  Frames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"collected after collect ANALYSTS", "feedback ANALYSTS"}));
  EXPECT_EQ(sys->_roomInformationModalData->Value(), "ANALYSTS");
  sys->_roomUpgradeCollectedEvent->Unsubscribe(&collected);
  sys->_roomUpgradeFeedbackEvent->Unsubscribe(&feedback);
}

namespace {
Ptr<model::Staff> MakeStaff(int32_t id, const char* position, int64_t secondsLeft, int32_t cooldown = 3600) {
  auto s = std::make_shared<model::Staff>();
  s->staffId = id;
  s->position = std::string(position);
  s->role = std::string("ACCOUNTANT");
  s->cooldown = cooldown;
  s->cooldownExpireAt = kNowMs + secondsLeft * 1000;
  s->acceleratePriceStart = 10;
  s->acceleratePriceBase = 2;
  return s;
}
}  // namespace

TEST_F(GamingHouseSystemTest, TheStaffBadgesListWhoIsReadyInEachRoom) {
  staff->SetStaff(std::make_shared<std::vector<Ptr<model::Staff>>>(std::vector<Ptr<model::Staff>>{
      MakeStaff(12, "OFFICE", 0), MakeStaff(7, "OFFICE", -60), MakeStaff(3, "TRAINING", 600)}));
  EXPECT_EQ(staff->_officeStaffCTA->activeItems, (std::set<std::string>{"12", "7"}));
  EXPECT_TRUE(staff->_trainingStaffCTA->activeItems.empty());
}

// A staff skip the team cannot pay asks the shop for the difference, not the whole price; one it can pay is
// confirmed, then sent; a ready staff member is collected instead.
TEST_F(GamingHouseSystemTest, AStaffSkipAsksTheShopForTheDifferenceAndOtherwiseConfirmsThenSkips) {
  // 1800 s of 3600 left, start 10, base 2, three skips before: ceiling(0.5 * 18 + ...) = 10 HC.
  auto team = MakeTeam(0, 3);
  team->staffAccelerationCount = 3;
  game->Get<TeamGlobalVariable>("OwnTeam").Set(team);
  auto member = MakeStaff(5, "OFFICE", 1800);
  staff->SkipStaffTimer(member);
  Frames(1);
  ASSERT_TRUE(need);
  EXPECT_EQ(need->price->hc, 10 - 3);
  EXPECT_TRUE(sent.empty());

  team = MakeTeam(0, 50);
  team->staffAccelerationCount = 3;
  game->Get<TeamGlobalVariable>("OwnTeam").Set(team);
  staff->SkipStaffTimer(member);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->contentParams->at("AMOUNT"), " <sprite name=\"HC\"> 10");
  Press("Nav/Button/ConfirmPrice");
  Frames(2);
  EXPECT_EQ(sent, (std::vector<std::string>{"staff skip 5"}));

  staff->SkipStaffTimer(MakeStaff(6, "OFFICE", 0));
  Frames(2);
  EXPECT_EQ(sent.back(), "staff collect 6");
}

// A skip question that goes away unanswered (its alert dropped) ends the skip: nothing is sent and no flow waits.
TEST_F(GamingHouseSystemTest, AStaffSkipWhoseQuestionGoesUnansweredEndsWithNothingSent) {
  game->Get<TeamGlobalVariable>("OwnTeam").Set(MakeTeam(0, 50));
  staff->SkipStaffTimer(MakeStaff(5, "TRAINING", 1800));
  ASSERT_TRUE(alert);
  ASSERT_EQ(staff->Running().size(), 1u);
  EXPECT_FALSE(staff->Running()[0].IsDone()) << "waits for the answer";
  alert.reset();
  Frames(2);
  EXPECT_TRUE(staff->Running()[0].IsDone());
  EXPECT_TRUE(sent.empty());
}

// The unlock rules read the house the game state writes and the house screen shows: a feature waiting for an office
// level opens only once the office has reached it, and a house-less rule book would open it at once.
TEST_F(GamingHouseSystemTest, UnlockRulesOnTheOfficeLevelReadTheHouseTheStateWrites) {
  auto& rules = game->Get<UnlockableStates>("UnlockableStates");
  auto team = MakeTeam(0, 0);
  team->fame = std::make_shared<model::Fame>();
  team->fame->level = 10;
  team->primaryLeagueLevel = 10;
  game->Get<TeamGlobalVariable>("OwnTeam").Set(team);
  auto feature = std::make_shared<model::UnlockableFeature>();
  feature->feature = std::string("SCOUTING");
  feature->state = false;
  feature->condition = std::make_shared<model::UnlockableFeatureConditions>();
  feature->condition->gamingHouseLevel = 3;
  game->Get<UnlockableFeatureListGlobalVariable>("UnlockableFeatures")
      .Set(std::make_shared<std::vector<Ptr<model::UnlockableFeature>>>(std::vector{feature}));

  for (int level : {1, 2, 3, 4}) {
    sys->_gamingHouse->Set(MakeHouse({MakeRoom("OFFICE", "READY_TO_UPGRADE", level, 100)}));
    EXPECT_EQ(rules.IsUnlockable("SCOUTING"), level >= 3) << "office level " << level;
    EXPECT_EQ(rules.IsLockedAndNotUnlockable("SCOUTING"), level < 3) << "office level " << level;
  }
}
