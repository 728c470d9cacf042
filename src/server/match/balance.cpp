/*
 * Measures the match calculator by playing many seeded matches between generated teams and
 * counting who wins. MeasureBalance builds the teams of each seed with AddBalanceTeam, lets
 * ChooseWell add picks, tactics and power plays for one side, and runs CalculateMatch on each
 * pairing. ChooseWell finds its choices by running the calculator too, a phase further each time,
 * so it needs an input that already has both teams. Chance comes from the seeds passed in, so the
 * same arguments give the same figures, which FormatBalance turns into text.
 */
#include "server/match/balance.h"

#include <fmt/format.h>

#include <array>

#include "server/match/calculator.h"
#include "server/match/model.h"

namespace tolva::server::match {

void AddBalanceTeam(const rules::IAlgorithmSettings& catalogue, pm::MatchInput& input, proto::Side side,
                    double strength, uint64_t seed) {
  // The draws depend on the seed alone and strength only scales them, so a team made at 1.2 has
  // the same rolls and champions as its twin at 1.0.
  Rng rng(seed * 31 + 7);
  const auto& champions = catalogue.AllChampions();
  for (int r = 0; r < 5; ++r) {
    auto* p = input.add_players();
    p->set_side(side);
    p->set_role(RoleOf(r));
    p->set_player_id(static_cast<uint64_t>(side) * 10 + r + 1);
    p->set_condition(100);
    for (int a = 1; a <= 10; ++a) {
      auto* v = p->add_attributes();
      v->set_attribute(static_cast<proto::Attribute>(a));
      // The product is cut to a whole number after scaling: a draw of 0.5 at strength 1.2 gives
      // (40 + 10) * 1.2 = 60.
      v->set_value(static_cast<int>((40 + 20 * rng.Unit()) * strength));
    }
    const auto& c = champions[rng.Below(champions.size())];
    // One champion and its class: in the calculator's PickScore that champion earns both bonuses,
    // 130 before any for the role, so the player gets it unless it is banned or picked earlier.
    p->add_champion_proficiencies(c.id);
    p->add_class_proficiencies(c.championClass);
  }
}

namespace {

int AspectSum(const pm::MatchInput& input, proto::Side side, proto::Role role, proto::Aspect aspect) {
  // Indexed by the aspect's value, which must be 0 to 5; each pair holds two attribute numbers.
  // Aspect 1, for example, adds attributes 1 and 5 of the player with this side and role.
  static constexpr std::array<std::array<int, 2>, 6> kAttributes = {{{9, 10}, {1, 5}, {4, 7}, {3, 6}, {2, 8}, {9, 10}}};
  int sum = 0;
  for (const auto& p : input.players())
    if (p.side() == side && p.role() == role)
      for (const auto& a : p.attributes())
        if (a.attribute() == kAttributes[aspect][0] || a.attribute() == kAttributes[aspect][1]) sum += a.value();
  return sum;
}

}  // namespace

void ChooseWell(const rules::IAlgorithmSettings& catalogue, pm::MatchInput& input, proto::Side side, uint64_t seed) {
  // Asking for no phases still settles bans and picks, which is all that is needed to learn the
  // champions.
  auto start = CalculateMatch(catalogue, input, seed, 0);
  std::array<proto::Aspect, 5> aspects{};
  for (const auto& pb : start.picks_and_bans()) {
    // The ten player entities are numbered from Blue's top in steps of one, five to a side: offset
    // 7 is side index 1, role index 2.
    int e = pb.entity() - pm::ENTITY_ID_BLUE_TOP;
    if (SideOf(e / 5) != side) continue;
    aspects[e % 5] = catalogue.GetChampion(pb.picked_champion()).aspect;
    // Writing the picks into the input holds them fixed in later runs, so the aspects collected
    // here stay true.
    auto* pick = input.add_picks();
    pick->set_side(side);
    pick->set_role(RoleOf(e % 5));
    pick->set_champion_id(pb.picked_champion());
  }
  for (int meta = 1; meta <= 3; ++meta) {
    const rules::TacticConfig* best = nullptr;
    int bestCount = -1;
    for (const auto& t : catalogue.AllTacticConfigs()) {
      if (t.metaPhase != meta) continue;
      int count = 0;
      for (int r = 0; r < 5; ++r) count += aspects[r] == t.boostAspect;
      // Only a higher count replaces the best, so a tie keeps the catalogue's first. Starting from
      // -1 lets a tactic that boosts none of the five be taken too. `best` cannot stay null,
      // because the run above would already have thrown on a meta phase without tactics.
      if (count > bestCount) best = &t, bestCount = count;
    }
    auto* sel = input.add_tactics();
    sel->set_side(side);
    sel->set_metaphase(static_cast<proto::MetaPhase>(meta));
    sel->set_tactic_id(best->name);
    sel->set_tactic_level(1);
  }
  for (int phase = 0; phase < kMaxPhases; ++phase) {
    // Plays the match again from its start up to this phase with the same seed, so the options on
    // offer follow from the power plays added so far. The options for a phase stand in the log of
    // the phase before it, those for the first in the match itself.
    auto out = CalculateMatch(catalogue, input, seed, phase);
    if (out.winner() != proto::SIDE_UNSPECIFIED) break;
    const auto& options = phase == 0 ? out.match().active_play_options_for_first_phase()
                                     : out.match().phases(phase - 1).power_play_options();
    const pm::PowerPlayOption* chosen = nullptr;
    int bestSum = -1;
    for (const auto& o : options) {
      int e = o.entity() - pm::ENTITY_ID_BLUE_TOP;
      if (SideOf(e / 5) != side) continue;
      int sum = AspectSum(input, side, RoleOf(e % 5), aspects[e % 5]);
      if (sum > bestSum) chosen = &o, bestSum = sum;
    }
    // A side with nothing to choose from in this phase is left without a choice for it.
    if (!chosen) continue;
    int e = chosen->entity() - pm::ENTITY_ID_BLUE_TOP;
    auto* c = input.add_power_plays();
    c->set_phase(phase);
    c->set_side(side);
    c->set_role(RoleOf(e % 5));
    c->set_variant(chosen->lane_variants_size() ? chosen->lane_variants(0).variant() : 0);
  }
}

BalanceFigures MeasureBalance(const rules::IAlgorithmSettings& catalogue, int matches, uint64_t firstSeed) {
  BalanceFigures f;
  f.matches = matches;
  int phases = 0;
  // Takes its input by value, so setting the match id leaves the caller's teams unchanged. It also
  // adds to `phases`, and is called five times for each seed.
  auto blueWins = [&](pm::MatchInput in, uint64_t seed) {
    in.set_match_id(seed);
    auto out = CalculateMatch(catalogue, in, seed);
    phases += out.match().phases_size();
    return out.winner() == proto::SIDE_BLUE;
  };
  for (int i = 0; i < matches; ++i) {
    uint64_t seed = firstSeed + static_cast<uint64_t>(i);
    // The same pair of teams on both sides and with both strengths, so that only the difference counts.
    pm::MatchInput equal, strongBlue, strongRed;
    AddBalanceTeam(catalogue, equal, proto::SIDE_BLUE, 1.0, seed);
    AddBalanceTeam(catalogue, equal, proto::SIDE_RED, 1.0, seed + 100000);
    AddBalanceTeam(catalogue, strongBlue, proto::SIDE_BLUE, 1.2, seed);
    AddBalanceTeam(catalogue, strongBlue, proto::SIDE_RED, 1.0, seed + 100000);
    AddBalanceTeam(catalogue, strongRed, proto::SIDE_BLUE, 1.0, seed);
    AddBalanceTeam(catalogue, strongRed, proto::SIDE_RED, 1.2, seed + 100000);
    f.equalBlueWins += blueWins(equal, seed);
    f.strongerAsBlue += blueWins(strongBlue, seed);
    // Whatever is not a win for Blue counts for Red here.
    f.strongerAsRed += !blueWins(strongRed, seed);
    // Both start as the equal teams of this seed, so their shares can be read against
    // equalBlueWins.
    pm::MatchInput wellBlue = equal, wellRed = equal;
    ChooseWell(catalogue, wellBlue, proto::SIDE_BLUE, seed);
    ChooseWell(catalogue, wellRed, proto::SIDE_RED, seed);
    f.wellChosenAsBlue += blueWins(wellBlue, seed);
    f.wellChosenAsRed += !blueWins(wellRed, seed);
  }
  // The fields held counts until here: 520 wins in 1000 matches become 0.52. `matches` must be
  // above zero, as it divides every figure.
  for (double* share : {&f.equalBlueWins, &f.strongerAsBlue, &f.strongerAsRed, &f.wellChosenAsBlue, &f.wellChosenAsRed})
    *share /= matches;
  // Five matches were played for each seed: 30000 phases over 1000 seeds make an average of 6.
  f.averagePhases = static_cast<double>(phases) / (5.0 * matches);
  return f;
}

std::string FormatBalance(const BalanceFigures& f) {
  return fmt::format(
      "{} seeds\nequal teams, Blue wins      {:5.1f} %\na fifth stronger, as Blue   {:5.1f} %\n"
      "a fifth stronger, as Red    {:5.1f} %\nwell chosen, as Blue        {:5.1f} %\nwell chosen, as Red         "
      "{:5.1f} %\nphases per match            {:5.2f}\n",
      f.matches, 100 * f.equalBlueWins, 100 * f.strongerAsBlue, 100 * f.strongerAsRed, 100 * f.wellChosenAsBlue,
      100 * f.wellChosenAsRed, f.averagePhases);
}

}  // namespace tolva::server::match
