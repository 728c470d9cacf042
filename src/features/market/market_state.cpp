// The transfer market's part of the game state, received for its screens to come.
#include "backend/game_state.h"

namespace tolva {

namespace {

using backend::StateApply;
using backend::StatePart;
using model::Ptr;

const StatePart<Ptr<model::TransferMarketData>> kTransferMarket{
    "transferMarket",
    {.receives = {backend::Receives<TransferMarketDataGlobalVariable>("TransferMarket")}},
    [](auto& market, StateApply& a) {
      auto& sections = market->sections;
      if (sections)
        for (auto& s : *sections)
          if (s && s->reroll) s->reroll->nextDateTime = model::TimestampToLocal(s->reroll->next);
      a.Set<TransferMarketDataGlobalVariable>("TransferMarket", market);
      if (sections)
        for (auto& s : *sections)
          if (s && s->reroll) a.DueAtTimestamp(s->reroll->next);
    }};

}  // namespace

}  // namespace tolva
