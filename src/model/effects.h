#pragma once
// Effects, rewards, prices, shop records, tickets and video limits.
#include "model/record.h"

namespace tolva::model {

/// |v|, with the smallest integer giving the largest.
int32_t AbsoluteValue(int32_t v);

/// Something the backend can grant or charge.
struct Effect {
  Str subType{};
  float chance = 0;
  int32_t minValue = 0;
  int32_t maxValue = 0;
  int32_t value = 0;
  Str effectType{};
  const EffectType* GetEffectType() const { return EffectType::FromString(effectType); }
  /// `value` unless it is 0, else the absolute `minValue`.
  int32_t GetValue() const;
  std::string ToString() const { return std::to_string(minValue); }
  std::string BuildLocaKey(std::string_view format) const;
  static std::string BuildLocaKey(std::string_view format, const EffectType* type, const Str& subType);
  /// "CurrencyHC", "CurrencyFans", "CreateTraining", "GainTactic", "TeamplayBonus"; empty (and an error logged)
  /// for any other type.
  static std::string GetLocaKeyFragment(const EffectType* type, const Str& subType);
  static Ptr<Effect> FromEffectResult(const struct EffectResult& effectResult);
  void Describe(Fields& f) {
    f("subType", subType)("chance", chance)("minValue", minValue)("maxValue", maxValue)("value", value)("effectType",
                                                                                                        effectType);
  }
};

/// An effect the backend has applied.
struct EffectResult {
  Str effectType{};
  Str subType{};
  int32_t value = 0;
  int32_t playerId = 0;
  const EffectType* GetEffectType() const { return EffectType::FromString(effectType); }
  void Describe(Fields& f) { f("effectType", effectType)("subType", subType)("value", value)("playerId", playerId); }
};

/// What the client shows for an effect or a result.
struct Reward {
  Str titleLoca{};
  const EffectType* rewardItem = nullptr;
  Str subType{};
  int32_t amount = 0;
  static Ptr<Reward> FromEffectResult(const Ptr<EffectResult>& effect);
  static Ptr<Reward> FromEffect(const Effect& effect);
  std::string BuildLocaKey(std::string_view format) const { return Effect::BuildLocaKey(format, rewardItem, subType); }
  void Describe(Fields& f) {
    f("titleLoca", titleLoca)("rewardItem", rewardItem)("subType", subType)("amount", amount);
  }
};

/// A cost in soft currency, hard currency and tickets.
struct Price {
  int32_t vc = 0;
  int32_t hc = 0;
  int32_t tickets = 0;
  friend Price operator+(const Price& a, const Price& b);
  void Describe(Fields& f) { f("vc", vc)("hc", hc)("tickets", tickets); }
};

struct ShopAmountString {
  Str locaKey{};
  Str value{};
  std::string GetLocalizedString() const;
  void OnAfterRead();
  void Describe(Fields& f) { f("locaKey", locaKey)("value", value); }
};

/// An item of the shop.
struct ShopItemConfig {
  int32_t itemId = 0;
  Str inappItemId{};
  Str picture{};
  bool isWide = false;
  Str shopTab{};
  RefArray<ShopAmountString> amountStrings{};
  Str nameKey{};
  Str ctaKey{};
  RefArray<Effect> effects{};
  int32_t purchasesRemaining = 0;
  int32_t purchaseLimit = 0;
  void Describe(Fields& f) {
    f("itemId", itemId)("inappItemId", inappItemId)("picture", picture)("isWide", isWide)("shopTab", shopTab)(
        "amountStrings", amountStrings)("nameKey", nameKey)("ctaKey", ctaKey)("effects", effects)(
        "purchasesRemaining", purchasesRemaining)("purchaseLimit", purchaseLimit);
  }
};

/// Why the on-demand shop could not cover a need.
struct PurchaseNeed;
/// Hears the outcome of a purchase offered for a shortfall.
class PurchaseResponseHandler {
 public:
  enum class FailureReason : int32_t { Error, NoOptions, ShopLocked };
  virtual ~PurchaseResponseHandler() = default;
  virtual void OnPurchaseSuccess() = 0;
  virtual void OnPurchaseFailed(FailureReason reason) = 0;
};

/// A currency shortfall for the on-demand shop, built by the client.
struct PriceNeed {
  Ptr<Price> price{};
  std::shared_ptr<PurchaseResponseHandler> purchaseResponseHandler{};
  int32_t source = 0;
  /// At least two of the hard currency, soft currency and tickets are short.
  bool HasMultipleNeeds() const;
  void Describe(Fields& f) { f("price", price)("source", source); }
};

/// A purchase to offer, built by the client. `source` and `purchaseChannel` are the analytics numbers.
struct PurchaseNeed {
  Ptr<ShopItemConfig> shopItem{};
  Ptr<Price> price{};
  int32_t purchaseChannel = 0;
  int32_t source = 0;
  std::shared_ptr<PurchaseResponseHandler> purchaseResponseHandler{};
  virtual ~PurchaseNeed() = default;
  virtual void Describe(Fields& f) {
    f("shopItem", shopItem)("price", price)("purchaseChannel", purchaseChannel)("source", source);
  }
};

struct DynamicShopItem {
  int32_t storeItemID = 0;
  Str storeBundleID{};
  Str imageSrc{};
  int64_t startDate = 0;
  int64_t endDate = 0;
  bool IsShopItemConfig(const ShopItemConfig& shopItemConfig) const;
  void Describe(Fields& f) {
    f("storeItemID", storeItemID)("storeBundleID", storeBundleID)("imageSrc", imageSrc)("startDate", startDate)(
        "endDate", endDate);
  }
};

struct DynamicShopItems {
  RefArray<DynamicShopItem> shopItems{};
  std::map<int32_t, Ptr<DynamicShopItem>> storeItemIDMap{};
  void OnAfterRead();
  void Describe(Fields& f) { f("shopItems", shopItems); }
};

struct TournamentTickets {
  Str ticketType{};
  int32_t amount = 0;
  const TournamentTicketType* GetTicketType() const { return TournamentTicketType::FromString(ticketType); }
  void Describe(Fields& f) { f("ticketType", ticketType)("amount", amount); }
};

struct VideoLimit {
  Str type{};
  int32_t currentValue = 0;
  const VideoType* GetVideoType() const { return VideoType::FromString(type); }
  void Describe(Fields& f) { f("type", type)("currentValue", currentValue); }
};

struct VideoLimitConfig {
  int64_t cooldownSec = 0;
  int32_t maxValue = 0;
  void Describe(Fields& f) { f("cooldownSec", cooldownSec)("maxValue", maxValue); }
};

struct VideoAndRerollConfig {
  int32_t boostTrainingViewsMax = 0;
  int32_t boostRecreationViewsMax = 0;
  int32_t matchRewardViewsMax = 0;
  int32_t hcGainViewMax = 0;
  int32_t marketRerollViewsMax = 0;
  int32_t ViewMaxFromVideoType(const VideoType* videoType) const;
  void Describe(Fields& f) {
    f("boostTrainingViewsMax", boostTrainingViewsMax)("boostRecreationViewsMax", boostRecreationViewsMax)(
        "matchRewardViewsMax", matchRewardViewsMax)("hcGainViewMax", hcGainViewMax)("marketRerollViewsMax",
                                                                                    marketRerollViewsMax);
  }
};
}  // namespace tolva::model
