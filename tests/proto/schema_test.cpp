// The schema against a list written by hand: every file, enumeration value and message field by name, number
// and type, in declaration order.
#include <gtest/gtest.h>

#include <sstream>

#include "proto/match.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

// Splits at white space of whatever length. An empty text gives an empty list, which is how a file
// without imports is written in the table below.
std::vector<std::string> Words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct FileRow {
  // The path under which the file is registered in the descriptor pool, which is also how other
  // rows name it in their imports.
  const char* name;
  const char* package;
  // Separated by spaces and compared in order, so swapping two imports in the schema fails the
  // test as surely as losing one.
  const char* imports;
  const char* declarations;  // top-level messages and enumerations, in declaration order
};

// The order of the rows matters beyond this table: the enumeration and message lists further down
// are compared with what a walk over these rows collects, so moving a row means moving its entries
// there too. Where a text is split over several literals, the space at the end of each piece is
// needed; without it TacticId and TeamComposition would join into one word.
const FileRow kFiles[] = {
    {"enums.proto", "tolva.proto", "",
     "Rarity Side Role Attribute Aspect ChampionClass PhaseName PlayName PlayMutation ChampionId TacticId "
     "TeamComposition MetaPhase SpriteMode MessageTextType RewardType"},
    {"match/enums.proto", "tolva.proto.match", "", "MatchType"},
    {"stats/enums.proto", "tolva.proto.stats", "", "StatId"},
    {"stats/statmod.proto", "tolva.proto.stats", "stats/enums.proto", "StatMod"},
    {"matchcalc/enums.proto", "tolva.proto.matchcalc", "",
     "EntityState EntityType EntityId Location LocationReference Lane SelectionMode AggregateMethod PickBonus "
     "TeamScalingAdvantage DiceRollOutcome DiceRollBypass DiceRollOverride PlayConsequence PlayCancelReason "
     "PowerPlayUnavailableReason EncounterType CombatEventType InterstitialImage MatchTipIcon"},
    {"matchcalc/match_input.proto", "tolva.proto.matchcalc",
     "enums.proto match/enums.proto matchcalc/enums.proto stats/statmod.proto", "MatchInput"},
    {"matchcalc/state.proto", "tolva.proto.matchcalc", "enums.proto matchcalc/enums.proto",
     "PlayerState PlayerStateDelta TeamState TeamStateDelta MonsterState"},
    {"matchcalc/combat_log.proto", "tolva.proto.matchcalc", "enums.proto matchcalc/enums.proto matchcalc/state.proto",
     "CombatLog CombatParticipant CombatStats CombatRound CombatEvent"},
    {"matchcalc/interstitials.proto", "tolva.proto.matchcalc", "enums.proto matchcalc/enums.proto",
     "InterstitialImagePerTeam Interstitial"},
    {"matchcalc/power_play.proto", "tolva.proto.matchcalc", "enums.proto matchcalc/enums.proto",
     "PowerPlayOption LaneVariantMapping PowerPlayVariant TriggeredPlay PowerPlayUnavailabilityInfo"},
    {"matchcalc/play_log.proto", "tolva.proto.matchcalc",
     "enums.proto matchcalc/enums.proto matchcalc/state.proto matchcalc/combat_log.proto "
     "matchcalc/interstitials.proto",
     "TowerState PlaylistEntry PlayLog CanceledPlayLog PlayerLocation SuccessfulPlayLog DiceRoll PlayConsequenceData"},
    {"matchcalc/match_tip.proto", "tolva.proto.matchcalc", "enums.proto matchcalc/enums.proto",
     "MatchTip PlayerMatchTips TeamMatchTips"},
    {"matchcalc/phase_log.proto", "tolva.proto.matchcalc",
     "enums.proto matchcalc/enums.proto matchcalc/match_tip.proto matchcalc/play_log.proto "
     "matchcalc/power_play.proto matchcalc/state.proto",
     "PhaseLog PlayerScaling"},
    {"matchcalc/match_log.proto", "tolva.proto.matchcalc",
     "enums.proto matchcalc/enums.proto matchcalc/state.proto matchcalc/phase_log.proto matchcalc/match_tip.proto "
     "matchcalc/power_play.proto",
     "MatchLog TeamCompositionData TacticPhaseTeamInfo"},
    {"matchcalc/match_output.proto", "tolva.proto.matchcalc",
     "enums.proto matchcalc/enums.proto matchcalc/match_log.proto",
     "MatchOutput BackendData PickAndBanResult TaskCompletions PhaseTimingData TimingData OnlineStatus "
     "TeamPriorityLaneData"},
};

// Looks the file up among the descriptors of the generated code in this program. The result
// belongs to the pool and stays valid while the program runs, so callers may keep pointers into
// it. An unknown name throws, which fails the test with the file's name instead of following a
// null pointer.
const FileDescriptor& File(const char* name) {
  const FileDescriptor* file = DescriptorPool::generated_pool()->FindFileByName(name);
  if (file == nullptr) throw std::runtime_error(std::string("no schema file ") + name);
  return *file;
}

TEST(Schema, FilesHaveTheirPackageImportsAndDeclarations) {
  for (const FileRow& row : kFiles) {
    // Adds the file's name to a failure inside this round of the loop, which otherwise would show
    // only the differing lists.
    SCOPED_TRACE(row.name);
    const FileDescriptor& file = File(row.name);
    EXPECT_EQ(file.package(), row.package);
    // Proto3 decides how the fields behave further down: scalars without a oneof have no presence,
    // and repeated enumerations are packed by default.
    EXPECT_EQ(file.syntax(), FileDescriptor::SYNTAX_PROTO3);
    EXPECT_EQ(file.service_count(), 0);
    std::vector<std::string> imports, declarations;
    for (int i = 0; i < file.dependency_count(); ++i) imports.push_back(file.dependency(i)->name());
    // Messages are gathered before enumerations, because the descriptor keeps the two kinds in
    // separate lists. A row for a file with both must therefore name its messages first, wherever
    // they stand in the file.
    for (int i = 0; i < file.message_type_count(); ++i) declarations.push_back(file.message_type(i)->name());
    for (int i = 0; i < file.enum_type_count(); ++i) declarations.push_back(file.enum_type(i)->name());
    EXPECT_EQ(imports, Words(row.imports));
    EXPECT_EQ(declarations, Words(row.declarations));
  }
}

// An enumeration: its full name, then its values as NAME or NAME=number; a value without a number follows the
// one before it. The value names carry the prefix given after the type.
struct EnumRow {
  // The full name with its package, used both for the lookup in the pool and for the comparison of
  // the order of declaration.
  const char* type;
  // Put in front of each word to make the value's name. It can't be derived from the type by a
  // fixed cut, so it is written out: PhaseName goes with PHASE_NAME_.
  const char* prefix;
  // Numbers appear at the start, around gaps and often at the end of a long list. A number at the
  // end guards the list itself: in PlayName the count from 0 arrives at 58 on its own, so a word
  // lost by accident shows up as a jump.
  const char* values;
};

// Most types start with UNSPECIFIED=0, but three do not: PhaseName starts with ANNOUNCED,
// DiceRollOutcome with GOOD and CombatEventType with ATTACK_HIT. In proto3 an unset field reads as
// the value numbered 0, so for these an unset field looks like a real value. Gaps belong to the
// contract as well: PlayConsequence has no 6 and no 20, and LocationReference jumps from 29 to 50.
// Closing a gap would change the meaning of stored numbers.
const EnumRow kEnums[] = {
    {"tolva.proto.Rarity", "RARITY_", "UNSPECIFIED=0 ROOKIE PRO STAR LEGEND BASIC"},
    {"tolva.proto.Side", "SIDE_", "UNSPECIFIED=0 BLUE RED NPC"},
    {"tolva.proto.Role", "ROLE_", "UNSPECIFIED=0 TOP JNG MID BOT SUP ALL"},
    {"tolva.proto.Attribute", "ATTRIBUTE_", "UNSPECIFIED=0 PER POS PRE SRV KNW DIS AGR LDS TME CRE"},
    {"tolva.proto.Aspect", "ASPECT_", "UNSPECIFIED=0 PER_KNW SRV_AGR PRE_DIS POS_LDS TME_CRE"},
    {"tolva.proto.ChampionClass", "CHAMPION_CLASS_", "UNSPECIFIED=0 ASSASSIN TANK MARKSMAN MAGE SPECIALIST"},
    {"tolva.proto.PhaseName", "PHASE_NAME_",
     "ANNOUNCED=0 STARTING PICKS_AND_BANS EARLY_1 EARLY_2 MID_1 MID_2 LATE_1 LATE_2 ENDED"},
    {"tolva.proto.PlayName", "PLAY_NAME_",
     "UNSPECIFIED=0 BOOST INVADE WARD DEWARD FLANK GANK ENGAGE MONSTER PUSH FARM DEFEND TEAMUP EARLYPUSH SWAP "
     "SPLITBAIT FREEZE SPLIT AMBUSH TURTLE FORCE ONE_THREE_ONE HUNT MIDSPLIT BAIT BACKDOOR LANEPUSH SWAPFREEZE "
     "TACTIC_MONSTER_DEF TACTIC_MONSTER_OFF TACTIC_PUSH_DEF TACTIC_PUSH_OFF TACTIC_FARM_DEF TACTIC_FARM_OFF "
     "TACTIC_SPLIT_DEF TACTIC_SPLIT_OFF CLEARVISION DISENGAGE INITIATE EARLY_DRAGON DEEP_WARD FUNNEL COUNTER_JNG "
     "PEEL FARM_JNG CAUTION ROAM WEAK_LANE FULL_VISION FIGHT_DRAGON CAUTIOUS_PUSH CLEAR_MAP STAY_TOGETHER LURK "
     "FIGHT_HYDRA WEAK_JNG WEAK_PUSH ENGAGE_JNG ENGAGE_SUP=58"},
    {"tolva.proto.PlayMutation", "PLAY_MUTATION_",
     "UNSPECIFIED=0 SPLIT_131 SPLIT_311 SPLIT_113 SWAP_TOP_BOT SWAP_TOP_MID SWAP_MID_BOT MID_AT_TOP BOT_AT_TOP "
     "TOP_AT_MID BOT_AT_MID TOP_AT_BOT MID_AT_BOT=12"},
    {"tolva.proto.ChampionId", "CHAMPION_ID_",
     "UNSPECIFIED=0 HERVEDES KEYRA RORAS XER_VUASH MORRISMA ZAO_NAS SYLVIA XARTHAN EMBERWING RYNX FEYNA VAN_DARCULA "
     "BILL_TERRANCE SKATOR CHUAN_LI SIR_ODRIC ARKARZOR GOLGORAS THE_BEAST BRANKA FIPSY LEAFELS BELFIAL POWDER_JACK "
     "CHANCY DEX UM_RAK SAFIYA SNUGGLES LYRA=30"},
    {"tolva.proto.TacticId", "TACTIC_ID_", "UNSPECIFIED=0 SCALING DEFENSE MAP_PLAY COMBAT OBJECTIVES"},
    {"tolva.proto.TeamComposition", "TEAM_COMPOSITION_", "UNSPECIFIED=0 SCALING DEFENSE MAP_PLAY COMBAT OBJECTIVES"},
    {"tolva.proto.MetaPhase", "META_PHASE_", "UNSPECIFIED=0 EARLY MID LATE"},
    {"tolva.proto.SpriteMode", "SPRITE_MODE_", "UNSPECIFIED=0 RAW_IMAGE EMBLEM_BRANDED PORTRAIT PORTRAIT_BRANDED"},
    {"tolva.proto.MessageTextType", "MESSAGE_TEXT_TYPE_", "UNSPECIFIED=0 RAW LOCA INLINE_LOCA"},
    {"tolva.proto.RewardType", "REWARD_TYPE_",
     "UNSPECIFIED=0 CURRENCY CREATE_TRAINING TICKET RANDOM_GEAR RANDOM_PLAYER_VANITY RANDOM_SHOWCASE_ITEM "
     "SHOWCASE_ITEM VANITY_ITEM=8"},
    {"tolva.proto.match.MatchType", "MATCH_TYPE_",
     "UNSPECIFIED=0 SEASON_GROUP SEASON_PLAYOFF SCRIM TOURNAMENT LIVEOPS_TOURNAMENT LIVEOPS_PVP=6"},
    {"tolva.proto.matchcalc.EntityState", "ENTITY_STATE_",
     "UNSPECIFIED=0 FIGHTING JOINING FLEEING FLED DEAD PASSIVE FARMING RECALLED ROAMING=9"},
    {"tolva.proto.matchcalc.EntityType", "ENTITY_TYPE_", "UNSPECIFIED=0 PLAYER TOWER MINIONWAVE CORE MONSTER"},
    {"tolva.proto.matchcalc.EntityId", "ENTITY_ID_",
     "UNSPECIFIED=0 TOWER_B11 TOWER_B12 TOWER_B13 TOWER_B21 TOWER_B22 TOWER_B23 TOWER_B31 TOWER_B32 TOWER_B33 "
     "BLUE_CORE=10 TOWER_R11 TOWER_R12 TOWER_R13 TOWER_R21 TOWER_R22 TOWER_R23 TOWER_R31 TOWER_R32 TOWER_R33 "
     "RED_CORE=20 BLUE_TOP BLUE_JNG BLUE_MID BLUE_BOT BLUE_SUP RED_TOP RED_JNG RED_MID RED_BOT RED_SUP=30 DRAGON "
     "HYDRA RED_MINIONWAVE=33 BLUE_MINIONWAVE=34"},
    {"tolva.proto.matchcalc.Location", "LOCATION_",
     "UNSPECIFIED=0 B00 B31 B32 B33 B21 B22 B23 B11 B12 B13 B01 B02 N1=13 O1 N2 O2 N3 R01 R02 R11 R12 R13 R21 R22 "
     "R23 R31 R32 R33 R00=29"},
    {"tolva.proto.matchcalc.LocationReference", "LOCATION_REFERENCE_",
     "UNSPECIFIED=0 B00 B31 B32 B33 B21 B22 B23 B11 B12 B13 B01 B02 N1=13 O1 N2 O2 N3 R01 R02 R11 R12 R13 R21 R22 "
     "R23 R31 R32 R33 R00=29 TOP_JNG=50 BOT_JNG TOP_L MID_L BOT_L TOP_T MID_T BOT_T PUSH_L SPLIT_L DEFAULT=60 "
     "PUSH_JNG PUSH_T SPLIT_T=63"},
    {"tolva.proto.matchcalc.Lane", "LANE_", "UNSPECIFIED=0 TOP MID BOT"},
    {"tolva.proto.matchcalc.SelectionMode", "SELECTION_MODE_",
     "UNSPECIFIED=0 LANE BASE JUNGLE MONSTER ENEMY_CHAMPION OWN_CHAMPION"},
    {"tolva.proto.matchcalc.AggregateMethod", "AGGREGATE_METHOD_", "UNSPECIFIED=0 SUM AVERAGE"},
    {"tolva.proto.matchcalc.PickBonus", "PICK_BONUS_", "UNSPECIFIED=0 CLASS CHAMPION NONE"},
    {"tolva.proto.matchcalc.TeamScalingAdvantage", "TEAM_SCALING_ADVANTAGE_",
     "UNSPECIFIED=0 VERY_BLUE BLUE NEUTRAL RED VERY_RED"},
    {"tolva.proto.matchcalc.DiceRollOutcome", "DICE_ROLL_OUTCOME_", "GOOD=0 NEUTRAL BAD UNSPECIFIED=3"},
    {"tolva.proto.matchcalc.DiceRollBypass", "DICE_ROLL_BYPASS_", "UNSPECIFIED=0 CONDITION TEAMPLAY"},
    {"tolva.proto.matchcalc.DiceRollOverride", "DICE_ROLL_OVERRIDE_", "UNSPECIFIED=0 DEFENSE_FOCUS BAIT OFFENSE_FOCUS"},
    {"tolva.proto.matchcalc.PlayConsequence", "PLAY_CONSEQUENCE_",
     "UNSPECIFIED=0 CONDITION_GOOD CONDITION_BAD TEAMPLAY_GOOD TEAMPLAY_BAD GOLD_BONUS=5 ENEMY_SURPRISED=7 "
     "SELF_SURPRISED ENEMY_DELAYED SELF_DELAYED REACTION_RANGE_BONUS LEVEL_BONUS LEVEL_DELAY SELF_BUFF ENEMY_BUFF "
     "SELF_DEBUFF ENEMY_DEBUFF ZONE_JNG BIND_ENEMIES=19 SPAWN_DEFENSE_MINION=21 DEFENSE_FOCUS BAIT_ENEMY YIELD_INI "
     "FULL_HEAL MINION_MOD HIT_AND_RUN HIT_CHANCE_UP HIT_CHANCE_DOWN GOLD_MALUS OFFENSE_FOCUS ROAM_DELAY "
     "ENEMY_ROAM_DELAY TEAM_INI_BONUS TEAM_INI_PENALTY=35"},
    {"tolva.proto.matchcalc.PlayCancelReason", "PLAY_CANCEL_REASON_",
     "UNSPECIFIED=0 PLAYMAKER_UNAVAILABLE ACTIVE_ALLY_UNAVAILABLE ACTIVE_TARGET_UNAVAILABLE OUTNUMBERED"},
    {"tolva.proto.matchcalc.PowerPlayUnavailableReason", "POWER_PLAY_UNAVAILABLE_REASON_",
     "UNSPECIFIED=0 PROFICIENCY ALREADY_USED WRONG_PHASE WRONG_ROLE"},
    {"tolva.proto.matchcalc.EncounterType", "ENCOUNTER_TYPE_", "UNSPECIFIED=0 NONE FIGHT PUSH"},
    {"tolva.proto.matchcalc.CombatEventType", "COMBAT_EVENT_TYPE_",
     "ATTACK_HIT=0 ATTACK_MISS FLEE_BEGIN FLEE_SUCCESS UNSPECIFIED=4 JOIN SURPRISED DEATH=7"},
    {"tolva.proto.matchcalc.InterstitialImage", "INTERSTITIAL_IMAGE_", "UNSPECIFIED=0 CROWD_1 CROWD_2 SHOUTCASTER"},
    {"tolva.proto.matchcalc.MatchTipIcon", "MATCH_TIP_ICON_", "UNSPECIFIED=0 GOOD BAD NEUTRAL"},
};

// Turns a row into pairs of full name and number by counting along. In GOLD_BONUS=5
// ENEMY_SURPRISED=7 SELF_SURPRISED the numbers are 5, 7 and 8: a written number resets the count,
// and the next word goes on from there.
std::vector<std::pair<std::string, int>> Expected(const EnumRow& row) {
  std::vector<std::pair<std::string, int>> values;
  int next = 0;
  for (const std::string& word : Words(row.values)) {
    auto eq = word.find('=');
    int number = eq == std::string::npos ? next : std::stoi(word.substr(eq + 1));
    // For a word without a number the position is npos, and substr then takes the whole word, so
    // both forms share this line.
    values.emplace_back(row.prefix + word.substr(0, eq), number);
    next = number + 1;
  }
  return values;
}

// Reads the values in the order of declaration, not of number, so comparing the result with
// Expected checks names, numbers and order in one step.
std::vector<std::pair<std::string, int>> Actual(const EnumDescriptor& type) {
  std::vector<std::pair<std::string, int>> values;
  for (int i = 0; i < type.value_count(); ++i) values.emplace_back(type.value(i)->name(), type.value(i)->number());
  return values;
}

/// Every enumeration of the schema files, in file and declaration order.
std::vector<const EnumDescriptor*> SchemaEnums() {
  // Only enumerations at the top level of a file are visited. One declared inside a message would
  // not be found here, nor be missed by the count in the test below.
  std::vector<const EnumDescriptor*> enums;
  for (const FileRow& row : kFiles) {
    const FileDescriptor& file = File(row.name);
    for (int i = 0; i < file.enum_type_count(); ++i) enums.push_back(file.enum_type(i));
  }
  return enums;
}

TEST(Schema, EnumerationsHaveTheirValuesInOrder) {
  // The list holds all enumerations in file order but StatId, which is checked by its numbering rule below.
  std::vector<std::string> listed, declared;
  for (const EnumRow& row : kEnums) listed.push_back(row.type);
  for (const EnumDescriptor* type : SchemaEnums()) declared.push_back(type->full_name());
  // Counted before StatId is taken out, so the list above has one row fewer, 37. The fixed number
  // makes an added or removed type show even if table and schema were changed together.
  EXPECT_EQ(declared.size(), 38u);
  std::erase(declared, "tolva.proto.stats.StatId");
  // Compares the names as whole lists, which catches a missing row, an extra one and a wrong
  // order. The loop that follows starts from the rows alone and could not notice an enumeration
  // that has none.
  EXPECT_EQ(declared, listed);
  for (const EnumRow& row : kEnums) {
    SCOPED_TRACE(row.type);
    const EnumDescriptor* type = DescriptorPool::generated_pool()->FindEnumTypeByName(row.type);
    // Ends the test at a misspelled type, since the next line follows the pointer.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(Actual(*type), Expected(row));
  }
}

// The first eight attributes run inside each role, giving 1 + 8 × role + attribute with both
// counted from 0. CRE and TME come after all of those and run the other way round, five roles for
// each attribute, so CRE takes 41 to 45 and TME 46 to 50.
TEST(Schema, StatIdNumbersRunThroughRolesThenCreThenTme) {
  std::vector<std::pair<std::string, int>> expected{{"STATID_UNSPECIFIED", 0}};
  auto add = [&](const char* role, const char* attribute) {
    // The size is read before the entry is added, so it equals the new entry's number. This works
    // because the list starts with the unspecified value: the first call sees size 1 and makes
    // number 1.
    expected.emplace_back(std::string("STATID_PLAYER_") + role + "_ATTRIBUTE_" + attribute, expected.size());
  };
  const char* roles[] = {"TOP", "JNG", "MID", "BOT", "SUP"};
  for (const char* role : roles) {
    for (const char* attribute : {"SRV", "PRE", "POS", "KNW", "DIS", "LDS", "AGR", "PER"}) add(role, attribute);
  }
  // The loops are nested the other way here, attribute outside and role inside. Adding CRE and TME
  // to the inner list above would renumber each stat from JNG on.
  for (const char* attribute : {"CRE", "TME"}) {
    for (const char* role : roles) add(role, attribute);
  }
  EXPECT_EQ(Actual(*tolva::proto::stats::StatId_descriptor()), expected);
  // Three numbers worked out by hand, one for each stretch of the rule: 1 + 8 × 2 + 7 = 24 for MID
  // and PER, 41 + 3 = 44 for BOT and CRE, 46 + 4 = 50 for SUP and TME. They would expose a mistake
  // in the loops that build the expected list.
  EXPECT_EQ(tolva::proto::stats::STATID_PLAYER_MID_ATTRIBUTE_PER, 24);
  EXPECT_EQ(tolva::proto::stats::STATID_PLAYER_BOT_ATTRIBUTE_CRE, 44);
  EXPECT_EQ(tolva::proto::stats::STATID_PLAYER_SUP_ATTRIBUTE_TME, 50);
}

// A message: its full name below tolva.proto, then its fields in declaration order as name:number:type. A type
// is a scalar's name or the end of an enumeration's or message's full name; * marks a list, /name a oneof.
const char* const kMessages[] = {
    "stats.StatMod stat_id:1:StatId flat:2:float factor:3:float increased:4:float",
    "matchcalc.MatchInput match_id:1:uint64 match_type:2:match.MatchType picks:3:*MatchInput.ChampionPick "
    "bans:4:*MatchInput.ChampionBans tactics:5:*MatchInput.TacticSelection players:6:*MatchInput.PlayerMatchData "
    "teamplay_bonus:7:*MatchInput.TeamplayBonus statmods:8:*MatchInput.TeamStatMods "
    "default_priority_lanes:9:*MatchInput.TeamLane power_plays:10:*MatchInput.PowerPlayPhaseSetup "
    "has_teamplay_bonus_per_player:11:bool",
    "matchcalc.MatchInput.ChampionPick side:1:Side role:2:Role champion_id:3:ChampionId",
    "matchcalc.MatchInput.ChampionBans side:1:Side bans:2:*ChampionId",
    "matchcalc.MatchInput.TacticSelection side:1:Side metaphase:2:MetaPhase tactic_id:3:TacticId "
    "tactic_level:4:int32",
    "matchcalc.MatchInput.PlayerMatchData side:1:Side role:2:Role player_id:3:uint64 "
    "attributes:4:*MatchInput.AttributeValue class_proficiencies:5:*ChampionClass "
    "champion_proficiencies:6:*ChampionId condition:7:int32 teamplay_bonus:8:int32",
    "matchcalc.MatchInput.AttributeValue attribute:1:Attribute value:2:int32",
    "matchcalc.MatchInput.TeamplayBonus side:1:Side bonus:2:int32",
    "matchcalc.MatchInput.TeamStatMods side:1:Side statmods:2:*stats.StatMod",
    "matchcalc.MatchInput.PowerPlayPhaseSetup phase:1:int32 side:2:Side role:3:Role variant:4:int32 "
    "priority_lane:5:matchcalc.Lane",
    "matchcalc.MatchInput.TeamLane side:1:Side lane:2:matchcalc.Lane",
    "matchcalc.PlayerState entity_id:1:EntityId location:2:Location state:3:EntityState hp:4:float "
    "xp_level:5:int32 gold_level:6:int32 kills:7:int32 deaths:8:int32 assists:9:int32 power:10:int32 "
    "scaling:11:float initiative:12:int32",
    "matchcalc.PlayerStateDelta entity_id:1:EntityId location_value:2:Location/location "
    "state_value:3:EntityState/state hp_value:4:float/hp xp_level_value:5:int32/xp_level "
    "gold_level_value:6:int32/gold_level kills_value:7:int32/kills deaths_value:8:int32/deaths "
    "assists_value:9:int32/assists power_value:10:int32/power scaling_value:11:float/scaling "
    "initiative_value:12:int32/initiative",
    "matchcalc.TeamState side:1:Side gold:2:int32 dragons:3:int32 has_hydra:4:bool tower_kills:5:int32 "
    "initiative:6:int32",
    "matchcalc.TeamStateDelta side:1:Side gold_value:2:int32/gold dragons_value:3:int32/dragons "
    "has_hydra_value:4:bool/has_hydra tower_kills_value:5:int32/tower_kills initiative_value:6:int32/initiative",
    "matchcalc.MonsterState entity_id:1:EntityId hp:2:float",
    "matchcalc.CombatLog participants:1:*CombatParticipant rounds:2:*CombatRound start_time:5:float "
    "duration:6:float combat_stats:7:*CombatStats",
    "matchcalc.CombatParticipant id:1:EntityId hp:2:float state:3:EntityState side:4:Side type:5:EntityType",
    "matchcalc.CombatStats entity:1:EntityId kills:2:*EntityId assists:3:int32 killed_by:4:EntityId "
    "retreated:5:bool damage_dealt:6:int32 damage_taken:7:int32 num_misses:8:int32 join_round:9:int32 "
    "flee_round:10:int32 death_round:11:int32",
    "matchcalc.CombatRound events:1:*CombatEvent",
    "matchcalc.CombatEvent event_type:1:CombatEventType actor:2:EntityId target:3:EntityId "
    "player_outcome:5:*PlayerStateDelta team_outcome:6:*TeamStateDelta",
    "matchcalc.InterstitialImagePerTeam side:1:Side image:2:InterstitialImage image_name:3:string",
    "matchcalc.Interstitial loca_key:1:string panel_color:3:Side player:4:EntityId "
    "images:5:*InterstitialImagePerTeam",
    "matchcalc.PowerPlayOption entity:1:EntityId selection_mode:2:SelectionMode variants:5:*PowerPlayVariant "
    "is_power_play:6:bool is_preselected:7:bool has_attribute_dominance:8:bool has_scaling_dominance:9:bool "
    "lane_variants:10:*LaneVariantMapping variant_lanes:11:*LaneVariantMapping",
    "matchcalc.LaneVariantMapping lane:1:Lane variant:2:int32",
    "matchcalc.PowerPlayVariant enabled:1:bool triggered_plays:2:*TriggeredPlay play_name:3:PlayName "
    "initiative:4:int32 is_preselected:5:bool",
    "matchcalc.TriggeredPlay role:1:Role play_name:2:PlayName initiative:3:int32 champion_id:4:ChampionId "
    "has_attribute_dominance:5:bool has_scaling_dominance:6:bool",
    "matchcalc.PowerPlayUnavailabilityInfo entity:1:EntityId reason:2:PowerPlayUnavailableReason",
    "matchcalc.TowerState id:1:EntityId hp:2:float",
    "matchcalc.PlaylistEntry play_uid:1:int32 name:2:PlayName playmaker:3:EntityId is_power_play:4:bool "
    "play_initiative:5:int32 player_initiative:6:int32 team_initiative:7:int32 total_initiative:8:int32 "
    "postpone_initiative:9:int32 is_boosted_play:10:bool offense_group_initiative:11:int32",
    "matchcalc.PlayLog side:2:Side start_time:3:float duration:4:float location:5:Location play_nr:6:int32 "
    "heartbeat_nr:7:int32 success_data:8:SuccessfulPlayLog/details canceled_data:9:CanceledPlayLog/details "
    "is_active_play:10:bool initiative:12:int32 name:13:PlayName is_power_play:14:bool "
    "active_champion_id:15:ChampionId playmaker:16:EntityId play_uid:17:int32 player_initiative:18:int32 "
    "team_initiative:19:int32 total_initiative:20:int32 remaining_playlist_at_start:21:*PlaylistEntry "
    "postpone_initiative:22:int32 is_boosted_play:23:bool offense_group_initiative:24:int32",
    "matchcalc.CanceledPlayLog reason:1:PlayCancelReason unavailable_entity:5:EntityId",
    "matchcalc.PlayerLocation entity_id:1:EntityId location:2:Location",
    "matchcalc.SuccessfulPlayLog previous_player_locations:1:*PlayerLocation players_at_start:4:*PlayerState "
    "towers_at_start:5:*TowerState dice_roll:6:DiceRoll combat:7:CombatLog show_highlight:10:bool "
    "player_outcome:11:*PlayerStateDelta team_outcome:12:*TeamStateDelta interstitial:14:Interstitial "
    "monsters_at_start:15:*MonsterState consequences:16:*PlayConsequenceData",
    "matchcalc.DiceRoll blue_attributes:3:*Attribute red_attributes:4:*Attribute outcome:5:DiceRollOutcome "
    "roll:6:float bypass:8:DiceRollBypass participants:12:*DiceRoll.DiceRollParticipant "
    "blue_aggregate:13:AggregateMethod red_aggregate:14:AggregateMethod override:15:DiceRollOverride "
    "blue_area:16:float red_area:17:float blue_aspect:18:Aspect red_aspect:19:Aspect",
    "matchcalc.DiceRoll.DiceRollParticipant player:1:EntityId condition_fail:2:bool teamplay_fail:3:bool "
    "attributes:4:*DiceRoll.AttributeValue aspect:5:DiceRoll.AspectValue",
    "matchcalc.DiceRoll.AttributeValue attribute:1:Attribute value:2:int32",
    "matchcalc.DiceRoll.AspectValue aspect:1:Aspect value:2:int32 player_power:3:int32",
    "matchcalc.PlayConsequenceData consequence:1:PlayConsequence int_value:2:int32 role:3:Role group:4:string",
    "matchcalc.MatchTip icon:1:MatchTipIcon loca_key:2:string params:3:*MatchTip.LocaParam",
    "matchcalc.MatchTip.LocaParam key:1:string value:2:string",
    "matchcalc.PlayerMatchTips side:1:Side role:2:Role tips:3:*MatchTip",
    "matchcalc.TeamMatchTips side:1:Side tips:2:*MatchTip",
    "matchcalc.PhaseLog phase_nr:1:int32 tactics:2:PhaseLog.TacticPerTeam start_locations:3:*PhaseLog.EntityLocation "
    "plays:4:*PlayLog start_time:7:float duration:6:float play_select_time:8:float play_transmission_time:9:float "
    "phase_load_time:10:float power_play_options:12:*PowerPlayOption tips:13:*TeamMatchTips "
    "stats:14:*PhaseLog.TeamPhaseStats name:15:PhaseName has_tactic_change:16:bool teams_at_start:17:*TeamState "
    "players_at_start:18:*PlayerState team_scaling_advantage_for_next_phase:19:TeamScalingAdvantage "
    "power_play_unavailability_infos:21:*PowerPlayUnavailabilityInfo "
    "player_scaling_at_start_of_next_phase:22:*PlayerScaling",
    "matchcalc.PhaseLog.TacticPerTeam blue:1:PhaseLog.PhaseTacticInfo red:2:PhaseLog.PhaseTacticInfo",
    "matchcalc.PhaseLog.PhaseTacticInfo tactic_id:1:int32 level:2:int32 attributes:3:*Attribute "
    "attribute_increase:4:float",
    "matchcalc.PhaseLog.EntityLocation id:1:EntityId location:2:Location",
    "matchcalc.PhaseLog.TeamPhaseStats side:1:Side champion_kills:2:int32 tower_kills:3:int32 monster_kills:4:int32",
    "matchcalc.PlayerScaling entityId:1:EntityId scaling:2:float",
    "matchcalc.MatchLog phases:1:*PhaseLog mvp:2:EntityId players_at_end:3:*PlayerState "
    "team_match_tips:4:*TeamMatchTips player_match_tips:5:*PlayerMatchTips team_composition:6:*TeamCompositionData "
    "pre_match_play_select_intro_time:7:float pre_match_play_select_time:8:float "
    "pre_match_play_transmission_time:9:float pre_match_phase_load_time:10:float "
    "active_play_options_for_first_phase:11:*PowerPlayOption "
    "team_scaling_advantage_for_first_phase:12:TeamScalingAdvantage teams_at_end:13:*TeamState "
    "power_plays_unavailable_for_first_phase:14:*PowerPlayUnavailabilityInfo tactics:15:*TacticPhaseTeamInfo "
    "player_scaling_at_start_of_first_phase:16:*PlayerScaling",
    "matchcalc.TeamCompositionData side:1:Side composition:2:TeamComposition power_spike:3:MetaPhase",
    "matchcalc.TacticPhaseTeamInfo side:1:Side meta_phase:2:MetaPhase id:3:int32 tactic_id:4:TacticId "
    "level:5:int32",
    "matchcalc.MatchOutput winner:1:Side backend_data:2:BackendData match:3:MatchLog timing_data:4:TimingData "
    "picks_and_bans:6:*PickAndBanResult online_status:7:OnlineStatus win_chance_blue:8:float "
    "default_priority_lane:9:*TeamPriorityLaneData",
    "matchcalc.BackendData task_completions_blue:1:TaskCompletions task_completions_red:2:TaskCompletions "
    "phase_timings:3:*PhaseTimingData match_duration:4:float",
    "matchcalc.PickAndBanResult entity:1:EntityId picked_champion:4:ChampionId banned_champion:5:ChampionId "
    "pick_bonus:6:PickBonus",
    "matchcalc.TaskCompletions towers_destroyed:1:int32 champions_killed:2:int32 monsters_killed:3:int32 "
    "opponent_champions_banned:4:int32 full_condition:5:bool proficient_champions_picked:6:int32 "
    "triggered_plays:7:int32 is_dominant_win:8:bool",
    "matchcalc.PhaseTimingData start_time:1:float play_select_start_time:2:float play_select_end_time:3:float",
    "matchcalc.TimingData total_duration:1:float preload_duration:2:float bans_duration:3:float "
    "picks_duration:4:float match_intro_summary_duration:5:float play_select_duration:6:float "
    "play_transmission_duration:7:float phase_load_duration:8:float highlight_intro_duration:9:float "
    "highlight_outro_duration:10:float heartbeat_duration:11:float phase_intro_duration:12:float "
    "play_select_intro_duration:13:float play_select_outro_duration:14:float combat_round_duration:15:float "
    "tactic_change_duration:16:float non_combat_heartbeat_duration:17:float",
    "matchcalc.OnlineStatus blue:1:bool red:2:bool",
    "matchcalc.TeamPriorityLaneData side:1:Side priorityLane:2:Lane",
};

/// The field as the list writes it; `listedType` decides how much of a named type's full name is written.
std::string Describe(const FieldDescriptor& f, const std::string& listedType) {
  // For a scalar this is the finished name, such as uint64. For messages and enumerations it is
  // just the kind of field, which is why the next two lines replace it with the full name.
  std::string type = f.type_name();
  if (f.message_type() != nullptr) type = f.message_type()->full_name();
  if (f.enum_type() != nullptr) type = f.enum_type()->full_name();
  // Takes the star and the oneof off the listed type, so that only the name is compared. For
  // *MatchInput.ChampionPick the cut starts at 1 and runs to the end; for Location/location it
  // starts at 0 and takes 8 letters. The star's length is subtracted because find counts from the
  // start of the text.
  std::string bare = listedType.substr(listedType.starts_with('*'), listedType.find('/') - listedType.starts_with('*'));
  // Shortens the full name only if it ends in the listed one, and the dot makes the match begin at
  // a whole name. A wrong type keeps its full name, so the failure shows what the schema really
  // has. Where two types share their last name, the list must write more of it: AttributeValue
  // exists in both MatchInput and DiceRoll.
  if (type.ends_with("." + bare)) type = bare;
  // The star and the oneof are added from the descriptor, not copied from the list, so a field
  // that turns into a list or leaves its oneof is noticed.
  if (f.is_repeated()) type = "*" + type;
  // The real oneof leaves out the hidden one that protobuf makes for an optional field in proto3;
  // such a field would be written here like a plain one and is caught by the last test instead.
  if (f.real_containing_oneof() != nullptr) type += "/" + f.real_containing_oneof()->name();
  return f.name() + ":" + std::to_string(f.number()) + ":" + type;
}

// Adds a message first and then, depth first, those declared inside it. The message list follows
// the same order: DiceRoll comes before its DiceRollParticipant, AttributeValue and AspectValue,
// and PlayConsequenceData after them. A map field would add an entry too, since protobuf declares
// a nested message for it.
void Collect(const Descriptor& type, std::vector<const Descriptor*>& out) {
  out.push_back(&type);
  for (int i = 0; i < type.nested_type_count(); ++i) Collect(*type.nested_type(i), out);
}

TEST(Schema, MessagesHaveTheirFieldsInOrder) {
  std::vector<const Descriptor*> declared;
  for (const FileRow& row : kFiles) {
    const FileDescriptor& file = File(row.name);
    for (int i = 0; i < file.message_type_count(); ++i) Collect(*file.message_type(i), declared);
  }
  ASSERT_EQ(declared.size(), 60u);
  // Must stop the test when the lengths differ, because the loop below uses one index for both and
  // would read past the end of the shorter one.
  ASSERT_EQ(std::size(kMessages), declared.size());
  for (size_t i = 0; i < declared.size(); ++i) {
    // The first word is the message's name and the rest are its fields, so field k stands at k +
    // 1.
    std::vector<std::string> listed = Words(kMessages[i]);
    const Descriptor& type = *declared[i];
    SCOPED_TRACE(type.full_name());
    EXPECT_EQ(type.full_name(), "tolva.proto." + listed.front());
    std::vector<std::string> actual;
    for (int k = 0; k < type.field_count(); ++k) {
      // A message with more fields than its row has no entry left for the last ones. The row's
      // first word then stands in: it holds no colon, so the cut below takes it whole, and the
      // surplus field is still described. The comparison after the loop then fails and shows that
      // field, instead of the test reading past the list.
      const std::string& entry = k + 1 < static_cast<int>(listed.size()) ? listed[k + 1] : listed.front();
      // Keeps what follows the last colon: stat_id:1:StatId passes on StatId. This only guides how
      // the type is shortened; name, number and type still come from the descriptor.
      actual.push_back(Describe(*type.field(k), entry.substr(entry.rfind(':') + 1)));
    }
    // Fields are compared in the order of declaration, which need not be the order of numbers:
    // PhaseLog declares duration, number 6, after start_time, number 7.
    EXPECT_EQ(actual, std::vector<std::string>(listed.begin() + 1, listed.end()));
  }
}

// Checks properties the field list can't express, since its entries hold only name, number, type,
// repetition and oneof. It walks the same files with the same Collect, nested messages included.
TEST(Schema, RepeatedEnumerationsArePackedAndNothingHasPresenceOrDefaults) {
  for (const FileRow& row : kFiles) {
    std::vector<const Descriptor*> messages;
    const FileDescriptor& file = File(row.name);
    for (int i = 0; i < file.message_type_count(); ++i) Collect(*file.message_type(i), messages);
    for (const Descriptor* type : messages) {
      for (int k = 0; k < type->field_count(); ++k) {
        const FieldDescriptor& f = *type->field(k);
        SCOPED_TRACE(f.full_name());
        // Packed values travel as one block under a single tag. Proto3 does this by default, so
        // the check fails only if a field switches it off.
        if (f.is_repeated() && f.enum_type() != nullptr) EXPECT_TRUE(f.is_packed());
        // Concerns the optional keyword alone. The members of a oneof still know whether they are
        // set, which lets a message such as PlayerStateDelta tell a value of zero from no value.
        EXPECT_FALSE(f.has_optional_keyword());
        EXPECT_FALSE(f.has_default_value());
        // Lists hold enumerations or messages here, so a repeated number or text would fail.
        // Adding one on purpose means changing this line, and a list of numbers would then want
        // the packing check as well.
        if (f.is_repeated()) EXPECT_TRUE(f.enum_type() != nullptr || f.message_type() != nullptr);
      }
      // Numbers skipped by a message are not declared as reserved: CombatLog goes from 2 to 5 and
      // has no reserved range. The protobuf compiler will therefore not object if a new field
      // takes one of them.
      EXPECT_EQ(type->reserved_range_count(), 0);
      EXPECT_EQ(type->extension_range_count(), 0);
    }
  }
}

}  // namespace
