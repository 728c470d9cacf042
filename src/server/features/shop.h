#pragma once
// The shop's section of the game's numbers: what each pack of the shop grants and how often the one-time offer can
// be bought. Packs of hard currency answer timer skips and branding, packs of soft currency room upgrades, market
// buys and rerolls, the ticket pack the sign-ups of tournaments and events; the smallest of each covers one
// ordinary shortfall of a player who plays a few matches a day, the larger ones several.
#include <vector>

#include "engine/core/describe.h"

namespace tolva::server {

struct ShopEconomy {
  /// The hard currency of each pack of the premium tab, smallest first; a pack of 0 is left out.
  std::vector<int> shopHcPacks = {80, 250, 700};
  /// The soft currency of each pack of the coins tab, smallest first.
  std::vector<int> shopVcPacks = {2500, 8000, 20000};
  /// The basic tickets of the tickets tab's pack: more than the dearest sign-up costs (0 leaves it out).
  int shopTicketPack = 3;
  /// The wide starter offer: both currencies at once, bought this many times at most (0 leaves it out).
  int shopStarterHc = 150, shopStarterVc = 6000, shopStarterLimit = 1;
  /// The club's age in days from which its first match brings the starter offer to its inbox, once, while it can
  /// still be bought; below 0 no offer is posted.
  int shopOfferAfterDays = 1;
  void Describe(Fields& f) {
    f("shopHcPacks", shopHcPacks)("shopVcPacks", shopVcPacks)("shopStarterHc", shopStarterHc)(
        "shopStarterVc", shopStarterVc)("shopStarterLimit", shopStarterLimit);
    f("shopTicketPack", shopTicketPack)("shopOfferAfterDays", shopOfferAfterDays);
  }
};

}  // namespace tolva::server
