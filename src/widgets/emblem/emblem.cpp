#include "widgets/emblem/emblem.h"

namespace tolva {

namespace {
bool HasText(const model::Str& s) { return s && !s->empty(); }
}  // namespace

void EmblemFromBrandingWI::Set(const model::Ptr<model::Branding>& branding, bool isGreyedOut) {
  if (!branding) return;
  if (HasText(branding->emblem) && emblem) emblem->Set(branding->EmblemSpriteDefinition(), isGreyedOut);
  if (HasText(branding->badge) && badge) {
    badge->SetSprite("Emblem/Badges/Atlas[" + *branding->badge + "]");
    badge->SetEnabled(true);
    badge->object().SetActive(true);
  }
}

TOLVA_COMPONENT(EmblemFromBrandingWI);

}  // namespace tolva
