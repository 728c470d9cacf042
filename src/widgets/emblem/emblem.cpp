#include "widgets/emblem/emblem.h"

#include "engine/core/log.h"

namespace tolva {

namespace {
bool HasText(const model::Str& s) { return s && !s->empty(); }
}  // namespace

void EmblemFromBrandingWI::Set(const model::Ptr<model::Branding>& branding, bool isGreyedOut) {
  if (!branding) return;
  if (HasText(branding->emblem)) emblem->Set(branding->EmblemSpriteDefinition(), isGreyedOut);
  if (HasText(branding->badge)) {
    badge->SetSprite("Emblem/Badges/Atlas[" + *branding->badge + "]");
    badge->SetEnabled(true);
    badge->object().SetActive(true);
  }
}

void EmblemFromBranding::OnValueChanged() {
  auto* widget = object().Get<EmblemFromBrandingWI>();
  if (!widget) return log::Warn("a branding binding without an emblem widget: " + object().Path());
  widget->Set(branding.Value(), isGreyedOut.Value().value_or(false));
}

TOLVA_COMPONENT(EmblemFromBrandingWI);
TOLVA_COMPONENT(EmblemFromBranding);

}  // namespace tolva
