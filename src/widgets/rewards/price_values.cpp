// What buttons that show a cost read of a price (the scrims' reroll, the shop's offers).
#include "framework/basic_payloads.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"

namespace tolva {

/// The price's hard currency; none without a price.
TOLVA_VIEW(HCFromPrice, SceneIntViewBase, PriceReference, "_price", r.hc);
/// The price's soft currency; none without a price.
TOLVA_VIEW(VCFromPrice, SceneIntViewBase, PriceReference, "_price", r.vc);

}  // namespace tolva
