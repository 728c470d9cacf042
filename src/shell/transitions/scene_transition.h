#pragma once
// Moves between the main scene and the match scenes behind the loading screen, and the pieces of the match
// loading picture.
#include <functional>
#include <memory>
#include <string>

#include "engine/content/scene_manager.h"
#include "engine/core/task.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "framework/basic_payloads.h"
#include "framework/generic_variables.h"
#include "model/model_vars.h"
#include "shell/navigation/home.h"

namespace tolva {

/// Loads "Main" or a match scene with the loading screen up, progress reported, the tutorial's scenes added where
/// needed, the fixtures refreshed on the way home, the music switched and the pop-up gate closed or opened.
class SceneTransitionSystem : public Asset {
 public:
  void Describe(Fields& f) override;

  /// One transition; fails with the first failure inside it. The task belongs to the system, not to the scene
  /// that asked: that scene is gone before the task ends.
  Task<void> LoadSceneTask(std::string name);
  /// Starts a transition and returns; a failure is logged as an unhandled error.
  void LoadScene(std::string name);

  /// The picture numbers, 1 to 5: 3 to 5 for a scrim, else 1 or 2.
  int ChooseMatchPicture();

  Handle<HomeSystem> _home;
  Handle<MatchMetadataGlobalVariable> _currentMatch;
  Handle<BoolGlobalVariable> _isInMatchVis;
  Handle<IntListGlobalVariable> _checkpointsCompleted;
  Handle<GlobalGameEvent> _playMenuMusic, _playMatchMusic;
  Handle<StringEvent> _showLoadingScreen;
  Handle<GlobalGameEvent> _hideLoadingScreen;
  Handle<FloatEvent> _updateProgressLoadingScreen;
  Handle<GlobalGameEvent> _suppressAutopopupMessageEvent, _allowAutopopupMessageEvent;
  Handle<TeamGlobalVariable> _ownTeam;

 private:
  Task<void> MainPath(std::string name);
  Task<void> MatchPath(std::string name);
  /// Loads a scene and reports `base + progress * share` after every frame in which it is not yet done.
  Task<void> LoadWithProgress(std::string name, LoadSceneMode mode, float base, float share);
  void Progress(float value);
  Task<void> running_;
};

/// Fades in the match loading picture chosen by the match kind, and keeps the choice for the next scene.
class MatchLoadingController : public Component {
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;
  /// Shows a picture and calls `loadingScreenUp`, when given, once the fade-in has ended.
  void ShowLoadingForNextScene(CallbackPayload loadingScreenUp);

  Handle<Object> _content;
  Handle<CanvasGroup> _canvasGroup;
  Handle<Image> _backgroundImage;
  Handle<MatchMetadataGlobalVariable> _currMatchData;
  Handle<IntGlobalVariable> _matchLoadingImageIndex;
  Handle<SpriteGroupVariable> _matchLoadingSpriteOptions, _scrimLoadingSpriteOptions, _leagueLoadingSpriteOptions;
  float _fadeInTime = 0.5f;
};

}  // namespace tolva
