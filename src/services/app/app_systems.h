#pragma once
// App-wide switches: device settings, feature toggles, data consent, and what the boot needs of services that
// live elsewhere (analytics, push notifications).
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/enum_members.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/build_manifest.h"
#include "framework/feature_flags.h"
#include "framework/game_event.h"
#include "framework/initializable.h"
#include "model/model_vars.h"

namespace tolva {

/// The analytics service as the boot and the settings see it. The analytics system derives from it; while none
/// exists, every call is skipped.
class AppAnalytics : public InitializableSystem {
 public:
  enum class Setting : int32_t {
    Language = 0,
    Music = 1,
    Sfx = 2,
    MatchNotifications = 3,
    OtherNotifications = 4,
    Vibrate = 5,
    MaxFPS = 6
  };
  virtual void OnAppStart() = 0;
  virtual void OnAppResume() = 0;
  virtual void OnAppSuspended() = 0;
  virtual void OnAppClose() = 0;
  virtual void OnAppStartFromNotification(const std::string& uid) = 0;
  virtual void OnAppErrorQuit() = 0;
  virtual void Flush() = 0;
  virtual void OnUserShownErrorMessage(const std::string& message, const std::string& stackTrace) = 0;
  virtual void OnSceneLoadBegin(const std::string& name) = 0;
  virtual void OnSceneLoadEnd(const std::string& name) = 0;
  virtual void OnSettingsChange(Setting setting, const std::string& oldValue, const std::string& newValue) = 0;
};

/// Push notifications. This platform has no push service: tags are kept so that the settings can be checked,
/// and nothing is ever delivered.
class PushNotifications : public Asset {
 public:
  using Opened = std::function<void(const std::string& notificationId)>;
  using Received = std::function<void(const std::map<std::string, std::string>& data)>;

  /// Keeps the handlers; no notification ever arrives to call them.
  void Start(Opened opened, Received received);
  bool Started() const { return started_; }
  void SendTag(const std::string& key, const std::string& value) { tags_[key] = value; }
  const std::map<std::string, std::string>& Tags() const { return tags_; }
  void SetVibration(bool on) { vibration_ = on; }
  bool Vibration() const { return vibration_; }
  /// Clears the app's notifications from the system's list; there are never any.
  void ClearAllNotifications() {}

 private:
  Opened opened_;
  Received received_;
  std::map<std::string, std::string> tags_;
  bool vibration_ = true;
  bool started_ = false;
};

/// The app's feature identifiers; a feature is active when its name is in the active set.
enum class FeatureToggle : int32_t {
  DetailedBackendErrorPopups,
  BetaDisableShop,
  OnDemandShopFromBackend,
  OfferPopupShopItemFromMessage,
  GHUpgradeFromStaff,
  MatchvisTeleport,
  ReloginOnAnalyticsSessionChange,
  MessageSystemErrors,
  CLUXAspectPlaySelection,
  CLUXMatchSetup,
  Showcase,
  CollectAllButton,
  IngameDebugLog,
  KVR,
  KoreanLoca,
  ItalianLoca
};
/// The identifier's name: what the backend sends and the store holds.
std::string FeatureName(FeatureToggle feature);

/// Build features plus those that the backend enables for the session; two of them switch languages.
class FeatureToggleSystem : public FeatureToggleSystemBase {
 public:
  bool HasFeature(FeatureToggle feature) { return FeatureToggleSystemBase::HasFeature(FeatureName(feature)); }
  using FeatureToggleSystemBase::HasFeature;
  static std::set<std::string> GetBuildFeatures();
  /// Refreshes the tables' languages: a language feature's language is on exactly when the feature is active;
  /// when the current language is off, English becomes current.
  void InitLoca();
  static void EnableLanguage(const std::string& code);
  static void DisableLanguage(const std::string& code);

 protected:
  std::set<std::string> CreateFeatureList() override;
  void OnEnableFeature(const std::string& feature) override;
  void OnDisableFeature(const std::string& feature) override;
};

/// The player's device settings, kept in the settings store and in the variables the settings screen binds to.
class AppSettingsSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Reads the stored choices into the variables and applies them.
  void Initialize();
  void SetFPS();
  /// 60 with the higher frame rate on, else 30.
  int TargetFrameRate() const { return targetFrameRate_; }
  void UpdatePushTags();
  void ToggleMatchNotifications();
  void ToggleOtherNotifications();
  void ToggleVibration();
  void ToggleMaxFPS();
  /// "KR" is taken as "KO" and "UK" as "EN".
  void SetLanguage(std::string code);
  void OpenSupportScreen(std::string category);
  /// Opens the support page through the open-URL event.
  void OpenSupportPage();
  void ShowVersionDetails() {}
  std::string GetBuildInfo();
  static std::string GetShortTargetName(const std::string& targetName);

  Handle<BoolGlobalVariable> vibration, matchNotifications, otherNotifications, maxFPS;
  Handle<StringGlobalVariable> language;
  Handle<StringEvent> supportMessage;
  Handle<StringEvent> openUrlEvent;
  std::string supportUrl;
  Handle<AppAnalytics> analytics;
  Handle<PushNotifications> push;
  BuildManifestReference buildManifest;
  UserReference _user;
  TeamReference _team;

 private:
  /// Inverts the variable, stores it under `key` and reports it; returns the new value (none stays none).
  std::optional<bool> Toggle(BoolGlobalVariable* var, const char* key, AppAnalytics::Setting setting);
  int targetFrameRate_ = 30;
};

/// Writes the build information into the label on its object when enabled.
class BuildInfoText : public Component {
 public:
  void Describe(Fields& f) override { f.Required("_settings", _settings); }
  void OnEnable() override;
  Handle<AppSettingsSystem> _settings;
};

/// Switches its object off when no support page is configured, so that no link leads nowhere.
class ShowWhenSupportPage : public Component {
 public:
  void Describe(Fields& f) override { f.Required("_settings", _settings); }
  void OnCreate() override;
  Handle<AppSettingsSystem> _settings;
};

/// Whether the player accepted the data-consent terms; shows the consent modal.
class GdprSystem : public Asset {
 public:
  static constexpr const char* GDPR_KEY = "Tolva/GDPR/Accepted";
  void Describe(Fields& f) override;
  bool IsGdprConfirmed();
  void ConfirmGdpr();
  void ShowModal();

  Handle<GlobalGameEvent> _showGdprModalEvent;
  /// Raised once consent is stored, so that the dialog can leave.
  Handle<GlobalGameEvent> _gdprConfirmedEvent;
};

/// Configuration of this build: where the backend and the content live, the store and support pages, the name a
/// guest starts with, and the app version (two or more dot-separated components).
class AppConfig : public Asset {
 public:
  void Describe(Fields& f) override {
    f("apiHost", apiHost)("contentHost", contentHost)("storeUrl", storeUrl)("supportUrl", supportUrl);
    f("guestUserName", guestUserName)("version", version);
  }
  std::string apiHost, contentHost, storeUrl, supportUrl, guestUserName = "Guest", version = "1.0";
};

/// The settings store's integer under `key`, or `missing` when the key is absent or not a number.
int64_t StoredInt(const std::string& key, int64_t missing);
void StoreInt(const std::string& key, int64_t value);

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::AppAnalytics::Setting, Language, Music, Sfx, MatchNotifications, OtherNotifications, Vibrate,
                   MaxFPS);
