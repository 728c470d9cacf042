#include "widgets/emblem/emblem.h"

#include "engine/core/log.h"
#include "widgets/portrait/names.h"

namespace tolva {

namespace {
bool HasText(const model::Str& s) { return s && !s->empty(); }

/// Whether `address` is `prefix` + `entry` + "]", read in place, the entry first (where addresses differ).
bool Addresses(std::string_view address, std::string_view prefix, std::string_view entry) {
  return address.size() == prefix.size() + entry.size() + 1 && address.back() == ']' &&
         SameBytes(address.data() + prefix.size(), entry.data(), entry.size()) &&
         SameBytes(address.data(), prefix.data(), prefix.size());
}
}  // namespace

const model::Ptr<model::SpriteDefinition>& EmblemFromBrandingWI::Definition(const model::Branding& branding) {
  // Another emblem is another picture, which may fade in: a definition of its own. The same emblem in other
  // colours is the same picture in other rows.
  model::SpriteDefinition* d = definition_.get();
  const auto mode =
      branding.emblem->ends_with("__Raw") ? model::ImageType::RAW_IMAGE : model::ImageType::EMBLEM_BRANDED;
  if (!d || d->mode != mode || d->palette || !d->sprite || !SameName(madeFor_, branding.emblem)) {
    WriteName(madeFor_, branding.emblem);
    return definition_ = branding.EmblemSpriteDefinition();
  }
  WriteName(d->colorA, branding.colorA);
  WriteName(d->colorB, branding.colorB);
  return definition_;
}

void EmblemFromBrandingWI::Set(const model::Ptr<model::Branding>& branding, bool isGreyedOut) {
  // A row or header reused for another club shows nothing of the club before: an empty emblem or badge clears it.
  if (branding && HasText(branding->emblem)) {
    const model::SpriteDefinition* was = definition_.get();
    const model::Ptr<model::SpriteDefinition>& d = Definition(*branding);
    const bool shared = palette && d->mode == model::ImageType::EMBLEM_BRANDED;
    static const std::shared_ptr<const SharedPalette> kOwnRows;
    emblem->DrawWith(shared ? palette->Emblem() : kOwnRows);
    // The same art on show in the shared rows: new colours are drawn from the rows alone. One hidden since (its
    // picture let go) is drawn again.
    const Image* shown = emblem->image.get();
    const bool same = shared && d.get() == was && greyed_ == isGreyedOut && emblem->GetSpriteDefinition() == d &&
                      shown && shown->Enabled() && !shown->sprite.empty();
    if (!same) emblem->Set(d, isGreyedOut);
    greyed_ = isGreyedOut;
  } else {
    emblem->DrawWith(nullptr);
    emblem->Set(nullptr);
  }
  const bool badged = branding && HasText(branding->badge);
  if (badged) {
    static constexpr std::string_view kBadges = "Emblem/Badges/Atlas[";
    if (!Addresses(badgeAddress_, kBadges, *branding->badge))
      badgeAddress_.assign(kBadges).append(*branding->badge).append("]");
    badge->SetSprite(badgeAddress_);
    badge->SetEnabled(true);
  }
  badge->object().SetActive(badged);
}

void EmblemFromBranding::OnValueChanged() {
  if (!widget_) widget_ = Handle<EmblemFromBrandingWI>(object().Get<EmblemFromBrandingWI>());
  EmblemFromBrandingWI* widget = widget_.get();
  if (!widget) return log::Warn("a branding binding without an emblem widget: " + object().Path());
  model::Ptr<model::Branding> scratch;
  widget->Set(branding.Read(scratch), isGreyedOut.Value().value_or(false));
}

TOLVA_COMPONENT(EmblemFromBrandingWI);
TOLVA_COMPONENT(EmblemFromBranding);

}  // namespace tolva
