/*
 * Runs the boot as one coroutine behind the loading screen and offers a restart when it fails. Run
 * awaits StartInitialLoad, which passes through consent, configuration and the start of the
 * systems, then takes either the tutorial match path or the main path. Scene loads run beside it
 * and write progress and failures into arrays indexed by LoadID; the waiting loops poll these
 * through LoadProgress, which turns a recorded failure into an exception that ends the boot.
 * AppRestartPrompt follows the alert events so that its own alert waits for one already on show,
 * and the fetch of home's data waits on the same state.
 */
#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include "app/boot/boot.h"
#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/asset.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/loca.h"

namespace tolva {

namespace {
bool ContentHasScene(const std::string& name) {
  // Without a library no scene is found, so StartAndTrackSceneLoad counts each load as complete.
  if (!ContentLibrary::HasCurrent()) return false;
  auto names = ContentLibrary::Current().SceneNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

// The names come from the enum member list in the header, so an enumerator must be spelled exactly
// like its scene in the content.
std::string SceneLoader::SceneName(LoadID id) {
  for (auto& [name, value] : EnumNames<LoadID>::Get())
    if (value == id) return name;
  return "";
}

void SceneLoader::Describe(Fields& f) {
  f("_progressText", _progressText)("initializer", initializer)("_canvas", _canvas)("_progressBar", _progressBar);
  f("_backgroundImage", _backgroundImage)("_features", _features)("_home", _home);
  f("_analyticsSystem", _analyticsSystem)("_gdprSystem", _gdprSystem)("_cdnSystem", _cdnSystem);
  f("_checkpointsCompleted", _checkpointsCompleted)("_currentMatch", _currentMatch)("_matchVisMatch", _matchVisMatch);
  f("_ownTeam", _ownTeam)("_suppressAutopopupMessageEvent", _suppressAutopopupMessageEvent);
  f("_allowAutopopupMessageEvent", _allowAutopopupMessageEvent)("_restartPrompt", _restartPrompt);
  f("defaultLoadingBackground", defaultLoadingBackground);
  f("cobrandedLoadingBackground", cobrandedLoadingBackground);
  f.Op("ShowLoadingScreen", &SceneLoader::ShowLoadingScreen);
  f.Op("HideLoadingScreen", &SceneLoader::HideLoadingScreen);
  f.Op("ShowProgress", &SceneLoader::ShowProgress);
}

void SceneLoader::OnCreate() {
  KeepAcrossLoadsSoon(*this);
  const std::string& background = HasKVRSplashScreen() ? cobrandedLoadingBackground : defaultLoadingBackground;
  // With no background configured the image keeps the sprite it has.
  if (_backgroundImage && !background.empty()) _backgroundImage->SetSprite(background);
  // Comes before Run, whose hints are translated from the start.
  InitLoca();
  Run();
}

bool SceneLoader::HasKVRSplashScreen() { return StoredInt("KVR-Splash", 0) == 1; }

void SceneLoader::InitLoca() {
  if (_features) _features->InitLoca();
}

// The loading screen.

void SceneLoader::ShowLoadingScreen() {
  isLoading = true;
  if (_suppressAutopopupMessageEvent) _suppressAutopopupMessageEvent->Invoke();
  if (_canvas) _canvas->object().SetActive(true);
  // The hint of an earlier load ("Ready") no longer holds.
  SetLoadingText("");
  // Reset directly, because ShowProgress can only raise the bar. The time is reset too, so that
  // the time before this call adds no rise.
  shownProgress_ = 0;
  progressTime_ = CurrentRealTime();
  ShowProgress(0);
  Fade(1, false);
}

void SceneLoader::HideLoadingScreen() {
  isLoading = false;
  Fade(0, true);
}

// Moves linearly over half a second of real time from the current alpha: from 1 to 0, a quarter of
// a second gives 0.5. A show that overtakes a hide starts from the alpha reached, and the hide
// ends before it can deactivate the canvas or allow the messages again.
Task<void> SceneLoader::Fade(float to, bool deactivateAfter) {
  uint64_t mine = ++fade_;  // a newer fade stops this one
  if (!_canvas) co_return;
  float from = _canvas->alpha;
  double start = CurrentRealTime();
  for (float t = 0; t < 1;) {
    co_await wait::NextFrame{};
    if (mine != fade_ || !_canvas) co_return;
    t = std::min(1.f, static_cast<float>((CurrentRealTime() - start) / 0.5));
    _canvas->SetAlpha(from + (to - from) * t);
  }
  if (!deactivateAfter) co_return;
  _canvas->object().SetActive(false);
  if (_allowAutopopupMessageEvent) _allowAutopopupMessageEvent->Invoke();
}

void SceneLoader::ShowProgress(std::optional<float> progress) {
  // The bar only rises, and at a bounded speed: a step that ends at once, or a wait with no call, moves it no
  // more than a tenth of a second's rise.
  constexpr float kRisePerSecond = 1.5f;
  const double now = CurrentRealTime();
  // A frame of 1/60 s allows a rise of 0.025. After a wait of two seconds the clamp leaves 0.1 s,
  // so a bar at 0.4 with a target of 0.9 goes to 0.55.
  const float rise = static_cast<float>(std::clamp(now - progressTime_, 0.0, 0.1)) * kRisePerSecond;
  progressTime_ = now;
  const float target = std::clamp(progress.value_or(0.f), 0.f, 1.f);
  // A target below the bar, or a missing progress read as 0, leaves the bar where it is.
  shownProgress_ = std::max(shownProgress_, std::min(target, shownProgress_ + rise));
  if (_progressBar) _progressBar->SetFillAmount(shownProgress_);
}

// Takes repeated calls because each one is bounded: from 0.4 the bar needs at least 0.4 s to reach
// 1.
Task<void> SceneLoader::FillProgress() {
  while (shownProgress_ < 1) {
    ShowProgress(1);
    co_await wait::NextFrame{};
  }
}

void SceneLoader::SetLoadingText(const std::string& text) {
  if (_progressText) _progressText->SetText(text);
}

void SceneLoader::SetLoadingHint(const std::string& key, bool animated) {
  std::string term = "LoadingHint/" + key;
  // A hint without a translation is shown as its bare key.
  std::string text = Loca::Current().Translate(term).value_or(key);
  // One to three dots, changing every half second: at 1.2 s the quotient is 2 and three dots show,
  // at 1.6 s it is 3 and the cycle starts again with one.
  if (animated) text += std::string(static_cast<int>(CurrentRealTime() / 0.5) % 3 + 1, '.');
  SetLoadingText(text);
}

// A plain linear map without clamping: 1.5 from the range 0 to 2 into 0 to 0.6 gives 0.45. The
// bounds from1 and to1 must differ, as their difference is the divisor.
float SceneLoader::Remap(float value, float from1, float to1, float from2, float to2) {
  return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

std::vector<int32_t> SceneLoader::GenerateRandom(int32_t count, int32_t min, int32_t max) {
  // Widened first, since the difference of two 32-bit values can overflow 32 bits.
  int64_t range = static_cast<int64_t>(max) - min;
  if (min >= max || count < 0 || count > range)
    throw std::out_of_range("Range " + std::to_string(min) + " to " + std::to_string(max) + " (" +
                            std::to_string(range) + " values), or count " + std::to_string(count) + " is illegal");
  std::mt19937_64 random(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::set<int32_t> drawn;
  // Draws exactly count values without retries. For 2 out of [0, 5), the first pass draws from 0
  // to 3 and the second from 0 to 4. When a value is already taken, i goes in instead; it is new
  // for certain, as earlier passes could not reach it.
  for (int64_t i = static_cast<int64_t>(max) - count; i < max; ++i) {
    auto r = static_cast<int32_t>(std::uniform_int_distribution<int64_t>(min, i)(random));
    drawn.insert(drawn.count(r) ? static_cast<int32_t>(i) : r);
  }
  std::vector<int32_t> out(drawn.begin(), drawn.end());
  // The set hands its values out in ascending order, so they are shuffled before they are
  // returned.
  for (size_t n = out.size(); n >= 2; --n)
    std::swap(out[std::uniform_int_distribution<size_t>(0, n - 1)(random)], out[n - 1]);
  return out;
}

// Content and scenes.

Task<void> SceneLoader::CheckAddressableCatalog() {
  SetLoadingHint("AddressableCatalog", false);
  co_return;
}

Task<void> SceneLoader::DownloadAddressablesByLabel(std::string label) {
  co_await wait::NextFrame{};  // the size query answers 0: nothing to download
}

float SceneLoader::LoadProgress(LoadID id) const {
  auto i = static_cast<size_t>(id);
  // The boot does not await its scene loads, so this is where a failed one reaches it: the next
  // poll throws.
  if (!failure_[i].empty()) throw std::runtime_error("loading the scene " + SceneName(id) + " failed: " + failure_[i]);
  return progress_[i];
}

// Meant to run beside its caller, which follows the load through progress_ and failure_.
Task<void> SceneLoader::StartAndTrackSceneLoad(LoadID scene, LoadSceneMode mode) {
  auto i = static_cast<size_t>(scene);
  std::string name = SceneName(scene);
  if (!ContentHasScene(name)) {
    progress_[i] = 1;  // later work brings this scene; until then it is complete by definition
    co_return;
  }
  if (_analyticsSystem) _analyticsSystem->OnSceneLoadBegin(name);
  auto op = Runtime::Current().Service<SceneManager>().LoadAsync(name, mode);
  bool initReported = false;
  while (!op->done) {
    co_await wait::NextFrame{};
    // Copied after the wait, so the pass in which the load becomes done still takes over its final
    // progress, which the polling loops need to see.
    progress_[i] = op->progress;
    // Analytics sees two phases: loading up to 0.9, and initialisation after it. The flag makes
    // the change reported once, although progress stays above the mark for further frames.
    if (!initReported && op->progress >= 0.9f && _analyticsSystem) {
      _analyticsSystem->OnSceneLoadEnd(name);
      _analyticsSystem->OnSceneLoadBegin(name + "_Init");
    }
    initReported = initReported || op->progress >= 0.9f;
  }
  // Kept for LoadProgress to throw; a failed load reports no end of its initialisation.
  if (!op->error.empty()) failure_[i] = op->error;
  if (_analyticsSystem && op->error.empty()) _analyticsSystem->OnSceneLoadEnd(name + "_Init");
}

// The sequence.

Task<void> SceneLoader::Run() {
  try {
    co_await StartInitialLoad();
  } catch (const TaskCancelled&) {
    // Passed on ahead of the general handler, so a cancelled boot is neither logged nor shown as a
    // failure.
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("the boot failed: ") + e.what());
    ShowBootFailure();
  }
}

void SceneLoader::ShowBootFailure() {
  if (_restartPrompt) _restartPrompt->Show("Modal/Error/BootFailed/Title", "Modal/Error/BootFailed/Content");
}

void AppRestartPrompt::Describe(Fields& f) {
  f("_requireAppRestartEvent", _requireAppRestartEvent)("_openAlertModalEvent", _openAlertModalEvent);
  f("_closeAlertModalEvent", _closeAlertModalEvent);
}

void AppRestartPrompt::OnEnable() {
  onRestart_.handler = [this] { Show("Modal/Error/SessionExpired/Title", "Modal/Error/SessionExpired/Content"); };
  if (_requireAppRestartEvent) _requireAppRestartEvent->Subscribe(&onRestart_);
  // Also hears the prompt's own alert, which is sent through the same event, so a second Show made
  // meanwhile has to wait.
  onOpen_.handler = [this](const std::shared_ptr<AlertModalData>&) { alertOpen_ = true; };
  if (_openAlertModalEvent) _openAlertModalEvent->Subscribe(&onOpen_);
  onClose_.handler = [this] {
    alertOpen_ = false;
    // The list is emptied before anyone is resumed, because a resumed waiter may add itself again.
    for (auto& w : std::exchange(closeWaits_, {})) w.SetResult();
    if (pending_) OpenAfterClose();
  };
  if (_closeAlertModalEvent) _closeAlertModalEvent->Subscribe(&onClose_);
}

void AppRestartPrompt::OnDisable() {
  // The listeners are members of this asset, so the events must let go of them before it does.
  if (_requireAppRestartEvent) _requireAppRestartEvent->Unsubscribe(&onRestart_);
  if (_openAlertModalEvent) _openAlertModalEvent->Unsubscribe(&onOpen_);
  if (_closeAlertModalEvent) _closeAlertModalEvent->Unsubscribe(&onClose_);
}

void AppRestartPrompt::Show(const std::string& titleKey, const std::string& contentKey) {
  if (alertOpen_) {
    // There is one waiting place: a further request replaces the one before it.
    pending_ = {titleKey, contentKey};
    return;
  }
  Open(titleKey, contentKey);
}

Task<void> AppRestartPrompt::AlertsClear() {
  while (alertOpen_) {
    Completion<void> closed;
    closeWaits_.push_back(closed);
    co_await closed.task();
    co_await wait::NextFrame{};  // the close event's other listeners may put the next alert up
  }
}

Task<void> AppRestartPrompt::OpenAfterClose() {
  co_await wait::NextFrame{};  // the close event still runs its other listeners, which send the old alert out
  // Another alert may have opened during the frame; the request then stays pending until that one
  // closes. It may also have been shown already by an earlier call.
  if (!pending_ || alertOpen_) co_return;
  // The texts are copied out, so they remain valid after the reset.
  auto [title, content] = *pending_;
  pending_.reset();
  Open(title, content);
}

void AppRestartPrompt::Open(const std::string& titleKey, const std::string& contentKey) {
  if (!_openAlertModalEvent) return;
  // The button closures hold this reference, so the service must still exist when a button is
  // pressed.
  auto& life = Runtime::Current().Service<AppLifecycle>();
  GlobalGameEvent* close = _closeAlertModalEvent.get();
  auto button = [&](const char* key, std::function<void()> then) {
    return AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Normal, key,
                                   std::make_shared<backend::RestartClientClickHandler>(close, std::move(then), true));
  };
  auto a = std::make_shared<AlertModalData>();
  a->title = model::MessageText::FromLocaKey(titleKey);
  a->content = model::MessageText::FromLocaKey(contentKey);
  a->buttons = {button("Nav/Button/Restart", [&life] { life.RequestRestart(); }),
                button("Nav/Button/Quit", [&life] { life.RequestQuit(); })};
  _openAlertModalEvent->Invoke(a);
}
TOLVA_ASSET(AppRestartPrompt);

bool SceneLoader::Contains(const model::Array<int32_t>& list, int32_t id) {
  // A null list contains nothing.
  return list && std::find(list->begin(), list->end(), id) != list->end();
}

Task<void> SceneLoader::StartInitialLoad() {
  if (_suppressAutopopupMessageEvent) _suppressAutopopupMessageEvent->Invoke();
  SetLoadingHint("AddressableCatalog", false);
  co_await CheckAddressableCatalog();
  co_await DownloadAddressablesByLabel("Preload");
  co_await DownloadAddressablesByLabel("PortraitAssetsLarge");
  Initializer::InitializeJsonContract();
  co_await wait::NextFrame{};
  // The boot stays here until the player has answered, asking ten times a second; analytics is
  // initialised after this block and the configuration fetched after that.
  if (_gdprSystem && !_gdprSystem->IsGdprConfirmed()) {
    _gdprSystem->ShowModal();
    while (!_gdprSystem->IsGdprConfirmed()) co_await wait::RealSeconds{0.1};
    // No ads network runs on this platform, so there is no one to pass the consent to.
    co_await wait::RealSeconds{0.5};
  }
  if (_analyticsSystem) co_await _analyticsSystem->Initialize();
  // Run catches this and shows the boot failure alert, like any other failure of the sequence.
  if (!initializer) throw std::runtime_error("the boot scene has no initializer");
  SetLoadingHint("ConfigGet", false);
  co_await initializer->LoadConfig();

  if (_analyticsSystem) _analyticsSystem->OnSceneLoadBegin("Initializer");
  // Held and not awaited, so the systems start while the modal scene loads.
  Task<void> init = initializer->Initialize();
  // A single load replaces the boot scene; this object survives because OnCreate had it moved to
  // the persistent scene some frames earlier.
  StartAndTrackSceneLoad(LoadID::Modals, LoadSceneMode::Single);
  while (!init.IsDone()) {
    SetLoadingHint(initializer ? initializer->CurrentLoadingHint : "", true);
    // Each part counts for half: a loaded modal scene and 10 of 20 steps make 1.5 out of 2, which
    // is 0.45 on the bar. A failed modal load throws here even while the systems are still
    // starting.
    ShowProgress(Remap(LoadProgress(LoadID::Modals) + initializer->Progress(), 0, 2, 0, 0.6f));
    co_await wait::RealSeconds{0.1};
  }
  // The loop also ends when Initialize has failed; asking for the result throws its exception
  // here.
  init.Result();
  if (_analyticsSystem) _analyticsSystem->OnSceneLoadEnd("Initializer");
  log::Info("Initial Loading - Server Data received");
  isLoading = true;
  co_await wait::NextFrame{};

  if (_cdnSystem) {
    Task<void> downloads = _cdnSystem->DownloadStatus();
    while (!downloads.IsDone()) {
      std::string hint = _cdnSystem->DownloadLoadingHint();
      if (Loca::Current().HasTerm("LoadingHint/" + hint))
        SetLoadingHint(hint, false);
      else
        SetLoadingText(hint);
      // The downloads own the stretch from 0.6 to 0.7, so half of them done aims at 0.65.
      ShowProgress(Remap(_cdnSystem->DownloadProgress(), 0, 1, 0.6f, 0.7f));
      co_await wait::NextFrame{};
    }
  }

  // A missing variable gives null, both lookups then answer false and the boot takes the main
  // path.
  auto checkpoints = _checkpointsCompleted ? _checkpointsCompleted->Value() : nullptr;
  // Content without the tutorial match's scene goes home: the tutorial goes on from there.
  bool matchWillLoad =
      Contains(checkpoints, 99) && !Contains(checkpoints, 299) && ContentHasScene(SceneName(LoadID::Tutorial_MatchV3));
  if (matchWillLoad)
    co_await TutorialMatchPath();
  else
    co_await MainPath();

  isLoading = false;
  SetLoadingHint("ActivateScene", false);
  co_await wait::NextFrame{};
  co_await wait::NextFrame{};
  if (initializer) initializer->UpdatePushNotifications();
  // After the tutorial match path the loading screen is not hidden here.
  if (!matchWillLoad) {
    SetLoadingHint("Ready", false);
    co_await FillProgress();
    HideLoadingScreen();
  }
  log::Info("Initial Loading - Main Scene Shown");
  // Stays false when the boot fails, as the exception skips this line.
  finished_ = true;
}

Task<void> SceneLoader::MainPath() {
  auto team = _ownTeam ? _ownTeam->Value() : nullptr;
  // Starts out empty, which Valid tells apart at the end. When it is filled, the fetch runs
  // alongside the scene loads and is awaited last.
  Task<void> homeData;
  if (team && !team->IsInTutorial() && _home) homeData = RefreshHomeData();
  SetLoadingHint("MainScene", false);
  StartAndTrackSceneLoad(LoadID::Main, LoadSceneMode::Additive);
  // The sum reaches 2 only when both scenes are complete; the modal scene may still be loading,
  // since the start of the systems did not wait for it.
  while (LoadProgress(LoadID::Main) + LoadProgress(LoadID::Modals) < 2) {
    co_await wait::NextFrame{};
    ShowProgress(Remap(LoadProgress(LoadID::Main), 0, 1, 0.7f, 0.9f));
  }
  SetLoadingHint("Tutorial", false);
  // Begins once the main scene is in place and takes the bar from 0.9 to 0.95; FillProgress covers
  // the rest.
  StartAndTrackSceneLoad(LoadID::Tutorial_Main, LoadSceneMode::Additive);
  while (LoadProgress(LoadID::Tutorial_Main) < 1) {
    co_await wait::NextFrame{};
    ShowProgress(Remap(LoadProgress(LoadID::Tutorial_Main), 0, 1, 0.9f, 0.95f));
  }
  if (homeData.Valid()) {
    SetLoadingHint("Fixtures", false);
    // A failure of the fetch is thrown here and ends the boot as well.
    co_await homeData;
  }
}

Task<void> SceneLoader::RefreshHomeData() {
  // A failure that does not end the boot (the server time, the current match) may have put an alert before the
  // player while the boot goes on behind it; nothing more is sent until the player has answered it.
  if (_restartPrompt) co_await _restartPrompt->AlertsClear();
  co_await _home->RefreshHomeData();
}

Task<void> SceneLoader::TutorialMatchPath() {
  if (_suppressAutopopupMessageEvent) _suppressAutopopupMessageEvent->Invoke();
  StartAndTrackSceneLoad(LoadID::Tutorial_MatchV3, LoadSceneMode::Additive);
  while (LoadProgress(LoadID::Tutorial_MatchV3) < 1) {
    SetLoadingHint("TutorialMatch", true);
    co_await wait::NextFrame{};
    // With the modal scene loaded and the match scene at 0 the target is 2/3 of 0.5, about 0.33.
    // The bar cannot fall, so it holds its earlier height while targets lie below it.
    ShowProgress(Remap(LoadProgress(LoadID::Tutorial_MatchV3) + LoadProgress(LoadID::Modals) + 1, 0, 3, 0, 0.5f));
  }
  // The match must be known before its scene loads, because it is copied into _matchVisMatch
  // first. Without the variable there is nothing to wait for.
  co_await wait::Until{[this] { return !_currentMatch || _currentMatch->Value() != nullptr; }};
  if (_currentMatch && _matchVisMatch) _matchVisMatch->Set(_currentMatch->Value());
  StartAndTrackSceneLoad(LoadID::MatchvisV3, LoadSceneMode::Additive);
  while (LoadProgress(LoadID::MatchvisV3) < 1) {
    SetLoadingHint("MatchScene", true);
    co_await wait::NextFrame{};
    ShowProgress(Remap(LoadProgress(LoadID::MatchvisV3), 0, 1, 0.5f, 1));
  }
}

TOLVA_COMPONENT(SceneLoader);

}  // namespace tolva
