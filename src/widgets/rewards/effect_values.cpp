// What a granted reward's rows read of one of its effects (a training's gains, a daily reward's currency).
#include "framework/basic_payloads.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"

namespace tolva {

/// The effect's sub-type: the currency, item or aspect it grants; empty without one.
TOLVA_VIEW(SubTypeFromEffectResult, SceneStringViewBase, EffectResultReference, "_effectResult", r.subType);

}  // namespace tolva
