/*
 * Supplies the unlock levels that gate the offer list, and trims the tactic list before its rows
 * are built.
 */
#include "variables/widget_lists.h"

namespace tolva {

int32_t UnlockLevels::GetRequiredLevel(const std::string& unlockId) const {
  auto it = levels.find(unlockId);
  // An unlisted id needs 0, so a fame level of 0 already passes the `<` test in `IsLocked`.
  return it == levels.end() ? 0 : it->second;
}

void WidgetsFromOfferList::Describe(Fields& f) {
  UnlockableWidgetsFrom::Describe(f);
  f("_list", list);
}

void WidgetsFromTacticConfigList::Describe(Fields& f) {
  WidgetsFromList::Describe(f);
  f("_limitToOne", limitToOne);
}

WidgetsFromTacticConfigList::Items WidgetsFromTacticConfigList::GetItems() {
  Items items = list.Value();
  bool limit = limitToOne.Value().value_or(false);
  if (!limit || !items || items->empty()) return items;
  // A new one-element list leaves the variable's shared list untouched: three tactics yield the
  // first alone.
  return std::make_shared<std::vector<model::Ptr<model::TacticConfig>>>(1, items->front());
}

TOLVA_ASSET(UnlockLevels);
TOLVA_COMPONENT(WidgetsFromOfferList);
TOLVA_COMPONENT(WidgetsFromPlayerProficiencyList);
TOLVA_COMPONENT(WidgetsFromTacticConfigList);

}  // namespace tolva
