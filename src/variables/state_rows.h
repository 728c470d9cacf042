#pragma once
// Payload rows of the game-state parts that only the state's receivers and their later screens hold: gear
// slots, tournament tickets, balances, unlocked trainings, the transfer market, unlockable features and video
// limits.
#include "framework/variables.h"
#include "model/effects.h"
#include "model/house.h"
#include "model/items.h"
#include "model/progress.h"
#include "model/team.h"

#define TOLVA_STATE_ROW_(Name, Type) \
  TOLVA_PAYLOAD_ALIASES(Name, ::tolva::RecordPayload<Type>, ::tolva::policy::Pass, ::tolva::policy::Pass)
#define TOLVA_STATE_LIST_ROW_(Name, Element)                                                               \
  TOLVA_PAYLOAD_ALIASES(Name##List, ::tolva::ListPayload<std::shared_ptr<Element>>, ::tolva::policy::Pass, \
                        ::tolva::policy::Pass)

TOLVA_STATE_ROW_(TeamGearSlots, ::tolva::model::TeamGearSlots)
TOLVA_STATE_ROW_(TransferMarketData, ::tolva::model::TransferMarketData)
TOLVA_STATE_LIST_ROW_(TournamentTickets, ::tolva::model::TournamentTickets)
TOLVA_STATE_LIST_ROW_(TeamBalance, ::tolva::model::TeamBalance)
TOLVA_STATE_LIST_ROW_(UnlockedTraining, ::tolva::model::UnlockedTraining)
TOLVA_STATE_LIST_ROW_(UnlockableFeature, ::tolva::model::UnlockableFeature)
TOLVA_STATE_LIST_ROW_(VideoLimit, ::tolva::model::VideoLimit)

#undef TOLVA_STATE_ROW_
#undef TOLVA_STATE_LIST_ROW_
