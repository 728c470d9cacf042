#pragma once
// From a cold start to the first playable screen: the app initializer, the boot sequence behind its loading
// screen, and the host's signals (focus, low memory, quit) that the initializer follows.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "backend/login/login_system.h"
#include "backend/time/server_time.h"
#include "backend/time/timer_system.h"
#include "engine/content/scene_manager.h"
#include "engine/core/enum_members.h"
#include "engine/scene/component.h"
#include "framework/initializable.h"
#include "model/model_vars.h"
#include "services/app/app_systems.h"
#include "shell/navigation/home.h"

namespace tolva {

class Label;
class Image;
class CanvasGroup;

/// What the host tells the app about its life, and what the app asks of the host.
class AppLifecycle : public RuntimeService {
 public:
  using Listener = std::function<void(bool)>;
  /// `listener(true)` on gaining focus, `(false)` on losing it; the token removes it.
  int OnFocus(Listener listener) { return Add(focus_, std::move(listener)); }
  int OnLowMemory(std::function<void()> listener);
  int OnQuit(std::function<void()> listener);
  void Remove(int token);

  void ReportFocus(bool hasFocus) { Call(focus_, hasFocus); }
  void ReportLowMemory() { Call(lowMemory_, true); }
  void ReportQuit() { Call(quit_, true); }

  /// The host ends its loop at the next frame; with a restart it then starts the game again.
  void RequestQuit() { quitRequested = true; }
  void RequestRestart() { quitRequested = restartRequested = true; }
  bool quitRequested = false, restartRequested = false;

 private:
  using List = std::vector<std::pair<int, std::shared_ptr<Listener>>>;
  int Add(List& list, Listener l);
  void Call(List& list, bool value);
  List focus_, lowMemory_, quit_;
  int next_ = 1;
};

/// The app's persistent entry object: one per run, kept across every scene load. It fetches the configuration,
/// starts every system in order (the sign-in last), and afterwards turns logged exceptions into a modal, follows
/// focus and low memory, and receives push notifications.
class Initializer : public Component {
 public:
  /// The answer of one exception-modal button: closes the modal and, to quit, ends the app.
  class ExceptionModalClickHandler : public AlertModalButton::AlertModalResponseHandler {
   public:
    ExceptionModalClickHandler(bool restart, AppAnalytics* analytics, GlobalGameEvent* close)
        : _restart(restart), _analyticsSystem(analytics), _closeAlertModalEvent(close) {}
    void OnButtonPressed() override;
    bool _restart;
    AppAnalytics* _analyticsSystem;
    GlobalGameEvent* _closeAlertModalEvent;
  };

  void Describe(Fields& f) override;
  void OnCreate() override;
  void OnDestroy() override;

  bool IsLoggedIn() const { return _api && _api->IsLoggedIn(); }
  float Progress() const { return static_cast<float>(numStepsCompleted) / 20.f; }
  /// POSTs "/config/get" and keeps the answer; a failure reaches the caller.
  Task<void> LoadConfig();
  /// The initialisation steps; a failure of any system or of the login ends it.
  Task<void> Initialize();
  /// Our JSON reading already leaves out defaults and ignores unknown members and nulls: nothing to install.
  static void InitializeJsonContract() {}
  void UpdatePushNotifications();

  void HandleFocus(bool hasFocus);
  Task<void> UpdateAfterFocus();
  void HandleNotificationOpened(const std::string& notificationId);
  Task<void> HandleNotificationReceived(std::map<std::string, std::string> data);
  void HandleException(const LogEntry& entry);
  void AddExceptionHandling();
  void RemoveExceptionHandling();
  void SetExceptionHandlingDependingOnScene(const std::string& scene);
  void OnLowMemory();

  Handle<backend::TolvaAPI> _api;
  Handle<GameConfigDataGlobalVariable> _gameConfigData;
  Handle<AppAnalytics> analyticsSystem;
  Handle<AppSettingsSystem> appSettings;
  Handle<backend::AuthServiceInitializer> authService;
  Handle<backend::ServerTimeSystem> serverTimeSystem;
  Handle<backend::TimerSystem> timerSystem;
  Handle<backend::LoginSystem> loginSystem;
  Handle<FeatureToggleSystem> features;
  /// Step 7: the feature systems in their order. A server-time or timer system missing here starts after them.
  std::vector<Handle<InitializableSystem>> systems;
  Handle<PushNotifications> push;
  Handle<TeamGlobalVariable> _ownTeam;
  Handle<UserGlobalVariable> _user;
  Handle<IntGlobalVariable> _lastKnownTeamId, _lastKnownUserId;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;

  int numStepsCompleted = 0;
  std::string CurrentLoadingHint;
  std::string notificationOpenUID = "No Notification";
  bool sentAppStart = false, sendAppStartFromNotification = false, pushInitialized = false;
  int focusState = -1;
  /// Real (monotonic) seconds when focus was last lost.
  std::optional<double> focusLostTime;
  int exceptionHandlingAddCount = 0;

 private:
  void InitPushNotifications();
  /// Hands the game state's push tags and backend features to their systems.
  void ConnectGameState();
  void SendLoginAnalyticsEvents();
  Task<void> ShowExceptionModal(std::string condition, std::string stackTrace);
  bool IsDuplicate() const;

  std::vector<int> logTokens_;
  int sceneListener_ = 0;
  std::vector<int> lifecycleTokens_;
};

/// Moves `object` into the persistent scene at the start of the next frame, once the scene that holds it has
/// been built (moving it while its scene is being activated would skip its siblings). Ends with `owner`.
Task<void> KeepAcrossLoadsSoon(Component& owner);

/// Moves its top-level object into the persistent scene, so that no later load removes it.
class PersistAcrossLoads : public Component {
 public:
  void OnCreate() override { KeepAcrossLoadsSoon(*this); }
};

/// Answers the API client's restart request (a session that cannot be renewed) with a restart or quit choice.
class AppRestartPrompt : public Asset {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  /// Raises the alert with `titleKey`/`contentKey` and the buttons "Nav/Button/Restart" and "Nav/Button/Quit".
  /// While another alert is open (the store link of an outdated client, the API client's own restart offer), it
  /// waits until that one closes, so that neither is lost.
  void Show(const std::string& titleKey, const std::string& contentKey);
  /// Completes once no alert is on show: at once, or the frame after the open one closes without another taking
  /// its place.
  Task<void> AlertsClear();

  Handle<GlobalGameEvent> _requireAppRestartEvent, _closeAlertModalEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;

 private:
  void Open(const std::string& titleKey, const std::string& contentKey);
  Task<void> OpenAfterClose();

  InternalGameEventListener onRestart_, onClose_;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> onOpen_;
  bool alertOpen_ = false;
  std::vector<Completion<void>> closeWaits_;
  std::optional<std::pair<std::string, std::string>> pending_;
};

/// The component of the boot scene that runs the start-up behind the loading screen.
class SceneLoader : public Component {
 public:
  enum class LoadID : int32_t { Modals = 0, Main = 1, Tutorial_Main = 2, MatchvisV3 = 3, Tutorial_MatchV3 = 4 };
  static std::string SceneName(LoadID id);

  void Describe(Fields& f) override;
  void OnCreate() override;

  static bool HasKVRSplashScreen();
  void InitLoca();
  void ShowLoadingScreen();
  void HideLoadingScreen();
  void ShowProgress(std::optional<float> progress);
  void SetLoadingText(const std::string& text);
  void SetLoadingHint(const std::string& key, bool animated);
  /// Our content is local: there is no remote catalogue to update.
  Task<void> CheckAddressableCatalog();
  /// Our content is local: every label is present (size 0), so the download succeeds at once.
  Task<void> DownloadAddressablesByLabel(std::string label);
  /// Starts a tracked load; a scene the content does not have counts as loaded.
  Task<void> StartAndTrackSceneLoad(LoadID scene, LoadSceneMode mode);
  Task<void> StartInitialLoad();
  /// Home's latest fixtures, then what else home shows (every `IHomeDataRefresh`: the league of its table),
  /// fetched once no alert waits for the player.
  Task<void> RefreshHomeData();
  static float Remap(float value, float from1, float to1, float from2, float to2);
  /// `count` distinct integers from [min, max) in random order; throws std::out_of_range when impossible.
  static std::vector<int32_t> GenerateRandom(int32_t count, int32_t min, int32_t max);

  /// The load's progress, 0 to 1; throws the load's failure once it has failed.
  float LoadProgress(LoadID id) const;
  bool isLoading = false;
  bool Finished() const { return finished_; }

  Handle<Label> _progressText;
  Handle<Initializer> initializer;
  Handle<CanvasGroup> _canvas;
  Handle<Image> _progressBar;
  Handle<Image> _backgroundImage;
  Handle<FeatureToggleSystem> _features;
  /// Fetches the latest fixtures that home shows, while the main scene loads behind the loading screen.
  Handle<HomeSystem> _home;
  Handle<AppAnalytics> _analyticsSystem;
  Handle<GdprSystem> _gdprSystem;
  Handle<ContentDownloadStatus> _cdnSystem;
  Handle<IntListGlobalVariable> _checkpointsCompleted;
  Handle<MatchMetadataGlobalVariable> _currentMatch, _matchVisMatch;
  Handle<TeamGlobalVariable> _ownTeam;
  Handle<GlobalGameEvent> _suppressAutopopupMessageEvent, _allowAutopopupMessageEvent;
  /// Offers a restart or quit when the boot fails.
  Handle<AppRestartPrompt> _restartPrompt;
  std::string defaultLoadingBackground, cobrandedLoadingBackground;

 private:
  Task<void> Run();
  Task<void> MainPath();
  Task<void> TutorialMatchPath();
  Task<void> Fade(float to, bool deactivateAfter);
  /// Raises the bar to full at its speed.
  Task<void> FillProgress();
  void ShowBootFailure();
  static bool Contains(const model::Array<int32_t>& list, int32_t id);

  float progress_[5] = {0, 0, 0, 0, 0};
  std::string failure_[5];
  uint64_t fade_ = 0;
  /// The bar's fill and when it last moved.
  float shownProgress_ = 0;
  double progressTime_ = 0;
  bool finished_ = false;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::SceneLoader::LoadID, Modals, Main, Tutorial_Main, MatchvisV3, Tutorial_MatchV3);
