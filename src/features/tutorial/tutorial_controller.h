#pragma once
// The tutorial's tree: one controller at its root, one sequence a lesson below it, one step a child of its
// sequence. A step shows its own objects, dims the UI around the elements it points at and blocks what it does not
// point at; progress is kept as checkpoints that the backend stores, so a restart resumes at the last one done.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/api.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/scene/asset.h"
#include "engine/scene/callbacks.h"
#include "engine/scene/component.h"
#include "engine/ui/cutout_overlay.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "variables/navigation_ids.h"

namespace tolva {

class AnalyticsSystem;
class TutorialController;
class TutorialStep;
class TutorialSequence;
class DarkOverlayCutout;
class ArboAnimationOnce;

/// The key of a sequence everywhere in the tutorial; sequences are told apart by this asset, not by its number.
class TutorialSequenceData : public Asset {
 public:
  void Describe(Fields& f) override { f("_id", _id); }
  int32_t Id() const { return _id; }
  /// "name [id]".
  std::string ToString() const;
  int32_t _id = 0;
};

/// An element of another part of the UI that a step points at, in any loaded scene, while it is on show: the
/// object at the path `id` below a scene's root when `id` holds a "/", else the first that carries the tag `id`.
/// Found once and followed by a weak link until that object goes or is hidden.
struct TutorialTarget {
  void Describe(Fields& f) { f("id", id); }
  /// The object, or null while none is on show.
  Object* Resolve();
  std::string id;
  Handle<Object> found;
};

/// A point to resume at, stored by the backend under `UniqueId`.
struct TutorialCheckpoint {
  void Describe(Fields& f) {
    f("UniqueId", UniqueId)("Name", Name)("StepToEnable", StepToEnable)("OpenScreen", OpenScreen);
    f("HasTutorialMatch", HasTutorialMatch)("IsTutorialMatchActive", IsTutorialMatchActive);
  }
  /// Marks it done here and reports it without blocking input.
  void Complete(TutorialController& controller);

  int32_t UniqueId = 0;
  std::string Name;
  bool Completed = false;
  Handle<TutorialStep> StepToEnable;
  Handle<NavigationScreen> OpenScreen;
  bool HasTutorialMatch = false;
  bool IsTutorialMatchActive = false;
};

/// One step of a sequence: its object shows while it is the sequence's current step.
class TutorialStep : public Component {
 public:
  void Describe(Fields& f) override;
  void OnAfterLoad() override;
  void Show();
  /// Does nothing on a step that is not shown, so neither its leave callbacks nor its cut-outs run twice.
  void Hide();
  void SkipIntroAnimation();
  bool HasIntroAnimationCompleted() const;
  /// The checkpoint, only when the step carries one.
  TutorialCheckpoint* Checkpoint() { return HasCheckpoint ? &_checkpoint : nullptr; }
  TutorialController* Controller() const;
  /// Whether it is shown now, and which showing it is: waits started by one showing end with it.
  bool IsShown() const { return shown_; }
  uint64_t ShowCount() const { return shows_; }
  /// The number of the step within its sequence.
  int Number() const;

  Handle<TutorialSequenceData> Sequence;
  bool HasCheckpoint = false;
  TutorialCheckpoint _checkpoint;
  std::vector<TutorialTarget> HighlightTargets;
  std::vector<TutorialTarget> MaskingTargets;
  std::vector<Handle<DarkOverlayCutout>> DynamicallyCreatedCutouts;
  std::vector<Handle<DarkOverlayCutout>> Cutouts;
  Handle<Object> CutoutTemplate;
  Handle<Object> CutoutMaskTemplate;
  Handle<Object> DarkOverlayCanvas;
  bool IsBlockingInput = true;
  bool HasDarkOverlay = true;
  Callbacks OnEnterStep;
  Callbacks OnLeaveStep;
  std::vector<Handle<ArboAnimationOnce>> SkippableIntroAnimations;

 private:
  /// Copies `templ` under the cut-out canvas and lays it over `target` once the target is on show; the copy goes
  /// when the step that made it is hidden, also while it still waits.
  Task<void> CreateCutout(Handle<Object> templ, TutorialTarget target, uint64_t showing);
  bool shown_ = false;
  uint64_t shows_ = 0;
  std::vector<Handle<Object>> pendingCopies_;
  std::vector<Task<void>> creating_;
};

/// One lesson: its steps are its children, shown one at a time.
class TutorialSequence : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;

  void Begin();
  void ShowNextStep();
  void SkipToStep(int step);
  /// Hides the current step, switches the sequence off and reports its end checkpoint with input blocked.
  Task<void> End();
  void ConfigureSteps(Handle<Object> highlight, Handle<Object> mask, Handle<Object> canvas);
  void DisableAllSteps();
  int StepCount() const;
  TutorialStep* GetStep(int n) const;
  /// The checkpoints, first step's first and the end's last; empty when the first step lacks one.
  const std::vector<TutorialCheckpoint*>& Checkpoints();
  bool HasStarted();
  bool HasEnded();
  TutorialCheckpoint* LastCompleteCheckpoint();
  /// Between the start of `End` and the return of its request; advancing and ending again are ignored then.
  bool IsEnding() const { return ending_; }

  Handle<TutorialSequenceData> Id;
  int32_t CurrentStepId = 0;
  Handle<TutorialController> Controller;
  Handle<AnalyticsSystem> _AnalyticsSystem;
  int32_t _sequenceEndCheckpointId = 0;
  bool SupportsCheckpoints = false;
  bool SuppressAutoPopupMessages = false;
  bool PreventAllowAutoPopupAtEnd = false;
  /// Run once the end checkpoint is stored while the sequence is still the current one: where a lesson hands over
  /// to the next.
  Callbacks OnEnded;

 private:
  std::vector<TutorialCheckpoint*> checkpoints_;
  TutorialCheckpoint end_;
  bool ending_ = false;
};

/// The root of the tutorial: registers its sequences, runs one at a time, dims the UI and blocks input for them,
/// and records checkpoints with the backend.
class TutorialController : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;

  void BeginSequence(Handle<TutorialSequenceData> sequence);
  /// Begins it unless it is done (by `completedSequences`, or here) or already running.
  void BeginSequenceIfNotDoneYet(Handle<TutorialSequenceData> sequence,
                                 const std::vector<Handle<TutorialSequenceData>>& completedSequences);
  void ShowNextStep(Handle<TutorialSequenceData> key);
  Task<void> ShowNextStepAwaitable(Handle<TutorialSequenceData> key);
  void EndSequence(Handle<TutorialSequenceData> key);
  Task<void> EndSequenceAwaitable(Handle<TutorialSequenceData> key);
  void SkipToStep(Handle<TutorialSequenceData> key, int step);
  Task<void> CompleteCheckpoint(int32_t id, bool blockInput);
  void CompleteCheckpointInBackground(int32_t id);
  void CompleteCheckpointsLocally(const std::vector<int32_t>& ids);
  TutorialSequence* FindIncompleteSequence();
  TutorialSequence* GetSequence(const Handle<TutorialSequenceData>& key) const;
  bool IsSequenceComplete(const Handle<TutorialSequenceData>& key) const;
  void EnableTutorial();
  void DisableTutorial();

  bool IsInputBlocked() const;
  void SetInputBlocked(bool blocked);
  /// The state last asked for: a request to switch on during a fade-out wins over it.
  bool HasDarkOverlay() const { return overlayWanted_; }
  void SetDarkOverlay(bool on);
  /// The dimming's alpha now (0 to `DarkOverlayAlpha`).
  float DarkOverlayLevel() const;

  Handle<backend::TolvaAPI> _api;
  Handle<Object> OverlayCanvas;
  /// Where the cut-outs go: the holes of the dark overlay and of the input blocker.
  Handle<Object> RenderTextureCanvas;
  Handle<CutoutOverlay> DarkOverlay;
  Handle<CutoutOverlay> InputBlocker;
  Handle<Object> CutoutTemplate;
  Handle<Object> CutoutMaskTemplate;
  float DarkOverlayFadeDuration = 0.5f;
  float DarkOverlayAlpha = 0.75f;
  Handle<GlobalGameEvent> _suppressAutoPopupMessagesEvent;
  Handle<GlobalGameEvent> _allowAutoPopupMessagesEvent;
  Handle<TutorialSequenceData> CurrentSequence;
  /// Registered sequences in registration order.
  std::vector<std::pair<Handle<TutorialSequenceData>, Handle<TutorialSequence>>> TutorialSequences;
  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  void Register();
  void RequestEndOfCurrent();
  void MarkCompleteSequences();
  /// The end of a sequence's run, once its end checkpoint has gone (or failed): only while it is still current.
  void CleanUpAfter(TutorialSequence& sequence, const Handle<TutorialSequenceData>& key, bool stored);
  void Keep(Task<void> t);
  std::vector<const TutorialSequenceData*> complete_;
  Tween fade_;
  bool overlayWanted_ = false;
  std::vector<Task<void>> running_;
};

}  // namespace tolva
