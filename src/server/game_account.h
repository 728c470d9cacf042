#pragma once
// The account's progress in the game, one section per feature, declared in the feature's header; stored as one
// row of `game_accounts` (`store::LoadAccount`, `store::SaveAccount`).
#include <cstdint>

#include "server/features/league.h"
#include "server/features/scrims.h"
#include "server/features/team.h"

namespace tolva::server {

struct GameAccount : LeagueAccount, TeamAccount, ScrimsAccount {
  int64_t accountId = 0;
  bool operator==(const GameAccount&) const = default;
};

}  // namespace tolva::server
