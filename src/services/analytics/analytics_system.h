#pragma once
// The one front through which the game reports what players do. Events are built with the standard parameters
// (and, where an event says so, the team's), then handed to the analytics service. Nothing is built, stored or
// sent before `Initialize` has run with the player's data consent; no operation fails its caller.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backend/api.h"
#include "engine/core/enum_members.h"
#include "framework/feature_flags.h"
#include "framework/initializable.h"
#include "model/model_vars.h"
#include "model/string_enums.h"
#include "proto/match.h"
#include "services/analytics/analytics_enums.h"
#include "services/analytics/analytics_payloads.h"
#include "services/analytics/analytics_service.h"
#include "services/app/app_systems.h"
#include "variables/navigation_ids.h"

namespace tolva {

/// The install-attribution record's values, as the attribution events carry them.
struct AttributionValues {
  std::string acquisitionChannel, attributionId, campaign, campaignId, uniqueTracking;
  std::string adSet, adGroup, mediaSource, adName;
  int64_t adSetId = 0, adGroupId = 0;
  Ticks installTime = 0;
  int32_t adId = 0;
};

/// The install-attribution channel: in-app events with a text map.
class IAttributionChannel {
 public:
  virtual ~IAttributionChannel() = default;
  virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
};

class AnalyticsSystem;

/// An event that a feature or the match reports, named by a type of its owner's that lists what the event carries:
/// `struct OnRoomBuilt : AnalyticsEventOf<const std::string&, int32_t> {};`, raised by
/// `system.Raise<analytics::OnRoomBuilt>("OFFICE", 2)`.
template <class... Args>
struct AnalyticsEventOf {
  using Handler = void (*)(AnalyticsSystem&, Args...);
};
/// The one handler of an event, none until its owner registers one.
template <class Event>
typename Event::Handler& AnalyticsHandlerSlot() {
  static typename Event::Handler handler = nullptr;
  return handler;
}
/// Registers the handler of an event where the handler is written, as a constant of its file:
/// `const AnalyticsHandler<OnRoomBuilt> kRoomBuilt{&RoomBuilt};`.
template <class Event>
struct AnalyticsHandler {
  explicit AnalyticsHandler(typename Event::Handler handler) { AnalyticsHandlerSlot<Event>() = handler; }
};

/// What the boot, the initializer and the settings call (`AppAnalytics`), and every event of the game.
class AnalyticsSystem : public AppAnalytics {
 public:
  using TicketsList = Readable<ListPayload<model::Ptr<model::TournamentTickets>>, Asset>;
  /// The settings-store key of the player's data consent: the integer 1 once given (the consent modal stores it).
  static constexpr const char* kConsentKey = "Tolva/GDPR/Accepted";
  static bool ConsentGiven();
  /// The device's address is never read: every event carries this constant.
  static constexpr const char* kDeviceIp = "192.168.0.2";

  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  /// Starts the service once, after consent. Without consent, when the service does not answer within
  /// `_initializeTimeout` real seconds, or when it fails, the boot goes on with analytics off.
  Task<void> Initialize() override;
  /// Whether events are built and recorded now.
  bool Active() const { return active_ && service_ != nullptr; }
  /// Replaces the service (before `Initialize`); the local file-backed one is made when none is set.
  void SetService(std::unique_ptr<IAnalyticsService> service) { service_ = std::move(service); }
  IAnalyticsService* Service() const { return service_.get(); }
  /// The channel of install-attribution events; without one they are not sent.
  IAttributionChannel* attribution = nullptr;

  void Flush() override;
  void OnAppErrorQuit() override {}

  // Event building.
  AnalyticsEvent& AddStandardData(AnalyticsEvent& e);
  AnalyticsEvent& AddTeamData(AnalyticsEvent& e);
  std::map<std::string, std::string> AddAttributionStandardData(std::map<std::string, std::string> values);

  // App lifecycle and health.
  void OnAppStart() override;
  void OnAppStartFromNotification(const std::string& notificationOpenUID) override;
  void OnAppResume() override;
  void OnAppSuspended() override;
  void OnAppClose() override;
  void OnSceneLoadBegin(const std::string& sceneName) override;
  void OnSceneLoadEnd(const std::string& sceneName) override;
  void OnSendServerResponseTime(const std::string& endpoint, float responseTimeMs);
  void OnUserShownErrorMessage(const std::string& errorMessage, const std::string& stackTrace) override;

  // Login and account.
  void OnLoginStart();
  void OnLoginSuccess();
  void OnLoginRejected(AnalyticsError error);
  void OnNewAuthIDGenerated();
  void OnLoginAccountChanged(std::string error);
  void OnLoginAccountChangedConfirmed(const std::string& oldUserId, const std::string& newUserId);
  void OnPlatformLoginFailed(const std::string& service, const std::string& error);
  // Install attribution.
  void OnAttributeInstallOnFirstStart(const AttributionValues& v);
  void OnAttributeInstallDataReceived(const AttributionValues& v, bool firstLaunch, bool success,
                                      const std::string& error);
  // Settings, rewarded videos, infoboxes.
  void OnSettingsChange(AnalyticsSetting setting, const std::string& oldValue, const std::string& newValue);
  void OnSettingsChange(Setting setting, const std::string& oldValue, const std::string& newValue) override {
    OnSettingsChange(static_cast<AnalyticsSetting>(setting), oldValue, newValue);
  }
  void OnRewardedVideoAttempt(const std::string& transactionId, const std::string& videoType, int32_t sectionId);
  void OnRewardedVideoWatch(const std::string& transactionId, const std::string& videoType, int32_t sectionId,
                            AnalyticsError errorType, const std::optional<std::string>& receipt,
                            const std::optional<std::string>& errorMessage);
  void OnRewardedVideoRewarded(const std::string& transactionId, const std::string& videoType, int32_t sectionId);
  void OnInfoboxOpened(const std::string& infoboxId, SourceScreen source);
  void OnInfoboxClick(const std::string& infoboxId, const NavigationScreen* target, SourceScreen source,
                      const model::TeamDescriptor* opponent);
  void OnInfoboxClick(const std::string& infoboxId, const std::string& target, SourceScreen source,
                      const model::TeamDescriptor* opponent);

  /// The identity of an opened detail; the caller fills the one member that applies.
  struct DetailIdData {
    std::optional<std::string> championId, playId, tacticId;
    void Describe(Fields& f) { f("championId", championId)("playId", playId)("tacticId", tacticId); }
  };
  /// "settings_screen" or "popup"; carries the standard parameters only.
  void OnRatingNotNowClicked(const std::string& source);

  /// Hands an event of a feature (or of the match) to the handler its owner registered, which builds the record
  /// and reports it; an event no handler is registered for records nothing.
  template <class Event, class... A>
  void Raise(A&&... args) {
    if (auto handler = AnalyticsHandlerSlot<Event>()) handler(*this, std::forward<A>(args)...);
  }
  /// Builds one event with the standard parameters (and the team's when `team`), lets `own` add its parameters
  /// and records it, uploading it at once when `upload`; nothing before `Initialize`, and a failure is a warning.
  void Report(const char* name, bool team, const std::function<void(AnalyticsEvent&)>& own, bool upload = false);

  // Device and session values.
  std::string ClientLanguage();
  std::string UserLanguage() const;
  std::string UserCountry() const;
  std::string DeviceName() const;
  std::string DeviceType() const;
  std::string DevicePlatform() const;
  std::string DeviceIdentifier() const;
  std::string SessionId() const { return service_ ? service_->SessionId() : ""; }
  std::string EnvKey() const { return _envKeyLive; }
  std::string GetClientVersion() const;
  std::optional<std::string> GetBuildNumber() const;
  model::Ptr<model::DeviceInfo> GetDeviceInfo();

  // Team values: 0 without a team, and 0 for a value the team cannot give.
  std::string TolvaUserId() const;
  int32_t Fans() const;
  int32_t HC() const;
  int32_t VC() const;
  int32_t LeagueLevel() const;
  int32_t LeaguePoints() const { return RankingPoints(); }
  int32_t LeagueId() const;
  int32_t RankingPoints() const;
  int32_t TeamId() const;
  int32_t Spender() const { return 0; }
  int32_t GetTeamplayBonus() const;
  int32_t TeamPower() const;
  int32_t TeamPowerFromGear() const;
  int32_t TicketBalance() const;
  int32_t IsTutorialEvent() const;
  int32_t FameLevel() const;
  int32_t Fame() const;

  // Shared helpers.
  /// 0 for none; an id outside 32 bits keeps its low 32 bits.
  static int32_t MatchUID(std::optional<int64_t> matchId);
  static std::string GZipCompress(std::string_view text);
  static std::string ZipAndBase64Encode(std::string_view text);
  /// The error-report form of a text: compressed, cut to its first 495 characters plus " ..truncated" when
  /// the whole would take 512 characters or more.
  static std::string CompressedErrorText(std::string_view text);

  // Configuration and links; content sets these.
  std::string _collectUrl, _engageUrl, _envKeyLive, _envKeyDev;
  StringReference _buildNumber;
  Handle<FeatureToggleSystemBase> _featureToggleSystem;
  Handle<backend::TolvaAPI> _api;
  /// The settings-store key under which the login keeps its auth id.
  std::string _authIdKey = "prod_authId";
  std::optional<std::string> _currentSessionID;
  UserReference _user;
  TeamReference _team;
  MatchMetadataReference _currentMatch, _currentVisMatch;
  Handle<TicketsList> _tickets;
  std::string clientLanguage;
  float appResumeCooldown = 60, appSuspendCooldown = 60;
  std::optional<Ticks> lastAppResume, lastAppSuspend;
  std::map<std::string, Ticks> _sceneLoadStartTimes;
  double timeOfLastUserShownError = -1;
  AnalyticsLogLevel _logLevel = AnalyticsLogLevel::Quiet;
  float _initializeTimeout = 5;

 private:
  void Record(const AnalyticsEvent& e, bool upload);
  bool Cooldown(std::optional<Ticks>& last, float cooldown);
  Task<void> ReloginWithNewSessionId();
  model::Ptr<model::Team> Team() const { return _team.Value(); }
  int32_t FromTeam(int32_t (*get)(const model::Team&)) const;
  void OnInfoboxClickTo(const std::string& infoboxId, const std::string& button, SourceScreen source,
                        const model::TeamDescriptor* opponent);

  std::unique_ptr<IAnalyticsService> service_;
  bool initialized_ = false, active_ = false;
  std::optional<double> suspendedAt_;
  Task<void> relogin_;
};

/// The event builders as calls on an event: `AnalyticsEventExtensions::AddTeamData(e, system)`.
namespace AnalyticsEventExtensions {
inline AnalyticsEvent& AddStandardData(AnalyticsEvent& e, AnalyticsSystem& s) { return s.AddStandardData(e); }
inline AnalyticsEvent& AddTeamData(AnalyticsEvent& e, AnalyticsSystem& s) { return s.AddTeamData(e); }
}  // namespace AnalyticsEventExtensions

namespace AndroidUtils {
/// The device's advertising id, or "" where the platform has no advertising-id service (as here).
std::string GetGoogleAdIdentifier();
}  // namespace AndroidUtils

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::AnalyticsLogLevel, Quiet, Info, Debug);
