/*
 * Turns backend effects into what the client shows and derives display data from shop records. An
 * effect names its type as text; the getter looks that up, and the code here compares the
 * resulting pointers by address. The OnAfterRead methods need a record's fields already filled,
 * since they rewrite or index them.
 */
#include "model/effects.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/services/format.h"
#include "model/helpers.h"

namespace tolva::model {

int32_t AbsoluteValue(int32_t v) {
  if (v == INT32_MIN) return INT32_MAX;  // the smallest integer has no positive twin
  return v < 0 ? -v : v;
}

int32_t Effect::GetValue() const { return value != 0 ? value : AbsoluteValue(minValue); }

std::string Effect::BuildLocaKey(std::string_view format) const {
  return BuildLocaKey(format, GetEffectType(), subType);
}

std::string Effect::BuildLocaKey(std::string_view format, const EffectType* type, const Str& subType) {
  return text::Format(format, {GetLocaKeyFragment(type, subType)});
}

std::string Effect::GetLocaKeyFragment(const EffectType* type, const Str& subType) {
  if (type == &EffectType::CURRENCY) {
    std::string sub = subType.value_or("");
    // HC and VC keep their capitals; other subtypes are recased, so "FANS" gives "CurrencyFans",
    // and a missing one gives just "Currency".
    if (sub == "HC" || sub == "VC") return "Currency" + sub;
    return "Currency" + text::UpperFirst(text::AsciiLower(sub));
  }
  if (type == &EffectType::CREATE_TRAINING) return "CreateTraining";
  if (type == &EffectType::GAIN_TACTIC) return "GainTactic";
  if (type == &EffectType::TEAMPLAY) return "TeamplayBonus";
  log::Error("Unsupported effect " + (type ? type->ToString() : std::string()) + "/" + subType.value_or(""));
  return "";
}

Ptr<Effect> Effect::FromEffectResult(const EffectResult& effectResult) {
  auto e = std::make_shared<Effect>();
  e->chance = 1;
  e->effectType = effectResult.effectType;
  // `value` stays 0, so GetValue falls back to the absolute `minValue`: a result of -50 reads as
  // 50.
  e->minValue = effectResult.value;
  e->maxValue = effectResult.value;
  e->subType = effectResult.subType;
  return e;
}

Ptr<Reward> Reward::FromEffectResult(const Ptr<EffectResult>& effect) {
  if (!effect) return nullptr;
  auto r = std::make_shared<Reward>();
  r->rewardItem = effect->GetEffectType();
  r->amount = effect->value;
  r->subType = effect->subType;
  return r;
}

Ptr<Reward> Reward::FromEffect(const Effect& effect) {
  auto r = std::make_shared<Reward>();
  r->rewardItem = effect.GetEffectType();
  // GetValue drops the sign only when it falls back to `minValue`, whereas a reward made from an
  // EffectResult keeps the sign it came with.
  r->amount = effect.GetValue();
  r->subType = effect.subType;
  return r;
}

namespace {
/// Sums wrap around as the backend's integers do, instead of overflowing.
int32_t Wrapping(int32_t a, int32_t b) {
  // Unsigned addition is defined to wrap where signed overflow is undefined: INT32_MAX + 1 becomes
  // INT32_MIN.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

Price operator+(const Price& a, const Price& b) {
  Price p;
  p.vc = Wrapping(a.vc, b.vc);
  p.hc = Wrapping(a.hc, b.hc);
  p.tickets = Wrapping(a.tickets, b.tickets);
  return p;
}

std::string ShopAmountString::GetLocalizedString() const {
  return Translate(locaKey.value_or(""), {{"VALUE", value.value_or("")}});
}

void ShopAmountString::OnAfterRead() {
  if (locaKey) std::replace(locaKey->begin(), locaKey->end(), '\\', '/');
  if (!value) return;
  auto n = text::ParseInt(*value);
  // Only a number within 32 bits is rewritten: "12340" becomes "12.34K", while other text stays as
  // it is.
  if (n && *n >= INT32_MIN && *n <= INT32_MAX) value = AbbrevationUtility::AbbreviateNumber(*n);
}

bool PriceNeed::HasMultipleNeeds() const {
  if (!price) return false;
  // Each comparison counts as 0 or 1, so hc 5, vc 0, tickets 2 gives 2 and true; negative amounts
  // don't count.
  return (price->hc > 0) + (price->vc > 0) + (price->tickets > 0) >= 2;
}

bool DynamicShopItem::IsShopItemConfig(const ShopItemConfig& shopItemConfig) const {
  return storeItemID == shopItemConfig.itemId && storeBundleID == shopItemConfig.inappItemId;
}

void DynamicShopItems::OnAfterRead() {
  storeItemIDMap.clear();
  if (!shopItems) return;
  for (auto& item : *shopItems) {
    if (!item) continue;
    // emplace keeps the item already there, so the first of two equal ids wins; the later one
    // remains in `shopItems` only.
    if (!storeItemIDMap.emplace(item->storeItemID, item).second)
      log::Warn("Duplicate dynamic shop item : " + std::to_string(item->storeItemID));
  }
}

int32_t VideoAndRerollConfig::ViewMaxFromVideoType(const VideoType* videoType) const {
  if (videoType == &VideoType::TRAINING_BOOST) return boostTrainingViewsMax;
  if (videoType == &VideoType::RECREATION_COST) return boostRecreationViewsMax;
  if (videoType == &VideoType::MATCH_REWARD) return matchRewardViewsMax;
  if (videoType == &VideoType::HC_GAIN) return hcGainViewMax;
  if (videoType == &VideoType::TRANSFER_REROLL) return marketRerollViewsMax;
  return 0;
}

}  // namespace tolva::model
