#pragma once
// A player's proficiencies in full: champions as champion cards by number, then classes as class lines in the
// order the player has them; roles are left out.
#include <vector>

#include "framework/binding.h"
#include "framework/widget_list.h"
#include "match/prep/champions/champion_card.h"

namespace tolva {

/// One proficiency: a champion card (that opens the champion details) or a class line.
class PlayerProficiencyWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// A champion the catalogue lacks shows the empty card.
  void Set(const model::Ptr<model::PlayerProficiency>& item);

  IAlgorithmSettingsReference _algorithmSettings;
  Handle<Object> _detailsButton;
  Handle<ChampionWI> _championWI;
  Handle<ChampionClassWI> _championClassWI;
};

/// The rows of a player's proficiencies, built as children; `Set` gives the player and rebuilds (the list
/// listens to nothing of its own).
class WidgetsFromPlayerProficiencyList2
    : public WidgetsFrom<model::Ptr<model::PlayerProficiency>, PlayerProficiencyWI> {
 public:
  void Set(model::Ptr<model::Player> player);
  /// Champions by number first, then every other kind in stored order; without a player, none.
  static std::vector<model::Ptr<model::PlayerProficiency>> Ordered(const model::Player* player);

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override;
  void SetWidget(PlayerProficiencyWI& widget, const model::Ptr<model::PlayerProficiency>& item, int index) override;

 private:
  model::Ptr<model::Player> _player;
};

}  // namespace tolva
