#pragma once
// A team's composition in two facts: its strongest aspect and the match phase it is strongest in.
#include <optional>

#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/loca.h"
#include "model/model_vars.h"
#include "rules/catalogue.h"
#include "widgets/images/image_widgets.h"

namespace tolva {

class TeamCompositionWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// Shows the team's strongest aspect and meta phase; `color` tints both icons when set.
  void Set(const model::Ptr<model::Team>& team, std::optional<Color> color = std::nullopt);
  void SetAspect(proto::Aspect aspect, std::optional<Color> color);
  void SetMetaPhase(proto::MetaPhase metaPhase, std::optional<Color> color);

  IAlgorithmSettingsReference _algorithmSettings;
  GameConfigDataReference _gameConfigData;
  Handle<ImageFromAddressableWI> _aspectIcon, _metaPhaseIcon;
  Handle<Localize> _aspectName, _metaPhaseName;
};

}  // namespace tolva
