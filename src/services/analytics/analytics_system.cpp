/*
 * Builds analytics events and hands them to an analytics service, but only once consent and the
 * service's own answer have switched recording on. Initialize is the gate: until it sets active_,
 * Report and the lifecycle calls return without building anything. After that, Report adds the
 * standard values, the team values if asked for and the caller's own, then Record passes the event
 * on and may upload it. The value getters feed both the events and GetDeviceInfo, and fall back to
 * fixed defaults where a service, user or team is absent.
 */
#include "services/analytics/analytics_system.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/services/files.h"
#include "engine/services/ids.h"
#include "framework/build_manifest.h"
#include "framework/loca.h"
#include "framework/log_utils.h"

namespace tolva {

TOLVA_ASSET(AnalyticsSystem);

// Only values that have a named member keep their number; anything else, such as a number cast to
// the enum without a matching name, is reported as UnknownError.
int32_t GetAnalyticsErrorCode(AnalyticsError error) {
  for (auto& [name, value] : EnumNames<AnalyticsError>::Get())
    if (value == error) return static_cast<int32_t>(error);
  return static_cast<int32_t>(AnalyticsError::UnknownError);
}

namespace {
Ticks UtcNow() { return Runtime::HasCurrent() ? Runtime::Current().clock().UtcNow() : SystemClock().UtcNow(); }
double RealNow() { return Runtime::HasCurrent() ? Runtime::Current().clock().RealTime() : 0; }
std::string OrElse(std::string value, std::string_view fallback) {
  return value.empty() ? std::string(fallback) : value;
}
}  // namespace

// The settings the boot's interface names are the analytics settings, member for member.
static_assert(static_cast<int>(AnalyticsSetting::Language) == static_cast<int>(AppAnalytics::Setting::Language) &&
              static_cast<int>(AnalyticsSetting::MaxFPS) == static_cast<int>(AppAnalytics::Setting::MaxFPS));

// The stored value must be exactly 1: a missing key or another number counts as no consent.
bool AnalyticsSystem::ConsentGiven() { return SettingsStore().GetInt(kConsentKey) == 1; }

void AnalyticsSystem::Describe(Fields& f) {
  f("_collectUrl", _collectUrl)("_engageUrl", _engageUrl)("_envKeyLive", _envKeyLive)("_envKeyDev", _envKeyDev);
  f("_buildNumber", _buildNumber).Required("_featureToggleSystem", _featureToggleSystem)("_api", _api);
  f("_authIdKey", _authIdKey)("_user", _user)("_team", _team)("_currentMatch", _currentMatch);
  f("_currentVisMatch", _currentVisMatch)("_tickets", _tickets)("appResumeCooldown", appResumeCooldown);
  f("appSuspendCooldown", appSuspendCooldown)("_logLevel", _logLevel)("_initializeTimeout", _initializeTimeout);
  f.Op("Flush", &AnalyticsSystem::Flush).Op("OnAppStart", &AnalyticsSystem::OnAppStart);
  f.Op("OnAppResume", &AnalyticsSystem::OnAppResume).Op("OnAppSuspended", &AnalyticsSystem::OnAppSuspended);
  f.Op("OnAppClose", &AnalyticsSystem::OnAppClose).Op("OnSceneLoadBegin", &AnalyticsSystem::OnSceneLoadBegin);
  f.Op("OnSceneLoadEnd", &AnalyticsSystem::OnSceneLoadEnd).Op("OnLoginStart", &AnalyticsSystem::OnLoginStart);
  f.Op("OnLoginSuccess", &AnalyticsSystem::OnLoginSuccess);
}

// The API client reports slow answers and the errors it shows through these two hooks.
void AnalyticsSystem::OnEnable() {
  backend::TolvaAPI* api = _api.get();
  if (!api) return;
  // A hook that is already set is left alone. The lambdas capture this, which is why OnDisable has
  // to clear them before the system goes away.
  if (!api->reportResponseTime)
    api->reportResponseTime = [this](const std::string& endpoint, float ms) { OnSendServerResponseTime(endpoint, ms); };
  if (!api->reportErrorShown)
    api->reportErrorShown = [this](const std::string& message) { OnUserShownErrorMessage(message, ""); };
}

void AnalyticsSystem::OnDisable() {
  if (backend::TolvaAPI* api = _api.get()) {
    api->reportResponseTime = nullptr;
    api->reportErrorShown = nullptr;
  }
}

// Runs once per object: the flag is set before the consent check, so a call that stops for lack of
// consent also uses up the one attempt. A timeout, a refusal or a std::exception from the service
// leaves active_ false; only the last step sets it to true.
Task<void> AnalyticsSystem::Initialize() {
  if (initialized_) co_return;
  initialized_ = true;
  if (!ConsentGiven()) {
    log::Info("Analytics stays off: no data consent");
    co_return;
  }
  // The answer may come after the wait has given up; the shared state tells the late callback to do nothing.
  struct Answer {
    bool done = false, abandoned = false, refused = false;
  };
  auto answer = std::make_shared<Answer>();
  try {
    if (!service_) service_ = std::make_unique<LocalAnalyticsService>();
    IAnalyticsService* service = service_.get();
    service->SetLogLevel(_logLevel);
    service->SetClientVersion(GetClientVersion());
    AnalyticsServiceConfiguration config{.clientVersion = GetClientVersion(),
                                         .collectUrl = _collectUrl,
                                         .engageUrl = _engageUrl,
                                         .environmentKeyDev = _envKeyDev,
                                         .environmentKeyLive = _envKeyLive};
    // The callback may run inside this call or later, while the coroutine waits, so it captures
    // the shared answer and a copy of config instead of references to the coroutine's locals.
    service->CheckConsentRequired([answer, service, config](bool required) {
      if (answer->abandoned || answer->done) return;
      if (required) service->RecordConsent(false, false);
      answer->refused = required;
      service->Start(config);
      // Set last: if Start throws, done stays false and the waiting coroutine does not take the
      // service as started.
      answer->done = true;
    });
    double deadline = RealNow() + _initializeTimeout;
    co_await wait::Until{[answer, deadline] { return answer->done || RealNow() >= deadline; }};
    if (!answer->done) {
      answer->abandoned = true;
      log::Error("The analytics service did not answer; analytics stays off");
      co_return;
    }
    if (answer->refused) {
      log::Info("Analytics stays off: the privacy law's consent is refused");
      co_return;
    }
    // Registered only on the successful path, so a session change triggers no relogin while
    // analytics is off. relogin_ holds the Task, as the callback cannot await it.
    service->OnNewSession([this] { relogin_ = ReloginWithNewSessionId(); });
    active_ = true;
  } catch (const std::exception& e) {
    answer->abandoned = true;
    log::Error(std::string("Analytics could not start and stays off: ") + e.what());
  }
}

// Logs in again by auth id when the analytics session differs from the one handled last. It
// returns quietly if the feature is off, nobody is logged in or no auth id is stored.
Task<void> AnalyticsSystem::ReloginWithNewSessionId() {
  if (!_featureToggleSystem->HasFeature("ReloginOnAnalyticsSessionChange")) co_return;
  backend::TolvaAPI* api = _api.get();
  // Read before the login and stored after it: if the login throws, _currentSessionID keeps the
  // old value and the next session change can try again.
  std::string session = SessionId();
  if (!api || _currentSessionID == session || !api->IsLoggedIn()) co_return;
  if (SettingsStore().GetString(_authIdKey).empty() || !api->loginByAuthId) co_return;
  co_await api->loginByAuthId();
  _currentSessionID = session;
}

// Tests nothing itself: callers must have checked Active(), and exceptions go up to Report.
// Recording comes first so that the upload can include the event.
void AnalyticsSystem::Record(const AnalyticsEvent& e, bool upload) {
  service_->RecordEvent(e);
  if (upload) service_->Upload();
}

// own may be null for events without parameters of their own. It runs inside the try block and
// before Report returns, so a lambda may capture the caller's locals by reference.
void AnalyticsSystem::Report(const char* name, bool team, const std::function<void(AnalyticsEvent&)>& own,
                             bool upload) {
  if (!Active()) return;
  try {
    AnalyticsEvent e(name);
    AddStandardData(e);
    if (team) AddTeamData(e);
    if (own) own(e);
    Record(e, upload);
  } catch (const std::exception& ex) {
    log::Warn(fmt::format("Analytics event {} not recorded: {}", name, ex.what()));
  }
}

void AnalyticsSystem::Flush() {
  if (!Active()) return;
  try {
    service_->Upload();
  } catch (const std::exception& e) {
    log::Warn(std::string("Analytics upload failed: ") + e.what());
  }
}

// ---- parameters -----------------------------------------------------------------------------------------------------

AnalyticsEvent& AnalyticsSystem::AddStandardData(AnalyticsEvent& e) {
  e.Add("clientLanguage", ClientLanguage())
      .Add("clientVersion", GetClientVersion())
      .Add("clientBuildnumber", GetBuildNumber().value_or(""))
      .Add("device_id", DeviceIdentifier())
      .Add("deviceName", DeviceName())
      .Add("userLanguage", UserLanguage())
      .Add("deviceType", DeviceType())
      .Add("device_ip", kDeviceIp)
      .Add("userCountry", UserCountry());
  return e;
}

// league_points and ranking_points carry the same number, because LeaguePoints() returns
// RankingPoints(), and spender is a constant 0. Values read from the team are 0 without one.
AnalyticsEvent& AnalyticsSystem::AddTeamData(AnalyticsEvent& e) {
  e.Add("tolva_user_uid", TolvaUserId())
      .Add("fc_balance", Fans())
      .Add("hc_balance", HC())
      .Add("vc_balance", VC())
      .Add("league_level", LeagueLevel())
      .Add("league_points", LeaguePoints())
      .Add("league_uid", LeagueId())
      .Add("ranking_points", RankingPoints())
      .Add("team_uid", TeamId())
      .Add("spender", Spender())
      .Add("teamplay_bonus", GetTeamplayBonus())
      .Add("team_power", TeamPower())
      .Add("team_power_from_gear", TeamPowerFromGear())
      .Add("ticket_balance", TicketBalance())
      .Add("event_is_tutorial", IsTutorialEvent())
      .Add("tolva_session_id", SessionId())
      .Add("user_level", FameLevel())
      .Add("user_xp", Fame());
  return e;
}

std::map<std::string, std::string> AnalyticsSystem::AddAttributionStandardData(std::map<std::string, std::string> v) {
  v["advertising_id"] = Active() ? AndroidUtils::GetGoogleAdIdentifier() : "";
  return v;
}

// The game's language cut to two characters: "de-DE" becomes "de". It is cached in clientLanguage,
// so a later language change does not show until that field is cleared. A shorter code is answered
// with the fallback.
std::string AnalyticsSystem::ClientLanguage() {
  if (clientLanguage.empty()) {
    std::string code = Loca::Current().CurrentLanguage();
    clientLanguage = code.size() > 2 ? code.substr(0, 2) : code;
  }
  return clientLanguage.size() >= 2 ? clientLanguage : "O1";
}

std::string AnalyticsSystem::UserLanguage() const {
  return OrElse(service_ ? service_->DeviceInfo().languageCode : "", "O1");
}
std::string AnalyticsSystem::UserCountry() const {
  return OrElse(service_ ? service_->DeviceInfo().countryCode : "", "O1");
}
std::string AnalyticsSystem::DeviceType() const {
  return OrElse(service_ ? service_->DeviceInfo().deviceType : "", "Unknown");
}
std::string AnalyticsSystem::DevicePlatform() const { return service_ ? service_->DeviceInfo().platform : ""; }
std::string AnalyticsSystem::DeviceName() const {
  AnalyticsDeviceInfo d = service_ ? service_->DeviceInfo() : AnalyticsDeviceInfo{};
  return OrElse(d.manufacturer, "Unknown") + "_" + OrElse(d.model, "Unknown");
}

// The install's own random id, kept in the data folder; never the advertising id or anything of the account.
std::string AnalyticsSystem::DeviceIdentifier() const {
  static std::string cached;
  if (!cached.empty()) return cached;
  files::Path file = files::DataDir() / "device_id";
  try {
    // A file whose text is not a GUID is treated like a missing one and is overwritten below with
    // a new id.
    if (files::Exists(file) && ids::IsGuid(files::ReadText(file))) return cached = files::ReadText(file);
    std::string id = ids::NewGuid();
    files::CreateDirs(file.parent_path());
    files::WriteAtomic(file, id, true);
    return cached = id;
  } catch (const FileError& e) {
    log::Warn(std::string("Device id not stored: ") + e.what());
    // This id lives for the current process only: the next run tries the file again and may report
    // a different id.
    return cached = ids::NewGuid();
  }
}

std::string AnalyticsSystem::GetClientVersion() const {
  auto& source = AppVersionSource();
  return source ? source() : "";
}

std::optional<std::string> AnalyticsSystem::GetBuildNumber() const { return _buildNumber.Value(); }

// Uses the same getters as AddStandardData, but a missing build number stays absent here, while
// the event parameter turns it into an empty string.
model::Ptr<model::DeviceInfo> AnalyticsSystem::GetDeviceInfo() {
  auto d = std::make_shared<model::DeviceInfo>();
  d->clientLanguage = ClientLanguage();
  d->clientVersion = GetClientVersion();
  d->clientBuildNumber = GetBuildNumber();
  d->deviceId = DeviceIdentifier();
  d->deviceIp = kDeviceIp;
  d->deviceName = DeviceName();
  d->deviceType = DeviceType();
  d->platform = DevicePlatform();
  d->userCountry = UserCountry();
  d->userLanguage = UserLanguage();
  return d;
}

// ---- team values ----------------------------------------------------------------------------------------------------

int32_t AnalyticsSystem::FromTeam(int32_t (*get)(const model::Team&)) const {
  auto team = Team();
  if (!team) return 0;
  try {
    return get(*team);
  } catch (const std::exception& e) {
    log::Warn(std::string("Analytics team value unavailable: ") + e.what());
    return 0;
  }
}

std::string AnalyticsSystem::TolvaUserId() const {
  auto user = _user.Value();
  return user ? std::to_string(user->userId) : "0";
}
int32_t AnalyticsSystem::Fans() const {
  return FromTeam([](const model::Team& t) { return t.fans; });
}
int32_t AnalyticsSystem::HC() const {
  return FromTeam([](const model::Team& t) { return t.hc; });
}
int32_t AnalyticsSystem::VC() const {
  return FromTeam([](const model::Team& t) { return t.vc; });
}
int32_t AnalyticsSystem::LeagueLevel() const {
  return FromTeam([](const model::Team& t) { return t.primaryLeagueLevel; });
}
int32_t AnalyticsSystem::LeagueId() const {
  return FromTeam([](const model::Team& t) { return t.primaryLeagueId; });
}
int32_t AnalyticsSystem::RankingPoints() const {
  return FromTeam([](const model::Team& t) { return t.rankingPoints; });
}
int32_t AnalyticsSystem::TeamId() const {
  return FromTeam([](const model::Team& t) { return t.teamId; });
}
int32_t AnalyticsSystem::TeamPower() const {
  return FromTeam([](const model::Team& t) { return t.TeamPower(); });
}
int32_t AnalyticsSystem::TeamPowerFromGear() const {
  return FromTeam([](const model::Team& t) { return t.TeamPower() - t.BaseTeamPower(); });
}
int32_t AnalyticsSystem::IsTutorialEvent() const {
  return FromTeam([](const model::Team& t) { return t.IsInTutorial() ? 1 : 0; });
}
int32_t AnalyticsSystem::FameLevel() const {
  return FromTeam([](const model::Team& t) { return t.fame ? t.fame->level : 0; });
}
int32_t AnalyticsSystem::Fame() const {
  return FromTeam([](const model::Team& t) { return t.fame ? t.fame->fame : 0; });
}

// Single precision, truncated toward zero: (multiplier - 1) * 100.
int32_t AnalyticsSystem::GetTeamplayBonus() const {
  // A multiplier of 1.25 gives 25. Truncation shows where the float lies just below the decimal:
  // 1.15 is stored as about 1.14999998, so the result is 14.
  return FromTeam([](const model::Team& t) {
    float bonus = (t.GetTeamplayBonusMultiplier() - 1.f) * 100.f;
    // Converting NaN, infinity or a float outside the int32 range is undefined behaviour, so these
    // become 0. 2147483520 is the largest float below 2^31.
    if (!std::isfinite(bonus) || std::fabs(bonus) >= 2147483520.f) return 0;
    return static_cast<int32_t>(bonus);
  });
}

// Takes the amount of the first entry of type BASIC. Null entries are skipped; no list or no such
// entry gives 0.
int32_t AnalyticsSystem::TicketBalance() const {
  TicketsList* tickets = _tickets.get();
  auto list = tickets ? tickets->Value() : nullptr;
  if (!list) return 0;
  for (auto& t : *list)
    if (t && t->ticketType == "BASIC") return t->amount;
  return 0;
}

// ---- helpers --------------------------------------------------------------------------------------------------------

int32_t AnalyticsSystem::MatchUID(std::optional<int64_t> matchId) {
  // 4294967301, which is 2^32 + 5, becomes 5, so two ids that differ only above the low 32 bits
  // map to the same number.
  return matchId ? static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*matchId))) : 0;
}
std::string AnalyticsSystem::GZipCompress(std::string_view text) { return ids::GzipCompress(text); }
std::string AnalyticsSystem::ZipAndBase64Encode(std::string_view text) { return ids::Base64Encode(GZipCompress(text)); }

// The length test is on the encoded text: 381 compressed bytes encode to 508 characters and pass,
// 382 encode to 512 and do not. The cut is made on the raw text, which is then compressed again.
std::string AnalyticsSystem::CompressedErrorText(std::string_view text) {
  std::string m = ZipAndBase64Encode(text);
  if (m.size() < 512) return m;
  return ZipAndBase64Encode(std::string(utf8::Prefix(text, 495)) + " ..truncated");
}

namespace AndroidUtils {
std::string GetGoogleAdIdentifier() { return ""; }
}  // namespace AndroidUtils

// ---- lifecycle and health -------------------------------------------------------------------------------------------

bool AnalyticsSystem::Cooldown(std::optional<Ticks>& last, float cooldown) {
  Ticks now = UtcNow();
  bool due = !last || static_cast<double>(now - *last) / kTicksPerSecond >= cooldown;
  last = now;  // a suppressed call also restarts the wait
  return due;
}

void AnalyticsSystem::OnAppStart() { Report("app_start", false, nullptr); }

void AnalyticsSystem::OnAppStartFromNotification(const std::string& id) {
  Report("app_start_notification", true, [&](AnalyticsEvent& e) { e.Add("notification_uid", id); });
}

void AnalyticsSystem::OnAppResume() {
  if (!Active()) return;
  // The service is told the length of the pause even when the cooldown suppresses the event.
  // suspendedAt_ is then cleared, so a second resume without a suspend does not report the same
  // pause again.
  if (suspendedAt_) service_->Resumed(RealNow() - *suspendedAt_);
  suspendedAt_.reset();
  if (Cooldown(lastAppResume, appResumeCooldown)) Report("app_resume", true, nullptr);
}

void AnalyticsSystem::OnAppSuspended() {
  if (!Active()) return;
  // Noted before the cooldown test, so the pause is measured for suppressed suspends too. The
  // event is uploaded at once, as the app may not get another chance once suspended.
  suspendedAt_ = RealNow();
  if (Cooldown(lastAppSuspend, appSuspendCooldown)) Report("app_suspended", true, nullptr, true);
}

void AnalyticsSystem::OnAppClose() { Report("app_close", true, nullptr, true); }

void AnalyticsSystem::OnSceneLoadBegin(const std::string& sceneName) {
  if (Active()) _sceneLoadStartTimes[sceneName] = UtcNow();
}

void AnalyticsSystem::OnSceneLoadEnd(const std::string& sceneName) {
  if (!Active()) return;
  auto it = _sceneLoadStartTimes.find(sceneName);
  if (it == _sceneLoadStartTimes.end()) return log::Warn("Scene load end without a begin: " + sceneName);
  // UtcNow is wall-clock time, which can be set back during a load, so the difference may be
  // negative; the clamp below keeps the cast to int32 in range.
  int64_t ms = (UtcNow() - it->second) / kTicksPerMillisecond;
  auto duration = static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
  Report("track_scene_loaded", false,
         [&](AnalyticsEvent& e) { e.Add("scene_name", sceneName).Add("duration", duration); });
}

void AnalyticsSystem::OnSendServerResponseTime(const std::string& endpoint, float responseTimeMs) {
  // The negated comparison drops NaN along with times under 2000 ms: 1999.9 is ignored, 2000 is
  // reported.
  if (!(responseTimeMs >= 2000.f)) return;
  auto ms = static_cast<int32_t>(std::min(responseTimeMs, 2147483520.f));
  Report("track_response_time", false,
         [&](AnalyticsEvent& e) { e.Add("endpoint", endpoint).Add("response_time", ms); });
}

void AnalyticsSystem::OnUserShownErrorMessage(const std::string& errorMessage, const std::string& stackTrace) {
  if (!Active()) return;
  double t = RealNow();
  // Each shown error moves the reference time, sent or not, so a steady stream stays quiet until a
  // gap of a second: at 10.0, 10.6, 11.2 and 12.5 the first and last are reported. The initial -1
  // fails the > 0 test, so the first error is no burst.
  bool burst = timeOfLastUserShownError > 0 && t - timeOfLastUserShownError < 1.0;
  timeOfLastUserShownError = t;
  if (burst) return;
  Report("error_shown", true, [&](AnalyticsEvent& e) {
    e.Add("errorMsg", CompressedErrorText(errorMessage)).Add("stackTrace", CompressedErrorText(stackTrace));
  });
}

}  // namespace tolva
