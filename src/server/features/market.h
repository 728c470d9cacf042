#pragma once
// The transfer market's section of the game's numbers: how many offers each section shows, how good and how dear
// they are by the league level and the talent room, when they refresh, and what a reroll and a sale bring.
#include <cstdint>

#include "engine/core/describe.h"

namespace tolva::model {
struct Player;
}

namespace tolva::server {

class Call;
struct Economy;

struct MarketEconomy {
  /// The player offers at least, whatever the talent room's level; beyond it the room's own figure holds.
  int marketPlayerOffersMin = 2;
  /// Staff offers for each level of the office.
  int marketStaffOffersPerOfficeLevel = 3;
  /// Every section's offers are replaced at the turn of each period of this many hours.
  int marketRefreshHours = 8;
  /// Attribute points an offered player has over the league level's mean: a base, and per talent room level.
  int marketPlayerMeanBonus = 2, marketPlayerMeanPerTalentLevel = 2;
  /// The soft-currency price of a player: per point of its attribute mean, raised by this share per rarity step.
  int marketPlayerVcPerMeanPoint = 50, marketRarityPercentPerStep = 25;
  /// The hard-currency price of a star or a legend.
  int marketStarHc = 20;
  /// The soft-currency price of a staff member, and what it adds per league level.
  int marketStaffVc = 1200, marketStaffVcPerLeagueLevel = 300;
  /// What a sale pays, as a share of what the like offer costs.
  int marketSellPercent = 40;
  /// A reroll's price per section, and the free rerolls each day grants a section.
  int marketRerollPlayersVc = 400, marketRerollStaffVc = 300, marketFreeRerollsPerDay = 2;
  void Describe(Fields& f) {
    f("marketPlayerOffersMin", marketPlayerOffersMin)("marketStaffOffersPerOfficeLevel",
                                                      marketStaffOffersPerOfficeLevel);
    f("marketRefreshHours", marketRefreshHours)("marketPlayerMeanBonus", marketPlayerMeanBonus)(
        "marketPlayerMeanPerTalentLevel", marketPlayerMeanPerTalentLevel);
    f("marketPlayerVcPerMeanPoint", marketPlayerVcPerMeanPoint)(
        "marketRarityPercentPerStep", marketRarityPercentPerStep)("marketStarHc", marketStarHc);
    f("marketStaffVc", marketStaffVc)("marketStaffVcPerLeagueLevel", marketStaffVcPerLeagueLevel)("marketSellPercent",
                                                                                                  marketSellPercent);
    f("marketRerollPlayersVc", marketRerollPlayersVc)("marketRerollStaffVc", marketRerollStaffVc)(
        "marketFreeRerollsPerDay", marketFreeRerollsPerDay);
  }
};

/// The player offers the market shows with the talent room at `talentLevel`, and the staff offers with the office at
/// `officeLevel`: the market draws them, and the house lists them against a room's next level.
int MarketPlayerOffers(const Economy& e, int talentLevel);
int MarketStaffOffers(const Economy& e, int officeLevel);

/// The soft currency a sale of the player pays: the market's share of what an offer of its quality costs.
int32_t MarketSellingPrice(const MarketEconomy& e, const model::Player& player);

/// The market's rerolls by video left today, both sections together: the watches left of "TRANSFER_REROLL".
int32_t MarketVideoWatchesLeft(Call& call);

}  // namespace tolva::server
