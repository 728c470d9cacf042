// The six table readers on small tables, and the catalogue's lookups and their failures.
#include "rules/catalogue.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/build_paths.h"
#include "recording_logger.h"
#include "rules/constants.h"

using namespace tolva;
using namespace tolva::rules;
using namespace tolva::proto::matchcalc;

namespace {

/// A table from columns: each column is its header cells top to bottom followed by its data cells.
std::string Columns(const std::vector<std::vector<std::string>>& columns, const std::string& before) {
  std::string text = before + "\n";
  // The first column sets the number of rows, so each column needs at least as many cells as the
  // first; a shorter one would be read past its end.
  for (size_t r = 0; r < columns.front().size(); ++r) {
    for (size_t c = 0; c < columns.size(); ++c) text += (c ? "\t" : "") + columns[c][r];
    text += "\n";
  }
  return text;
}

using Row = std::map<std::string, std::string>;

/// A play table with the example row's columns; each row gives the cells that differ from the example.
std::string PlaysTable(const std::vector<Row>& rows) {
  // The first three cells are the header path and the fourth is the value a row gets by default.
  // Columns are left out on purpose, such as START A/MID and BAD/CAMERA, so that the tests can
  // tell a missing column from a blank cell. The order matters too: ACTIVE TARGET is the
  // thirteenth column, which one expected message names.
  const std::vector<std::vector<std::string>> example = {{"", "", "ID", "gank_mid"},
                                                         {"", "", "PHASES", "EARLY"},
                                                         {"", "", "MUTATION", ""},
                                                         {"", "", "NAME", "AMBUSH"},
                                                         {"", "", "TEAM", "ALL"},
                                                         {"", "", "INI", "3"},
                                                         {"", "START A", "JNG", "N1"},
                                                         {"", "START A", "TOP", ""},
                                                         {"", "START D", "MID", "MID_L"},
                                                         {"", "CHECK A", "JNG", "TRUE"},
                                                         {"", "", "PLAY MAKER", "JNG"},
                                                         {"", "", "NR ADVANTAGE", ""},
                                                         {"", "", "ACTIVE TARGET", "MID"},
                                                         {"", "", "DEFENSE ASPECT", "SRV_AGR"},
                                                         {"GOOD", "", "CAMERA", "MID_L"},
                                                         {"GOOD", "ENCOUNTER", "TYPE", "FIGHT"},
                                                         {"GOOD", "GOLD A", "JNG", "150"},
                                                         {"GOOD", "", "LEVEL DELAY", "ALL"},
                                                         {"BAD", "", "ROAM DELAY", "JNG@TOP_JNG"},
                                                         {"GOOD", "", "SET MUTATION", "SWAP_TOP_MID"},
                                                         {"GOOD", "", "TEAM INI", "2"}};
  std::vector<std::vector<std::string>> columns;
  for (auto& c : example) {
    std::vector<std::string> column = {c[0], c[1], c[2]};
    // An empty Row still makes a full data row, so {{}} is one unchanged example row, while an
    // empty list would leave only the headers.
    for (const Row& row : rows) {
      // The key joins all three header cells, with empty ones kept: TEAM is "//TEAM" and the
      // jungler's start is "/START A/JNG". A key that matches no column here changes nothing and
      // gives no error, so a misspelt override silently leaves the example value.
      auto it = row.find(c[0] + "/" + c[1] + "/" + c[2]);
      column.push_back(it == row.end() ? c[3] : it->second);
    }
    columns.push_back(column);
  }
  return Columns(columns, "plays");
}

// One data row whose variant slots hold the three cases the reader tells apart: a name, a "-" and
// a blank. Slot 5 is filled after the blank slot 4 to show that reading has already stopped by
// then.
const std::string kPowerPlays = Columns({{"ID", "", "arc_burst"},
                                         {"ROLE", "", "MID"},
                                         {"SELECTION MODE", "", "ENEMY_CHAMPION"},
                                         {"PREFERENCE", "DEFENSE", "1"},
                                         {"PREFERENCE", "OBJECTIVES", "0"},
                                         {"PREFERENCE", "COMBAT", "3"},
                                         {"PREFERENCE", "SCALING", ""},
                                         {"PREFERENCE", "MAP_PLAY", "1"},
                                         {"VARIANT", "1", "arc_burst_top"},
                                         {"VARIANT", "2", "-"},
                                         {"VARIANT", "3", "arc_burst_bot"},
                                         {"VARIANT", "4", " "},
                                         {"VARIANT", "5", "arc_burst_x"},
                                         {"PRIORITY LANE", "TOP", "1"},
                                         {"PRIORITY LANE", "MID", "2"},
                                         {"PRIORITY LANE", "BOT", ""},
                                         {"SELECTED LANE", "1", "TOP"},
                                         {"SELECTED LANE", "2", "MID"},
                                         {"SELECTED LANE", "3", "BOT"},
                                         {"SELECTED LANE", "4", ""},
                                         {"SELECTED LANE", "5", ""}},
                                        "power plays");

// A line is skipped between the headers and the data. The MID row names mid_push, which is no play
// in the small tables, and the TOP row has a blank WEAK cell; the failing lookups further down
// depend on both.
const std::string kStandardPlays =
    "standard plays\nID\tROLE\tPHASE\tTOP\tWEAK\nskipped\n"
    "lane_hold\tMID\tEARLY\tmid_push\tmid_push_weak\n"
    "lane_hold\tTOP\tEARLY\ttop_push\t\n";

std::string TacticsTable() {
  // Id 7 comes twice with id 3 between, and its two rows differ in name, aspect and some start
  // positions. That shows which row supplies the values and which one the position in the map.
  std::vector<std::vector<std::string>> columns = {{"TACTIC", "ID", "7", "3", "7"},
                                                   {"TACTIC", "Name", "COMBAT", "SCALING", "DEFENSE"},
                                                   {"PHASE", "PHASE", "MID", "EARLY", "MID"},
                                                   {"BOOST", "ASPECT", "SRV_AGR", "TME_CRE", "PER_KNW"}};
  // One column per player. In the last row only the Red SUP cell is R21 and the others are B13, so
  // a start position read from the wrong column or the wrong row shows up.
  for (auto [side, sideName] : Constants::SideName)
    for (auto [role, roleName] : Constants::RoleName)
      columns.push_back({"START POSITION", std::string(sideName) + "_" + roleName, "B11", "B12",
                         side == proto::SIDE_RED && role == proto::ROLE_SUP ? "R21" : "B13"});
  return Columns(columns, "tactics");
}

// The class cell is a parameter so that a test can leave it blank and watch the reader report it.
std::string ChampionsTable(const std::string& championClass) {
  std::vector<std::vector<std::string>> columns;
  // These columns come first: five roles times three phases make 15, which puts CHAMPION/ID in
  // column 16, Class in 18 and START/HP in 25. Moving or adding a column changes the places in the
  // expected messages. The play name "x" has no row in the standard plays, and loading accepts
  // that, since names are followed only on lookup.
  for (auto [role, roleName] : Constants::RoleName)
    for (auto [phase, phaseName] : Constants::MetaPhaseName)
      columns.push_back({roleName, phaseName, std::string(roleName) == "MID" ? "lane_hold" : "x"});
  for (auto& c : std::vector<std::vector<std::string>>{{"CHAMPION", "ID", "BRANKA"},
                                                       {"CHAMPION", "Name", "Branka"},
                                                       {"CHAMPION", "Class", championClass},
                                                       {"CHAMPION", "Aspect", "PRE_DIS"},
                                                       {"CHAMPION", "Power Spike", "MID"},
                                                       {"CHAMPION", "Composition Tag", "MAP_PLAY"},
                                                       {"ROLE", "Prio1", "MID"},
                                                       {"ROLE", "Prio2", "SUP"},
                                                       {"POWER PLAY", "Power Play", "arc_burst"},
                                                       {"START", "HP", "540"},
                                                       {"START", "DMG", "38"},
                                                       {"ATTACK", "Targets", "1"},
                                                       {"ATTACK", "Hit Chance", "0.85"},
                                                       {"ATTACK", "Player Dmg", "1.2"},
                                                       {"SCALING", "Start", "0.9"},
                                                       {"SCALING", "Mid Bonus", "0.05"},
                                                       {"SCALING", "Per Step", "0.02"}})
    columns.push_back(c);
  return Columns(columns, "champions");
}

/// The six table texts in the loader's order.
struct TableTexts {
  std::string tactics, plays, powerPlays, standardPlays, champions, xpFromKills;
};

// The loader takes six texts of the same type, so two swapped arguments would still compile. A
// broken table leaves here as the loader's TableLoadError. The cast yields null if the loaded
// object is not an AlgorithmSettings.
std::shared_ptr<const AlgorithmSettings> Load(const TableTexts& t) {
  StringSettingsLoader loader(nullptr, t.tactics, t.plays, t.powerPlays, t.standardPlays, t.champions, t.xpFromKills);
  return std::dynamic_pointer_cast<const AlgorithmSettings>(loader.Load());
}

// A fresh set for each caller, who then replaces one text. The set loads, but its plays leave
// columns out, so a load with a logger reports problems.
TableTexts SmallTables() {
  TableTexts t;
  t.tactics = TacticsTable();
  t.plays = PlaysTable({{}});
  t.powerPlays = kPowerPlays;
  t.standardPlays = kStandardPlays;
  t.champions = ChampionsTable("MAGE");
  t.xpFromKills = "Kills\tXP\n0\t0\n1\t150\n2\t320\n";
  return t;
}

}  // namespace

TEST(RuleTables, PlayRowsGiveARecordPerTeamWithTheCellsOnTheirSides) {
  test::RecordingLogger logger;
  // One row with TEAM ALL and one phase, hence two records that differ in side.
  std::string text = PlaysTable({{}});
  auto plays = ReadPlays(text, &logger);
  ASSERT_EQ(plays.Size(), 2u);
  // The key is play id, side, phase and mutation; the empty braces stand for the blank MUTATION
  // cell. At throws when a key is absent, so a missing record ends the test here.
  const PlayData& blue = plays.At({"gank_mid", proto::SIDE_BLUE, proto::META_PHASE_EARLY, {}});
  const PlayData& red = plays.At({"gank_mid", proto::SIDE_RED, proto::META_PHASE_EARLY, {}});
  EXPECT_EQ(blue.name, proto::PLAY_NAME_AMBUSH);
  EXPECT_EQ(blue.initiative, 3);
  // START A belongs to the side that makes the play and START D to its opponent. In the blue
  // record N1 is therefore Blue's jungler and MID_L Red's mid; in the red record N1 is Red's
  // jungler.
  EXPECT_EQ(blue.startPositionRefs.At(proto::SIDE_BLUE).At(proto::ROLE_JNG), LOCATION_REFERENCE_N1);
  EXPECT_EQ(blue.startPositionRefs.At(proto::SIDE_RED).At(proto::ROLE_MID), LOCATION_REFERENCE_MID_L);
  // A blank cell and a missing column give different results: TOP has a column with nothing in it
  // and reads as unspecified, while a location without a column falls back to MID_L.
  EXPECT_EQ(blue.startPositionRefs.At(proto::SIDE_BLUE).At(proto::ROLE_TOP), LOCATION_REFERENCE_UNSPECIFIED);
  EXPECT_EQ(blue.startPositionRefs.At(proto::SIDE_BLUE).At(proto::ROLE_MID), LOCATION_REFERENCE_MID_L);  // no column
  EXPECT_EQ(blue.endPositionRefs.At(proto::SIDE_RED).At(proto::ROLE_SUP), LOCATION_REFERENCE_MID_L);
  EXPECT_TRUE(blue.isDiceRollParticipant.At(proto::SIDE_BLUE).At(proto::ROLE_JNG));
  // A role as target means the player of the record's own side, so the same cell MID gives a
  // different entity in each record.
  EXPECT_EQ(blue.activeTarget, ENTITY_ID_BLUE_MID);
  EXPECT_EQ(red.activeTarget, ENTITY_ID_RED_MID);
  EXPECT_FALSE(blue.requiredOutnumber.has_value());
  EXPECT_EQ(blue.cameraLocation.At(DICE_ROLL_OUTCOME_BAD), LOCATION_REFERENCE_MID_L);  // no column
  EXPECT_EQ(blue.encounterType.At(DICE_ROLL_OUTCOME_GOOD), ENCOUNTER_TYPE_FIGHT);
  // The fallback for a missing column depends on the field: an encounter type becomes NONE, a
  // location MID_L and a number of stay rounds 0.
  EXPECT_EQ(blue.encounterType.At(DICE_ROLL_OUTCOME_BAD), ENCOUNTER_TYPE_NONE);
  EXPECT_EQ(blue.goldPerPlayer.At(DICE_ROLL_OUTCOME_GOOD).At(proto::SIDE_BLUE).At(proto::ROLE_JNG), 150);
  EXPECT_EQ(red.goldPerPlayer.At(DICE_ROLL_OUTCOME_GOOD).At(proto::SIDE_RED).At(proto::ROLE_JNG), 150);
  // The two side maps are ordered differently. Gold lists the playing side first, so Red leads in
  // the red record, while start positions list Blue first in both. Code that walks the keys sees
  // that order.
  EXPECT_EQ(red.goldPerPlayer.At(DICE_ROLL_OUTCOME_GOOD).Keys().front(), proto::SIDE_RED);  // playing side first
  EXPECT_EQ(red.startPositionRefs.Keys().front(), proto::SIDE_BLUE);
  EXPECT_EQ(red.startPositionRefs.At(proto::SIDE_RED).At(proto::ROLE_JNG), LOCATION_REFERENCE_N1);
  // ALL expands to the five roles, and "JNG@TOP_JNG" splits at the @ into a list of roles and a
  // place.
  EXPECT_EQ(blue.levelupDelayRole.At(DICE_ROLL_OUTCOME_GOOD).size(), 5u);
  EXPECT_EQ(blue.roamDelay.At(DICE_ROLL_OUTCOME_BAD),
            (RolesAndLocationReference{{proto::ROLE_JNG}, LOCATION_REFERENCE_TOP_JNG}));
  EXPECT_EQ(blue.setMutation.At(DICE_ROLL_OUTCOME_GOOD), proto::PLAY_MUTATION_SWAP_TOP_MID);
  EXPECT_EQ(blue.teamInitiativeBonus.At(DICE_ROLL_OUTCOME_GOOD), 2);
  for (Side side : {proto::SIDE_BLUE, proto::SIDE_RED})
    for (DiceRollOutcome outcome : Constants::DiceRollOutcomes) EXPECT_EQ(blue.stayRounds.At(side).At(outcome), 0);
  // A missing column has no cell to point at, so the place has column 0. The message comes twice
  // because the row is read once for each of its two records.
  EXPECT_EQ(std::count(logger.lines.begin(), logger.lines.end(),
                       "Plays.tsv:5:0: Field /START A/MID does not exist in Plays.tsv"),
            2);
}

TEST(RuleTables, PlayTeamsAndTargetsAreCaseSensitive) {
  struct Case {
    // The team and target cells are written into the table as they stand, so their upper and lower
    // case reaches the reader unchanged.
    std::string team, target;
    std::vector<Side> sides;
    // Compared only when the row yields a blue record; in the cases with RED and "blue" the value
    // is just a filler.
    EntityId blueTarget;
    bool logged;
  };
  // Team names match in capitals only, so "blue" yields no record at all, and without a record the
  // target is never complained about. Monsters match as "Dragon"; "DRAGON" is neither monster nor
  // role, so the target stays unspecified and each of the two records reports it.
  Case cases[] = {
      {"BLUE", "Dragon", {proto::SIDE_BLUE}, ENTITY_ID_DRAGON, false},
      {"RED", "Hydra", {proto::SIDE_RED}, ENTITY_ID_UNSPECIFIED, false},
      {"blue", "MID", {}, ENTITY_ID_UNSPECIFIED, false},
      {"ALL", "DRAGON", {proto::SIDE_BLUE, proto::SIDE_RED}, ENTITY_ID_UNSPECIFIED, true},
  };
  for (auto& c : cases) {
    test::RecordingLogger logger;
    std::string text = PlaysTable({{{"//TEAM", c.team}, {"//ACTIVE TARGET", c.target}}});
    auto plays = ReadPlays(text, &logger);
    std::vector<Side> sides;
    // Keys come in insertion order, so this also checks that ALL gives Blue before Red.
    for (auto& key : plays.Keys()) sides.push_back(key.side);
    EXPECT_EQ(sides, c.sides) << c.team;
    // Find answers null for an absent key where At would throw, which lets the cases without a
    // blue record pass through.
    if (auto* blue = plays.Find({"gank_mid", proto::SIDE_BLUE, proto::META_PHASE_EARLY, {}}))
      EXPECT_EQ(blue->activeTarget, c.blueTarget) << c.target;
    std::string message =
        "Plays.tsv:5:13: CSV Error: Invalid //ACTIVE TARGET in Plays.tsv: Expected Monster or Role but got '" +
        c.target + "'";
    EXPECT_EQ(std::count(logger.lines.begin(), logger.lines.end(), message), c.logged ? 2 : 0) << c.target;
  }
}

TEST(RuleTables, PowerPlayVariantsStopAtTheFirstBlankSlot) {
  test::RecordingLogger logger;
  auto powerPlays = ReadPowerPlays(kPowerPlays, &logger);
  const PowerPlay& p = powerPlays.At({"arc_burst", proto::ROLE_MID});
  EXPECT_EQ(p.selectionMode, SELECTION_MODE_ENEMY_CHAMPION);
  // Slots 1 to 3 are kept, the blank in slot 4 ends the list, and arc_burst_x in slot 5 is
  // dropped. The "-" keeps its place as an empty entry, so later variants do not shift to a lower
  // index.
  ASSERT_EQ(p.variants.size(), 3u);
  EXPECT_EQ(p.variants[0], "arc_burst_top");
  EXPECT_EQ(p.variants[1], std::nullopt);
  EXPECT_EQ(p.variants[2], "arc_burst_bot");
  // Null covers both an empty slot and an index outside the list, on either side. Callers can
  // therefore pass a mapped index without a range check, as long as they test the result.
  EXPECT_EQ(p.Variant(1), nullptr);
  EXPECT_EQ(p.Variant(-1), nullptr);
  EXPECT_EQ(p.Variant(7), nullptr);
  // The table counts variants from 1 and the mapping from 0: TOP 1 becomes 0 and MID 2 becomes 1.
  // The blank BOT cell counts as 0 and becomes -1, for which Variant answers null.
  EXPECT_EQ(p.laneVariantMapping.Values(), (std::vector<int>{0, 1, -1}));
  EXPECT_EQ(p.variantLaneMapping.Values(), (std::vector<Lane>{LANE_TOP, LANE_MID, LANE_BOT, {}, {}}));
  EXPECT_EQ(p.tacticPreference.Values(), (std::vector<int>{1, 0, 3, 0, 1}));
  EXPECT_EQ(logger.lines, (std::vector<std::string>{
                              "PowerPlayVariants.tsv:4:7: Cannot parse PowerPlayVariants.tsv field "
                              "PREFERENCE/SCALING (value: ) as Int32",
                              "PowerPlayVariants.tsv:4:16: Cannot parse PowerPlayVariants.tsv field "
                              "PRIORITY LANE/BOT (value: ) as Int32",
                          }));
}

TEST(RuleTables, ExperienceCountsKillsFromZeroWithoutGaps) {
  // The position in the list is the number of kills, so two kills give 320. This table has no
  // title line; its headers come first.
  EXPECT_EQ(ReadXpFromKills("Kills\tXP\n0\t0\n1\t150\n2\t320\n", nullptr), (std::vector<int>{0, 150, 320}));
  // The first text skips one kill and the second starts at one. Either would shift later values to
  // the wrong index, so the reader refuses the whole table instead of reporting a cell.
  for (const char* text : {"Kills\tXP\n0\t0\n2\t320\n", "Kills\tXP\n1\t150\n"})
    EXPECT_THROW(ReadXpFromKills(text, nullptr), TableLoadError) << text;
}

TEST(RuleTables, ChampionsAndTacticsKeepTheFirstPlaceOfARepeatedKey) {
  std::string tactics = TacticsTable();
  auto map = ReadTactics(tactics, nullptr);
  // The second row with id 7 replaces the values of the first but keeps its place, so 7 still
  // comes before 3 although its data is from the last row.
  EXPECT_EQ(map.Keys(), (std::vector<int>{7, 3}));
  EXPECT_EQ(map.At(7).name, proto::TACTIC_ID_DEFENSE);
  // B13 and R21 stand only in the last row, so both show that the start positions were replaced
  // along with the name.
  EXPECT_EQ(map.At(7).startPosition.At(ENTITY_ID_BLUE_TOP), LOCATION_B13);
  EXPECT_EQ(map.At(7).startPosition.At(ENTITY_ID_RED_SUP), LOCATION_R21);
  EXPECT_EQ(map.At(3).startPosition.Keys().back(), ENTITY_ID_RED_SUP);

  test::RecordingLogger logger;
  std::string champions = ChampionsTable("");
  auto champs = ReadChampions(champions, &logger);
  const Champion& branka = champs.At(proto::CHAMPION_ID_BRANKA);
  EXPECT_EQ(branka.name, "Branka");
  // A class that cannot be read does not stop the load: the champion is kept, its class stays
  // unspecified, and the problem goes to the logger.
  EXPECT_EQ(branka.championClass, proto::CHAMPION_CLASS_UNSPECIFIED);
  EXPECT_EQ(branka.preferredRoles, (std::array<Role, 2>{proto::ROLE_MID, proto::ROLE_SUP}));
  EXPECT_EQ(branka.standardPlays.At(proto::ROLE_MID).At(proto::META_PHASE_LATE), "lane_hold");
  // An exact comparison: the cell text must become the very float that the literal gives, without
  // a rounding difference from a detour.
  EXPECT_EQ(branka.hitChance, 0.85f);
  EXPECT_EQ(branka.scalingPerStep, 0.02f);
  // Class is column 18, the third after the 15 role and phase columns. As this is the whole log,
  // the play name "x" in the other roles' cells raises no complaint.
  EXPECT_EQ(logger.lines, std::vector<std::string>{
                              "Champions.tsv:4:18: CSV Error: Invalid CHAMPION/Class in Champions.tsv: '' is not a "
                              "valid ChampionClass"});
}

TEST(IAlgorithmSettings, LooksUpPlaysWithAndWithoutMutation) {
  TableTexts tables = SmallTables();
  // The second row shares the id and phase of the first but holds SPLIT_131 for Blue alone, so Red
  // has just the play without a mutation.
  tables.plays = PlaysTable({{}, {{"//MUTATION", "SPLIT_131"}, {"//NAME", "BOOST"}, {"//TEAM", "BLUE"}}});
  auto catalogue = Load(tables);
  // The return type is spelled out because a lambda would otherwise return a copy of the record
  // instead of a reference to the catalogue's own.
  auto play = [&](Side side, PlayMutation m) -> const PlayData& {
    return catalogue->GetPlayData("gank_mid", side, proto::META_PHASE_EARLY, m);
  };
  // An exact match on the mutation wins. Without one the lookup falls back to the play with no
  // mutation on the same side, which is why Red gets AMBUSH for SPLIT_131 and not Blue's BOOST.
  EXPECT_EQ(play(proto::SIDE_BLUE, proto::PLAY_MUTATION_SPLIT_131).name, proto::PLAY_NAME_BOOST);
  EXPECT_EQ(play(proto::SIDE_BLUE, proto::PLAY_MUTATION_SWAP_TOP_BOT).name, proto::PLAY_NAME_AMBUSH);
  EXPECT_EQ(play(proto::SIDE_RED, proto::PLAY_MUTATION_SPLIT_131).name, proto::PLAY_NAME_AMBUSH);
  try {
    // The fallback covers the mutation only: there is no row for the Mid phase, so the lookup
    // throws instead of taking the Early play.
    catalogue->GetPlayData("gank_mid", proto::SIDE_BLUE, proto::META_PHASE_MID, {});
    ADD_FAILURE();
  } catch (const CatalogueKeyError& e) {
    EXPECT_STREQ(e.what(), "Play gank_mid does not exist for Blue in Mid");
  }
}

TEST(IAlgorithmSettings, LookupsOfAbsentKeysFailButPowerPlaysAnswerNone) {
  TableTexts tables = SmallTables();
  // Adds mid_push_weak for Red only, which gives the standard play's weak name something to reach
  // while its normal name mid_push still leads nowhere.
  tables.plays = PlaysTable({{}, {{"//ID", "mid_push_weak"}, {"//TEAM", "RED"}}});
  auto catalogue = Load(tables);
  // A lookup in two steps: lane_hold with role and phase finds a row of standard plays, the last
  // argument picks the WEAK or the normal name from it, and that name is then looked up among the
  // plays for the side.
  EXPECT_EQ(
      catalogue->GetStandardPlayData("lane_hold", proto::SIDE_RED, proto::ROLE_MID, proto::META_PHASE_EARLY, {}, true)
          .Key()
          .Text(),
      "mid_push_weak Red Early Unspecified");
  EXPECT_THROW(
      catalogue->GetStandardPlayData("lane_hold", proto::SIDE_RED, proto::ROLE_MID, proto::META_PHASE_EARLY, {}, false),
      CatalogueKeyError);  // mid_push is no play
  try {
    // The TOP row exists but its weak name is empty, so the second step fails with an empty id;
    // hence the two spaces in the message.
    catalogue->GetStandardPlayData("lane_hold", proto::SIDE_BLUE, proto::ROLE_TOP, proto::META_PHASE_EARLY, {}, true);
    ADD_FAILURE();
  } catch (const CatalogueKeyError& e) {
    EXPECT_STREQ(e.what(), "Play  does not exist for Blue in Early");  // a blank weak version
  }
  // Here the first step already fails, since no standard play row exists for SUP.
  EXPECT_THROW(catalogue->GetStandardPlayData("lane_hold", proto::SIDE_BLUE, proto::ROLE_SUP, proto::META_PHASE_EARLY,
                                              {}, false),
               CatalogueKeyError);
  // An absent power play is an ordinary answer, so callers must test for null, unlike the other
  // lookups, which throw. The id must match in case, and the role is part of the key.
  EXPECT_NE(catalogue->GetPowerPlay("arc_burst", proto::ROLE_MID), nullptr);
  EXPECT_EQ(catalogue->GetPowerPlay("arc_burst", proto::ROLE_TOP), nullptr);
  EXPECT_EQ(catalogue->GetPowerPlay("ARC_BURST", proto::ROLE_MID), nullptr);
  EXPECT_EQ(catalogue->GetChampion(proto::CHAMPION_ID_BRANKA).powerPlay, "arc_burst");
  EXPECT_THROW(catalogue->GetChampion(proto::CHAMPION_ID_LYRA), CatalogueKeyError);
  EXPECT_EQ(catalogue->GetTacticConfig(3).name, proto::TACTIC_ID_SCALING);
  EXPECT_THROW(catalogue->GetTacticConfig(4), CatalogueKeyError);
  EXPECT_EQ(catalogue->XpFromKills(), (std::vector<int>{0, 150, 320}));
}

TEST(IAlgorithmSettings, ABrokenTableBuildsNoCatalogueAndSaysWhere) {
  struct Case {
    // A pointer to member names the text to replace, so one loop can break any of the tables.
    std::string TableTexts::* table;
    std::string text;
    // Empty when the table is expected to load.
    std::string what;
  };
  Case cases[] = {
      {&TableTexts::plays, "x" + PlaysTable({{}}), ""},  // still fine: only the title changed
      {&TableTexts::plays, "plays\n\t\tID\n\t\tPHASES\n",
       "Plays.tsv:4:0: Cannot read header row, reached end of file already"},
      {&TableTexts::champions, ChampionsTable("MAGE").replace(ChampionsTable("MAGE").find("540"), 3, "5x0"),
       "Champions.tsv:4:25: START/HP: '5x0' is not an integer"},
      {&TableTexts::tactics, TacticsTable() + "9\tCOMBAT\t\"MID", "Tactics.tsv:7:3: quote not closed"},
      {&TableTexts::xpFromKills, "Kills\n0\n", "XpFromKills.tsv:2:0: required column XP does not exist"},
  };
  for (auto& c : cases) {
    // Built anew for each case, so only one table is broken at a time and the message can come
    // from no other.
    TableTexts tables = SmallTables();
    tables.*(c.table) = c.text;
    if (c.what.empty()) {
      EXPECT_NE(Load(tables), nullptr);
      continue;
    }
    try {
      Load(tables);
      ADD_FAILURE() << c.what;
    } catch (const TableLoadError& e) {
      EXPECT_EQ(std::string(e.what()), c.what);
    }
  }
  // Constructing the loader does not parse the texts; the failure belongs to Load.
  StringSettingsLoader empty(nullptr, "", "", "", "", "", "");  // reads nothing yet
  EXPECT_THROW(empty.Load(), TableLoadError);
}

TEST(IAlgorithmSettings, LoadsOfTheSameTextsShareOneCatalogueUnlessTheyReportProblems) {
  const auto folder = build_paths::SourceDir() / "content/rules";
  test::RecordingLogger quiet;
  auto first = StringSettingsLoader::FromFolder(folder, &quiet).Load();
  ASSERT_EQ(quiet.lines, std::vector<std::string>{});
  // Compares the pointers, so it asks for the very same object and not an equal one. Passing a
  // null logger does not prevent the sharing.
  EXPECT_EQ(StringSettingsLoader::FromFolder(folder, nullptr).Load(), first);

  // The small tables leave columns out, which is reported: each load hears of it, so none is shared.
  TableTexts t = SmallTables();
  test::RecordingLogger a, b;
  auto load = [&](ILogger* logger) {
    return StringSettingsLoader(logger, t.tactics, t.plays, t.powerPlays, t.standardPlays, t.champions, t.xpFromKills)
        .Load();
  };
  // Holding on to this catalogue keeps its address in use, so the next load cannot pass or fail by
  // chance through a reused address.
  auto flawed = load(&a);
  EXPECT_NE(load(&b), flawed);
  EXPECT_NE(flawed, first);
  EXPECT_FALSE(a.lines.empty());
  // The second load reports the same problems in full, so a caller's log does not depend on who
  // loaded the tables before.
  EXPECT_EQ(b.lines, a.lines);
}

TEST(OrderedMap, KeepsFirstInsertionOrderAndFindsKeysInSmallAndLargeMaps) {
  // Keys go in from high to low, so insertion order and sorted order differ. For n = 3 the keys
  // are 30, 20, 10 and then 5: the repeated 30 adds no entry, which leaves n + 1 = 4.
  for (int n : {3, 8, 9, 40}) {
    OrderedMap<int, std::string> map;
    for (int k = n; k > 0; --k) map.Insert(k * 10, std::to_string(k));
    map.Insert(n * 10, "again");  // replaced in place
    map.Insert(5, "last");
    ASSERT_EQ(map.Size(), static_cast<size_t>(n + 1)) << n;
    EXPECT_EQ(map.Keys().front(), n * 10) << n;
    EXPECT_EQ(map.Values().front(), "again") << n;
    EXPECT_EQ(map.Keys().back(), 5) << n;
    // Stops below n because the value under n * 10 has become "again".
    for (int k = 1; k < n; ++k) EXPECT_EQ(map.At(k * 10), std::to_string(k)) << n << " " << k;
    EXPECT_EQ(map.At(5), "last");
    // One key below all the others, one between 10 and 20, and one just above the largest, so a
    // search that settles for a neighbour is caught.
    for (int absent : {0, 15, n * 10 + 1}) EXPECT_EQ(map.Find(absent), nullptr) << n << " " << absent;
    EXPECT_THROW(map.At(7), std::out_of_range);
  }
  OrderedMap<int, bool> flags;
  // True for 0, 3, 6 and 9. Replacing the false under 4 must leave the other flags as they were.
  for (int k = 0; k < 12; ++k) flags.Insert(k, k % 3 == 0);
  flags.Insert(4, true);
  EXPECT_TRUE(flags.At(4));
  EXPECT_TRUE(flags.At(9));
  EXPECT_FALSE(flags.At(10));
  EXPECT_FALSE(flags.Contains(12));
}

TEST(IAlgorithmSettings, PlaylistEntryCopiesThePlayLog) {
  PlayLog log;
  log.set_play_uid(9);
  log.set_name(proto::PLAY_NAME_GANK);
  log.set_playmaker(ENTITY_ID_RED_JNG);
  log.set_initiative(4);
  log.set_total_initiative(11);
  log.set_is_boosted_play(true);
  log.set_offense_group_initiative(4);
  // The log's initiative becomes play_initiative in the entry; the other fields keep their names.
  PlaylistEntry e = PlayLogExtensions::ToPlaylistEntry(log);
  EXPECT_EQ(e.play_uid(), 9);
  EXPECT_EQ(e.name(), proto::PLAY_NAME_GANK);
  EXPECT_EQ(e.playmaker(), ENTITY_ID_RED_JNG);
  EXPECT_EQ(e.play_initiative(), 4);
  EXPECT_EQ(e.total_initiative(), 11);
  EXPECT_TRUE(e.is_boosted_play());
  EXPECT_EQ(e.offense_group_initiative(), 4);
}

TEST(SideAndRole, NamesPlayersOnlyForRealSidesAndRoles) {
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((SideAndRole{proto::SIDE_RED, proto::ROLE_MID}.Entity()), ENTITY_ID_RED_MID);
  EXPECT_EQ((SideAndRole{proto::SIDE_NPC, proto::ROLE_TOP}.Entity()), ENTITY_ID_UNSPECIFIED);
  EXPECT_EQ((SideAndRole{proto::SIDE_BLUE, proto::ROLE_ALL}.Entity()), ENTITY_ID_UNSPECIFIED);
  // Values outside both enumerations must also answer unspecified, since an enum field can carry
  // any number.
  EXPECT_EQ((SideAndRole{static_cast<Side>(9), static_cast<Role>(-4)}.Entity()), ENTITY_ID_UNSPECIFIED);
  EXPECT_EQ(SideAndRole::FromEntity(ENTITY_ID_BLUE_SUP), (SideAndRole{proto::SIDE_BLUE, proto::ROLE_SUP}));
  try {
    // The opposite direction has no neutral answer, so an entity that is not a player throws and
    // is named in the message.
    SideAndRole::FromEntity(ENTITY_ID_TOWER_B11);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Not a player: TowerB11");
  }
  // Sides without an opponent map to themselves, so callers never get a different side by
  // accident.
  EXPECT_EQ(MatchEnumExtensions::Opponent(proto::SIDE_NPC), proto::SIDE_NPC);
  EXPECT_EQ(MatchEnumExtensions::Opponent(proto::SIDE_UNSPECIFIED), proto::SIDE_UNSPECIFIED);
  EXPECT_EQ(MatchEnumExtensions::Opponent(proto::SIDE_BLUE), proto::SIDE_RED);
}

TEST(IAlgorithmSettings, AnswersTheDataModelsScoringLookups) {
  auto catalogue = Load(SmallTables());
  // Calls through the interface the data model uses, so the test covers the overrides; the
  // reference is good only while the shared pointer above lives.
  const model::AlgorithmLookups& lookups = *catalogue;
  EXPECT_EQ(lookups.ChampionAspect(proto::CHAMPION_ID_BRANKA), proto::ASPECT_PRE_DIS);
  EXPECT_EQ(lookups.ChampionPowerSpike(proto::CHAMPION_ID_BRANKA), proto::META_PHASE_MID);
  EXPECT_EQ(lookups.TacticBoostAspect(3), proto::ASPECT_TME_CRE);
  EXPECT_EQ(lookups.TacticBoostAspect(7), proto::ASPECT_PER_KNW);  // the later row of a repeated id
  // A missing champion or tactic throws here as well, instead of giving an unspecified aspect or
  // phase that would slip into a score.
  EXPECT_THROW(lookups.ChampionAspect(proto::CHAMPION_ID_LYRA), CatalogueKeyError);
  EXPECT_THROW(lookups.ChampionPowerSpike(proto::CHAMPION_ID_LYRA), CatalogueKeyError);
  EXPECT_THROW(lookups.TacticBoostAspect(4), CatalogueKeyError);
}
