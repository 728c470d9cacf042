/*
 * Times and prices staff cooldowns, and builds the sprites and texts that gear, vanity and
 * showcase items show. Staff timing runs from the expiry timestamp through the ticks left to a
 * share of the cooldown, from which the skip price is worked out. Items build sprite paths from
 * their icon, slot or rarity. The caching accessors call the virtual Get methods on first read and
 * keep the result, so the fields behind a sprite must be filled before that read.
 */
#include "model/items.h"

#include <cmath>
#include <stdexcept>

#include "engine/services/format.h"

#include "model/staff_skip.h"
#include "model/team.h"

namespace tolva::model {

// ---- staff ---------------------------------------------------------------------------------------------------------

Ticks Staff::GetTimeTillCooldown(Ticks serverTime) const { return TimestampToLocal(cooldownExpireAt) - serverTime; }

// An unknown server time gives false before the optional is dereferenced. The exact moment of
// expiry already counts as over.
bool Staff::IsCollectable(std::optional<Ticks> serverTime) const {
  return serverTime && !isCollecting && TimestampToLocal(cooldownExpireAt) <= *serverTime;
}

float Staff::GetProgressToCollection(Ticks serverTime) const {
  return ShareOfCooldown(GetTimeTillCooldown(serverTime));
}

// A cooldown of 3600 with 1800 seconds left gives 0.5. Nothing clamps the result, so it drops
// below 0 after expiry and is not finite for a cooldown of 0.
float Staff::ShareOfCooldown(Ticks left) const {
  double seconds = static_cast<double>(left) / kTicksPerSecond;
  return static_cast<float>(seconds) / static_cast<float>(cooldown);
}

Ptr<Price> Staff::GetTimerSkipPrice(Ticks serverTime, const Team& team) const {
  auto price = std::make_shared<Price>();
  price->hc = TimerSkipHc(*this, serverTime, team);
  return price;
}

// With a share of 0.25, a start of 10, a base of 2 and a count of 3, wave is about 1 and power is
// 8, so the price is ceil(0.35 * 18) = 7.
int32_t TimerSkipHc(const Staff& staff, Ticks serverTime, const Team& team) {
  // Single precision, in this order; a finished cooldown gives a negative share, priced unchanged.
  float a = staff.GetProgressToCollection(serverTime);
  // As the share runs from 0 to 1 the sine passes through about one full period, raising the price
  // in the first half and lowering it in the second.
  float wave = static_cast<float>(std::sin(static_cast<double>(a * 6.28f)));
  float power = static_cast<float>(
      std::pow(static_cast<double>(staff.acceleratePriceBase), static_cast<double>(team.staffAccelerationCount)));
  // Rounds up, so a fraction of a unit costs a whole one. The bound in the return keeps the cast
  // within int32_t, since converting a float outside that range is undefined.
  float cost = std::ceil((a + wave * 0.1f) * (staff.acceleratePriceStart + power));
  // A cooldown of 0 makes the share infinite or NaN, which has no price.
  return std::isfinite(cost) && std::fabs(cost) < 2e9f ? static_cast<int32_t>(cost) : 0;
}

// Counts whole collections first: 7 days at a cooldown of 50000 seconds give 604800 / 50000 = 12,
// which is then multiplied by minValue. The cast to 64 bits comes before the multiplication
// because the seconds overflow 32 bits from 24856 days on.
int64_t Staff::MaxCurrencyGain() const {
  if (!rewardEffect || rewardEffect->GetEffectType() != &EffectType::CURRENCY || cooldown == 0) return 0;
  return static_cast<int64_t>(contractLength) * 86400 / cooldown * rewardEffect->minValue;
}

// ---- mergeable items -----------------------------------------------------------------------------------------------

namespace {
Ptr<SpriteDefinition> Raw(std::string sprite) {
  return SpriteDefinition::Make(std::move(sprite), std::nullopt, std::nullopt, std::nullopt, ImageType::RAW_IMAGE);
}
}  // namespace

std::string MergeableItem::RarityName() const { return proto::TextName(rarity); }

// Only a non-null sprite is kept; after a null one the next read calls GetIcon again.
const Ptr<SpriteDefinition>& MergeableItem::Icon() const {
  if (!_icon) _icon = GetIcon();
  return _icon;
}

const Ptr<SpriteDefinition>& MergeableItem::Background() const {
  if (!_background) _background = GetBackground();
  return _background;
}

std::string Gear::Loca() const { return name ? name->GetText(true).value_or("") : std::string(); }
Ptr<SpriteDefinition> Gear::GetIcon() const { return Raw("GearIcon/" + icon.value_or("")); }
Ptr<SpriteDefinition> Gear::GetBackground() const {
  return Raw("RarityBackgrounds/Atlas[Background_" + RarityName() + "]");
}
Ptr<SpriteDefinition> Gear::GetBackgroundRounded() const {
  return Raw("RarityBackgrounds/Atlas[Background_" + RarityName() + "_Rounded_Big]");
}
// Needs a cache of its own, because the rounded sprite differs from the one Background keeps.
const Ptr<SpriteDefinition>& Gear::RoundedBackground() const {
  if (!_roundedBackground) _roundedBackground = GetBackgroundRounded();
  return _roundedBackground;
}

Ptr<Gear> TeamGearSlots::GetGear(GearSlot slot) const {
  switch (slot) {
    case GearSlot::PC: return pc;
    case GearSlot::MOUSE: return mouse;
    case GearSlot::KEYBOARD: return keyboard;
    case GearSlot::HEADSET: return headset;
    case GearSlot::DESK_TOY: return deskToy;
    default: return nullptr;
  }
}

std::string VanityItem::Loca() const { return Translate("VanityItems/" + templateId.value_or("")); }
// Throws when no icon definition is set. Nothing is cached then, so Icon keeps throwing until
// there is one. Palette and mode carry over from the definition; only the sprite name is wrapped
// in the atlas path.
Ptr<SpriteDefinition> VanityItem::GetIcon() const {
  if (!icon) throw std::logic_error("vanity item " + std::to_string(id) + " has no icon");
  return SpriteDefinition::Make("VanityIcons/Atlas[" + icon->sprite.value_or("") + "]", icon->palette, std::nullopt,
                                std::nullopt, icon->mode);
}
// A HEAD item of rarity Star gets PlayerVanity_Background_HEAD_STAR: the slot keeps its enum
// spelling, the rarity is put in upper case.
Ptr<SpriteDefinition> VanityItem::GetBackground() const {
  std::string slotName = TypeOf<VanitySlot>().enumInfo->Name(static_cast<int64_t>(slot));
  return Raw("RarityBackgrounds/Atlas[PlayerVanity_Background_" + slotName + "_" + text::AsciiUpper(RarityName()) +
             "]");
}

std::string ShowcaseItem::Loca() const { return Translate("ShowcaseItems/" + templateId.value_or("") + "/Title"); }
std::string ShowcaseItem::Description() const {
  return Translate("ShowcaseItems/" + templateId.value_or("") + "/Descr");
}
std::string ShowcaseItem::Location() const { return Translate("ShowcaseItems/" + templateId.value_or("") + "/Loc"); }
Ptr<SpriteDefinition> ShowcaseItem::GetBackground() const {
  if (rarity == proto::RARITY_BASIC) return Raw("RarityBackgrounds/Atlas[Default_Rarity]");
  return Raw("RarityBackgrounds/Atlas[Background_" + RarityName() + "]");
}
const Ptr<SpriteDefinition>& ShowcaseItem::Image() const {
  if (!_image) _image = GetImage();
  return _image;
}

}  // namespace tolva::model
