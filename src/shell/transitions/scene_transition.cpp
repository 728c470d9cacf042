/*
 * Carries the player between the main scene and match scenes while a loading screen covers the
 * change. LoadScene keeps a coroutine in the system, which takes the main or the match route; both
 * raise the show event, wait, load scenes one after another with progress reports, and then start
 * the fitting music. The in-match flag is written at the start of each route, and the match route
 * reads its old value first. Separately, MatchLoadingController fades in a picture and stores its
 * index and list in shared variables, from which LoadBgImage can show the same picture in a later
 * scene.
 */
#include "shell/transitions/scene_transition.h"

#include <algorithm>
#include <stdexcept>

#include "engine/anim/tween.h"
#include "engine/content/library.h"
#include "engine/core/scheduler.h"
#include "framework/log_utils.h"
#include "model/string_enums.h"

namespace tolva {

namespace {
// Looked up among the completed checkpoints: as long as it is absent, MatchPath loads the
// tutorial's match scene first, provided the content has one.
constexpr int kTutorialMatchDone = 299;

/// The tutorial's scenes come with the tutorial; content without them goes the plain way.
bool HasScene(const std::string& name) {
  // Answers no when there is no current library, so callers take the route without optional scenes
  // and Current() is not reached.
  if (!ContentLibrary::HasCurrent()) return false;
  auto names = ContentLibrary::Current().SceneNames();
  return std::ranges::find(names, name) != names.end();
}

bool IsScrim(const model::Ptr<model::MatchMetadata>& match) {
  // Match types are compared by address, so the getter has to return the shared SCRIM object
  // itself. No match at all counts as not a scrim.
  return match && match->GetMatchType() == &model::MatchType::SCRIM;
}
}  // namespace

void SceneTransitionSystem::Describe(Fields& f) {
  f("_home", _home)("_currentMatch", _currentMatch)("_isInMatchVis", _isInMatchVis);
  f("_checkpointsCompleted", _checkpointsCompleted)("_playMenuMusic", _playMenuMusic)("_playMatchMusic",
                                                                                      _playMatchMusic);
  f("_showLoadingScreen", _showLoadingScreen)("_hideLoadingScreen", _hideLoadingScreen);
  f("_updateProgressLoadingScreen", _updateProgressLoadingScreen);
  f("_suppressAutopopupMessageEvent", _suppressAutopopupMessageEvent);
  f("_allowAutopopupMessageEvent", _allowAutopopupMessageEvent)("_ownTeam", _ownTeam);
  f.Op("LoadScene", &SceneTransitionSystem::LoadScene);
}

void SceneTransitionSystem::LoadScene(std::string name) { running_ = LoadSceneTask(std::move(name)); }

Task<void> SceneTransitionSystem::LoadSceneTask(std::string name) {
  LogUtils::LogCrashReportLog("Load " + name + " from SceneTransition");
  // Only the exact name "Main" takes the home route; every other name is handled as a match scene.
  if (name == "Main")
    co_await MainPath(name);
  else
    co_await MatchPath(name);
}

void SceneTransitionSystem::Progress(float value) {
  if (_updateProgressLoadingScreen) _updateProgressLoadingScreen->Invoke(value);
}

Task<void> SceneTransitionSystem::LoadWithProgress(std::string name, LoadSceneMode mode, float base, float share) {
  // Maps one load onto a slice of the whole bar: base 0.2, share 0.6 and a load half done report
  // 0.5. Done is checked again after the frame wait, so a finished load sends no further report
  // and the bar need not reach the end of its slice.
  auto op = Runtime::Current().Service<SceneManager>().LoadAsync(name, mode);
  while (!op->done) {
    co_await wait::NextFrame{};
    if (!op->done) Progress(base + op->progress * share);
  }
  // The error is read only after the load is done. The exception travels through the awaiting
  // route, so no later scene is loaded after a failed one.
  if (!op->error.empty()) throw std::runtime_error("Scene " + name + " failed to load: " + op->error);
}

Task<void> SceneTransitionSystem::MainPath(std::string name) {
  _isInMatchVis->Set(false);
  if (_showLoadingScreen) _showLoadingScreen->Invoke(std::string("Misc/Img_Loadingscreen_2"));
  co_await wait::Seconds{0.5f};
  auto team = _ownTeam->Value();
  // Checked before any scene is loaded, because the tutorial state below is read from the team.
  if (!team) throw std::logic_error("the way to the main scene needs the own team");
  Task<void> refresh;
  // Created before the loads but awaited after them. In the tutorial, or without a home system,
  // the task stays empty and the Valid() check below skips the wait.
  if (!team->IsInTutorial() && _home) refresh = _home->RefreshFixturesBlocking();
  // The modals come back with the main scene, as at start: the match scene replaced them with its own.
  if (HasScene("Modals")) {
    // Only the first load is Single; a second one would replace the modals just loaded. The slices
    // are 0 to 0.2 for the modals and 0.2 to 0.8 for the main scene. Without modals the main scene
    // takes 0 to 0.8, so the tutorial's slice starts at the same point either way.
    co_await LoadWithProgress("Modals", LoadSceneMode::Single, 0, 0.2f);
    co_await LoadWithProgress(name, LoadSceneMode::Additive, 0.2f, 0.6f);
  } else {
    co_await LoadWithProgress(name, LoadSceneMode::Single, 0, 0.8f);
  }
  if (HasScene("Tutorial_Main")) co_await LoadWithProgress("Tutorial_Main", LoadSceneMode::Additive, 0.8f, 0.2f);
  if (refresh.Valid()) {
    // A failed refresh must not keep the loading screen up and the pop-up gate shut: the screens show what
    // they have, and the request's own error handling has told the player.
    try {
      co_await refresh;
    } catch (const std::exception& e) {
      LogUtils::LogWarning(std::string("Fixtures refresh failed on the way to the main scene: ") + e.what());
    }
  }
  // Music and pop-ups are released only after the scenes are loaded and the refresh has ended,
  // while the loading screen has not yet been told to hide.
  if (_playMenuMusic) _playMenuMusic->Invoke();
  if (_allowAutopopupMessageEvent) _allowAutopopupMessageEvent->Invoke();
  // Waits out this frame and then one whole further frame, so the new scenes get a full frame
  // before the hide event uncovers them.
  co_await wait::EndOfFrame{};
  co_await wait::NextFrame{};
  co_await wait::EndOfFrame{};
  if (_hideLoadingScreen) _hideLoadingScreen->Invoke();
}

int SceneTransitionSystem::ChooseMatchPicture() {
  auto& random = Runtime::Current().random();
  auto match = _currentMatch ? _currentMatch->Value() : nullptr;
  // The upper bound is exclusive: Range(3, 6) yields 3, 4 or 5, and Range(1, 3) yields 1 or 2.
  // Without a current match the second range applies.
  return IsScrim(match) ? random.Range(3, 6) : random.Range(1, 3);
}

Task<void> SceneTransitionSystem::MatchPath(std::string name) {
  // From one match scene to another (a replay from the summary) the gate is already shut: shut it only once.
  bool wasInMatch = _isInMatchVis->Value().value_or(false);
  // Must come after the old value is read above; the other way round, wasInMatch would be true
  // every time and the suppress event would never be raised.
  _isInMatchVis->Set(true);
  int picture = ChooseMatchPicture();
  if (_showLoadingScreen) _showLoadingScreen->Invoke("Misc/Img_Loadingscreen_" + std::to_string(picture));
  co_await wait::Seconds{0.5f};
  if (!wasInMatch && _suppressAutopopupMessageEvent) _suppressAutopopupMessageEvent->Invoke();
  bool hasTutorial = false;
  if (HasScene("Tutorial_MatchV3")) {
    auto done = _checkpointsCompleted->Value();
    // An absent list is an error only when the content has the tutorial's match scene. An empty
    // list is valid and means the tutorial match is still to be played.
    if (!done) throw std::logic_error("a match scene needs the completed checkpoints");
    hasTutorial = std::ranges::find(*done, kTutorialMatchDone) == done->end();
  }
  if (hasTutorial) {
    // The tutorial scene fills 0 to 0.2 and the match scene the rest, so a match scene half loaded
    // reports 0.2 + 0.5 * 0.8 = 0.6. The match scene is additive here, as a Single load would
    // remove the tutorial scene again.
    co_await LoadWithProgress("Tutorial_MatchV3", LoadSceneMode::Single, 0, 0.2f);
    co_await LoadWithProgress(name, LoadSceneMode::Additive, 0.2f, 0.8f);
  } else {
    co_await LoadWithProgress(name, LoadSceneMode::Single, 0, 1);
  }
  // Unlike MainPath, this route raises neither the hide event nor the one that allows pop-ups, so
  // the gate stays shut during the match.
  if (_playMatchMusic) _playMatchMusic->Invoke();
}

// ---- the match loading picture
// ---------------------------------------------------------------------------------------

void MatchLoadingController::Describe(Fields& f) {
  f("_content", _content)("_canvasGroup", _canvasGroup)("_backgroundImage", _backgroundImage);
  f("_currMatchData", _currMatchData)("_matchLoadingImageIndex", _matchLoadingImageIndex);
  f("_matchLoadingSpriteOptions", _matchLoadingSpriteOptions)("_scrimLoadingSpriteOptions", _scrimLoadingSpriteOptions);
  f("_leagueLoadingSpriteOptions", _leagueLoadingSpriteOptions)("_fadeInTime", _fadeInTime);
  f.Op("ShowLoadingForNextScene", &MatchLoadingController::ShowLoadingForNextScene);
}

void MatchLoadingController::OnCreate() {
  if (Object* c = _content.get()) c->SetActive(false);
  // Starts at zero so that the first fade has a range to cover; the tween runs from the group's
  // current alpha to 1.
  if (CanvasGroup* g = _canvasGroup.get()) g->SetAlpha(0);
}

void MatchLoadingController::ShowLoadingForNextScene(CallbackPayload loadingScreenUp) {
  auto match = _currMatchData->Value();
  if (!match) throw std::logic_error("the match loading picture needs the current match");
  auto& group = IsScrim(match) ? _scrimLoadingSpriteOptions : _leagueLoadingSpriteOptions;
  // The group's array itself is shared, as the pictures of the next scene read the same one.
  _matchLoadingSpriteOptions->Value = group->Value;
  auto pictures = _matchLoadingSpriteOptions->Value;
  // A missing or empty list leaves the earlier index and sprite in place, yet the fade and the
  // callback still follow, so the caller is not held up by absent pictures.
  if (pictures && !pictures->empty()) {
    int index = Runtime::Current().random().Range(0, static_cast<int>(pictures->size()));
    // The index belongs to the list stored just above. Both have to change together, since a
    // reader combines the two variables to find the picture.
    _matchLoadingImageIndex->Set(index);
    if (Image* img = _backgroundImage.get()) img->SetSprite((*pictures)[static_cast<size_t>(index)].address);
  }
  if (Object* c = _content.get()) c->SetActive(true);
  CanvasGroup* g = _canvasGroup.get();
  if (!g) {
    // Nothing can fade without a canvas group, so the callback runs at once; a caller waiting for
    // it would otherwise never go on.
    if (loadingScreenUp) loadingScreenUp();
    return;
  }
  // The tween outlives this call, so its functions hold a handle and test it each time. If the
  // group is gone, the getter reports the target value 1 and the setter does nothing.
  Handle<CanvasGroup> h(g);
  TweenSystem::Get()
      .To<float>(
          this, [h] { return h ? h->alpha : 1.f; },
          [h](float a) {
            if (h) h->SetAlpha(a);
          },
          1.f, _fadeInTime)
      .OnComplete([loadingScreenUp] {
        if (loadingScreenUp) loadingScreenUp();
      });
}

namespace {

/// Shows, when its scene object is created, the picture the last match loading controller chose.
class LoadBgImage : public Component {
 public:
  void Describe(Fields& f) override {
    f("_matchLoadingImageIndex", _matchLoadingImageIndex)("_matchLoadingSpriteOptions", _matchLoadingSpriteOptions);
    f("_backgroundImage", _backgroundImage);
  }
  void OnCreate() override {
    auto index = _matchLoadingImageIndex ? _matchLoadingImageIndex->Value() : std::nullopt;
    auto pictures = _matchLoadingSpriteOptions ? _matchLoadingSpriteOptions->Value : nullptr;
    // Index and list come from separate variables and may not match, so the index is checked
    // against the present list. The negative test has to precede the cast, which would turn -1
    // into a huge number. On failure the image keeps the sprite it has.
    if (!index || *index < 0 || !pictures || static_cast<size_t>(*index) >= pictures->size()) return;
    if (Image* img = _backgroundImage.get()) img->SetSprite((*pictures)[static_cast<size_t>(*index)].address);
  }
  Handle<IntGlobalVariable> _matchLoadingImageIndex;
  Handle<SpriteGroupVariable> _matchLoadingSpriteOptions;
  Handle<Image> _backgroundImage;
};

/// Runs its actions when its scene object starts.
class OnSceneLoad : public Component {
 public:
  void Describe(Fields& f) override { f("onLoaded", onLoaded); }
  void Start() override { onLoaded.Invoke(); }
  Callbacks onLoaded;
};

/// Localisation key snippets of the loading hints.
class LoadingScreenConfig : public Asset {
 public:
  void Describe(Fields& f) override {
    f("randomSnippetsLoadingSceneKeys", randomSnippetsLoadingSceneKeys)("backendLoadingKey", backendLoadingKey);
    f("initializeKey", initializeKey)("activateSceneKey", activateSceneKey)("readyKey", readyKey);
  }
  std::vector<std::string> randomSnippetsLoadingSceneKeys;
  std::string backendLoadingKey, initializeKey, activateSceneKey, readyKey;
};

/// Shows the picture whose address a show-loading-screen event carries: the loading screen's image listener.
class ImageFromAddress : public Component {
 public:
  void Describe(Fields& f) override {
    f("image", image);
    f.Op("Show", &ImageFromAddress::Show);
  }
  void Show(std::optional<std::string> address) {
    if (!address || address->empty()) return;
    // An assigned image takes precedence; otherwise the one on this component's own object is
    // used, if there is one.
    Image* img = image ? image.get() : object().Get<Image>();
    if (img) img->SetSprite(*address);
  }
  Handle<Image> image;
};

}  // namespace

TOLVA_ASSET(SceneTransitionSystem);
TOLVA_ASSET(LoadingScreenConfig);
TOLVA_COMPONENT(MatchLoadingController);
TOLVA_COMPONENT(LoadBgImage);
TOLVA_COMPONENT(OnSceneLoad);
TOLVA_COMPONENT(ImageFromAddress);

}  // namespace tolva
