/*
 * Fills a match input with what both teams prepared, in a fixed sequence: tactics, then bans, then
 * the ten picks. Bans and picks share one list of used champions, so each step sees what the
 * earlier ones took. A champion is chosen by role fit, then by the preset's tier, then by a score
 * of how well it suits the player. The pick orders come from a separately parsed configuration
 * document, and a preset missing from them falls back to role order.
 */
#include "server/match/preparation.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "model/config.h"
#include "model/record.h"
#include "rules/archetype.h"
#include "server/match/model.h"

namespace tolva::server::match {

namespace pm = proto::matchcalc;
using Picked = std::vector<proto::ChampionId>;

PickOrders ReadPickOrders(const std::string& clientDocument) {
  PickOrders orders;
  model::Ptr<model::GameConfigData> config;
  try {
    config = model::ReadRecord<model::GameConfigData>(clientDocument);
  } catch (const std::exception&) {
    // Still empty here, so every preset will pick in role order instead of the match failing.
    return orders;
  }
  if (!config->pickPresets) return orders;
  for (const auto& preset : *config->pickPresets) {
    if (!preset || !preset->picks || preset->picks->size() != 5) continue;
    std::array<proto::Role, 5> roles{};
    std::set<proto::Role> seen;
    for (size_t k = 0; k < 5; ++k) {
      const auto& pick = (*preset->picks)[k];
      roles[k] = pick && pick->role ? rules::RoleFromGameText(*pick->role) : proto::ROLE_UNSPECIFIED;
      // Unspecified roles stay out of the set and repeated ones collapse, so five entries prove
      // that each lineup role occurs exactly once. TOP, TOP, MID and two others give at most four,
      // and the preset is dropped.
      if (RoleIndex(roles[k]) >= 0) seen.insert(roles[k]);
    }
    if (seen.size() == 5) orders[preset->presetId] = roles;
  }
  return orders;
}

namespace {

bool Has(const Picked& list, proto::ChampionId id) { return std::find(list.begin(), list.end(), id) != list.end(); }

bool ComfortOf(const pm::MatchInput::PlayerMatchData& p, proto::ChampionId id) {
  return std::find(p.champion_proficiencies().begin(), p.champion_proficiencies().end(), id) !=
         p.champion_proficiencies().end();
}
bool ClassOf(const pm::MatchInput::PlayerMatchData& p, proto::ChampionClass c) {
  return std::find(p.class_proficiencies().begin(), p.class_proficiencies().end(), c) != p.class_proficiencies().end();
}

// How well a champion suits a player among champions of one tier: comfort, class, then preferred role.
int Suits(const rules::Champion& c, const pm::MatchInput::PlayerMatchData& p, proto::Role role) {
  // Comfort's 100 exceeds the other weights together (30 + 20 + 10 = 60), so a comfort champion
  // scores above any champion that is not one.
  return (ComfortOf(p, c.id) ? 100 : 0) + (ClassOf(p, c.championClass) ? 30 : 0) +
         (c.preferredRoles[0] == role ? 20 : 0) + (c.preferredRoles[1] == role ? 10 : 0);
}

// Null when the side has nobody in the role. AddPreparation checks all ten places first and
// dereferences the result freely afterwards.
const pm::MatchInput::PlayerMatchData* Fielded(const pm::MatchInput& in, int s, proto::Role role) {
  for (const auto& p : in.players())
    if (p.side() == SideOf(s) && p.role() == role) return &p;
  return nullptr;
}

bool Known(const rules::IAlgorithmSettings& cat, int id) {
  const auto& all = cat.AllChampions();
  return std::any_of(all.begin(), all.end(), [&](const rules::Champion& c) { return c.id == id; });
}

void AddTactics(const rules::IAlgorithmSettings& cat, pm::MatchInput& in, int s, const model::Team& team) {
  if (!team.activeMatchSetup || !team.activeMatchSetup->tacticSetup ||
      !team.activeMatchSetup->tacticSetup->tacticPhaseSetups)
    return;
  for (const auto& setup : *team.activeMatchSetup->tacticSetup->tacticPhaseSetups) {
    if (!setup || !setup->phase) continue;
    const std::string& phase = *setup->phase;
    const proto::MetaPhase meta = phase.starts_with("EARLY")  ? proto::META_PHASE_EARLY
                                  : phase.starts_with("MID")  ? proto::META_PHASE_MID
                                  : phase.starts_with("LATE") ? proto::META_PHASE_LATE
                                                              : proto::META_PHASE_UNSPECIFIED;
    const auto& all = cat.AllTacticConfigs();
    auto config = std::find_if(all.begin(), all.end(), [&](const rules::TacticConfig& t) {
      // Both id and phase must match, so a tactic saved under a phase the catalogue does not list
      // it for adds no entry.
      return t.id == setup->tacticId && t.metaPhase == meta;
    });
    // This must come before any use of `config`, which may be the end iterator.
    if (meta == proto::META_PHASE_UNSPECIFIED || config == all.end()) continue;
    int level = 1;
    // A tactic the team does not know, or knows at level 0, still enters the match at level 1.
    if (team.knownBaseTactics)
      for (const auto& k : *team.knownBaseTactics)
        if (k && k->tacticId == setup->tacticId) level = std::max(1, k->trainingLevel);
    auto* t = in.add_tactics();
    t->set_side(SideOf(s));
    t->set_metaphase(meta);
    t->set_tactic_id(config->name);
    t->set_tactic_level(level);
  }
}

// Returns the ids as saved, whatever their number or validity; the caller takes the first five and
// checks each.
std::vector<int32_t> SavedBans(const model::Team& team) {
  if (!team.activeMatchSetup || !team.activeMatchSetup->pickAndBanSetup ||
      !team.activeMatchSetup->pickAndBanSetup->bans)
    return {};
  return *team.activeMatchSetup->pickAndBanSetup->bans;
}

}  // namespace

std::vector<int32_t> TrainedTactics(const model::Team& team) {
  std::vector<int32_t> trained;
  if (team.knownBaseTactics)
    for (const auto& k : *team.knownBaseTactics)
      if (k && k->trainingLevel >= 1) trained.push_back(k->tacticId);
  return trained;
}

int PickTier(int32_t presetId, const rules::Champion& champion, const pm::MatchInput::PlayerMatchData& player) {
  const int group = ComfortOf(player, champion.id) ? 0 : ClassOf(player, champion.championClass) ? 1 : 2;
  if (presetId == 4 || presetId == 5) return group;
  if (presetId < 1 || presetId > 3) return 0;
  const bool onFocus = champion.powerSpike == static_cast<proto::MetaPhase>(presetId);
  // Doubling the group leaves room for the spike inside it, giving tiers 0 to 5. Under preset 2, a
  // class champion with a Mid spike gets 2 * 1 + 0 = 2 and one with a Late spike 3, both ahead of
  // any champion from the last group (4 or 5).
  return 2 * group + (onFocus ? 0 : 1);
}

void AddPreparation(const rules::IAlgorithmSettings& cat, pm::MatchInput& in,
                    const std::array<const model::Team*, 2>& teams, const PickOrders& orders, uint64_t seed) {
  // Runs before anything is written, so an incomplete lineup leaves the input untouched.
  for (int s = 0; s < 2; ++s)
    for (int r = 0; r < 5; ++r)
      if (!Fielded(in, s, RoleOf(r))) return;
  for (int s = 0; s < 2; ++s) AddTactics(cat, in, s, *teams[s]);

  // Bans: what both sides saved first, then the opponent's comfort champions, then by lot.
  std::array<std::array<proto::ChampionId, 5>, 2> bans = {};
  // Shared by both sides and by bans and picks alike.
  Picked used;
  // Both sides' saved bans are placed before any gap is filled, so Blue's fillers cannot take a
  // champion Red saved. If both saved the same one, Blue keeps it and Red's slot stays open for
  // the next step.
  for (int s = 0; s < 2; ++s) {
    const std::vector<int32_t> saved = SavedBans(*teams[s]);
    for (size_t slot = 0; slot < 5 && slot < saved.size(); ++slot) {
      auto id = static_cast<proto::ChampionId>(saved[slot]);
      if (id != proto::CHAMPION_ID_UNSPECIFIED && Known(cat, id) && !Has(used, id)) {
        bans[s][slot] = id;
        used.push_back(id);
      }
    }
  }
  // Seeded from the match alone, so the same input and seed draw the same bans.
  Rng rng(seed ^ 0x7f4a7c15u);
  const auto& all = cat.AllChampions();
  for (int s = 0; s < 2; ++s)
    for (auto& ban : bans[s]) {
      // Goes through the opponents from TOP to SUP and takes the first comfort champion still
      // free.
      for (int r = 0; r < 5 && ban == proto::CHAMPION_ID_UNSPECIFIED; ++r)
        for (int c : Fielded(in, 1 - s, RoleOf(r))->champion_proficiencies())
          if (ban == proto::CHAMPION_ID_UNSPECIFIED && Known(cat, c) && !Has(used, static_cast<proto::ChampionId>(c)))
            ban = static_cast<proto::ChampionId>(c);
      // While the used list is shorter than the catalogue, some champion is still free and the
      // draw can succeed. Without that test an exhausted catalogue would loop forever; with it the
      // slot stays unspecified.
      while (ban == proto::CHAMPION_ID_UNSPECIFIED && used.size() < all.size()) {
        auto c = all[rng.Below(all.size())].id;
        if (!Has(used, c)) ban = c;
      }
      used.push_back(ban);
    }
  for (int s = 0; s < 2; ++s) {
    auto* entry = in.add_bans();
    entry->set_side(SideOf(s));
    for (auto id : bans[s]) entry->add_bans(id);
  }

  // Picks in the calculator's order of sides; each side's k-th pick is the k-th role of its preset.
  for (int order = 0; order < 10; ++order) {
    auto [s, k] = PickOrder(order);
    const int32_t preset = teams[s]->pickPresetId;
    auto it = orders.find(preset);
    // For a preset without a known order, k = 0 to 4 simply means TOP to SUP.
    const proto::Role role = it != orders.end() ? it->second[static_cast<size_t>(k)] : RoleOf(k);
    const auto& player = *Fielded(in, s, role);
    // Champions of the role first: another role's champion may have no power play there.
    const rules::Champion* best = nullptr;
    int bestFit = 0, bestTier = 0, bestSuit = 0;
    for (const auto& c : all) {
      if (Has(used, c.id)) continue;
      const int fit = c.preferredRoles[0] == role || c.preferredRoles[1] == role ? 0 : 1;
      const int tier = PickTier(preset, c, player), suit = Suits(c, player, role);
      // The two suit values are swapped between the sides because a higher suit is better while a
      // lower fit and tier are. With fit and tier equal, a suit of 50 against a best of 20
      // compares 20 < 50 and takes over. An equal suit does not, so the earlier catalogue entry
      // stays.
      if (!best || std::tie(fit, tier, bestSuit) < std::tie(bestFit, bestTier, suit))
        best = &c, bestFit = fit, bestTier = tier, bestSuit = suit;
    }
    if (!best) return;  // a catalogue too small for ten picks and ten bans: the calculator decides
    // Blocks the champion for the later picks of both sides.
    used.push_back(best->id);
    auto* pick = in.add_picks();
    pick->set_side(SideOf(s));
    pick->set_role(role);
    pick->set_champion_id(best->id);
  }
}

}  // namespace tolva::server::match
