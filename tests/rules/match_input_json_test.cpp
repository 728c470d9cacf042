// The JSON form of a match input, against documents written by hand.
#include "rules/match_input_json.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/rules/shipped_rules.h"

using namespace tolva;
using namespace tolva::rules;
using proto::matchcalc::MatchInput;
using tolva::testing::ShippedCatalogue;

namespace {

// Each entry is there for one rule of the converter, and the expected document in the first test
// depends on all of them, so a change here must be carried over there.
MatchInput SmallInput() {
  MatchInput in;
  in.set_match_id(9007199254740993u);  // 2^53 + 1: no double holds it
  in.set_match_type(proto::match::MATCH_TYPE_LIVEOPS_TOURNAMENT);
  auto* bans = in.add_bans();
  bans->set_side(proto::SIDE_BLUE);
  bans->add_bans(proto::CHAMPION_ID_KEYRA);
  bans->add_bans(proto::CHAMPION_ID_RORAS);
  auto* pick = in.add_picks();
  pick->set_side(proto::SIDE_BLUE);
  pick->set_role(proto::ROLE_JNG);
  pick->set_champion_id(proto::CHAMPION_ID_VAN_DARCULA);
  auto* play = in.add_power_plays();
  play->set_phase(2);
  play->set_side(proto::SIDE_RED);
  play->set_role(proto::ROLE_SUP);
  play->set_variant(3);
  // The priority lane and the player id further down do not appear in the JSON; setting them shows
  // that they are left out.
  play->set_priority_lane(proto::matchcalc::LANE_BOT);
  auto tactic = [&](Side side, MetaPhase phase, TacticId id, int level) {
    auto* t = in.add_tactics();
    t->set_side(side);
    t->set_metaphase(phase);
    t->set_tactic_id(id);
    t->set_tactic_level(level);
  };
  // The JSON carries the catalogue's tactic number, which is found from phase and name. The
  // shipped tables number five tactics per phase, so Early Scaling is 1, Mid Objectives is 5 + 5 =
  // 10 and Late Combat is 10 + 4 = 14.
  tactic(proto::SIDE_BLUE, proto::META_PHASE_EARLY, proto::TACTIC_ID_SCALING, 2);
  tactic(proto::SIDE_RED, proto::META_PHASE_MID, proto::TACTIC_ID_OBJECTIVES, 3);
  tactic(proto::SIDE_BLUE, proto::META_PHASE_LATE, proto::TACTIC_ID_COMBAT, 1);
  auto* jungler = in.add_players();
  jungler->set_side(proto::SIDE_BLUE);
  jungler->set_role(proto::ROLE_JNG);
  jungler->set_player_id(77);
  jungler->set_condition(80);
  for (auto [attribute, value] : {std::pair{proto::ATTRIBUTE_PER, 61}, std::pair{proto::ATTRIBUTE_SRV, 44}}) {
    auto* a = jungler->add_attributes();
    a->set_attribute(attribute);
    a->set_value(value);
  }
  // The class is added before the champions, yet the document lists champions first, so the order
  // comes from the converter and not from the input.
  jungler->add_class_proficiencies(proto::CHAMPION_CLASS_MAGE);
  jungler->add_champion_proficiencies(proto::CHAMPION_ID_VAN_DARCULA);
  jungler->add_champion_proficiencies(proto::CHAMPION_ID_XER_VUASH);
  // Condition and proficiencies stay unset, which must come out as 0 and an empty list and not as
  // missing members.
  auto* support = in.add_players();
  support->set_side(proto::SIDE_RED);
  support->set_role(proto::ROLE_SUP);
  auto* a = support->add_attributes();
  a->set_attribute(proto::ATTRIBUTE_TME);
  a->set_value(5);
  auto* bonus = in.add_teamplay_bonus();
  bonus->set_side(proto::SIDE_BLUE);
  bonus->set_bonus(112);
  // Red comes first so that the converter has to pick the entry by side and not by position. Its
  // modifier does not show up in the document, which has stats for Blue only.
  auto* red = in.add_statmods();
  red->set_side(proto::SIDE_RED);
  red->add_statmods()->set_stat_id(proto::stats::STATID_PLAYER_BOT_ATTRIBUTE_PER);
  auto* blue = in.add_statmods();
  blue->set_side(proto::SIDE_BLUE);
  auto* srv = blue->add_statmods();
  srv->set_stat_id(proto::stats::STATID_PLAYER_TOP_ATTRIBUTE_SRV);
  srv->set_flat(2);
  srv->set_factor(1.5f);
  srv->set_increased(0.1f);
  // Not a player attribute, so it is dropped from the list and leaves the one warning the test
  // expects.
  blue->add_statmods()->set_stat_id(proto::stats::STATID_UNSPECIFIED);
  return in;
}

/// The document without the white space between its tokens.
std::string Squeezed(const std::string& json) {
  std::string out;
  bool quoted = false;
  for (char c : json) {
    // The flag flips before the test below, so both quotes are kept, as is any space between them.
    // An escaped quote would flip it as well, so this suits only documents without one.
    if (c == '"') quoted = !quoted;
    if (quoted || (c != ' ' && c != '\n')) out += c;
  }
  return out;
}

}  // namespace

TEST(MatchInputJsonConverter, WritesTheInputGroupedByTeam) {
  std::vector<std::string> warnings;
  int token = log::Subscribe([&](const LogEntry& e) {
    if (e.level == LogLevel::Warning) warnings.push_back(e.text);
  });
  log::Session quiet;
  // Quiets the console only: the subscriber above still has to receive the warning.
  log::SetConsoleLevel(LogLevel::Error);
  std::string json = MatchInputJsonConverter(ShippedCatalogue()).ToJson(SmallInput(), false);
  // The subscriber refers to a local vector, so it has to go before that vector does.
  log::Unsubscribe(token);
  EXPECT_EQ(json, R"({"matchId":9007199254740993,"bans":[{"side":"BLUE","bans":[2,3]}],)"
                  R"("picks":[{"side":"BLUE","role":"JNG","pick":12}],)"
                  R"("activePlays":[{"phase":2,"side":"RED","role":"SUP","variant":3}],)"
                  R"("tactics":{"blue":{"early":{"tacticId":1,"level":2},"late":{"tacticId":14,"level":1}},)"
                  R"("red":{"mid":{"tacticId":10,"level":3}}},)"
                  R"("lineupBlue":[{"currentRole":"JNG","condition":80,)"
                  R"("attributes":[{"type":"PER","currentValue":61},{"type":"SRV","currentValue":44}],)"
                  R"("proficiencies":[{"type":"CHAMPION","specifier":12},{"type":"CHAMPION","specifier":4},)"
                  R"({"type":"CLASS","specifier":"MAGE"}]}],)"
                  R"("lineupRed":[{"currentRole":"SUP","condition":0,"attributes":[{"type":"TME","currentValue":5}],)"
                  R"("proficiencies":[]}],)"
                  R"("teamBlueTeamPlayBonus":112,"teamRedTeamPlayBonus":0,"matchType":"LIVEOPS_TOURNAMENT",)"
                  R"("teamBlueStats":[{"id":"PlayerTOPAttributeSRV","flat":2,"factor":1.5,"increased":0.1}]})");
  // The whole list is compared, so Red's modifier must be passed over without a warning of its
  // own.
  EXPECT_EQ(warnings, std::vector<std::string>{"Ignoring non-player-attribute statmod Unspecified (has 1 parts)"});
}

TEST(MatchInputJsonConverter, IndentsOnRequestAndWritesEmptyListsForAnEmptyInput) {
  log::Session quiet;
  log::SetConsoleLevel(LogLevel::Error);
  auto pretty = MatchInputJsonConverter(ShippedCatalogue()).ToJson(SmallInput(), true);
  std::string start = "{\n  \"matchId\": 9007199254740993,\n  \"bans\": [\n    {\n      \"side\": \"BLUE\",";
  EXPECT_EQ(pretty.substr(0, start.size()), start);
  EXPECT_EQ(pretty.substr(pretty.size() - 3), "]\n}");
  // Both forms must differ in white space alone, with the same members in the same order.
  EXPECT_EQ(Squeezed(pretty), MatchInputJsonConverter(ShippedCatalogue()).ToJson(SmallInput(), false));
  EXPECT_EQ(MatchInputJsonConverter(ShippedCatalogue()).ToJson(MatchInput(), false),
            R"({"matchId":0,"bans":[],"picks":[],"activePlays":[],"tactics":{"blue":{},"red":{}},)"
            R"("lineupBlue":[],"lineupRed":[],"teamBlueTeamPlayBonus":0,"teamRedTeamPlayBonus":0,)"
            R"("matchType":"UNSPECIFIED","teamBlueStats":[]})");
  MatchInput unknown;
  // Phase and tactic id stay unset, and the catalogue has no tactic for that pair. The converter
  // throws instead of writing a number that means nothing.
  unknown.add_tactics()->set_side(proto::SIDE_RED);
  EXPECT_THROW(MatchInputJsonConverter(ShippedCatalogue()).ToJson(unknown, false), std::invalid_argument);
}

TEST(MatchInputJsonConverter, EnumerationNamesAreUpperCaseWords) {
  // An underscore goes before a capital inside the word but not before digits, so Split131 stays
  // in one piece.
  std::pair<const char*, const char*> cases[] = {
      {"SeasonGroup", "SEASON_GROUP"},
      {"LiveopsPvp", "LIVEOPS_PVP"},
      {"Blue", "BLUE"},
      {"Jng", "JNG"},
      {"Split131", "SPLIT131"},
      {"", ""},
  };
  for (auto [member, json] : cases) EXPECT_EQ(JsonEnumName(member), json);
}
