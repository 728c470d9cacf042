/*
 * Hands the host's signals to listeners held by token, and runs the one live entry object that
 * starts the backend systems. OnCreate claims the live slot, listens for the signals and hooks the
 * API's receivers. The boot sequence then awaits LoadConfig and Initialize, which publish a step
 * count and a hint for the loading screen to poll. From Initialize on, logged exceptions go
 * through a log subscription to an alert, and scene loads switch that subscription on or off.
 * Focus changes feed analytics and the time sync and, after a long absence, fetch the state again.
 */
#include <algorithm>

#include "app/boot/boot.h"
#include "backend/content/reward_icons.h"
#include "backend/endpoints.h"
#include "backend/team/team_state.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/object.h"
#include "services/app/app_state.h"
#include "services/app/app_utilities.h"

namespace tolva {

// Host signals.

int AppLifecycle::OnLowMemory(std::function<void()> listener) {
  // The lists share one listener type that takes a bool; the wrapper drops the value, which means
  // nothing for this signal.
  return Add(lowMemory_, [l = std::move(listener)](bool) { l(); });
}

int AppLifecycle::OnQuit(std::function<void()> listener) {
  return Add(quit_, [l = std::move(listener)](bool) { l(); });
}

int AppLifecycle::Add(List& list, Listener l) {
  // One counter serves all three lists, so a token is unique across them and Remove can search
  // each list without knowing the kind of signal.
  list.emplace_back(next_, std::make_shared<Listener>(std::move(l)));
  return next_++;
}

void AppLifecycle::Remove(int token) {
  for (List* list : {&focus_, &lowMemory_, &quit_}) std::erase_if(*list, [&](auto& e) { return e.first == token; });
}

void AppLifecycle::Call(List& list, bool value) {
  // The copied shared pointers also keep a closure alive while it runs. A listener removed during
  // the round is still called in it, and one added waits for the next signal.
  auto copy = list;  // a listener may remove itself
  for (auto& [token, l] : copy) (*l)(value);
}

Task<void> KeepAcrossLoadsSoon(Component& owner) {
  co_await wait::NextFrame{};
  SceneManager::KeepAcrossLoads(owner.object());
}

// The initializer.

namespace {
Handle<Initializer> liveInitializer;
// The limit itself counts: 120 seconds away refreshes, 119 does not.
constexpr double kRefreshAfterAwaySeconds = 120;
}  // namespace

void Initializer::Describe(Fields& f) {
  f("_api", _api)("_gameConfigData", _gameConfigData)("analyticsSystem", analyticsSystem);
  f("appSettings", appSettings)("authService", authService)("serverTimeSystem", serverTimeSystem);
  f("timerSystem", timerSystem)("loginSystem", loginSystem)("systems", systems)("push", push)("features", features);
  f("_ownTeam", _ownTeam)("_user", _user)("_lastKnownTeamId", _lastKnownTeamId);
  f("_lastKnownUserId", _lastKnownUserId)("_openAlertModalEvent", _openAlertModalEvent);
  f("_closeAlertModalEvent", _closeAlertModalEvent);
}

bool Initializer::IsDuplicate() const { return liveInitializer && liveInitializer.get() != this; }

void Initializer::OnCreate() {
  // Checked before anything is registered, so a second instance leaves no listeners behind; its
  // OnDestroy returns early for the same reason.
  if (IsDuplicate()) {
    object().Destroy();
    return;
  }
  liveInitializer = Handle<Initializer>(this);
  KeepAcrossLoadsSoon(*this);
  auto& life = Runtime::Current().Service<AppLifecycle>();
  // The closures capture this, so the tokens are kept for OnDestroy to remove them before the
  // object goes.
  lifecycleTokens_ = {life.OnFocus([this](bool focus) { HandleFocus(focus); }),
                      life.OnLowMemory([this] { OnLowMemory(); }), life.OnQuit([this] {
                        if (analyticsSystem) analyticsSystem->OnAppClose();
                      })};
  // A key absent from the store leaves the variable at the value it has.
  auto restore = [](Handle<IntGlobalVariable>& var, const char* key) {
    if (auto v = SettingsStore().GetInt(key); v && var) var->Set(static_cast<int32_t>(*v));
  };
  restore(_lastKnownTeamId, model::Team::LastKnownTeamIdKey);
  restore(_lastKnownUserId, model::User::LastKnownUserIdKey);
  ConnectGameState();
}

void Initializer::ConnectGameState() {
  if (!_api) return;
  // The hooks capture copies of the handles and not this, so they do not depend on this object
  // staying alive, and OnDestroy leaves them in place.
  auto& r = _api->receivers;
  if (Handle<PushNotifications> p = push)
    r.Hook(backend::kTeamTagsHook, std::function([p](const model::Team& team) {
             if (!p) return;
             p->SendTag("env", "PRODUCTION");
             p->SendTag("leagueId", std::to_string(team.primaryLeagueId));
             p->SendTag("teamId", std::to_string(team.teamId));
             p->SendTag("teamState", team.state.value_or(""));
           }));
  if (Handle<FeatureToggleSystem> f = features)
    r.Hook(kEnableFeatureHook, std::function([f](const std::string& feature) {
             if (f) f->EnableFeatureForThisSession(feature);
           }));
}

void Initializer::OnDestroy() {
  // A duplicate registered nothing and must not clear the slot of the live instance.
  if (liveInitializer.get() != this) return;
  RemoveExceptionHandling();
  if (Runtime::HasCurrent()) {
    auto& life = Runtime::Current().Service<AppLifecycle>();
    for (int t : lifecycleTokens_) life.Remove(t);
    if (sceneListener_) Runtime::Current().Service<SceneManager>().RemoveListener(sceneListener_);
  }
  liveInitializer = {};
}

void Initializer::OnLowMemory() {
  log::Info("Low Memory - Releasing unused assets");
  // Sprites are rasterised into a bounded cache that the renderer trims itself; nothing else is held unused.
}

// Needs _api to be set. When the request fails, the exception leaves before either consumer of the
// configuration is touched, so both keep what they had.
Task<void> Initializer::LoadConfig() {
  auto request = co_await _api->Execute(std::make_shared<backend::ConfigGetRequest>());
  if (_gameConfigData) _gameConfigData->Set(request->response);
  backend::RewardIconAddressUtil::SetGameConfigData(request->response);
}

// Each await finishes before the next step starts, so a system can rely on those listed before it.
// The count goes from 0 to 3, climbs to 15 over the systems, then jumps to 16 before the login and
// 20 after it; Progress divides it by 20.
Task<void> Initializer::Initialize() {
  numStepsCompleted = 0;
  CurrentLoadingHint = "Veskar";
  if (authService) co_await authService->Initialize();
  CurrentLoadingHint = "InitSystems";
  // Comes ahead of the systems so that an exception logged while they start can already reach the
  // player.
  AddExceptionHandling();
  InitPushNotifications();
  numStepsCompleted = 3;
  if (appSettings) appSettings->Initialize();
  for (size_t i = 0; i < systems.size(); ++i) {
    if (systems[i]) co_await systems[i]->Initialize();
    // Spreads twelve steps over the list in whole numbers: the second of five systems gives 3 + 24
    // / 5 = 7, and the last one gives 15 for a list of any length.
    numStepsCompleted = 3 + static_cast<int>(12 * (i + 1) / systems.size());
  }
  for (InitializableSystem* timed : {static_cast<InitializableSystem*>(serverTimeSystem.get()),
                                     static_cast<InitializableSystem*>(timerSystem.get())}) {
    // The time systems may also stand in the list; the check keeps such a system from being
    // initialised twice.
    bool listed = std::any_of(systems.begin(), systems.end(), [&](auto& s) { return s.get() == timed; });
    if (timed && !listed) co_await timed->Initialize();
  }
  if (analyticsSystem) analyticsSystem->OnAppStart();
  CurrentLoadingHint = "Login";
  numStepsCompleted = 16;
  if (loginSystem) {
    co_await loginSystem->Initialize();
    // A login that returns without an error but sets no team counts as a failure. The exception
    // reaches the scene loader through the task's result and ends the boot there.
    if (!_ownTeam || !_ownTeam->Value()) throw std::runtime_error("the login left no own team");
  }
  SendLoginAnalyticsEvents();
  numStepsCompleted = 20;
}

void Initializer::SendLoginAnalyticsEvents() {
  if (!sentAppStart) sentAppStart = true;
  // An opening that came before this point was only stored by HandleNotificationOpened; it is
  // reported here once and the flag cleared.
  if (sendAppStartFromNotification) {
    if (analyticsSystem) analyticsSystem->OnAppStartFromNotification(notificationOpenUID);
    sendAppStartFromNotification = false;
  }
}

void Initializer::UpdatePushNotifications() {
  if (appSettings) appSettings->UpdatePushTags();
}

void Initializer::InitPushNotifications() {
  if (!push) return;
  push->Start([this](const std::string& id) { HandleNotificationOpened(id); },
              [this](const std::map<std::string, std::string>& data) { HandleNotificationReceived(data); });
  pushInitialized = true;
}

void Initializer::HandleNotificationOpened(const std::string& id) {
  if (sentAppStart) {
    if (analyticsSystem) analyticsSystem->OnAppStartFromNotification(id);
    return;
  }
  // Too early to report, so the id is kept until the login is through; a later opening replaces an
  // earlier one.
  notificationOpenUID = id;
  sendAppStartFromNotification = true;
}

// Takes the map by value because the coroutine can outlive the reference its callback was given.
Task<void> Initializer::HandleNotificationReceived(std::map<std::string, std::string> data) {
  if (!IsLoggedIn()) co_return;
  // Only the presence of a key counts; its value is not read.
  for (const char* key : {"refreshInbox", "refreshDailyTasks", "debugRefreshFromBackend"})
    if (data.count(key)) co_await _api->Execute(std::make_shared<backend::StateGetRequest>());
}

void Initializer::HandleFocus(bool hasFocus) {
  // The value -1 means no focus report has been recorded yet, so the first one is not taken for a
  // resume or a suspension.
  if (focusState != -1) {
    log::Info(hasFocus ? "App Resumed" : "App Suspended");
    if (hasFocus) {
      if (analyticsSystem) analyticsSystem->OnAppResume();
      if (serverTimeSystem) serverTimeSystem->Sync();
    } else if (analyticsSystem) {
      analyticsSystem->OnAppSuspended();
    }
  }
  if (pushInitialized && push) push->ClearAllNotifications();
  // Returning here leaves the recorded focus and time as they were, so coming back in this scene
  // starts no refresh.
  if (Runtime::Current().Service<SceneManager>().ActiveSceneName() == "Visualization") return;
  int previous = std::exchange(focusState, hasFocus ? 1 : 0);
  double now = CurrentRealTime();
  // Lost at 1000 seconds and regained at 1119, nothing is fetched; at 1120 the state is. If the
  // loss was the very first report, no time was stored, value_or makes the absence 0 and no
  // refresh follows.
  if (previous == 1 && !hasFocus) {
    focusLostTime = now;
  } else if (hasFocus && previous == 0 && now - focusLostTime.value_or(now) >= kRefreshAfterAwaySeconds) {
    UpdateAfterFocus();
  }
}

Task<void> Initializer::UpdateAfterFocus() {
  if (!IsLoggedIn()) co_return;
  auto request = std::make_shared<backend::StateGetRequest>();
  request->suppressRewardAnimations = true;
  co_await _api->Execute(request);
}

// Exceptions become a modal while handling is on.

void Initializer::HandleException(const LogEntry& entry) {
  if (entry.level != LogLevel::Exception) return;
  if (entry.text.find("RestartAppException") != std::string::npos) return;
  if (entry.stack.find("RestartAppException") != std::string::npos) return;
  ShowExceptionModal(entry.text, entry.stack);
}

// The strings are taken by value, since the log entry may be gone when the coroutine resumes a
// frame later.
Task<void> Initializer::ShowExceptionModal(std::string condition, std::string stackTrace) {
  co_await wait::NextFrame{};  // not from inside the log: the modal's own work may log
  auto params = std::make_shared<model::LocaParams>(model::LocaParams{{"EXCEPTION_TEXT", condition}});
  auto a = std::make_shared<AlertModalData>();
  a->title = model::MessageText::FromLocaKey("Modal/Error/Exception/Title");
  a->content = model::MessageText::FromLocaKey("Modal/Error/Exception/Content");
  a->titleParams = a->contentParams = params;
  // The handler keeps raw pointers taken from the handles, so the analytics system and the close
  // event must outlive the modal.
  auto button = [&](const char* key, bool restart) {
    return AlertModalUtils::Button(
        AlertModalButton::ModalButtonStyle::Normal, key,
        std::make_shared<ExceptionModalClickHandler>(restart, analyticsSystem.get(), _closeAlertModalEvent.get()));
  };
  // The flag called restart decides whether the app ends: Ignore just closes the modal, Quit also
  // requests the quit.
  a->buttons = {button("Nav/Button/Ignore", false), button("Nav/Button/Quit", true)};
  if (analyticsSystem) analyticsSystem->OnUserShownErrorMessage(condition, stackTrace);
  if (_openAlertModalEvent) _openAlertModalEvent->Invoke(a);
}

void Initializer::ExceptionModalClickHandler::OnButtonPressed() {
  if (_closeAlertModalEvent) _closeAlertModalEvent->Invoke();
  if (!_restart) return;
  if (_analyticsSystem) {
    _analyticsSystem->OnAppErrorQuit();
    // Flushed ahead of the request, because the host ends its loop at the next frame.
    _analyticsSystem->Flush();
  }
  Runtime::Current().Service<AppLifecycle>().RequestQuit();
}

void Initializer::AddExceptionHandling() {
  ++exceptionHandlingAddCount;
  logTokens_.push_back(log::Subscribe([this](const LogEntry& e) { HandleException(e); }));
  // The scene listener is registered once, however often handling is switched on, and stays until
  // OnDestroy; each call does add a log subscription.
  if (sceneListener_) return;
  sceneListener_ = Runtime::Current().Service<SceneManager>().OnSceneLoaded(
      [this](const std::string& scene, LoadSceneMode) { SetExceptionHandlingDependingOnScene(scene); });
}

void Initializer::RemoveExceptionHandling() {
  // Takes down the subscriptions of all earlier calls, not just the latest, and does nothing when
  // there are none.
  while (exceptionHandlingAddCount > 0 && !logTokens_.empty()) {
    log::Unsubscribe(logTokens_.back());
    logTokens_.pop_back();
    --exceptionHandlingAddCount;
  }
}

void Initializer::SetExceptionHandlingDependingOnScene(const std::string& scene) {
  if (scene == "Main")
    AddExceptionHandling();
  else
    RemoveExceptionHandling();
}

TOLVA_COMPONENT(Initializer);
TOLVA_COMPONENT(PersistAcrossLoads);

}  // namespace tolva
