#include "widgets/emblem/emblem.h"

#include "engine/core/log.h"

namespace tolva {

namespace {
bool HasText(const model::Str& s) { return s && !s->empty(); }
}  // namespace

void EmblemFromBrandingWI::Set(const model::Ptr<model::Branding>& branding, bool isGreyedOut) {
  // A row or header reused for another club shows nothing of the club before: an empty emblem or badge clears it.
  if (branding && HasText(branding->emblem))
    emblem->Set(branding->EmblemSpriteDefinition(), isGreyedOut);
  else
    emblem->Set(nullptr);
  const bool badged = branding && HasText(branding->badge);
  if (badged) {
    badge->SetSprite("Emblem/Badges/Atlas[" + *branding->badge + "]");
    badge->SetEnabled(true);
  }
  badge->object().SetActive(badged);
}

void EmblemFromBranding::OnValueChanged() {
  auto* widget = object().Get<EmblemFromBrandingWI>();
  if (!widget) return log::Warn("a branding binding without an emblem widget: " + object().Path());
  widget->Set(branding.Value(), isGreyedOut.Value().value_or(false));
}

TOLVA_COMPONENT(EmblemFromBrandingWI);
TOLVA_COMPONENT(EmblemFromBranding);

}  // namespace tolva
