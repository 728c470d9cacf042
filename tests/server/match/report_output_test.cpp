// What the match report reads from a finished match, walked over calculated matches that went all six phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>

#include "server/match/calculator.h"
#include "tests/server/match/match_fixture.h"

namespace tolva::server::match {
namespace {

using testing::Input;
using testing::ShippedCatalogue;
namespace pm = proto::matchcalc;

bool IsPlayer(int id) { return id >= pm::ENTITY_ID_BLUE_TOP && id <= pm::ENTITY_ID_RED_SUP; }

const rules::TacticConfig* ByPosition(const rules::IAlgorithmSettings& cat, proto::MetaPhase meta, int position) {
  for (const auto& t : cat.AllTacticConfigs())
    if (t.metaPhase == meta && position-- == 0) return &t;
  return nullptr;
}

// The report's reading of one finished match; every fault is reported with where it is.
void CheckReportable(const rules::IAlgorithmSettings& cat, const pm::MatchOutput& out, const std::string& what) {
  SCOPED_TRACE(what);
  const auto& log = out.match();
  ASSERT_EQ(out.picks_and_bans_size(), 10);
  for (int i = 0; i < 10; ++i) {
    auto [s, r] = PickOrder(i);
    EXPECT_EQ(out.picks_and_bans(i).entity(), PlayerEntity(s, r)) << "pick " << i << " out of pick order";
  }
  EXPECT_TRUE(out.has_online_status());
  EXPECT_TRUE(out.win_chance_blue() >= 0 && out.win_chance_blue() <= 1);
  std::set<int> compositions;
  for (const auto& c : log.team_composition()) compositions.insert(c.side());
  EXPECT_EQ(compositions, (std::set<int>{proto::SIDE_BLUE, proto::SIDE_RED}));
  ASSERT_TRUE(IsPlayer(log.mvp()));
  EXPECT_EQ(log.mvp() <= pm::ENTITY_ID_BLUE_SUP ? proto::SIDE_BLUE : proto::SIDE_RED, out.winner());

  // Six tactics, one per side and meta phase, whose id and position name tactics of the same aspect.
  ASSERT_EQ(log.tactics_size(), 6);
  std::map<std::pair<int, int>, int> tacticOf;
  for (const auto& t : log.tactics()) {
    EXPECT_TRUE(tacticOf.emplace(std::pair(t.side(), t.meta_phase()), t.id()).second);
    const rules::TacticConfig* byPosition = ByPosition(cat, t.meta_phase(), t.tactic_id() - 1);
    ASSERT_NE(byPosition, nullptr);
    EXPECT_EQ(cat.GetTacticConfig(t.id()).boostAspect, byPosition->boostAspect) << "tactic " << t.id();
  }

  ASSERT_LE(log.phases_size(), kMaxPhases);
  std::map<int, int> gold;    // the last gold total by side
  std::map<int, bool> hydra;  // the hydra buff by side
  for (int k = 0; k < log.phases_size(); ++k) {
    const auto& phase = log.phases(k);
    SCOPED_TRACE("phase " + std::to_string(k));
    EXPECT_EQ(phase.phase_nr(), k);
    std::set<int> stats, teams, tips;
    for (const auto& s : phase.stats()) stats.insert(s.side());
    for (const auto& t : phase.teams_at_start()) {
      teams.insert(t.side());
      hydra[t.side()] = t.has_hydra();
    }
    for (const auto& t : phase.tips()) {
      tips.insert(t.side());
      EXPECT_LE(t.tips_size(), kTipSlots);
    }
    const std::set<int> both{proto::SIDE_BLUE, proto::SIDE_RED};
    EXPECT_EQ(stats, both);
    EXPECT_EQ(teams, both);
    EXPECT_EQ(tips, both);
    auto meta = MetaOf(k);
    EXPECT_EQ(phase.tactics().blue().tactic_id(), (tacticOf[{proto::SIDE_BLUE, meta}]));
    EXPECT_EQ(phase.tactics().red().tactic_id(), (tacticOf[{proto::SIDE_RED, meta}]));

    std::set<int> everyone;
    int successes = 0;
    for (int i = 0; i < phase.plays_size(); ++i) {
      const auto& play = phase.plays(i);
      EXPECT_EQ(play.play_nr(), i);
      everyone.insert(play.playmaker());
      for (const auto& e : play.remaining_playlist_at_start()) everyone.insert(e.playmaker());
      if (!play.has_success_data()) continue;
      ++successes;
      const auto& s = play.success_data();
      EXPECT_TRUE(s.has_dice_roll());
      EXPECT_EQ(s.players_at_start_size(), 10);
      EXPECT_LE(s.consequences_size(), 10);
      // Gold: one total per side and play, never falling; the hydra buff only for a team it concerns.
      std::map<int, int> goldEntries;
      auto readTeam = [&](const pm::TeamStateDelta& t) {
        if (t.has_gold_value()) {
          ++goldEntries[t.side()];
          EXPECT_GE(t.gold_value(), gold[t.side()]) << "gold is a total";
          gold[t.side()] = t.gold_value();
        }
      };
      for (const auto& round : s.combat().rounds())
        for (const auto& e : round.events())
          for (const auto& t : e.team_outcome()) {
            readTeam(t);
            if (t.has_has_hydra_value()) hydra[t.side()] = t.has_hydra_value();
          }
      std::set<int> outcomeSides;
      for (const auto& t : s.team_outcome()) {
        readTeam(t);
        outcomeSides.insert(t.side());
        const bool holds = t.has_has_hydra_value() && t.has_hydra_value();
        EXPECT_EQ(t.has_has_hydra_value(), holds || hydra[t.side()]) << "play " << i << " side " << t.side();
        hydra[t.side()] = holds;
      }
      EXPECT_EQ(goldEntries, (std::map<int, int>{{proto::SIDE_BLUE, 1}, {proto::SIDE_RED, 1}})) << "play " << i;
      for (const auto& part : s.combat().participants())
        if (part.side() == proto::SIDE_BLUE || part.side() == proto::SIDE_RED)
          EXPECT_TRUE(outcomeSides.count(part.side())) << "play " << i << ": a fighting side without team outcome";
    }
    EXPECT_LE(successes, kMaxSuccessfulPlays);
    EXPECT_EQ(everyone.size(), 10u) << "a player neither made a play nor waited for one";
  }
  for (const auto& t : log.teams_at_end()) EXPECT_EQ(t.gold(), gold[t.side()]) << "the last gold total is the end's";

  std::set<int> matchTips;
  for (const auto& t : log.team_match_tips()) {
    matchTips.insert(t.side());
    EXPECT_LE(t.tips_size(), kTipSlots);
  }
  EXPECT_EQ(matchTips, (std::set<int>{proto::SIDE_BLUE, proto::SIDE_RED}));
  std::set<std::pair<int, int>> roles;
  for (const auto& t : log.player_match_tips()) {
    roles.insert({t.side(), t.role()});
    EXPECT_LE(t.tips_size(), kTipSlots);
  }
  EXPECT_EQ(roles.size(), 10u);
}

TEST(ReportOutput, SixPhaseMatchesCarryWhatTheReportReads) {
  const auto& cat = *ShippedCatalogue();
  int sixPhases = 0;
  for (uint64_t seed = 1; seed <= 80; ++seed) {
    auto out = CalculateMatch(cat, Input(seed, {.seed = seed}, {.seed = seed + 900}), seed);
    if (out.match().phases_size() == kMaxPhases) ++sixPhases;
    CheckReportable(cat, out, "seed " + std::to_string(seed));
    if (HasFatalFailure()) return;
  }
  EXPECT_GE(sixPhases, 5) << "too few matches went the distance to walk";
}

// Tips are advice drawn from the match: every one can be traced to what happened in it.
TEST(ReportOutput, TipsAreGroundedInTheMatch) {
  const auto& cat = *ShippedCatalogue();
  int phaseTips = 0, matchTips = 0, roleTips = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    // Blue comes tired to every other match.
    const int condition = seed % 2 ? 30 : 100;
    auto out = CalculateMatch(cat, Input(seed, {.condition = condition, .seed = seed}, {.seed = seed + 900}), seed);
    const auto& log = out.match();
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (const auto& phase : log.phases())
      for (const auto& side : phase.tips()) {
        const int s = SideIndex(side.side());
        const int tactic = s == 0 ? phase.tactics().blue().tactic_id() : phase.tactics().red().tactic_id();
        int made = 0, onAspect = 0;
        for (const auto& play : phase.plays())
          if (play.side() == side.side() && play.has_success_data()) {
            ++made;
            const auto& roll = play.success_data().dice_roll();
            onAspect += (s == 0 ? roll.blue_aspect() : roll.red_aspect()) == cat.GetTacticConfig(tactic).boostAspect;
          }
        bool misfit = false;
        for (const auto& tip : side.tips()) {
          ++phaseTips;
          misfit |= tip.loca_key().starts_with("Match/Report/Tips/Phase/TacticMisfit/");
        }
        // A wasted boost is named whenever there is a slot left for it.
        if (side.tips_size() < kTipSlots || misfit) EXPECT_EQ(misfit, made >= 2 && onAspect == 0) << phase.phase_nr();
      }
    for (const auto& team : log.team_match_tips())
      for (const auto& tip : team.tips()) {
        ++matchTips;
        EXPECT_TRUE(tip.loca_key().starts_with("Match/Report/Tips/Match/")) << tip.loca_key();
      }
    for (const auto& role : log.player_match_tips()) {
      roleTips += role.tips_size();
      const bool tired = role.side() == proto::SIDE_BLUE && condition < 50;
      ASSERT_EQ(!role.tips().empty() && role.tips(0).loca_key() == "Match/Report/Tips/Role/Tired", tired);
      if (tired) {
        ASSERT_EQ(role.tips(0).params_size(), 1);
        EXPECT_EQ(role.tips(0).params(0).key(), "CONDITION");
        EXPECT_EQ(role.tips(0).params(0).value(), "30");
        EXPECT_EQ(role.tips(0).icon(), pm::MATCH_TIP_ICON_BAD);
      }
    }
  }
  // Not every list is empty: the matches give advice at every level.
  EXPECT_GT(phaseTips, 0);
  EXPECT_GT(matchTips, 0);
  EXPECT_GT(roleTips, 0);
}

// A tip that advises another tactic stands only where the team could have chosen one: a coach's team opens the
// tactics it has trained, and the tactics modal offers no other. Blue plays weak so that it loses towers and dies.
TEST(ReportOutput, TipsAdviseNoTacticTheTeamCannotChoose) {
  const auto& cat = *ShippedCatalogue();
  // Without a tactic in the input each side plays the first of each meta phase.
  std::array<int, 3> chosen{};
  for (int meta = 0; meta < 3; ++meta) chosen[meta] = ByPosition(cat, static_cast<proto::MetaPhase>(meta + 1), 0)->id;
  std::vector<int32_t> allButEarly = {chosen[0]};
  for (const auto& t : cat.AllTacticConfigs())
    if (t.metaPhase != proto::META_PHASE_EARLY) allButEarly.push_back(t.id);
  struct Case {
    const char* what;
    std::vector<int32_t> open;  // Blue's open tactics; Red has no list and may choose any
    std::array<bool, 3> more;   // whether Blue had another tactic to choose in each meta phase
  } cases[] = {
      {"only the chosen tactics", {chosen[0], chosen[1], chosen[2]}, {false, false, false}},
      {"the early one alone", allButEarly, {false, true, true}},
  };
  const char* kMeta[] = {"Early", "Mid", "Late"};
  int misfitsLeftOut = 0, towersWithoutAdvice = 0, deathsWithoutAdvice = 0, adviceKept = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool anyMore = c.more[0] || c.more[1] || c.more[2];
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      const auto in = Input(seed, {.strength = 0.8, .seed = seed}, {.seed = seed + 900});
      const auto out = CalculateMatch(cat, in, seed, kMaxPhases, {c.open, std::nullopt});
      const auto everyOpen = CalculateMatch(cat, in, seed);
      // The open tactics change the tips alone: the match is played the same.
      EXPECT_EQ(out.winner(), everyOpen.winner());
      EXPECT_EQ(out.match().phases_size(), everyOpen.match().phases_size());
      const auto& log = out.match();
      SCOPED_TRACE("seed " + std::to_string(seed));
      for (const auto& phase : log.phases())
        for (const auto& side : phase.tips())
          for (const auto& tip : side.tips()) {
            if (!tip.loca_key().starts_with("Match/Report/Tips/Phase/TowersLost")) continue;
            const bool advised = tip.loca_key() == "Match/Report/Tips/Phase/TowersLost";
            const bool more = side.side() != proto::SIDE_BLUE || c.more[MetaOf(phase.phase_nr()) - 1];
            EXPECT_EQ(advised, more) << tip.loca_key() << " in phase " << phase.phase_nr();
            towersWithoutAdvice += !advised;
          }
      std::set<std::string> misfits, misfitsIfOpen;
      for (const auto& team : log.team_match_tips())
        for (const auto& tip : team.tips())
          if (team.side() == proto::SIDE_BLUE && tip.loca_key().starts_with("Match/Report/Tips/Match/TacticMisfit/"))
            misfits.insert(tip.loca_key());
      for (const auto& team : everyOpen.match().team_match_tips())
        for (const auto& tip : team.tips())
          if (team.side() == proto::SIDE_BLUE && tip.loca_key().starts_with("Match/Report/Tips/Match/TacticMisfit/"))
            misfitsIfOpen.insert(tip.loca_key());
      for (int meta = 0; meta < 3; ++meta) {
        const std::string prefix = std::string("Match/Report/Tips/Match/TacticMisfit/") + kMeta[meta] + "/";
        auto named = [&](const std::set<std::string>& keys) {
          return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return k.starts_with(prefix); });
        };
        if (!c.more[meta]) {
          EXPECT_FALSE(named(misfits)) << prefix;
          misfitsLeftOut += named(misfitsIfOpen);
        } else if (named(misfitsIfOpen)) {
          EXPECT_TRUE(named(misfits)) << prefix;  // freeing a slot never drops a tip that stood
          ++adviceKept;
        }
      }
      for (const auto& role : log.player_match_tips())
        for (const auto& tip : role.tips()) {
          if (!tip.loca_key().starts_with("Match/Report/Tips/Role/DiedOften")) continue;
          const bool advised = tip.loca_key() == "Match/Report/Tips/Role/DiedOften";
          EXPECT_EQ(advised, role.side() != proto::SIDE_BLUE || anyMore) << tip.loca_key();
          deathsWithoutAdvice += !advised;
        }
    }
  }
  // The matches give each tip that the open tactics change, so each check above met its case.
  EXPECT_GT(misfitsLeftOut, 0);
  EXPECT_GT(adviceKept, 0);
  EXPECT_GT(towersWithoutAdvice, 0);
  EXPECT_GT(deathsWithoutAdvice, 0);
}

}  // namespace
}  // namespace tolva::server::match
