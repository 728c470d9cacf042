#pragma once
// Install attribution: where this install came from, as the attribution service reports it, joined with the
// signed-in user's id, and the two analytics events made of it. The service starts only once the player has given
// data consent; its report is read as JSON. Nothing of an opening link, and nothing of the raw report, reaches the
// log or an event.
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "framework/variables.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"

namespace tolva {

/// The attribution of this install, one record for the run.
struct AttributionConversionData {
  std::string attributionId = "unknown";
  std::string acquisitionChannel = "organic";
  std::string campaign = "unknown";
  std::string campaignId = "0";
  std::string uniqueTag = "unknown";
  bool isFirstlaunch = false;
  /// The first-install event went out in this run.
  bool isDataSent = false;
  /// The signed-in user's id; -1 until the user has signed in.
  int32_t tolva_user_uid = -1;
  std::string adset = "unknown";
  int64_t adset_id = -1;
  std::string adgroup = "unknown";
  int64_t adgroup_id = -1;
  std::string mediaSource = "unknown";
  Ticks installTime = 0;
  int32_t adId = 0;
  std::optional<std::string> adName;

  bool IsTolvaUserUIDSet() const { return tolva_user_uid >= 0; }
  bool IsUADataSet() const { return attributionId != "unknown"; }
  /// The values the attribution events carry.
  AttributionValues Values() const;
  void Describe(Fields& f) {
    f("attributionId", attributionId)("acquisitionChannel", acquisitionChannel)("campaign", campaign);
    f("campaignId", campaignId)("uniqueTag", uniqueTag)("isFirstlaunch", isFirstlaunch)("isDataSent", isDataSent);
    f("tolva_user_uid", tolva_user_uid)("adset", adset)("adset_id", adset_id)("adgroup", adgroup);
    f("adgroup_id", adgroup_id)("mediaSource", mediaSource)("installTime", installTime)("adId", adId);
    f("adName", adName);
  }
};

}  // namespace tolva

TOLVA_RECORD_PAYLOAD(AttributionConversionData, ::tolva::AttributionConversionData)

namespace tolva {

class AttributionCallbackObject;

/// What the game needs of an attribution service. Callbacks arrive on the main loop.
class IAttributionService {
 public:
  virtual ~IAttributionService() = default;
  virtual void SetDebugLogging(bool on) = 0;
  /// `callbacks` is null when conversion data is not asked for.
  virtual void Init(const std::string& developerKey, const std::string& appId,
                    AttributionCallbackObject* callbacks) = 0;
  virtual void Start() = 0;
  /// The service's id of this install; empty when it has none.
  virtual std::string AttributionId() const = 0;
  /// The service's own log.
  virtual void Log(const std::string& text) = 0;
};

/// The stand-in of a device without an attribution service: every install is organic. The first run it starts in
/// reports the first launch after the install; later runs report a launch that is not the first. Its install id
/// is made once and kept in the settings store.
class LocalAttributionService : public IAttributionService {
 public:
  static constexpr const char* kInstallIdKey = "Tolva/Attribution/InstallId";
  static constexpr const char* kReportedKey = "Tolva/Attribution/FirstLaunchReported";
  void SetDebugLogging(bool on) override { debug_ = on; }
  void Init(const std::string& developerKey, const std::string& appId, AttributionCallbackObject* callbacks) override;
  void Start() override;
  std::string AttributionId() const override;
  void Log(const std::string& text) override;

 private:
  bool debug_ = false;
  AttributionCallbackObject* callbacks_ = nullptr;
};

/// Decides what of the attribution record is sent: the first-install event once, when the report marks the first
/// launch and both the report and the signed-in user are known; the marketing event after every callback.
class UAVerificationSystem : public Asset, public IValueChangedListener {
 public:
  void Describe(Fields& f) override;
  /// Follows the signed-in user, whose id the record takes.
  void OnEnable() override;
  void OnDisable() override;
  /// The user changed: its id goes into the record, and the first-install event goes if it is due.
  void OnValueChanged() override;
  void SendFirstInstallData();
  /// `error` is sent only when no attribution arrived; none gives a fixed text.
  void SendAttributionData(const std::optional<std::string>& error);

  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<AttributionConversionDataGlobalVariable> firstInstallData;
  UserReference _user;
};

/// Receives the attribution service's callbacks and fills the record. Starts the service when its scene starts,
/// and only when the player has given data consent.
class AttributionCallbackObject : public Component {
 public:
  /// The settings-store key of the service's developer key: configuration of a release, never part of the game's
  /// files; empty by default.
  static constexpr const char* kDeveloperKeySetting = "Tolva/Attribution/DeveloperKey";
  static constexpr const char* kConversionFailedPrefix = "OnConversionDataFailed: ";
  static constexpr const char* kAppOpenPrefix = "OnAppOpenDataReceived";
  static constexpr const char* kAppOpenFailedPrefix = "OnAppOpenDataFailed";

  void Describe(Fields& f) override;
  void Start() override;

  void OnConversionDataReceived(const std::string& report);
  void OnConversionDataFailed(const std::string& error);
  void OnAppOpenDataReceived(const std::string& data);
  void OnAppOpenDataFailed(const std::string& error);

  /// The service, made local when none is set before `Start`.
  void SetService(std::unique_ptr<IAttributionService> service) { service_ = std::move(service); }
  IAttributionService* Service() const { return service_.get(); }
  bool Started() const { return started_; }

  Handle<AttributionConversionDataGlobalVariable> _firstInstallData;
  Handle<UAVerificationSystem> _uaVerificationSystem;
  std::string _appId;
  bool _debugLogging = false;
  bool _conversionDataCallbacks = true;

 private:
  std::unique_ptr<IAttributionService> service_;
  bool started_ = false;
};

/// Reads an attribution report (a JSON object) into the record, by the keys the report names; other keys and a
/// value of the wrong kind are ignored. False when the text is no JSON object: the record is then left as reset.
bool ReadAttributionReport(const std::string& report, AttributionConversionData& record);

}  // namespace tolva
