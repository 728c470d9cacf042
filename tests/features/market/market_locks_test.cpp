// The market's slot locks, built as content writes them: whether a section can still open more offers and the
// term that says how, by the house's rooms and the fame level against the staff offers' rule; a section's unlock
// id; the infobox prefix of a title; the offers of an office level.
#include <gtest/gtest.h>

#include "engine/content/node.h"
#include "features/market/market_vars.h"
#include "framework/basic_payloads.h"
#include "model/model_vars.h"
#include "model/vars/house.h"
#include "tests/game_scene.h"
#include "variables/state_rows.h"

using namespace tolva;
using model::Ptr;

namespace {

// The house holds just the two rooms the lock terms read, each at the level given.
Ptr<model::GamingHouse> House(int talent, int management) {
  auto h = std::make_shared<model::GamingHouse>();
  h->rooms = std::make_shared<std::vector<Ptr<model::GamingHouseRooms>>>();
  for (auto [type, level] : {std::pair{"TALENT_ACQUISITION", talent}, std::pair{"TEAM_MANAGEMENT", management}}) {
    auto r = std::make_shared<model::GamingHouseRooms>();
    r->type = std::string(type);
    r->level = level;
    h->rooms->push_back(r);
  }
  return h;
}

Ptr<model::Team> Team(int fameLevel) {
  auto t = std::make_shared<model::Team>();
  t->fame = std::make_shared<model::Fame>();
  t->fame->level = fameLevel;
  return t;
}

// Id 1 gets the players' title and any other id the staff title, so Section(3) is a staff section
// until its title is replaced.
Ptr<model::TransferMarketSection> Section(int32_t id) {
  auto s = std::make_shared<model::TransferMarketSection>();
  s->id = id;
  s->title = std::string(id == 1 ? "TRANSFER_MARKET_SECTION_PLAYERS" : "TRANSFER_MARKET_SECTION_STAFF");
  return s;
}

/// The unlock rules with the staff offers at that fame level.
Ptr<std::vector<Ptr<model::UnlockableFeature>>> Rules(int staffFameLevel) {
  auto u = std::make_shared<model::UnlockableFeature>();
  u->feature = std::string("STAFF_OFFERS");
  u->condition = std::make_shared<model::UnlockableFeatureConditions>();
  u->condition->fameLevel = staffFameLevel;
  u->state = true;
  // One entry only: the players' offers have no rule in the list, so the cases of section 1 show
  // that their answer needs none.
  return std::make_shared<std::vector<Ptr<model::UnlockableFeature>>>(1, u);
}

// The probe carries the section and the unlock id, with a child for each value under test.
// "@^Probe" leads back to the probe itself, and a name with $ to a global variable of the game.
// The players' title is mapped twice, so a lookup that took the last match would give Later and
// fail.
constexpr const char* kProbe = R"(
name: Probe
TransferMarketSectionSceneVariable: {}
StringSceneVariable: {}
UnlockIDFromTransferMarketSection: {_section: "@^Probe", _unlockRef: "@^Probe"}
children:
  - name: Can
    CanUnlockFurtherSlotsFromTransferMarketSection:
      {_ownTeam: $OwnTeam, _gaminghouse: $OwnGamingHouse, _section: "@^Probe", _unlockableStates: $UnlockableStates}
  - name: Loca
    UnlockConditionLocaFromTransferMarketSection:
      {_ownTeam: $OwnTeam, _gaminghouse: $OwnGamingHouse, _section: "@^Probe", _unlockableStates: $UnlockableStates}
  - name: Prefix
    InfoboxLocaPrefixFromTransferMarketSection:
      _section: "@^Probe"
      mappings:
        - {title: TRANSFER_MARKET_SECTION_STAFF, prefix: Staff}
        - {title: TRANSFER_MARKET_SECTION_PLAYERS, prefix: Players}
        - {title: TRANSFER_MARKET_SECTION_PLAYERS, prefix: Later}
  - name: PlayerOffers
    TfmPlayerOffersFromOfficeLevel: {_officeLevel: "@^Probe/Level", _gameConfig: $GameConfigData}
  - name: StaffOffers
    TfmStaffOffersFromOfficeLevel: {_officeLevel: "@^Probe/Level", _gameConfig: $GameConfigData}
  - {name: Level, IntSceneVariable: {}}
)";

}  // namespace

class MarketLocksTest : public tolva::testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    probe = &game->Library().Build(ParseYaml(kProbe, "test.yaml"), *root);
    rt->Frame(1 / 60.f);
  }
  // Sets all the inputs anew, so no case inherits a level from the one before. No frame runs
  // afterwards: the tests read at once, so the views must answer from the variables as they stand.
  void Show(int32_t section, int talent, int management, int fame, int staffFameLevel) {
    game->Get<UnlockableFeatureListGlobalVariable>("UnlockableFeatures").Set(Rules(staffFameLevel));
    game->Get<GamingHouseGlobalVariable>("OwnGamingHouse").Set(House(talent, management));
    game->Get<TeamGlobalVariable>("OwnTeam").Set(Team(fame));
    probe->Get<TransferMarketSectionSceneVariable>()->Set(Section(section));
  }
  std::optional<bool> Can() { return probe->Find("Can")->Get<SceneBoolViewBase>()->Value(); }
  std::optional<std::string> Loca() { return probe->Find("Loca")->Get<SceneStringViewBase>()->Value(); }
  Object* probe = nullptr;
};

TEST_F(MarketLocksTest, TheHintAndItsTermFollowTheRoomsAndTheFameLevelWithTheirOwnThresholds) {
  const std::string players = "Screen/TransferMarket/Section/UnlockPlayers",
                    staff = "Screen/TransferMarket/Section/UnlockStaff", fame = "Popup/Locked/Content/Short/FameLevel";
  // With management 3 and fame 1 of 5 both staff conditions are unmet, and the term names the fame
  // level. With management 4 and fame 5 of 5 the hint is off while the term still names the staff
  // unlock, so can and loca are expected separately.
  struct Case {
    int32_t section;
    int talent, management, fame, staffFameLevel;
    bool can;
    std::optional<std::string> loca;
  } cases[] = {
      {1, 4, 9, 1, 1, true, players},        // below the talent room's fifth level
      {1, 5, 1, 1, 1, false, std::nullopt},  // the players' rule reads the talent room alone
      {2, 9, 3, 1, 5, true, fame},           // management below four hints whatever the fame
      {2, 9, 3, 5, 5, true, staff},          //
      {2, 9, 4, 5, 5, false, staff},         // the term's threshold is six, the hint's four
      {2, 9, 4, 4, 5, true, fame},           // at four the fame level decides
      {2, 9, 6, 5, 5, false, std::nullopt},  // nothing left to open
      {2, 9, 6, 4, 5, true, fame},           //
  };
  for (auto& c : cases) {
    Show(c.section, c.talent, c.management, c.fame, c.staffFameLevel);
    // Section, management and fame are enough to tell the rows apart, as in "2/3/5"; a new row
    // that differs only in talent or staffFameLevel would share a label.
    const std::string at =
        std::to_string(c.section) + "/" + std::to_string(c.management) + "/" + std::to_string(c.fame);
    EXPECT_EQ(Can(), c.can) << at;
    EXPECT_EQ(Loca(), c.loca) << at;
  }
  // House, rules and section stay as the last case set them, so the missing team alone empties
  // both answers.
  game->Get<TeamGlobalVariable>("OwnTeam").Set(nullptr);
  EXPECT_EQ(Can(), std::nullopt) << "no team";
  EXPECT_EQ(Loca(), std::nullopt);
}

TEST_F(MarketLocksTest, ASectionGivesItsUnlockIdAndInfoboxPrefixByItsTitle) {
  // The unlock id is written into the probe's own string variable and so outlasts a section that
  // writes none; the prefix is read from a view that goes empty on an unmapped title.
  auto& unlockId = *probe->Get<StringSceneVariable>();
  auto& prefix = *probe->Find("Prefix")->Get<SceneStringViewBase>();
  Show(2, 1, 1, 1, 1);
  EXPECT_EQ(unlockId.Value(), "STAFF_OFFERS");
  EXPECT_EQ(prefix.Value(), "Staff");
  Show(1, 1, 1, 1, 1);
  EXPECT_EQ(unlockId.Value(), "PLAYER_OFFERS");
  EXPECT_EQ(prefix.Value(), "Players") << "the first mapping of the title";
  auto other = Section(3);
  other->title = std::string("TRANSFER_MARKET_SECTION_SPECIAL");
  probe->Get<TransferMarketSectionSceneVariable>()->Set(other);
  EXPECT_EQ(unlockId.Value(), "PLAYER_OFFERS") << "another title leaves the id";
  EXPECT_EQ(prefix.Value(), std::nullopt);
}

// Level 2 gives 2 * 3 = 6 offers in either section. The configuration only has to exist: a default
// one is enough, while a null one leaves the value empty rather than zero.
TEST_F(MarketLocksTest, AnOfficeLevelBringsThreeOffersOfEachSectionOnceTheConfigurationIsThere) {
  auto& config = game->Get<GameConfigDataGlobalVariable>("GameConfigData");
  auto& players = *probe->Find("PlayerOffers")->Get<SceneIntViewBase>();
  auto& staff = *probe->Find("StaffOffers")->Get<SceneIntViewBase>();
  probe->Find("Level")->Get<IntSceneVariable>()->Set(2);
  config.Set(nullptr);
  EXPECT_EQ(players.Value(), std::nullopt);
  config.Set(std::make_shared<model::GameConfigData>());
  EXPECT_EQ(players.Value(), 6);
  EXPECT_EQ(staff.Value(), 6);
}
