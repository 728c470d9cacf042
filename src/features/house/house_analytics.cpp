// The analytics handlers of the gaming house's room upgrades and their timers, each registered for the event it builds.
#include "features/house/house_analytics.h"
#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

// Builds the one upgrade event that all three upgrade handlers report, so a field added here
// appears whichever screen the attempt came from.
void UpgradeGamingHouseAttempt(AnalyticsSystem& s, const std::string& roomName, int32_t roomLevel,
                               const model::Price* price, int32_t fcCost, AnalyticsError error) {
  s.Report("gh_upgrade_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("gh_room_name", roomName).Add("gh_room_level", roomLevel);
    AddCosts(e, price, fcCost);
    AddError(e, error);
  });
}

void UpgradeGamingHouseAttemptFromGaminghouse(AnalyticsSystem& s, const std::string& roomName, int32_t roomLevel,
                                              const model::Price* price, AnalyticsError error) {
  // This event carries no fcCost of its own, so 0 is passed on.
  UpgradeGamingHouseAttempt(s, roomName, roomLevel, price, 0, error);
}

void UpgradeGamingHouseAttemptFromStaff(AnalyticsSystem& s, const model::StaffSlot& staffSlot, AnalyticsError error) {
  // A local price is filled because the shared function takes a model::Price; only the two
  // currencies are copied, and a slot without an upgrade price leaves the defaults.
  model::Price price;
  if (staffSlot.upgradePrice) {
    price.vc = staffSlot.upgradePrice->vc;
    price.hc = staffSlot.upgradePrice->hc;
  }
  // A slot without a room type is reported with an empty room name.
  std::string room = staffSlot.roomType ? staffSlot.roomType->ToString() : "";
  UpgradeGamingHouseAttempt(s, room, staffSlot.slotNr, &price, 0, error);
}

void GamingHouseUpgradeTimerSkipAttempt(AnalyticsSystem& s, const std::string& roomName, int32_t roomLevel,
                                        const model::Price* price, int32_t fcCost, int32_t secondsLeft,
                                        AnalyticsError error) {
  s.Report("timer_skip_attempt", true, [&](AnalyticsEvent& e) {
    // The type tells which timer was skipped, and the time is the seconds that were left on it.
    e.Add("skip_type", SkipTimerType::GamingHouseRoomUpgrade).Add("skip_time", secondsLeft);
    e.Add("gh_room_name", roomName).Add("gh_room_level", roomLevel);
    AddCosts(e, price, fcCost);
    AddError(e, error);
  });
}

// Each object ties an event type to its function. The function's parameters after the system must
// match the argument list the event declares in the header, so a change to one needs the same
// change in the other and at the places that raise it.
const AnalyticsHandler<OnUpgradeGamingHouseAttemptFromGaminghouse> kUpgradeGamingHouseAttemptFromGaminghouse{
    &UpgradeGamingHouseAttemptFromGaminghouse};
const AnalyticsHandler<OnUpgradeGamingHouseAttemptFromStaff> kUpgradeGamingHouseAttemptFromStaff{
    &UpgradeGamingHouseAttemptFromStaff};
const AnalyticsHandler<OnUpgradeGamingHouseAttempt> kUpgradeGamingHouseAttempt{&UpgradeGamingHouseAttempt};
const AnalyticsHandler<OnGamingHouseUpgradeTimerSkipAttempt> kGamingHouseUpgradeTimerSkipAttempt{
    &GamingHouseUpgradeTimerSkipAttempt};

}  // namespace

}  // namespace tolva::analytics
