#pragma once
// What a shortfall of currency meets while no offer of the shop answers it.
#include <string>

#include "engine/scene/asset.h"
#include "framework/game_event.h"
#include "model/effects.h"
#include "variables/alert_modal.h"

namespace tolva {

/// The shortfall answer while no shop offers currency: the standard "not enough resources" alert, and the
/// raiser hears at once that there is nothing to buy.
class NotEnoughResourcesAlert : public Asset {
 public:
  void Describe(Fields& f) override;
  void Show(model::Ptr<model::PriceNeed> need);
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  std::string _titleLoca = "Modal/NotEnoughResources/Title";
  std::string _contentLoca = "Modal/NotEnoughResources/Content";
};

}  // namespace tolva
