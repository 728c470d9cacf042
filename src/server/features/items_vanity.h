#pragma once
// The vanity items' section of the game's numbers: how often an item drops after a match and at a season's end,
// how the drops weigh the rarities, and the items a new club starts with.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace tolva::model {
struct Team;
}

namespace tolva::server {

class Call;

struct VanityEconomy {
  /// The chance, in hundredths, that a won or a lost match drops one vanity item.
  int vanityDropPercentWin = 30, vanityDropPercentLoss = 12;
  /// The items a finished league season drops.
  int vanitySeasonDrops = 2;
  /// How much each rarity weighs in a drop, from Rookie to Legend.
  std::vector<int> vanityDropRarityWeights = {60, 28, 10, 2};
  /// The templates a new club owns from the start, not yet seen.
  std::vector<std::string> vanityStartItems = {"Vanity_Head_Cap", "Vanity_Eye_Shades"};
  void Describe(Fields& f) {
    f("vanityDropPercentWin", vanityDropPercentWin)("vanityDropPercentLoss", vanityDropPercentLoss)(
        "vanitySeasonDrops", vanitySeasonDrops)("vanityDropRarityWeights", vanityDropRarityWeights)("vanityStartItems",
                                                                                                    vanityStartItems);
  }
};

namespace features {
/// Gives the team an item of the catalogue's template, not yet seen; false, giving nothing, for a template the
/// catalogue lacks. The caller stores the team.
bool GrantVanityItem(Call& call, model::Team& own, const std::string& templateId);
/// Takes the items of those ids from the team and off any player who wears them; false, taking nothing, when an id
/// is not the team's or is named twice. The caller stores the team.
bool TakeVanityItems(Call& call, model::Team& own, const std::vector<int64_t>& ids);
/// Writes the "vanityItems" part of the team into the call's state.
void WriteVanityItems(Call& call, const model::Team& own);
}  // namespace features

}  // namespace tolva::server
