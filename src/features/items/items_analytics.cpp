// The analytics handlers of gear and redeemed codes, each registered for the event it builds.
#include "features/items/items_analytics.h"

#include <algorithm>
#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

void GearEquipAttempt(AnalyticsSystem& s, const model::Gear& gear, AnalyticsError error) {
  s.Report("gear_equip_attempt", true, [&](AnalyticsEvent& e) {
    AddError(e, error);
    if (gear.effects)
      e.Add("gear_effect", model::WriteRecord(GearEffectsData{gear.effects}));
    else
      e.AddNull("gear_effect");
    e.Add("gear_level", gear.level).Add("gear_rarity", RarityName(gear.rarity)).Add("gear_slot", gear.slot);
    e.Add("gear_uid", std::to_string(gear.id));
  });
}

void ViewedFullGearInventory(AnalyticsSystem& s, model::GearSlot gearSlot, int32_t itemCount, int32_t capacity) {
  s.Report("gear_inventory_full", true, [&](AnalyticsEvent& e) {
    e.Add("inventory_slot", gearSlot).Add("inventory_capacity", capacity).Add("inventory_count", itemCount);
  });
}

/// A code is a bearer secret that may still be valid for another team: the report keeps its length only.
std::string MaskedCode(const std::string& code) { return std::string(std::min<size_t>(code.size(), 64), '*'); }

void RedeemCode(AnalyticsSystem& s, const std::string& code, int32_t errorNumber) {
  s.Report("code_redeem_attempt", true,
           [&](AnalyticsEvent& e) { e.Add("gift_code", MaskedCode(code)).Add("error_code", errorNumber); });
}

const AnalyticsHandler<OnGearEquipAttempt> kGearEquipAttempt{&GearEquipAttempt};
const AnalyticsHandler<OnViewedFullGearInventory> kViewedFullGearInventory{&ViewedFullGearInventory};
const AnalyticsHandler<OnRedeemCode> kRedeemCode{&RedeemCode};

}  // namespace

}  // namespace tolva::analytics
