#pragma once
// The first seconds of a training's summary: three stage pictures fill one after another while what the training
// gave counts up (the attribute gains by aspect), appears (the restored condition) or is revealed one a stage (the
// gained tactics); then the continue hint pulses. A skip shows the end at once.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "framework/animations.h"
#include "framework/basic_payloads.h"
#include "framework/loca.h"
#include "framework/transitions.h"
#include "model/vars/training.h"

namespace tolva {

/// One stage picture: the picture that grows while its stage runs, the fill that slides up over it, the border of
/// the running stage, and the fill's graphic, whose height the slide adds where the controller says so.
struct TrainingStep {
  Handle<Object> PictureContainer, SwashContainer, BorderContainer, Swash;
  void Describe(Fields& f) {
    f.Required("PictureContainer", PictureContainer).Required("SwashContainer", SwashContainer);
    f.Required("BorderContainer", BorderContainer)("Swash", Swash);
  }
};

/// One row of what the animation counts: its box (faded in and out through its group), its title and its value.
struct TrainingStatRow {
  Handle<CanvasGroup> Container;
  Handle<Label> Title, Value;
  void Describe(Fields& f) { f.Required("Container", Container).Required("Title", Title).Required("Value", Value); }
};

/// What the three controllers share: the stage sequence, the borders, the continue hint's pulse and the skip.
class TrainingAnimationBase : public Component {
 public:
  static constexpr int kStages = 3;

  void Describe(Fields& f) override;
  /// Hidden (the summary turned to its details), it stops what runs: nothing runs on while nothing shows.
  void OnDisable() override { Stop(); }
  void LateUpdate(float) override;
  virtual void PlayAnimation() = 0;
  /// Jumps to the end: the sequence completes (its completion runs) and the rows show their final state.
  virtual void FinishAnimation();
  const std::array<int, kStages>& StepsProgress() const { return _stepsProgress; }
  bool IsPlaying() const { return mainSequence.IsPlaying(); }

  TrainingResultReference _trainingResult;
  std::vector<TrainingStep> _trainingSteps;
  Handle<Localize> _descriptionText;
  Handle<CanvasGroup> _continueText;
  Handle<Object> _skipButton;
  /// The summary's modal: closed while the stages run or the hint pulses, the animation stops.
  Handle<ModalTransition> _modal;
  float PictureResizeAmount = 1.1f;
  float PictureResizeTime = 0.5f;
  Handle<AnimationCurveAtom> InAnimationCurve, OutAnimationCurve;
  float StepFillTime = 2;
  Ease StepFillEase = Ease::OutSine;

 protected:
  /// Stops what an earlier play left running (the sequence and the continue pulse), clears the progress, hides
  /// the hint and shows the skip button.
  virtual void ResetAnimation();
  /// Stops every tween and wait of a play, and the following of the frames.
  virtual void Stop();
  virtual void UpdateAnimation() = 0;
  /// Whether each stage names itself in the description as it starts.
  virtual bool StageTexts() const { return true; }
  /// Builds the three stages and the hint's fade into `mainSequence` and plays it.
  void PlayStages();
  void ShowBorderInStep(int index);
  void PlayContinueAnimation();
  /// The slide of stage i's fill: `distance` × its progress.
  void PlaceSwash(int i, float y);
  static void Fade(const Entity* owner, CanvasGroup& group, float to, Tween* keep);
  static int Draw(int lo, int hi);

  Tween mainSequence, pulse_;
  std::array<int, kStages> _stepsProgress{};
  bool modalShown_ = false;  // the modal has shown since the play began, so that its hiding is a close
  static constexpr const char* kStageLoca[kStages] = {"StageOne", "StageTwo", "StageThree"};
  /// The term of the stage's line last shown, kept for the next.
  std::string stageTerm_;
};

/// The attribute gains of a training, added up by aspect in up to five rows that count up as the stages fill.
class TrainingAnimationController : public TrainingAnimationBase {
 public:
  struct StatResult {
    std::array<int, kStages> ValueSteps{};
  };
  void Describe(Fields& f) override;
  /// The aspects' names are heard for from the language while the summary shows.
  void OnEnable() override;
  void OnDisable() override;
  void PlayAnimation() override;
  /// `value` split at random over `stages`: each stage but the last takes up to what is left, the last the rest.
  static std::vector<int> SplitToStepEffects(int value, int stages);
  /// The rows' titles in their order, with each row's gain per stage.
  const std::vector<std::pair<std::string, StatResult>>& StatResults() const { return _statResults; }
  /// What each row has shown grow by in all, counted where it grew.
  const std::array<int, 5>& Grown() const { return grown_; }

  std::vector<TrainingStatRow> stats;

 protected:
  void ResetAnimation() override;
  void UpdateAnimation() override;

 private:
  void SetupResult();
  /// The row of an aspect's name: the row of a name already counted, else a new one; -1 when the rows are full.
  /// A play's rows take the entries of the play before in place.
  int RowOf(proto::Aspect aspect);
  /// The aspect's name in the current language, translated once per language.
  const std::string& AspectName(proto::Aspect aspect);
  /// `SplitToStepEffects` into `parts`, which holds `stages` numbers.
  static void SplitInto(int value, int* parts, int stages);
  std::array<int, 5> _lastStatValues{};
  std::string term_;
  static constexpr int kAspects = 6;
  std::array<std::string, kAspects> aspectNames_;
  std::array<bool, kAspects> named_{};
  int languageToken_ = 0;
  ILocalization* listening_ = nullptr;
  size_t rows_ = 0;                                        // the rows this play has filled
  std::vector<std::pair<proto::Aspect, int>> aspectRows_;  // this play's aspects and their rows
  std::array<int, 5> grown_{};
  std::vector<std::pair<std::string, StatResult>> _statResults;
};

/// The condition a recreation restored: the stages fill while their texts change on a clock of their own, and the
/// restored share appears once the first stage has filled far enough.
class RecreationTrainingAnimationController : public TrainingAnimationBase {
 public:
  void Describe(Fields& f) override;
  /// Plays five frames later, when the summary has laid itself out.
  void PlayAnimation() override;
  void FinishAnimation() override;

  float TextSwitchTime = 2.5f;
  float ConditionDisplayPercent = 0.3f;
  Handle<Object> _conditionContainer;
  Handle<StringSceneVariable> _conditionString;

 protected:
  void ResetAnimation() override;
  void Stop() override;
  void UpdateAnimation() override;
  bool StageTexts() const override { return false; }

 private:
  Task<void> PlayAnimationDelayed(uint64_t play);
  Tween textSequence;
  int conditionRefillAmount = 0;
  uint64_t plays_ = 0;
  Task<void> delayed_;
};

/// The tactics a training raised: each stage reveals one gain, with its level gain, in one row.
class TacticsTrainingAnimationController : public TrainingAnimationBase {
 public:
  void Describe(Fields& f) override;
  void PlayAnimation() override;

  std::vector<TrainingStatRow> stats;

 protected:
  void ResetAnimation() override;
  void Stop() override;
  void UpdateAnimation() override;

 private:
  std::array<bool, kStages> _stepsAlreadyShown{};
  std::vector<model::Ptr<model::EffectResult>> trainingResults;
  std::vector<Tween> rowOuts_;
  Tween rowFade_;
};

}  // namespace tolva
