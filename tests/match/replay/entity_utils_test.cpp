/*
 * Checks the lookups that turn entity ids into side, type, role and name, together with the small
 * helpers and configurations the replay reads. Most cases call a static function with a literal
 * and compare the result. The configurations are filled by hand through handles to local objects,
 * so those objects have to outlive the calls. Failure differs by helper: some return an
 * unspecified value, some throw, and a missing signal returns null and logs an error.
 */
#include "match/replay/core/entity_utils.h"

#include <gtest/gtest.h>

#include "framework/loca.h"
#include "match/replay/core/match_config.h"
#include "tests/engine/log_lines.h"

using namespace tolva;
using namespace tolva::match;
namespace pm = tolva::proto::matchcalc;

TEST(EntityUtils, EveryIdHasTheSideKindAndRoleOfTheTable) {
  struct Row {
    int id;
    proto::Side side;
    pm::EntityType type;
    proto::Role role;
  };
  // The rows sit mostly at the edges of the id ranges, where an off-by-one would show: 9 is still
  // a Blue tower, 10 the Blue core and 11 the first Red tower. Ids 0 and 35 lie outside and give
  // unspecified values. The minion waves run Red first, 33 before 34, unlike the towers and
  // champions.
  for (Row r : {Row{0, proto::SIDE_UNSPECIFIED, pm::ENTITY_TYPE_UNSPECIFIED, proto::ROLE_UNSPECIFIED},
                Row{1, proto::SIDE_BLUE, pm::ENTITY_TYPE_TOWER, proto::ROLE_UNSPECIFIED},
                Row{9, proto::SIDE_BLUE, pm::ENTITY_TYPE_TOWER, proto::ROLE_UNSPECIFIED},
                Row{10, proto::SIDE_BLUE, pm::ENTITY_TYPE_CORE, proto::ROLE_UNSPECIFIED},
                Row{11, proto::SIDE_RED, pm::ENTITY_TYPE_TOWER, proto::ROLE_UNSPECIFIED},
                Row{20, proto::SIDE_RED, pm::ENTITY_TYPE_CORE, proto::ROLE_UNSPECIFIED},
                Row{21, proto::SIDE_BLUE, pm::ENTITY_TYPE_PLAYER, proto::ROLE_TOP},
                Row{25, proto::SIDE_BLUE, pm::ENTITY_TYPE_PLAYER, proto::ROLE_SUP},
                Row{28, proto::SIDE_RED, pm::ENTITY_TYPE_PLAYER, proto::ROLE_MID},
                Row{32, proto::SIDE_NPC, pm::ENTITY_TYPE_MONSTER, proto::ROLE_UNSPECIFIED},
                Row{33, proto::SIDE_RED, pm::ENTITY_TYPE_MINIONWAVE, proto::ROLE_UNSPECIFIED},
                Row{34, proto::SIDE_BLUE, pm::ENTITY_TYPE_MINIONWAVE, proto::ROLE_UNSPECIFIED},
                Row{35, proto::SIDE_UNSPECIFIED, pm::ENTITY_TYPE_UNSPECIFIED, proto::ROLE_UNSPECIFIED}}) {
    auto id = static_cast<pm::EntityId>(r.id);
    EXPECT_EQ(EntityUtils::GetSideFromEntityId(id), r.side) << r.id;
    EXPECT_EQ(EntityUtils::GetEntityTypeFromEntityId(id), r.type) << r.id;
    EXPECT_EQ(EntityUtils::GetRoleFromEntityId(id), r.role) << r.id;
  }
  EXPECT_EQ(EntityUtils::GetEntityFromSideAndRole(proto::SIDE_RED, proto::ROLE_SUP), pm::ENTITY_ID_RED_SUP);
  EXPECT_EQ(EntityUtils::GetEntityFromSideAndRole(proto::SIDE_BLUE, proto::ROLE_TOP), pm::ENTITY_ID_BLUE_TOP);
  // A side without champions or a role that is not a single one has no entity, so the lookup gives
  // the unspecified id and does not throw.
  EXPECT_EQ(EntityUtils::GetEntityFromSideAndRole(proto::SIDE_NPC, proto::ROLE_TOP), pm::ENTITY_ID_UNSPECIFIED);
  EXPECT_EQ(EntityUtils::GetEntityFromSideAndRole(proto::SIDE_BLUE, proto::ROLE_ALL), pm::ENTITY_ID_UNSPECIFIED);
  // These names also serve as keys into the entity configuration's dictionary, so a change of
  // spelling breaks lookups there.
  EXPECT_EQ(EntityUtils::Name(pm::ENTITY_ID_TOWER_R23), "TowerR23");
  EXPECT_EQ(EntityUtils::Name(pm::ENTITY_ID_BLUE_MINIONWAVE), "BlueMinionwave");
}

TEST(EntityUtils, FightEffectsFollowTheChampionClass) {
  EXPECT_EQ(EntityUtils::GetCombatFXTypeFromChampionClass(proto::CHAMPION_CLASS_ASSASSIN), CombatFXType::Punch);
  EXPECT_EQ(EntityUtils::GetCombatFXTypeFromChampionClass(proto::CHAMPION_CLASS_TANK), CombatFXType::Sword);
  EXPECT_EQ(EntityUtils::GetCombatFXTypeFromChampionClass(proto::CHAMPION_CLASS_MARKSMAN), CombatFXType::Bullet);
  EXPECT_EQ(EntityUtils::GetCombatFXTypeFromChampionClass(proto::CHAMPION_CLASS_SPECIALIST), CombatFXType::Missile);
  // A champion without a class falls back to the sword, the same effect as a tank.
  EXPECT_EQ(EntityUtils::GetCombatFXTypeFromChampionClass(proto::CHAMPION_CLASS_UNSPECIFIED), CombatFXType::Sword);
}

TEST(MatchHelpers, PicksNamingAndInlineSprites) {
  pm::MatchOutput out;
  auto* pick = out.add_picks_and_bans();
  pick->set_entity(pm::ENTITY_ID_RED_MID);
  pick->set_picked_champion(static_cast<proto::ChampionId>(7));
  EXPECT_EQ(MatchOutputExtensions::GetChampionIdFor(out, proto::SIDE_RED, proto::ROLE_MID), 7);
  // A champion that was never picked throws; there is no default id to test for.
  EXPECT_THROW(MatchOutputExtensions::GetChampionIdFor(out, pm::ENTITY_ID_BLUE_MID), std::out_of_range);

  NamingScheme upper, words;
  upper.separator = "_";
  upper.capitalization = NamingScheme::Capitalization::AllUpperCase;
  words.capitalization = NamingScheme::Capitalization::CapitalizeWords;
  // The text is split at the source scheme's separator and joined with the target's, which is left
  // at its default here. SEASON and PLAYOFF become Season and Playoff with nothing between them.
  EXPECT_EQ(NamingSchemeUtils::Convert("SEASON_PLAYOFF", upper, words), "SeasonPlayoff");

  EXPECT_EQ(InlineSpriteUtils::RepeatSpriteWithColor("HC", "#ff0000", 2),
            "<sprite name=HC color=#ff0000><sprite name=HC color=#ff0000>");
  // A negative count gives an empty string, so callers may pass a difference that drops below
  // zero.
  EXPECT_EQ(InlineSpriteUtils::RepeatSpriteWithColor("HC", "#ff0000", -1), "");
}

TEST(MatchConfigs, SoundsFollowTheEffectsPreferenceAndMissingSignalsAreLogged) {
  BoolGlobalVariable sfx;
  MatchSoundsConfig sounds;
  sounds._dict["victory"] = {"match_victory"};
  sounds._isSfxEnabled = Handle<BoolGlobalVariable>(&sfx);
  sfx.Set(false);
  // The preference is read on each call: the same configuration returns nothing now and the sound
  // after the switch below.
  EXPECT_EQ(sounds.GetSound("victory"), std::nullopt);
  sfx.Set(true);
  EXPECT_EQ(sounds.GetSound("victory"), "match_victory");
  // An unknown sound is a content error and throws, unlike a muted one, which is simply empty.
  EXPECT_THROW(sounds.GetSound("fanfare"), std::out_of_range);

  SignalAsset banned;
  TutorialSignalsConfig signals;
  signals._signals["CHAMPION_BANNED"] = Handle<SignalAsset>(&banned);
  EXPECT_EQ(signals.GetSignal(TutorialSignalsConfig::TutorialSignal::CHAMPION_BANNED), &banned);
  // The collector has to exist before the failing lookup, so that it catches the line logged
  // there.
  tolva::testing::LogLines logs;
  EXPECT_EQ(signals.GetSignal(TutorialSignalsConfig::TutorialSignal::VICTORY_SCREEN), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Error, "Signal not found in Config: VICTORY_SCREEN"), 1);
}
