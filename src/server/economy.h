#pragma once
// The pace and economy numbers of the game logic: the member "game" of the server's configuration file, one
// section per feature, declared in the feature's header. The sections share the file's one flat list of keys.
#include "server/features/daily.h"
#include "server/features/house.h"
#include "server/features/identity.h"
#include "server/features/inbox.h"
#include "server/features/items_gear.h"
#include "server/features/items_showcase.h"
#include "server/features/items_vanity.h"
#include "server/features/league.h"
#include "server/features/live_ops.h"
#include "server/features/market.h"
#include "server/features/rankings.h"
#include "server/features/redeem.h"
#include "server/features/scrims.h"
#include "server/features/shop.h"
#include "server/features/state.h"
#include "server/features/tasks.h"
#include "server/features/team.h"
#include "server/features/tournaments.h"
#include "server/features/training.h"

namespace tolva::server {

class Call;

struct Economy : TeamEconomy,
                 LeagueEconomy,
                 ScrimsEconomy,
                 TutorialEconomy,
                 HouseEconomy,
                 TrainingEconomy,
                 MarketEconomy,
                 ShowcaseEconomy,
                 GearEconomy,
                 VanityEconomy,
                 IdentityEconomy,
                 DailyEconomy,
                 RankingsEconomy,
                 TasksEconomy,
                 ShopEconomy,
                 InboxEconomy,
                 LiveOpsEconomy,
                 TournamentsEconomy,
                 RedeemEconomy {
  void Describe(Fields& f) {
    TeamEconomy::Describe(f);
    LeagueEconomy::Describe(f);
    ScrimsEconomy::Describe(f);
    TutorialEconomy::Describe(f);
    HouseEconomy::Describe(f);
    TrainingEconomy::Describe(f);
    MarketEconomy::Describe(f);
    ShowcaseEconomy::Describe(f);
    GearEconomy::Describe(f);
    VanityEconomy::Describe(f);
    IdentityEconomy::Describe(f);
    DailyEconomy::Describe(f);
    RankingsEconomy::Describe(f);
    TasksEconomy::Describe(f);
    ShopEconomy::Describe(f);
    InboxEconomy::Describe(f);
    LiveOpsEconomy::Describe(f);
    TournamentsEconomy::Describe(f);
    RedeemEconomy::Describe(f);
  }
};

/// The numbers of the call's configuration, read as the file was loaded; members the file lacks keep the defaults
/// of their sections. They stay while the call runs, also when it reloads the file.
const Economy& EconomyOf(const Call& call);

}  // namespace tolva::server
