// The match input builder and the opponent archetypes it applies.
#include "rules/match_input_builder.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/services/json.h"
#include "model/team.h"
#include "rules/constants.h"
#include "tests/rules/shipped_rules.h"

using namespace tolva;
using namespace tolva::rules;
using proto::matchcalc::MatchInput;
using tolva::testing::ShippedCatalogue;

namespace {

/// A player of the game's records, with an absent entry in each list.
model::Player GamePlayer() {
  // The attribute and role use the long spellings of the game's records. The null entries sit
  // between and after real ones, so reading a list must skip them and carry on.
  model::Player p;
  p.playerId = 1001;
  p.currentRole = "TOP";
  p.condition = 80;
  p.playBonus = 12;
  p.attributes = std::make_shared<std::vector<model::Ptr<model::PlayerAttribute>>>();
  p.attributes->push_back(std::make_shared<model::PlayerAttribute>(model::PlayerAttribute{"PERCEPTION", 60}));
  p.attributes->push_back(nullptr);
  p.proficiencies = std::make_shared<std::vector<model::Ptr<model::PlayerProficiency>>>();
  p.proficiencies->push_back(std::make_shared<model::PlayerProficiency>(model::PlayerProficiency{"CHAMPION", "7"}));
  p.proficiencies->push_back(nullptr);
  p.proficiencies->push_back(std::make_shared<model::PlayerProficiency>(model::PlayerProficiency{"CLASS", "mage"}));
  return p;
}

/// A complete side: five players with every attribute, tactics 1, 6 and 11, picks, five bans and a lane.
OpponentArchetype FullSide(int firstChampion) {
  // Champions run from firstChampion to firstChampion + 4 and bans from firstChampion + 10 to +
  // 14. FullSide(1) has champions 1 to 5 and bans 11 to 15, FullSide(16) has 16 to 20 and 26 to
  // 30, so the two sides never clash unless a test changes them.
  OpponentArchetype a;
  const char* roles[] = {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"};
  // The picks spell the roles in another form than the lineup and in mixed case, so that applying
  // the archetype has to accept both forms.
  const char* pickRoles[] = {"Top", "jng", "MID", "Bot", "Sup"};
  for (int i = 0; i < 5; ++i) {
    OpponentArchetype::PlayerArchetype p;
    p.currentRole = roles[i];
    p.condition = 90;
    // Looping over the constants gives each player every attribute that exists, which validation
    // asks for. The value is 50 for Top and rises by one per player to 54 for Support.
    for (Attribute attribute : Constants::Attributes) p.attributes.push_back({proto::TextName(attribute), 50 + i});
    p.proficiencies = {{"CHAMPION", std::to_string(firstChampion + i)}, {"CLASS", "MAGE"}, {"ROLE", "MID"}};
    a.lineup.push_back(p);
    a.picks.push_back({pickRoles[i], firstChampion + i});
    a.bans.push_back(firstChampion + 10 + i);
  }
  a.teamPlayBonus = 7;
  a.stats = {{"PLAYER_TOP_ATTRIBUTE_SRV", 1, 1, 0}};
  a.tactics = {{1, 2}, {6, 1}, {11, 3}};
  a.activePlays = {{2, "RED", "mid", 3, "bot"}};
  a.defaultPriorityLane = "Mid";
  return a;
}

// Turns validation into a comparable text: empty when the input is complete, otherwise the
// message. Another exception type is not caught and fails the test.
std::string Message(const MatchInputBuilder& b) {
  try {
    b.Validate();
    return "";
  } catch (const IncompleteInput& e) {
    return e.what();
  }
}

// Joins the side and role names in list order, giving entries such as "RedTop", so one comparison
// covers both membership and order.
std::vector<std::string> SidesOf(const MatchInput& in) {
  std::vector<std::string> sides;
  for (auto& p : in.players()) sides.push_back(proto::TextName(p.side()) + proto::TextName(p.role()));
  return sides;
}

}  // namespace

TEST(MatchInputBuilder, ValidationNamesTheFirstMissingPart) {
  MatchInputBuilder b(ShippedCatalogue());
  // Validation stops at its first finding, so the test fills the gaps one at a time and watches
  // the message move on: match id, match type, Blue, then Red.
  EXPECT_EQ(Message(b), "Match id has not been set");
  b.WithMatchId(42);
  EXPECT_EQ(Message(b), "Match type has not been set");
  b.WithMatchType(proto::match::MATCH_TYPE_SCRIM);
  EXPECT_EQ(Message(b), "Team Blue doesn't have 5 bans");
  EXPECT_TRUE(b.RequiresMetadata());
  b.WithTeamArchetype(FullSide(1), proto::SIDE_BLUE);
  EXPECT_EQ(Message(b), "Team Red doesn't have 5 bans");
  b.WithTeamArchetype(FullSide(16), proto::SIDE_RED);
  EXPECT_TRUE(b.HasAllData());
  EXPECT_FALSE(b.RequiresMetadata());
  EXPECT_FALSE(b.RequiresMatchOutput());
  // Setting bans replaces the side's list. Blue had five and is left with these four, so a
  // complete input becomes incomplete again.
  b.WithBans({proto::CHAMPION_ID_KEYRA, proto::CHAMPION_ID_RORAS, proto::CHAMPION_ID_DEX, proto::CHAMPION_ID_LYRA},
             proto::SIDE_BLUE);
  EXPECT_EQ(Message(b), "Team Blue doesn't have 5 bans");
  EXPECT_TRUE(b.RequiresMatchOutput());
  // Build refuses the same incomplete input that Validate reports.
  EXPECT_THROW(b.Build(), IncompleteInput);

  OpponentArchetype lacking = FullSide(16);
  // Support loses all attributes. Bot loses only its last attribute, and then its first
  // proficiency, the champion one, so two different faults compete for the message.
  lacking.lineup[4].attributes.clear();
  lacking.lineup[3].attributes.pop_back();
  lacking.lineup[3].proficiencies.erase(lacking.lineup[3].proficiencies.begin());
  // Blue is applied again because the four bans set above would otherwise be reported first.
  b.WithTeamArchetype(FullSide(1), proto::SIDE_BLUE).WithTeamArchetype(lacking, proto::SIDE_RED);
  // The proficiency checks run once the first attribute is found, before a later attribute is missed.
  EXPECT_EQ(Message(b), "Red Bot has no champion proficiencies");
  // With Bot whole again the check reaches Support, whose empty list is reported by the first
  // attribute looked for.
  lacking.lineup[3] = FullSide(16).lineup[3];
  b.WithTeamArchetype(lacking, proto::SIDE_RED);
  EXPECT_EQ(Message(b), "Red Sup has no Per attribute");
}

TEST(MatchInputBuilder, SinglePartsReplaceTheirSidesEntries) {
  MatchInputBuilder b(ShippedCatalogue());
  // Blue's second power play differs from its first in phase, role, variant and lane, and still
  // takes its place.
  b.WithPowerPlay(proto::SIDE_BLUE, 1, proto::ROLE_TOP, 1, proto::matchcalc::LANE_TOP)
      .WithPowerPlay(proto::SIDE_RED, 1, proto::ROLE_MID, 2, proto::matchcalc::LANE_MID)
      .WithPowerPlay(proto::SIDE_BLUE, 3, proto::ROLE_BOT, 4, proto::matchcalc::LANE_BOT)
      .WithPick(proto::SIDE_BLUE, proto::ROLE_MID, proto::CHAMPION_ID_BRANKA)
      .WithPick(proto::SIDE_RED, proto::ROLE_MID, proto::CHAMPION_ID_DEX)
      .WithPick(proto::SIDE_BLUE, proto::ROLE_MID, proto::CHAMPION_ID_LYRA);
  // The new entry goes to the end after the old one is removed. Blue's first play disappears,
  // Red's moves up to index 0 and Blue's phase 3 play follows; the picks behave alike, with Dex
  // before Lyra.
  const MatchInput& in = b.Input();
  ASSERT_EQ(in.power_plays_size(), 2);
  EXPECT_EQ(in.power_plays(0).side(), proto::SIDE_RED);
  EXPECT_EQ(in.power_plays(1).phase(), 3);
  EXPECT_EQ(in.power_plays(1).variant(), 4);
  ASSERT_EQ(in.picks_size(), 2);
  EXPECT_EQ(in.picks(0).champion_id(), proto::CHAMPION_ID_DEX);
  EXPECT_EQ(in.picks(1).champion_id(), proto::CHAMPION_ID_LYRA);
}

TEST(MatchInputBuilder, GameRecordsGiveTheBuildersInputs) {
  model::Team team;
  team.players = std::make_shared<std::vector<model::Ptr<model::Player>>>();
  team.players->push_back(std::make_shared<model::Player>(GamePlayer()));
  team.players->push_back(nullptr);
  // A default player stands for a record in which everything optional is absent; reading it must
  // give empty lists, not fail on null ones.
  team.players->push_back(std::make_shared<model::Player>());  // no role, lists or texts
  team.statMods = std::make_shared<std::vector<model::Ptr<model::StatMod>>>();
  team.statMods->push_back(std::make_shared<model::StatMod>(
      model::StatMod{proto::stats::STATID_PLAYER_MID_ATTRIBUTE_KNW, 1.5f, 0.25f, 3.0f}));
  TeamRecord record(team);

  // Of the three entries the null one is dropped, while the player without a role is kept and
  // merely counts as inactive.
  ASSERT_EQ(record.players.size(), 2u);
  const PlayerRecord& p = record.players[0];
  EXPECT_EQ(p.playerId, 1001u);
  EXPECT_EQ(p.currentRole, "TOP");
  EXPECT_EQ(p.condition, 80);
  EXPECT_EQ(p.playBonus, 12);
  EXPECT_EQ(p.attributes, (std::vector<std::pair<Attribute, int>>{{proto::ATTRIBUTE_PER, 60}}));
  ASSERT_EQ(p.proficiencies.size(), 2u);
  // The second proficiency is the one that stood behind a null entry. Its text is kept as it came,
  // in lower case; it is turned into a class only when the input is built.
  EXPECT_EQ(p.proficiencies[1].type + " " + p.proficiencies[1].specifier, "CLASS mage");
  EXPECT_FALSE(record.players[1].Active());
  EXPECT_TRUE(record.players[1].attributes.empty() && record.players[1].proficiencies.empty());
  ASSERT_EQ(record.statMods.size(), 1u);
  EXPECT_EQ(record.statMods[0].stat_id(), proto::stats::STATID_PLAYER_MID_ATTRIBUTE_KNW);
  EXPECT_EQ(record.statMods[0].factor(), 1.5f);
  EXPECT_EQ(record.statMods[0].increased(), 0.25f);
  EXPECT_EQ(record.statMods[0].flat(), 3.0f);
  EXPECT_EQ(record.PlayBonus(), 12);  // the player without a role is a reserve

  // GamePlayer creates new lists on each call, so the change made through the pointer does not
  // reach the player already in the team. Game records know the attribute as "PERCEPTION"; the
  // short "PER", which archetypes may use, is refused here.
  model::Player unknown = GamePlayer();
  (*unknown.attributes)[0]->type = "PER";
  EXPECT_THROW(PlayerRecord{unknown}, std::invalid_argument);
}

TEST(MatchInputBuilder, MetadataAppendsForTheSameMatchAndStartsOverForAnother) {
  PlayerRecord player(GamePlayer());
  MatchRecord match;
  match.matchId = 5000000000123;  // more than 32 bits
  match.matchType = "LIVEOPS_PVP";
  // The same player is copied into each role. The sixth copy has an empty role and is a reserve,
  // so each team has six records but only five that count.
  for (const char* role : {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT", ""}) {
    player.currentRole = role;
    match.teamBlue.players.push_back(player);
    match.teamRed.players.push_back(player);
  }
  match.teamRed.players[0].playBonus = 20;  // average of 20, 12, 12, 12, 12 is 13.6
  proto::stats::StatMod mod;
  mod.set_stat_id(proto::stats::STATID_PLAYER_MID_ATTRIBUTE_KNW);
  mod.set_factor(1.5f);
  match.teamRedStats = {mod};

  MatchInputBuilder b(ShippedCatalogue());
  // The result is a pointer because a refused record gives null. The same match is applied twice
  // to show that the second call adds to the first.
  ASSERT_EQ(b.WithMetadata(match), &b);
  ASSERT_EQ(b.WithMetadata(match), &b);
  const MatchInput& in = b.Input();
  EXPECT_EQ(in.match_id(), 5000000000123u);
  EXPECT_EQ(in.match_type(), proto::match::MATCH_TYPE_LIVEOPS_PVP);
  // Two calls with two sides of five active players make 20; the reserves are left out.
  EXPECT_EQ(in.players_size(), 20);
  // Each call writes Blue's five players before Red's, so Red begins at index 5.
  EXPECT_EQ(SidesOf(in)[5], "RedTop");
  EXPECT_EQ(in.players(0).player_id(), 1001u);
  EXPECT_EQ(in.players(0).class_proficiencies(0), proto::CHAMPION_CLASS_MAGE);
  EXPECT_EQ(in.players(0).champion_proficiencies(0), proto::CHAMPION_ID_SYLVIA);
  EXPECT_EQ(in.teamplay_bonus(0).bonus(), 12);
  // Red's average, 68 / 5 = 13.6, is cut to 13, not rounded to 14.
  EXPECT_EQ(in.teamplay_bonus(1).bonus(), 13);
  EXPECT_EQ(in.statmods(1).statmods(0).factor(), 1.5f);

  b.WithTeam(match.teamBlue, proto::SIDE_BLUE);  // the team path stores the multiplier in percent
  // The replaced entry is appended, so it is the last one: 100 + 12 = 112, where the metadata path
  // stored plain 12.
  EXPECT_EQ(in.teamplay_bonus(in.teamplay_bonus_size() - 1).bonus(), 112);
  // WithTeam removes Blue's players from both metadata calls and adds five: 20 - 10 + 5 = 15.
  EXPECT_EQ(in.players_size(), 15);

  log::Session quiet;
  log::SetConsoleLevel(LogLevel::Exception);
  // Only a copy gets the bad id, since the original record is used again below.
  MatchRecord invalid = match;
  invalid.matchId = -1;
  // A negative id is refused before anything is changed, so the builder still holds the former
  // match.
  EXPECT_EQ(b.WithMetadata(invalid), nullptr);
  EXPECT_EQ(b.Input().match_id(), 5000000000123u);

  match.matchId = 77;
  b.WithMetadata(match);
  EXPECT_EQ(b.Input().match_id(), 77u);
  // Another match id clears what was collected. Without that the count would be 15 + 10 = 25.
  EXPECT_EQ(b.Input().players_size(), 10);
}

TEST(MatchInputBuilder, MatchOutputGivesPicksBansAndPhaseTactics) {
  proto::matchcalc::MatchOutput out;
  auto pickBan = [&](proto::matchcalc::EntityId who, ChampionId pick, ChampionId ban) {
    auto* pb = out.add_picks_and_bans();
    pb->set_entity(who);
    pb->set_picked_champion(pick);
    pb->set_banned_champion(ban);
  };
  // Red is added before Blue here, which lets the checks below tell input order from side order.
  pickBan(proto::matchcalc::ENTITY_ID_RED_SUP, proto::CHAMPION_ID_LYRA, proto::CHAMPION_ID_DEX);
  pickBan(proto::matchcalc::ENTITY_ID_BLUE_TOP, proto::CHAMPION_ID_RORAS, proto::CHAMPION_ID_FIPSY);
  // The phases give Blue tactics 1, 7 and 14 at levels 10, 70 and 140, and Red the tactic one
  // higher each time: 2, 8 and 15.
  for (int tactic : {1, 7, 14}) {
    auto* phase = out.mutable_match()->add_phases();
    phase->mutable_tactics()->mutable_blue()->set_tactic_id(tactic);
    phase->mutable_tactics()->mutable_blue()->set_level(tactic * 10);
    phase->mutable_tactics()->mutable_red()->set_tactic_id(tactic + 1);
  }
  MatchInputBuilder b(ShippedCatalogue());
  b.WithMatchOutput(out);
  const MatchInput& in = b.Input();
  ASSERT_EQ(in.picks_size(), 2);
  // Picks keep the order of the output, so Red's comes first.
  EXPECT_EQ(in.picks(0).side(), proto::SIDE_RED);
  EXPECT_EQ(in.picks(0).role(), proto::ROLE_SUP);
  ASSERT_EQ(in.bans_size(), 2);
  // Bans are grouped by side with Blue first, unlike the picks. Fipsy, banned by Blue's Top,
  // therefore comes before Dex.
  EXPECT_EQ(in.bans(0).bans(0), proto::CHAMPION_ID_FIPSY);
  EXPECT_EQ(in.bans(1).bans(0), proto::CHAMPION_ID_DEX);
  // Three metaphases for each of two sides: Blue's at 0 to 2, Red's at 3 to 5.
  ASSERT_EQ(in.tactics_size(), 6);
  // Mid comes from phase 2, which holds tactic 14 (late COMBAT); with three phases Late is phase 2 again.
  EXPECT_EQ(in.tactics(0).tactic_id(), proto::TACTIC_ID_SCALING);
  EXPECT_EQ(in.tactics(1).tactic_id(), proto::TACTIC_ID_COMBAT);
  EXPECT_EQ(in.tactics(1).metaphase(), proto::META_PHASE_MID);
  // Red's early tactic is 2 from the first phase and its late one is 15 from the last, which is
  // how these names arise.
  EXPECT_EQ(in.tactics(3).tactic_id(), proto::TACTIC_ID_DEFENSE);
  EXPECT_EQ(in.tactics(2).tactic_id(), proto::TACTIC_ID_COMBAT);
  EXPECT_EQ(in.tactics(2).metaphase(), proto::META_PHASE_LATE);
  EXPECT_EQ(in.tactics(2).tactic_level(), 140);
  EXPECT_EQ(in.tactics(5).tactic_id(), proto::TACTIC_ID_OBJECTIVES);

  proto::matchcalc::MatchOutput bad = out;
  // An entity has to stand for a player, because the side and role of the pick are taken from it;
  // the dragon has neither.
  bad.mutable_picks_and_bans(0)->set_entity(proto::matchcalc::ENTITY_ID_DRAGON);
  EXPECT_THROW(MatchInputBuilder(ShippedCatalogue()).WithMatchOutput(bad), std::invalid_argument);
  EXPECT_THROW(MatchInputBuilder(ShippedCatalogue()).WithMatchOutput({}), IncompleteInput);
}

TEST(MatchInputBuilder, AutoPicksPreferFreeComfortChampionsAndNeverRepeat) {
  // The choice is random where no comfort champion is free, so the rules are checked over several
  // fixed seeds, and a failure prints the seed that repeats it.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Random random(seed);
    MatchInputBuilder b(ShippedCatalogue(), &random);
    OpponentArchetype blue = FullSide(1), red = FullSide(16);
    // Of Blue Top's two comfort champions 26 is among Red's bans 26 to 30, which leaves 9 as the
    // only free one.
    blue.lineup[0].proficiencies = {{"CHAMPION", "26"}, {"CHAMPION", "9"}};  // Dex is banned by Red
    // Both of the Red jungler's champions are banned, so the pick has to come from outside the
    // comfort list. The test asks only that it be neither banned nor taken.
    red.lineup[1].proficiencies = {{"CHAMPION", "11"}, {"CHAMPION", "12"}};  // banned by Blue
    b.WithTeamArchetype(blue, proto::SIDE_BLUE).WithTeamArchetype(red, proto::SIDE_RED);
    b.WithAutoGeneratedPicks();
    std::set<int> picked, banned;
    for (auto& bans : b.Input().bans()) banned.insert(bans.bans().begin(), bans.bans().end());
    for (auto& p : b.Input().picks()) {
      // insert reports false for a value already in the set, so this fails as soon as two players
      // share a champion.
      EXPECT_TRUE(picked.insert(p.champion_id()).second) << seed;
      EXPECT_FALSE(banned.count(p.champion_id())) << seed;
    }
    EXPECT_EQ(picked.size(), 10u);
    // A missing pick gives the unspecified champion, which fails the comparison.
    auto pickOf = [&](Side side, Role role) {
      for (auto& p : b.Input().picks())
        if (p.side() == side && p.role() == role) return p.champion_id();
      return proto::CHAMPION_ID_UNSPECIFIED;
    };
    EXPECT_EQ(pickOf(proto::SIDE_BLUE, proto::ROLE_TOP), proto::CHAMPION_ID_EMBERWING);
    // Blue Mid keeps the champion from FullSide(1), 1 + 2 = 3, which is Roras and is free.
    EXPECT_EQ(pickOf(proto::SIDE_BLUE, proto::ROLE_MID), proto::CHAMPION_ID_RORAS);
  }
  MatchInputBuilder b(ShippedCatalogue());
  // With no lineups or bans in the input there is nothing to pick from, and this is reported as
  // incomplete input.
  EXPECT_THROW(b.WithAutoGeneratedPicks(), IncompleteInput);
  b.WithTeamArchetype(FullSide(1), proto::SIDE_BLUE).WithTeamArchetype(FullSide(16), proto::SIDE_RED);
  // One ban replaces Red's five. A wrong count is a different error from missing data, hence the
  // other exception type.
  b.WithBans({proto::CHAMPION_ID_LYRA}, proto::SIDE_RED);
  try {
    b.WithAutoGeneratedPicks();
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Must ban exactly five players, but Red banned 1");
  }
}

TEST(OpponentArchetype, ReplacesOnlyItsSideAndIsStable) {
  MatchInput in;
  auto catalogue = ShippedCatalogue();
  FullSide(1).ApplyTo(in, proto::SIDE_BLUE, *catalogue);
  OpponentArchetype red = FullSide(16);
  // Proficiency types are matched with exact case, although the role and lane texts are not, so
  // only one of the two TANK entries takes effect.
  red.lineup[0].proficiencies = {{"class", "TANK"}, {"CLASS", "TANK"}, {"CHAMPION", "3"}};
  // The stat id is given in lower case here and must still find its enumeration value.
  red.stats = {{"player_mid_attribute_knw", 2, 1, 0.5f}};
  red.bans.pop_back();
  red.ApplyTo(in, proto::SIDE_RED, *catalogue);
  MatchInput once = in;
  // Applying the same side again has to remove its old entries first; otherwise Red's lists would
  // double and the comparison with the saved copy would fail.
  red.ApplyTo(in, proto::SIDE_RED, *catalogue);
  EXPECT_TRUE(proto::Equal(in, once));
  EXPECT_EQ(SidesOf(in), (std::vector<std::string>{"BlueTop", "BlueJng", "BlueMid", "BlueBot", "BlueSup", "RedTop",
                                                   "RedJng", "RedMid", "RedBot", "RedSup"}));
  EXPECT_EQ(in.players(5).class_proficiencies_size(), 1);  // "class" is no type
  EXPECT_EQ(in.players(5).champion_proficiencies(0), proto::CHAMPION_ID_RORAS);
  EXPECT_EQ(in.statmods(1).statmods(0).stat_id(), proto::stats::STATID_PLAYER_MID_ATTRIBUTE_KNW);
  // Each side has three tactics, so index 4 is Red's second, the mid one.
  EXPECT_EQ(in.tactics(4).tactic_id(), proto::TACTIC_ID_SCALING);  // tactic 6 is the mid SCALING
  EXPECT_EQ(in.power_plays(1).side(), proto::SIDE_RED);            // the archetype's own side is ignored
  EXPECT_EQ(in.power_plays(1).priority_lane(), proto::matchcalc::LANE_BOT);
  // Index 6 is Red's second pick, whose role was written "jng".
  EXPECT_EQ(in.picks(6).role(), proto::ROLE_JNG);
  // ApplyTo accepts four bans as they are. The count is checked only by validation, as the builder
  // below shows.
  EXPECT_EQ(in.bans(1).bans_size(), 4);
  EXPECT_EQ(in.default_priority_lanes(1).lane(), proto::matchcalc::LANE_MID);

  MatchInputBuilder b(catalogue);
  b.WithMatchId(1).WithMatchType(proto::match::MATCH_TYPE_SCRIM);
  b.WithTeamArchetype(FullSide(1), proto::SIDE_BLUE).WithTeamArchetype(red, proto::SIDE_RED);
  EXPECT_EQ(Message(b), "Team Red doesn't have 5 bans");

  // "Middle" is not among the accepted role texts, so applying fails at the third pick.
  red.picks[2].role = "Middle";
  MatchInput partial = once;
  EXPECT_THROW(red.ApplyTo(partial, proto::SIDE_RED, *catalogue), std::invalid_argument);
  EXPECT_EQ(partial.power_plays_size(), 2);  // the steps before the picks stayed applied
  // The bad pick is still there, yet the error is now the catalogue's: tactics are looked up
  // before the picks are read.
  red.tactics.mid.tacticId = 99;
  EXPECT_THROW(red.ApplyTo(partial, proto::SIDE_RED, *catalogue), CatalogueKeyError);
}

TEST(OpponentArchetype, ReadsItsStoredForm) {
  OpponentArchetype a;
  // The lineup holds one player and two tactics have no level. Reading and applying accept such a
  // partial archetype, since completeness is a matter for the builder's validation. The stat id
  // has no underscores here, a spelling that must also be understood.
  FromJson(R"({"lineup": [{"currentRole": "JUNGLER", "condition": 75,
                 "attributes": [{"type": "PER", "currentValue": 61}],
                 "proficiencies": [{"type": "CHAMPION", "specifier": "12"}]}],
               "teamPlayBonus": 9, "stats": [{"id": "PlayerTopAttributeSrv", "flat": 2.5}],
               "tactics": {"early": {"tacticId": 3, "level": 2}, "mid": {"tacticId": 8}, "late": {"tacticId": 13}},
               "activePlays": [{"phase": 2, "role": "Jng", "variant": 1, "priorityLane": "Top"}],
               "picks": [{"role": "Jng", "pick": 12}], "bans": [1, 2, 3, 4, 5], "defaultPriorityLane": "Bot"})",
           a);
  MatchInput in;
  a.ApplyTo(in, proto::SIDE_BLUE, *ShippedCatalogue());
  EXPECT_EQ(in.players(0).role(), proto::ROLE_JNG);
  EXPECT_EQ(in.players(0).attributes(0).value(), 61);
  EXPECT_EQ(in.statmods(0).statmods(0).flat(), 2.5f);
  // Index 0 is the early tactic: id 3 is resolved through the catalogue to its kind, while the
  // level is carried over as it is.
  EXPECT_EQ(in.tactics(0).tactic_id(), proto::TACTIC_ID_MAP_PLAY);
  EXPECT_EQ(in.tactics(0).tactic_level(), 2);
  EXPECT_EQ(in.picks(0).champion_id(), proto::CHAMPION_ID_VAN_DARCULA);
  EXPECT_EQ(in.bans(0).bans_size(), 5);
  EXPECT_EQ(in.default_priority_lanes(0).lane(), proto::matchcalc::LANE_BOT);
}
