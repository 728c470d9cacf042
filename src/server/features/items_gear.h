#pragma once
// Gear's section of the game's numbers: the catalogue by slot and rarity (what an item adds, what it is worth in a
// merge, the fame it asks for, what scrapping it pays), the inventory's capacity, the gear a new club starts with,
// the drops after matches and at a season's end, and the thresholds of gear merges.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace tolva::server {

class Call;
class GameState;
struct Economy;

/// One rarity of the catalogue: an item of it adds `power` to two attributes of every fielded player.
struct GearRarity {
  std::string rarity;
  int power = 0, mergeValue = 0, fameLevel = 0, scrapVc = 0;
  /// The weight of the rarity among drops.
  int dropWeight = 0;
  void Describe(Fields& f) {
    f("rarity", rarity)("power", power)("mergeValue", mergeValue)("fameLevel", fameLevel)("scrapVc", scrapVc)(
        "dropWeight", dropWeight);
  }
};

/// A merge threshold: a sum of merge values and the loot box it grants.
struct GearThreshold {
  int threshold = 0;
  std::string lootBox;
  void Describe(Fields& f) { f("threshold", threshold)("lootBox", lootBox); }
};

struct GearEconomy {
  /// Three common items make a common box, five a better one, so that the first merge comes in the first days.
  std::vector<GearRarity> gearRarities = {
      {.rarity = "Rookie", .power = 1, .mergeValue = 12, .fameLevel = 1, .scrapVc = 40, .dropWeight = 70},
      {.rarity = "Pro", .power = 2, .mergeValue = 30, .fameLevel = 2, .scrapVc = 100, .dropWeight = 24},
      {.rarity = "Star", .power = 4, .mergeValue = 75, .fameLevel = 4, .scrapVc = 250, .dropWeight = 5},
      {.rarity = "Legend", .power = 7, .mergeValue = 180, .fameLevel = 6, .scrapVc = 600, .dropWeight = 1},
  };
  /// The most items of one slot with which equipping is still allowed; the client's capacity is the same.
  int gearSlotCapacity = 12;
  /// The common items a new club finds in its inventory, by slot name.
  std::vector<std::string> gearStartSlots = {"PC", "PC", "MOUSE", "MOUSE", "KEYBOARD", "HEADSET", "DESK_TOY"};
  /// The chance of an item after a decided match, in percent, and the items a finished season gives.
  int gearDropWinPercent = 40, gearDropLossPercent = 20, gearSeasonDrops = 2;
  std::vector<GearThreshold> gearMergeThresholds = {
      {36, "GEAR_ROOKIE"}, {60, "GEAR_PRO"}, {150, "GEAR_STAR"}, {360, "GEAR_LEGEND"}};
  void Describe(Fields& f) {
    f("gearRarities", gearRarities)("gearSlotCapacity", gearSlotCapacity)("gearStartSlots", gearStartSlots);
    f("gearDropWinPercent", gearDropWinPercent)("gearDropLossPercent", gearDropLossPercent)("gearSeasonDrops",
                                                                                            gearSeasonDrops);
    f("gearMergeThresholds", gearMergeThresholds);
  }
};

namespace features {
/// The state's parts "teamStats" (the stored team's stat mods, which are its gear's) and "gearSlots" (the item
/// equipped in each slot).
void GearStatsPart(Call& call, GameState& s);
void GearSlotsPart(Call& call, GameState& s);
/// A decided match of the own team may drop an item into its inventory, drawn from the match's seed.
void DropGearAfterMatch(Call& call, const Economy& e, int64_t accountId, uint64_t seed, bool won);
/// A finished season drops its items, drawn from the season.
void DropGearAtSeasonEnd(Call& call, const Economy& e, int64_t accountId, uint64_t seed);
}  // namespace features

}  // namespace tolva::server
