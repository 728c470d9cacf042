#pragma once
// What the two teams prepared for a match, put into its input: the tactics per phase, each side's five bans and
// the ten picks. The picks follow each side's pick preset: its order of roles, and for each player the first
// tier, of those the picks modal predicts, that still holds a free champion of the player's role.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/team.h"
#include "proto/match.h"
#include "rules/catalogue.h"

namespace tolva::server::match {

/// The order in which a pick preset's five roles pick, by preset id.
using PickOrders = std::map<int32_t, std::array<proto::Role, 5>>;

/// The pick orders of the game configuration document's pick presets. A preset whose picks do not name the five
/// lineup roles once each is left out: it picks in role order. An unreadable document gives none.
PickOrders ReadPickOrders(const std::string& clientDocument);

/// The tier (0 first) of a champion for a player under a pick preset: champions the player is proficient with,
/// then those of the player's classes, then the rest. Presets 1, 2 and 3 split each group by whether the
/// champion's power spike is Early, Mid or Late; 4 and 5 do not. Any other preset puts every champion in tier 0.
int PickTier(int32_t presetId, const rules::Champion& champion,
             const proto::matchcalc::MatchInput::PlayerMatchData& player);

/// Adds to an input that holds both sides' fielded players (`teams[0]` Blue, `teams[1]` Red) their saved
/// tactics, their bans and the picks, as the calculator then keeps them. Saved bans come first, each champion
/// once; a slot left empty (0, an unknown champion or one banned already) takes a comfort champion of the
/// opponent's players, else one drawn by the seed. Each pick is a free champion that prefers the player's role
/// (any free one when none is left), of the first tier under the team's preset, that suits the player best
/// (comfort, class, preferred role), the catalogue's first of equals: a banned champion is never picked. Does
/// nothing when a side lacks a fielded player in a role.
void AddPreparation(const rules::IAlgorithmSettings& catalogue, proto::matchcalc::MatchInput& input,
                    const std::array<const model::Team*, 2>& teams, const PickOrders& orders, uint64_t seed);

/// The tactics a coach's team could choose, by catalogue id: those it has trained, as the tactics modal offers.
std::vector<int32_t> TrainedTactics(const model::Team& team);

}  // namespace tolva::server::match
