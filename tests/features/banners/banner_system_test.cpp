// The live-operations banners: the live window and the level limits that decide what a
// placement shows, and what a tap on an action opens (a screen, a web page, a ranking event by a strictly read id).
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "features/banners/banner_system.h"
#include "model/record.h"
#include "shell/unlocks/unlocks.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::LiveOpsBannerActionType;
using model::Ptr;

namespace {

// Banner rules are tested at three levels: plain functions on bare records, then the game's own
// banner system, then a placement that builds its tile. The helpers make the records. For the
// system, a fixture subscribes listeners to its three outgoing events and logs what they hear in
// `opened`, so a test clicks and compares that log. The last test drives a placement by hand
// through its create, change, disable and enable calls and follows which object its loader holds.
const DateTime kTen = DateTime::Make(2026, 5, 4, 10, 0, 0, 0, DateKind::Local);

// Sets only the placement and the dates. The level limits keep their defaults, and the level tests
// count on those defaults meaning no limit. Tests that don't look at the dates pass 0 and 1.
Ptr<model::LiveOpsBanner> Banner(std::string placement, Ticks start, Ticks end) {
  auto b = std::make_shared<model::LiveOpsBanner>();
  b->placementId = std::move(placement);
  b->startDateDateTime = start;
  b->endDateDateTime = end;
  return b;
}

// The two levels sit in different places: fame in a nested record, which has to be made first, and
// the league directly on the team.
Ptr<model::Team> TeamAt(int fameLevel, int leagueLevel) {
  auto t = std::make_shared<model::Team>();
  t->fame = std::make_shared<model::Fame>();
  t->fame->level = fameLevel;
  t->primaryLeagueLevel = leagueLevel;
  return t;
}

// Both end moments are excluded. With a window from 10:00 to 12:00, 10:00:00 is not live, 10:00:01
// and 11:59:59 are, and 12:00:00 is not.
TEST(Banners, ABannerIsLiveStrictlyBetweenItsDates) {
  const Ticks twelve = kTen.ticks + 2 * kTicksPerHour;
  auto b = Banner("HOME", kTen.ticks, twelve);
  EXPECT_FALSE(IsBannerLive(*b, kTen.ticks));
  EXPECT_TRUE(IsBannerLive(*b, kTen.ticks + kTicksPerSecond));
  EXPECT_TRUE(IsBannerLive(*b, twelve - kTicksPerSecond));
  EXPECT_FALSE(IsBannerLive(*b, twelve));
  // Reversed dates admit no moment.
  EXPECT_FALSE(IsBannerLive(*Banner("HOME", twelve, kTen.ticks), kTen.ticks + kTicksPerHour));
}

TEST(Banners, LevelLimitsAdmitTheTeamsWithinBothBounds) {
  // Each row gives the fame range, the league range, the team's two levels and the expected
  // answer. A range counts as absent only when both its bounds are 0: fame 99 passes 0 to 0, while
  // league 2 fails 2 to 0, because a minimum alone leaves the maximum of 0 in force.
  struct Case {
    int fameMin, fameMax, leagueMin, leagueMax;
    int fame, league;
    bool shown;
  };
  const Case cases[] = {
      {5, 10, 0, 0, 4, 1, false},  {5, 10, 0, 0, 5, 1, true}, {5, 10, 0, 0, 10, 1, true},
      {5, 10, 0, 0, 11, 1, false}, {0, 0, 0, 0, 99, 9, true}, {0, 0, 2, 0, 5, 2, false},  // a maximum of 0 admits none
      {0, 0, 2, 3, 5, 3, true},    {0, 0, 2, 3, 5, 4, false},
  };
  for (const auto& c : cases) {
    auto b = Banner("HOME", 0, 1);
    b->fameLevelMin = c.fameMin, b->fameLevelMax = c.fameMax;
    b->leagueLevelMin = c.leagueMin, b->leagueLevelMax = c.leagueMax;
    EXPECT_EQ(BannerLevelsAdmit(*b, TeamAt(c.fame, c.league).get()), c.shown)
        << c.fameMin << "-" << c.fameMax << " " << c.leagueMin << "-" << c.leagueMax << " at " << c.fame << "/"
        << c.league;
  }
  // Without an own team only a banner without limits shows.
  EXPECT_TRUE(BannerLevelsAdmit(*Banner("HOME", 0, 1), nullptr));
  // Even a range as wide as 1 to 100 is a limit, and without a team there is no level to hold
  // against it, so the banner stays hidden.
  auto limited = Banner("HOME", 0, 1);
  limited->fameLevelMin = 1, limited->fameLevelMax = 100;
  EXPECT_FALSE(BannerLevelsAdmit(*limited, nullptr));
}

// The whole text must be plain decimal digits: spaces, signs, hex, exponents and digits of other
// scripts are refused. 9223372036854775807 is the largest id that fits, and one more is refused
// rather than wrapped or cut to the maximum.
TEST(Banners, ARankingEventIdIsReadFromDecimalDigitsAlone) {
  EXPECT_EQ(RankingEventIdOf("1234"), 1234);
  EXPECT_EQ(RankingEventIdOf("9223372036854775807"), INT64_MAX);
  for (const char* bad : {"", " 12", "12 ", "+12", "-5", "12a", "0x1f", "1e3", "9223372036854775808", "١٢"})
    EXPECT_FALSE(RankingEventIdOf(bad)) << bad;
}

class BannerSystemTest : public ::testing::Test {
 protected:
  // The runtime is made before the assets and TearDown drops it after them, so the assets never
  // outlive it.
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    // Borrowed from the assets, so it must not be used once `game` is reset.
    sys = &game->Get<LiveOpsBannerSystem>("LiveOpsBannerSystem");
    // The unlocks the backend sends; the features' screens are content's.
    game->Get<UnlockableFeatureListGlobalVariable>("UnlockableFeatures")
        .Set(std::make_shared<std::vector<Ptr<model::UnlockableFeature>>>());
    // A raise without a screen is logged as an empty string, so it still makes the log non-empty
    // and can't pass for silence.
    screens.handler = [this](const Handle<NavigationScreen>& s) { opened.push_back(s ? s->Name() : ""); };
    sys->_navigationEvent->Subscribe(&screens);
    // The "page " and "event " prefixes tell which event was raised, so a value sent through the
    // wrong one fails the comparison.
    pages.handler = [this](const std::optional<std::string>& url) { opened.push_back("page " + url.value_or("")); };
    sys->_openWebpageEvent->Subscribe(&pages);
    events.handler = [this](const std::optional<int64_t>& id) { opened.push_back("event " + std::to_string(*id)); };
    sys->_requestOpenRankingEventDetailsModal->Subscribe(&events);
  }
  // The events are reached through `sys`, which belongs to the assets, so the listeners have to
  // come off before `game` is reset.
  void TearDown() override {
    sys->_navigationEvent->Unsubscribe(&screens);
    sys->_openWebpageEvent->Unsubscribe(&pages);
    sys->_requestOpenRankingEventDetailsModal->Unsubscribe(&events);
    game.reset();
    rt.reset();
  }
  // Calls the system's handler directly with a fresh action. No frame runs in between, so the
  // tests expect the events to be raised within the call itself.
  void Click(LiveOpsBannerActionType type, std::optional<std::string> value) {
    auto a = std::make_shared<model::LiveOpsBannerAction>();
    a->type = type;
    a->value = std::move(value);
    sys->OnBannerClicked(a);
  }
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  LiveOpsBannerSystem* sys = nullptr;
  InternalGameEventListenerOf<Handle<NavigationScreen>> screens;
  InternalGameEventListenerOf<std::optional<std::string>> pages;
  InternalGameEventListenerOf<std::optional<int64_t>> events;
  // One log for all three listeners, in the order of the raises, so a test can check the order
  // across kinds too.
  std::vector<std::string> opened;
};

TEST_F(BannerSystemTest, ATapOpensItsScreenItsPageOrItsRankingEventAndNothingForAnEmptyOrUnknownValue) {
  // Six taps that must open nothing: an empty value, a missing one, an unknown feature, an id with
  // a letter in it, the type None, and a type cast from the number 7. The log is checked once
  // after all of them, so one stray raise fails the test.
  Click(LiveOpsBannerActionType::ScreenNavigation, "");
  Click(LiveOpsBannerActionType::ScreenNavigation, std::nullopt);
  Click(LiveOpsBannerActionType::ScreenNavigation, "NO_SUCH_FEATURE");
  Click(LiveOpsBannerActionType::RankingEvent, "12a");
  Click(LiveOpsBannerActionType::None, "LEAGUE");
  Click(static_cast<LiveOpsBannerActionType>(7), "LEAGUE");
  EXPECT_TRUE(opened.empty());

  Click(LiveOpsBannerActionType::RankingEvent, "1234");
  Click(LiveOpsBannerActionType::ExternalLink, "https://example.org/tolva");
  EXPECT_EQ(opened, (std::vector<std::string>{"event 1234", "page https://example.org/tolva"}));
  opened.clear();
  // The expected screen comes from the unlocks instead of a name written here, so the test holds
  // whichever screen content links to the feature. It is asserted first because its name is read
  // below.
  auto target = game->Get<UnlockableStates>("UnlockableStates").GetNavigationScreenByName("FIXTURES");
  ASSERT_TRUE(target) << "the fixtures feature links a screen";
  Click(LiveOpsBannerActionType::ScreenNavigation, "FIXTURES");
  EXPECT_EQ(opened, std::vector<std::string>{target->Name()});
}

TEST_F(BannerSystemTest, TheDownloadedBannersReachTheVariableThePlacementsRead) {
  // An empty banner list is enough, since the check compares pointers: the variable must hold this
  // very document, not a copy of it.
  auto doc = std::make_shared<model::LiveOpsBanners>();
  doc->banners = std::make_shared<std::vector<Ptr<model::LiveOpsBanner>>>();
  game->Get<LiveOpsBannersEvent>("RemoteLiveOpsBannersChanged").Invoke(doc);
  EXPECT_EQ(game->Get<LiveOpsBannersGlobalVariable>("LiveOpsBanners").Value(), doc);
}

}  // namespace

namespace {

/// The placement's object, created from a banner's address in place: it takes every banner the placement takes,
/// also the next one with the same address, for which no new object is made.
TEST(BannerObject, TheHeldObjectTakesEachNewBannerOfTheSameAddress) {
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::GameAssets game;
  auto& chosen = rt.assets().Create<LiveOpsBannerGlobalVariable>("Chosen");
  auto& parent = rt.AddScene("S").Root().AddChild("Placements");
  // Takes index 0, which puts the placement at 1. A tile found at 1 therefore took the placement's
  // own place; added at the end it would be at 2.
  parent.AddChild("Before");
  auto& holder = parent.AddChild("Placement").Add<LiveOpsBannerFromAddressable>();
  holder._useReference = true;
  holder._liveOpsBanner.UseGlobal(&chosen);
  // Called by hand once the reference flag and the binding are both set.
  holder.OnCreate();
  // Each change of the chosen banner, as the binding hears it.
  auto choose = [&](const Ptr<model::LiveOpsBanner>& b) {
    // The order matters: the variable changes first, then the holder is told, and a frame runs
    // before the caller looks at the loader.
    chosen.Set(b);
    holder.OnValueChanged();
    rt.Frame(1 / 60.f);
  };

  // Two separate records with one address, so the test can tell a new banner from a new object.
  auto first = Banner("HOME", 0, 1), second = Banner("HOME", 0, 1);
  first->objectAddress = second->objectAddress = std::string("LiveOpsBannerTile");
  choose(first);
  // Kept to compare identities after the second banner. It is not used after the disable below,
  // where the object goes away.
  Object* made = holder.Loader().Instance();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Parent(), &parent);
  EXPECT_EQ(made->SiblingIndex(), 1) << "in the placement's own place";
  auto* shown = made->Get<LiveOpsBannerSceneVariable>();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Value(), first);

  choose(second);
  EXPECT_EQ(holder.Loader().Instance(), made) << "the same address makes no new object";
  EXPECT_EQ(shown->Value(), second);

  // Disabled, the object goes; enabled again, it is made again.
  holder.OnDisable();
  rt.Frame(1 / 60.f);
  EXPECT_FALSE(holder.Loader().Instance());
  // The chosen variable still holds the second banner, so the rebuilt object must show that one
  // without a new choice. It is looked up afresh through the loader, because the earlier pointers
  // belong to the object that went.
  holder.OnEnable();
  holder.OnValueChanged();
  rt.Frame(1 / 60.f);
  ASSERT_TRUE(holder.Loader().Instance());
  EXPECT_EQ(holder.Loader().Instance()->Get<LiveOpsBannerSceneVariable>()->Value(), second);
}

}  // namespace
