/*
 * Turns a player's proficiencies into rows of champion cards and class lines. `Set` stores the
 * player and starts a rebuild, `GetItems` has `Ordered` filter and sort that player's entries, and
 * `SetWidget` hands one entry to each row. The row then chooses between its two child widgets by
 * the entry's type.
 */
#include "match/prep/players/proficiency_list.h"

#include "engine/core/sort.h"
#include "match/prep/champions/champion_rules.h"
#include "match/prep/players/player_cards.h"

namespace tolva {

void PlayerProficiencyWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings)("_detailsButton", _detailsButton);
  f.Required("_championWI", _championWI).Required("_championClassWI", _championClassWI);
}

void PlayerProficiencyWI::Set(const model::Ptr<model::PlayerProficiency>& item) {
  // A null item counts as no champion, so the row falls to the class line with an empty specifier.
  const bool champion = item && player_cards::IsOfType(*item, model::PlayerProficiencyType::CHAMPION);
  _championWI->object().SetActive(champion);
  _championClassWI->object().SetActive(!champion);
  if (champion) {
    auto catalogue = _algorithmSettings.Value();
    _championWI->Set(ChampionExtensions::Find(catalogue.get(), player_cards::ChampionNumber(*item)), nullptr, nullptr,
                     false, true);
  } else {
    _championClassWI->Set(model::EnumStringConvertUtil::ChampionClassFromString(item ? item->specifier : model::Str{}));
  }
}

std::vector<model::Ptr<model::PlayerProficiency>> WidgetsFromPlayerProficiencyList2::Ordered(
    const model::Player* player) {
  std::vector<std::pair<int32_t, model::Ptr<model::PlayerProficiency>>> keyed;
  if (player && player->proficiencies)
    for (const auto& p : *player->proficiencies) {
      if (!p || player_cards::IsOfType(*p, model::PlayerProficiencyType::ROLE)) continue;
      const bool champion = player_cards::IsOfType(*p, model::PlayerProficiencyType::CHAMPION);
      // Champions take their number as key and the rest share 999: stored as class A, champion 12,
      // class B, champion 3, the keys 999, 12, 999, 3 give 3, 12, A, B. Champions stay in front as
      // long as their numbers are below 999.
      keyed.emplace_back(champion ? player_cards::ChampionNumber(*p) : 999, p);
    }
  // The sort must be stable, because equal keys are what keeps the classes in stored order.
  StableSort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<model::Ptr<model::PlayerProficiency>> out;
  for (auto& [key, p] : keyed) out.push_back(p);
  return out;
}

void WidgetsFromPlayerProficiencyList2::Set(model::Ptr<model::Player> player) {
  _player = std::move(player);
  OnValueChanged();
}

WidgetsFromPlayerProficiencyList2::Items WidgetsFromPlayerProficiencyList2::GetItems() {
  return std::make_shared<std::vector<model::Ptr<model::PlayerProficiency>>>(Ordered(_player.get()));
}

void WidgetsFromPlayerProficiencyList2::SetWidget(PlayerProficiencyWI& widget,
                                                  const model::Ptr<model::PlayerProficiency>& item, int) {
  widget.Set(item);
}

TOLVA_COMPONENT(PlayerProficiencyWI);
TOLVA_COMPONENT(WidgetsFromPlayerProficiencyList2);

}  // namespace tolva
