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
  // Settings, tutorial, rewarded videos, infoboxes.
  void OnSettingsChange(AnalyticsSetting setting, const std::string& oldValue, const std::string& newValue);
  void OnSettingsChange(Setting setting, const std::string& oldValue, const std::string& newValue) override {
    OnSettingsChange(static_cast<AnalyticsSetting>(setting), oldValue, newValue);
  }
  void OnTutorialStart();
  void OnTutorialResume(int32_t sequenceId, int32_t stepId);
  void OnTutorialStepComplete(int32_t sequenceId, int32_t stepId);
  void OnTutorialComplete();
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

  // Matches and their preparation. Match events carry "match_uid" as `MatchUID`; the preparation events carry
  // the id whole (`SetMatchPrepMatchParams`).
  /// The identity of an opened detail; the caller fills the one member that applies.
  struct DetailIdData {
    std::optional<std::string> championId, playId, tacticId;
    void Describe(Fields& f) { f("championId", championId)("playId", playId)("tacticId", tacticId); }
  };
  /// "detail_id": the members that hold a value, as one compact JSON object.
  static std::string DetailIdJson(const DetailIdData& data);
  void OnJoinMatch();
  void OnExitMatch();
  void OnMatchTacticChange(std::optional<int64_t> matchId, int32_t matchPhase, const std::string& tacticOld,
                           const std::string& tacticNew);
  void OnMatchPlaySelectAttempt(int32_t matchPhase, std::optional<int64_t> matchId, int32_t selectedVariant);
  void OnMatchPlaySelectAttempt(int32_t matchPhase, std::optional<int64_t> matchId, proto::Role selectedRole);
  void OnMatchPlaySelectAttempt(int32_t matchPhase, std::optional<int64_t> matchId,
                                proto::matchcalc::Lane selectedLane);
  void OnMatchPlaySelectResult(int32_t matchPhase, std::optional<int64_t> matchId, PlaySelectionResult result,
                               int32_t selectedVariant, proto::Role selectedRole, proto::matchcalc::Lane selectedLane);
  void OnMatchPlaySelectResult(int32_t matchPhase, std::optional<int64_t> matchId, PlaySelectionResult result);
  void OnMatchEndSummaryOpened(std::optional<int64_t> matchId, MatchEndSummarySource source);
  /// The summary passes -2 when it has no phase.
  void OnMatchEndPhaseSummaryOpened(std::optional<int64_t> matchId, int32_t phase);
  void OnMatchReportClosed(std::optional<int64_t> matchId);
  void OnDetailsOpen(DetailCategory modalOpened, SourceScreen sourceScreen, const DetailIdData& detailIdData,
                     const model::TeamDescriptor* opponent, const model::MatchMetadata* match);
  void OnMatchPrepModalOpen(DetailCategory modalOpened, SourceScreen sourceScreen,
                            const model::TeamDescriptor* opponent, const model::MatchMetadata* match);
  void OnMatchPrepChangeTactic(DetailCategory category, const model::MatchPhase* matchPhase, int32_t tacticIdOld,
                               int32_t tacticIdNew, const model::TeamDescriptor* opponent,
                               const model::MatchMetadata* match);
  void OnMatchPrepChangeLineup(DetailCategory category, proto::Role playerPosition, int64_t oldPlayerId,
                               int64_t newPlayerId, const model::TeamDescriptor* opponent,
                               const model::MatchMetadata* match);
  void OnMatchPrepChangeBans(DetailCategory category, int32_t oldChampionId, int32_t newChampionId,
                             const model::TeamDescriptor* opponent, const model::MatchMetadata* match);
  void OnMatchPrepChangePicks(DetailCategory category, int32_t pickStrategyId, const model::TeamDescriptor* opponent,
                              const model::MatchMetadata* match);
  /// The lanes travel as their names, "" when none is set.
  void OnMatchPrepChangePriorityLane(DetailCategory category, const std::string& priorityLaneOld,
                                     const std::string& priorityLaneNew, const model::TeamDescriptor* opponent,
                                     const model::MatchMetadata* match);
  /// "match_uid" (the id whole) and "match_category" when a match is given; always "opponent_team_descriptor".
  static void SetMatchPrepMatchParams(AnalyticsEvent& e, const model::TeamDescriptor* opponent,
                                      const model::MatchMetadata* match);

  // The club's economy and the competitions. Attempt events carry the outcome as "error_code"; a missing price
  // counts as zero costs, a missing opponent as "none".
  /// The scrim opponent challenged; "scrim_match_rewards" is "null" without a reward list.
  void OnScrimOpponentSelected(const std::string& difficulty, const model::RefArray<model::EffectResult>& rewards,
                               int32_t conditionCost, const model::TeamDescriptor* opponent);
  /// The scrim created; "match_uid" names the current match, 0 without one.
  void OnScrimStart(const std::string& difficulty, const model::RefArray<model::EffectResult>& rewards,
                    int32_t conditionCost);
  /// A paid reroll of the scrim opponents, as a market reroll of the placement "scrim".
  void OnScrimRerollAttempt(const model::Price* price, int32_t fcCost, AnalyticsError error);
  /// The reward list as "scrim_match_rewards" carries it.
  static std::string RewardsJson(const model::RefArray<model::EffectResult>& rewards);
  /// The currency-shortfall shop; without an item "store_item_id" is -1 and "store_bundle_id" "None". Uploads.
  void OnOnDemandShopShown(const model::ShopItemConfig* item, PurchaseChannel purchaseChannel,
                           const model::PriceNeed* priceNeed, AnalyticsError error);
  /// The offer popup; uploads.
  void OnStoreOfferPopupShown(const model::ShopItemConfig* item, PurchaseChannel purchaseChannel, AnalyticsError error);
  void OnUpgradeGamingHouseAttemptFromGaminghouse(const std::string& roomName, int32_t roomLevel,
                                                  const model::Price* price, AnalyticsError error);
  /// The slot's room type as room, its number as level, its upgrade price in soft and hard currency.
  void OnUpgradeGamingHouseAttemptFromStaff(const model::StaffSlot& staffSlot, AnalyticsError error);
  void OnUpgradeGamingHouseAttempt(const std::string& roomName, int32_t roomLevel, const model::Price* price,
                                   int32_t fcCost, AnalyticsError error);
  void OnGamingHouseUpgradeTimerSkipAttempt(const std::string& roomName, int32_t roomLevel, const model::Price* price,
                                            int32_t fcCost, int32_t secondsLeft, AnalyticsError error);
  void OnStaffTimerSkipAttempt(const model::Staff& staff, const model::Price* price, int32_t fcCost,
                               int32_t secondsLeft, AnalyticsError error);
  void OnMarketBuyPlayerAttempt(int32_t templateId, proto::Role role, proto::Rarity rarity, int32_t hcCost,
                                int32_t vcCost, int32_t fcCost, AnalyticsError error);
  void OnMarketBuyStaffAttempt(int32_t templateId, const std::string& staffType, proto::Rarity rarity, int32_t hcCost,
                               int32_t vcCost, int32_t fcCost, AnalyticsError error);
  void OnMarketRerollAttempt(const model::Price* price, int32_t fcCost, RerollType rerollType, AnalyticsError error);
  /// Only the changed fields travel, then the record's costs and outcome.
  void OnTeamBrandingChangeAttempt(const TeamBrandingChangeData& data);
  void OnTrainingStart(const model::TrainingConfig& training, const TrainingPlayersList& players,
                       const TrainingTacticsList& tactics, const TrainingResults& results, bool boosted,
                       AnalyticsError error);
  /// "gear_effect" is null when the gear has no effect list.
  void OnGearEquipAttempt(const model::Gear& gear, AnalyticsError error);
  void OnViewedFullGearInventory(model::GearSlot gearSlot, int32_t itemCount, int32_t capacity);
  /// The backend's error number travels as it is, 0 for success.
  void OnRedeemCode(const std::string& code, int32_t errorNumber);
  /// The tournament's name as its language-independent text (the key or literal it was sent as).
  void OnTournamentSignupAttempt(const model::Tournament& tournament, AnalyticsError error);
  void OnLiveOpsTournamentSignupAttempt(const model::LiveOpsTournament& tournament, AnalyticsError error);
  /// "liveops_tournament_category" is null without an event id.
  void OnLiveOpsTournamentDetailsViewed(std::optional<int64_t> eventId);
  void OnRankingEventListViewed();
  void OnRankingEventDetailsViewed(int64_t eventId);
  void OnRankingEventRankingViewed(int64_t eventId);
  void OnGlobalRankingViewed(int32_t rank);
  void OnGlobalRankingScouted(int32_t leagueLevel);
  void OnLiveOpsBannerClick(const std::string& campaignName, const std::string& placementId);
  /// "settings_screen" or "popup"; carries the standard parameters only.
  void OnRatingNotNowClicked(const std::string& source);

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
  void Report(const char* name, bool team, const std::function<void(AnalyticsEvent&)>& own, bool upload = false);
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
