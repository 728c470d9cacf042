// The login, attribution, settings, rewarded-video, infobox and rating events.
#include <algorithm>

#include "services/analytics/analytics_system.h"

namespace tolva {

namespace {
// This is the text "null", written in quotes, unlike the bare null that `AddNull` produces.
std::string NullIfEmpty(const std::string& s) { return s.empty() ? "null" : s; }
// Type "reroll" with section 3 gives "reroll_3"; a section of 0 is written too, as "reroll_0".
std::string Trigger(const std::string& videoType, int32_t sectionId) {
  return videoType + "_" + std::to_string(sectionId);
}
// Works on its own copy, so the caller's id keeps its slashes: "shop/offers" is reported as
// "shop_offers".
std::string InfoboxId(std::string id) {
  std::replace(id.begin(), id.end(), '/', '_');
  std::replace(id.begin(), id.end(), '\\', '_');
  return id;
}
/// Parameters 1 to 11 of both attribution events.
void AddAttribution(AnalyticsEvent& e, const AttributionValues& v) {
  // The order of this chain is the order in the JSON. "campaignId" is a constant 0, and the id
  // itself travels as text in "campaign_id_string". The ad set and ad group ids need `AddLong`,
  // because the whole-number `Add` takes an int32_t and would narrow a larger value.
  e.Add("acquisitionChannel", v.acquisitionChannel)
      .Add("attribution_id", v.attributionId)
      .Add("campaign", v.campaign)
      .Add("campaignId", 0)
      .Add("campaign_id_string", v.campaignId)
      .Add("uniqueTracking", v.uniqueTracking)
      .Add("ua_adset", v.adSet)
      .AddLong("ua_adset_id", v.adSetId)
      .Add("ua_adgroup", v.adGroup)
      .AddLong("ua_adgroup_id", v.adGroupId)
      .Add("ua_media_source", v.mediaSource);
}
}  // namespace

// A null third argument stands for an event that adds no parameters of its own.
void AnalyticsSystem::OnLoginStart() { Report("login_start", false, nullptr); }
void AnalyticsSystem::OnLoginSuccess() { Report("login_success", true, nullptr); }
void AnalyticsSystem::OnLoginRejected(AnalyticsError error) {
  // The lambda captures by reference, here and in the reports below, so it may only run while the
  // reporting method's arguments are still alive.
  Report("login_rejected", false, [&](AnalyticsEvent& e) { e.Add("error_code", GetAnalyticsErrorCode(error)); });
}
void AnalyticsSystem::OnNewAuthIDGenerated() { Report("login_authid_create", false, nullptr); }
void AnalyticsSystem::OnLoginAccountChanged(std::string error) {
  Report("login_switch_prompt", false, [&](AnalyticsEvent& e) { e.Add("errorMsg", error); });
}
void AnalyticsSystem::OnLoginAccountChangedConfirmed(const std::string& oldUserId, const std::string& newUserId) {
  // Both ids are sent even when one is empty, so a switch from no earlier account shows "null" as
  // the old id.
  Report("login_switch", false, [&](AnalyticsEvent& e) {
    e.Add("login_switch_old_user_uid", NullIfEmpty(oldUserId)).Add("login_switch_new_user_uid", NullIfEmpty(newUserId));
  });
}
void AnalyticsSystem::OnPlatformLoginFailed(const std::string& service, const std::string& error) {
  // The error text goes into "platform_login_result", while "error_code" is the fixed 6201. The
  // services' own errors can thus be told apart only by the text.
  Report("platform_login", false, [&](AnalyticsEvent& e) {
    e.Add("platform_service", service)
        .Add("platform_login_result", error)
        .Add("error_code", GetAnalyticsErrorCode(AnalyticsError::PlatformLoginFailed));
  });
}

void AnalyticsSystem::OnAttributeInstallOnFirstStart(const AttributionValues& v) {
  Report("first_start_install_attribution", false, [&](AnalyticsEvent& e) {
    // The shared parameters go in first, so that both attribution events begin alike; what differs
    // between the two is added after them.
    AddAttribution(e, v);
    e.AddDate("ua_install_time", v.installTime).Add("ad_id", v.adId).Add("ad_name", v.adName);
  });
}

void AnalyticsSystem::OnAttributeInstallDataReceived(const AttributionValues& v, bool firstLaunch, bool success,
                                                     const std::string& error) {
  Report("marketing_user_attribution", false, [&](AnalyticsEvent& e) {
    AddAttribution(e, v);
    // The flags travel as the numbers 1 and 0. "errorMsg" is sent in either case, but on success
    // it is empty even if the caller passed a text.
    e.Add("first_launch", firstLaunch ? 1 : 0)
        .Add("ad_id", v.adId)
        .Add("ad_name", v.adName)
        .Add("attribution_success", success ? 1 : 0)
        .Add("errorMsg", success ? std::string() : error);
  });
}

void AnalyticsSystem::OnSettingsChange(AnalyticsSetting setting, const std::string& oldValue,
                                       const std::string& newValue) {
  Report("settings_change", true, [&](AnalyticsEvent& e) {
    // `setting` goes through the enumeration overload of `Add` and is sent as its member name,
    // such as "MaxFPS"; the two values are passed on as the caller wrote them.
    e.Add("setting_changed", setting).Add("setting_value_old", oldValue).Add("setting_value_new", newValue);
  });
}

void AnalyticsSystem::OnRewardedVideoAttempt(const std::string& transactionId, const std::string& videoType,
                                             int32_t sectionId) {
  // The attempt, watch and rewarded events all begin with the same transaction id and trigger.
  // Passing the same three arguments to each is what lets the steps of one video be matched up.
  Report("rv_video_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("rv_transactionid", transactionId).Add("rv_trigger", Trigger(videoType, sectionId));
  });
}

void AnalyticsSystem::OnRewardedVideoWatch(const std::string& transactionId, const std::string& videoType,
                                           int32_t sectionId, AnalyticsError errorType,
                                           const std::optional<std::string>& receipt,
                                           const std::optional<std::string>& errorMessage) {
  Report("rv_video_watch", true, [&](AnalyticsEvent& e) {
    e.Add("rv_transactionid", transactionId)
        .Add("rv_trigger", Trigger(videoType, sectionId))
        .Add("error_code", GetAnalyticsErrorCode(errorType));
    // A missing optional leaves the parameter out altogether, whereas one holding an empty text
    // would be sent as "". `RewardedVideoAnalytics` turns empty texts into missing ones before it
    // calls this.
    if (receipt) e.Add("rv_receipt", *receipt);
    if (errorMessage) e.Add("adProviderError", *errorMessage);
  });
}

void AnalyticsSystem::OnRewardedVideoRewarded(const std::string& transactionId, const std::string& videoType,
                                              int32_t sectionId) {
  Report("rv_video_rewarded", true, [&](AnalyticsEvent& e) {
    e.Add("rv_transactionid", transactionId).Add("rv_trigger", Trigger(videoType, sectionId));
  });
}

void AnalyticsSystem::OnInfoboxOpened(const std::string& infoboxId, SourceScreen source) {
  Report("infobox_open", true,
         [&](AnalyticsEvent& e) { e.Add("infobox_id", InfoboxId(infoboxId)).Add("source_screen", source); });
}

void AnalyticsSystem::OnInfoboxClick(const std::string& infoboxId, const NavigationScreen* target, SourceScreen source,
                                     const model::TeamDescriptor* opponent) {
  // A click that leads to no screen is still reported, with "unknown" as its button.
  OnInfoboxClickTo(infoboxId, target ? target->Name() : "unknown", source, opponent);
}
void AnalyticsSystem::OnInfoboxClick(const std::string& infoboxId, const std::string& target, SourceScreen source,
                                     const model::TeamDescriptor* opponent) {
  // For a button named by a text instead of a screen. Both overloads end in `OnInfoboxClickTo`, so
  // their events have the same parameters.
  OnInfoboxClickTo(infoboxId, target, source, opponent);
}
void AnalyticsSystem::OnInfoboxClickTo(const std::string& infoboxId, const std::string& button, SourceScreen source,
                                       const model::TeamDescriptor* opponent) {
  Report("infobox_click", true, [&](AnalyticsEvent& e) {
    // The id is cleaned just as in `OnInfoboxOpened`, so that the opening and the clicks of one
    // infobox carry the same id. Without an opponent the descriptor is "none", not left out.
    e.Add("infobox_id", InfoboxId(infoboxId))
        .Add("infobox_button", button)
        .Add("source_screen", source)
        .Add("opponent_team_descriptor", opponent ? opponent->UniqueId() : std::string("none"));
  });
}

void AnalyticsSystem::OnRatingNotNowClicked(const std::string& source) {
  Report("rating_request_result", false,
         [&](AnalyticsEvent& e) { e.Add("rating_source", source).Add("rating_result", "not now"); });
}

}  // namespace tolva
