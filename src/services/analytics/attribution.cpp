/*
 * Turns an install-attribution report into a stored record and passes it on as analytics events.
 * AttributionCallbackObject starts the service after consent, and the service calls back with a
 * JSON report, which is read over default values into the record. The first-install event needs
 * both that report and a signed-in user, which can come in either order, so
 * OnConversionDataReceived and UAVerificationSystem::OnValueChanged both call
 * SendFirstInstallData, which does nothing until the record is complete. LocalAttributionService
 * answers from the settings store and the clock alone.
 */
#include "services/analytics/attribution.h"

#include <boost/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "engine/services/format.h"
#include "engine/services/ids.h"
#include "framework/feature_flags.h"

namespace tolva {

namespace {

namespace bj = boost::json;

Ticks UtcNow() { return Runtime::HasCurrent() ? Runtime::Current().clock().UtcNow() : SystemClock().UtcNow(); }

/// A value as text: strings as they are, numbers, booleans and null as JSON writes them; none for an array or an
/// object, which no key of the report holds.
std::optional<std::string> TextOf(const bj::value& v) {
  if (v.is_string()) return std::string(v.get_string());
  if (v.is_array() || v.is_object()) return std::nullopt;
  // JSON null becomes the text "null" here, which Blank() later recognises.
  return bj::serialize(v);
}

std::string Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(a, b - a + 1));
}

bool Blank(const std::string& s) { return s.empty() || s == "null"; }

/// "2026-12-31 18:04:05" or with "T" and a fraction of a second, read as UTC; none otherwise.
std::optional<Ticks> ParseInstallTime(std::string_view s) {
  if (s.size() < 19 || s[4] != '-' || s[7] != '-' || (s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  auto part = [&](size_t at, size_t n) { return text::ParseInt(s.substr(at, n)); };
  auto y = part(0, 4), mo = part(5, 2), d = part(8, 2), h = part(11, 2), mi = part(14, 2), se = part(17, 2);
  if (!y || !mo || !d || !h || !mi || !se) return std::nullopt;
  text::DateTime t{.year = static_cast<int>(*y),
                   .month = static_cast<int>(*mo),
                   .day = static_cast<int>(*d),
                   .hour = static_cast<int>(*h),
                   .minute = static_cast<int>(*mi),
                   .second = static_cast<int>(*se)};
  std::string_view rest = s.substr(19);
  // The fraction is brought to exactly seven digits: ".5" becomes 5000000 and ".250" becomes
  // 2500000. A dot without a digit after it makes the whole time invalid.
  if (!rest.empty() && rest.front() == '.') {
    std::string digits;
    for (char c : rest.substr(1)) {
      if (c < '0' || c > '9') break;
      if (digits.size() < 7) digits += c;
    }
    if (digits.empty()) return std::nullopt;
    rest = rest.substr(1 + std::min(rest.size() - 1, digits.size()));
    while (digits.size() < 7) digits += '0';
    t.fraction = static_cast<int>(*text::ParseInt(digits));
  }
  // Digits past the seventh are still in rest and pass this test: ".123456789" keeps 1234567 and
  // leaves "89".
  if (!rest.empty() && rest != "Z" && rest.find_first_not_of("0123456789") != std::string_view::npos &&
      rest.front() != '+')
    return std::nullopt;
  return text::FromCalendar(t);
}

}  // namespace

// An absent adName goes out as the text "null", and uniqueTag is carried as uniqueTracking.
AttributionValues AttributionConversionData::Values() const {
  return AttributionValues{.acquisitionChannel = acquisitionChannel,
                           .attributionId = attributionId,
                           .campaign = campaign,
                           .campaignId = campaignId,
                           .uniqueTracking = uniqueTag,
                           .adSet = adset,
                           .adGroup = adgroup,
                           .mediaSource = mediaSource,
                           .adName = adName.value_or("null"),
                           .adSetId = adset_id,
                           .adGroupId = adgroup_id,
                           .installTime = installTime,
                           .adId = adId};
}

// Overwrites just the fields whose keys are present and readable, so the caller must put defaults
// into r first. It returns false, with r untouched, when the text is not a JSON object; unknown
// keys and single bad values are skipped.
bool ReadAttributionReport(const std::string& report, AttributionConversionData& r) {
  boost::system::error_code ec;
  bj::value doc = bj::parse(report, ec);
  if (ec || !doc.is_object()) return false;
  for (const auto& [key, raw] : doc.get_object()) {
    std::optional<std::string> text = TextOf(raw);
    if (!text) continue;
    const std::string v = Trimmed(*text);
    if (key == "is_first_launch") {
      // A value that is no boolean is ignored, not a reason to drop the rest of the report.
      if (auto b = raw.is_bool() ? std::optional(raw.get_bool()) : text::ParseBool(v)) r.isFirstlaunch = *b;
    } else if (key == "media_source") {
      r.acquisitionChannel = v;
      r.mediaSource = v;
    } else if (key == "campaign") {
      r.campaign = v;
    } else if (key == "campaign_id") {
      // A blank or null id keeps what the caller set, which is "0" in OnConversionDataReceived.
      if (!Blank(v)) r.campaignId = v;
    } else if (key == "tag") {
      r.uniqueTag = v;
    } else if (key == "adset") {
      r.adset = v;
    } else if (key == "adset_id") {
      if (auto n = text::ParseInt(v)) r.adset_id = *n;
    } else if (key == "adgroup") {
      r.adgroup = v;
    } else if (key == "adgroup_id") {
      if (auto n = text::ParseInt(v)) r.adgroup_id = *n;
    } else if (key == "install_time") {
      if (auto t = ParseInstallTime(v)) r.installTime = *t;
    } else if (key == "ad_id") {
      // The parsed number can be wider than adId, so 3000000000 is ignored instead of being cut to
      // a wrong id.
      if (auto n = text::ParseInt(v); n && *n >= INT32_MIN && *n <= INT32_MAX) r.adId = static_cast<int32_t>(*n);
    } else if (key == "ad_name") {
      if (!Blank(v)) r.adName = v;
    }
  }
  return true;
}

// The local stand-in.

void LocalAttributionService::Init(const std::string&, const std::string&, AttributionCallbackObject* callbacks) {
  callbacks_ = callbacks;
}

// Calls back before it returns, so the callback object must be ready by then; a null one means no
// report. The launch counts as first while kReportedKey is missing or 0, and only then does the
// report carry an install_time.
void LocalAttributionService::Start() {
  if (!callbacks_) return;
  ISettingsStore& store = SettingsStore();
  const bool first = !store.GetInt(kReportedKey).value_or(0);
  bj::object report{{"af_status", "Organic"}, {"is_first_launch", first}};
  if (first) {
    // ParseInstallTime reads this format back: "2026-12-31 18:04:05.250" yields a fraction of
    // 2500000.
    report["install_time"] = text::FormatDate(UtcNow(), "yyyy-MM-dd HH:mm:ss.fff");
    store.SetInt(kReportedKey, 1);
  }
  callbacks_->OnConversionDataReceived(bj::serialize(report));
}

// Made on the first request and stored, so later calls return the same id as long as the settings
// store keeps it.
std::string LocalAttributionService::AttributionId() const {
  ISettingsStore& store = SettingsStore();
  std::string id = store.GetString(kInstallIdKey);
  if (id.empty()) {
    id = ids::NewGuid();
    store.SetString(kInstallIdKey, id);
  }
  return id;
}

void LocalAttributionService::Log(const std::string& text) {
  if (debug_) log::Info("Attribution: " + text);
}

// What is sent.

void UAVerificationSystem::Describe(Fields& f) {
  f.Required("_analyticsSystem", _analyticsSystem).Required("firstInstallData", firstInstallData);
  f("_user", _user);
}

void UAVerificationSystem::OnEnable() { _user.Subscribe(this); }
void UAVerificationSystem::OnDisable() { _user.Unsubscribe(this); }

// Handles a change of user. Without a record it creates one that holds just the user id and sends
// nothing yet. With a record for another id it sets the new id and tries to send, which covers a
// report that arrived before the sign-in.
void UAVerificationSystem::OnValueChanged() {
  auto user = _user.Value();
  if (!user) return;
  auto record = firstInstallData->Value();
  if (record && record->tolva_user_uid == user->userId) return;
  if (!record) {
    // Signed in before the report: the report fills this record when it comes.
    record = std::make_shared<AttributionConversionData>();
    record->tolva_user_uid = user->userId;
    firstInstallData->SetValue(record);
  }
  record->tolva_user_uid = user->userId;  // written in place: the record is the run's one
  SendFirstInstallData();
}

// Called by a user change and by an arriving report; whichever comes second can find the
// conditions met. isDataSent limits a record to one event: if user 7's install was sent and user 8
// signs in, nothing more goes out.
void UAVerificationSystem::SendFirstInstallData() {
  auto record = firstInstallData->Value();
  if (!record || !record->IsTolvaUserUIDSet() || !record->IsUADataSet() || record->isDataSent || !record->isFirstlaunch)
    return;
  _analyticsSystem->OnAttributeInstallOnFirstStart(record->Values());
  record->isDataSent = true;
}

// Uses the record if it holds report data, and error then plays no part. Otherwise a set of
// "unknown" values goes out with the error text; it is a local object, so firstInstallData does
// not change.
void UAVerificationSystem::SendAttributionData(const std::optional<std::string>& error) {
  auto record = firstInstallData->Value();
  if (record && record->IsUADataSet()) {
    _analyticsSystem->OnAttributeInstallDataReceived(record->Values(), record->isFirstlaunch, true, "");
    return;
  }
  AttributionConversionData none;
  none.acquisitionChannel = "unknown";
  none.campaignId = "unknown";
  none.mediaSource = "unknown";
  none.adName = "unknown";
  none.installTime = UtcNow();
  _analyticsSystem->OnAttributeInstallDataReceived(none.Values(), false, false,
                                                   error.value_or("No attribution data arrived"));
}

// The callbacks.

void AttributionCallbackObject::Describe(Fields& f) {
  f.Required("_firstInstallData", _firstInstallData).Required("_uaVerificationSystem", _uaVerificationSystem);
  f("_appId", _appId)("_debugLogging", _debugLogging)("_conversionDataCallbacks", _conversionDataCallbacks);
}

namespace {
/// Whether the service started in this run: the scene that holds the object loads again after every match.
struct AttributionRun : RuntimeService {
  bool started = false;
};
}  // namespace

// A call without consent sets no flag, so a Start after consent still goes through. Two flags then
// stop repeats: started_ for this object and run.started for a new object in the same runtime.
void AttributionCallbackObject::Start() {
  // Nothing about this install goes anywhere before the player has given data consent.
  if (started_ || !AnalyticsSystem::ConsentGiven()) return;
  if (Runtime::HasCurrent()) {
    AttributionRun& run = Runtime::Current().Service<AttributionRun>();
    if (run.started) return;
    run.started = true;
  }
  started_ = true;
  if (!service_) service_ = std::make_unique<LocalAttributionService>();
  service_->SetDebugLogging(_debugLogging);
  // service_ must be set before its Start, since the local service calls OnConversionDataReceived
  // from there and that method uses service_. With _conversionDataCallbacks off it gets null and
  // sends no report.
  service_->Init(SettingsStore().GetString(kDeveloperKeySetting), _appId, _conversionDataCallbacks ? this : nullptr);
  service_->Start();
}

void AttributionCallbackObject::OnConversionDataReceived(const std::string& report) {
  // The report may carry what an install link held: the log gets its arrival, never its text.
  service_->Log("OnConversionDataReceived");
  // A record made by OnValueChanged at sign-in is reused, so its tolva_user_uid survives. Defaults
  // go in before the report is read: the local report has no media_source or campaign, so the
  // channel stays "organic" and the campaign "unknown".
  auto record = _firstInstallData->Value();
  if (!record) record = std::make_shared<AttributionConversionData>();
  std::string id = service_->AttributionId();
  record->attributionId = id.empty() ? "unknown" : id;
  record->acquisitionChannel = "organic";
  record->campaign = "unknown";
  record->campaignId = "0";
  record->uniqueTag = "unknown";
  record->isFirstlaunch = false;
  record->adName = "unknown";
  if (!ReadAttributionReport(report, *record)) log::Warn("The install attribution report is no JSON object");
  // The record is stored even after an unreadable report, and then holds the defaults. This has to
  // come before the two sends, which read the record back from their own firstInstallData.
  _firstInstallData->SetValue(record);
  _uaVerificationSystem->SendFirstInstallData();
  _uaVerificationSystem->SendAttributionData(std::nullopt);
}

// Leaves the stored record as it is; the prefixed text reaches the event only if the record holds
// no report data.
void AttributionCallbackObject::OnConversionDataFailed(const std::string& error) {
  service_->Log(kConversionFailedPrefix + error);
  _uaVerificationSystem->SendAttributionData(kConversionFailedPrefix + error);
}

void AttributionCallbackObject::OnAppOpenDataReceived(const std::string&) {
  // An opening link's data is the player's own (where they came from, what the link carried): only its arrival is
  // logged and reported.
  service_->Log(kAppOpenPrefix);
  _uaVerificationSystem->SendAttributionData(std::string(kAppOpenPrefix));
}

void AttributionCallbackObject::OnAppOpenDataFailed(const std::string& error) {
  service_->Log(std::string(kAppOpenFailedPrefix) + ": " + error);
  _uaVerificationSystem->SendAttributionData(std::string(kAppOpenFailedPrefix) + ": " + error);
}

TOLVA_ASSET(UAVerificationSystem);
TOLVA_COMPONENT(AttributionCallbackObject);

}  // namespace tolva
