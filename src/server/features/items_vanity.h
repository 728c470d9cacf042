#pragma once
// The vanity items' section of the game's numbers: how often an item drops after a match and at a season's end,
// how the drops weigh the rarities, the items a new club starts with, and the thresholds of merging them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace tolva::model {
struct Team;
}

namespace tolva::server {

class Call;

/// A threshold of merging vanity items: a sum of merge values and the loot box it grants ("VANITY_PRO").
struct VanityMergeThreshold {
  int threshold = 0;
  std::string lootBox;
  void Describe(Fields& f) { f("threshold", threshold)("lootBox", lootBox); }
};

struct VanityEconomy {
  /// The chance, in hundredths, that a won or a lost match drops one vanity item.
  int vanityDropPercentWin = 30, vanityDropPercentLoss = 12;
  /// The items a finished league season drops.
  int vanitySeasonDrops = 2;
  /// How much each rarity weighs in a drop, from Rookie to Legend.
  std::vector<int> vanityDropRarityWeights = {60, 28, 10, 2};
  /// The templates a new club owns from the start, not yet seen.
  std::vector<std::string> vanityStartItems = {"Vanity_Head_Cap", "Vanity_Eye_Shades"};
  /// Merging vanity items, whose merge values go by rarity (Rookie 1, Pro 3, Star 8, Legend 20): three items of a
  /// rarity reach its box, and a box of a higher rarity takes more of the lower ones. Thresholds of nothing, or of a
  /// box of no rarity, are left out; a list without one merges as its first threshold here does.
  std::vector<VanityMergeThreshold> vanityMergeThresholds = {
      {3, "VANITY_ROOKIE"}, {9, "VANITY_PRO"}, {24, "VANITY_STAR"}, {60, "VANITY_LEGEND"}};
  void Describe(Fields& f) {
    f("vanityDropPercentWin", vanityDropPercentWin)("vanityDropPercentLoss", vanityDropPercentLoss)(
        "vanitySeasonDrops", vanitySeasonDrops)("vanityDropRarityWeights", vanityDropRarityWeights)("vanityStartItems",
                                                                                                    vanityStartItems);
    f("vanityMergeThresholds", vanityMergeThresholds);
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
