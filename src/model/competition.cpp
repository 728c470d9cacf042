/*
 * Finds one league's table by writing its number as a decimal string key.
 */
#include "model/competition.h"

namespace tolva::model {

RefArray<TeamPreview> LeaguesData::GetLeague(int32_t league) const {
  if (!leagues) return nullptr;
  auto it = leagues->find(std::to_string(league));
  return it == leagues->end() ? nullptr : it->second;
}

}  // namespace tolva::model
