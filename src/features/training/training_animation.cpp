#include "features/training/training_animation.h"

#include <algorithm>

#include "engine/scene/registry.h"
#include "features/training/training_results.h"
#include "model/attributes.h"
#include "model/string_enums.h"

namespace tolva {

namespace {

constexpr const char* kComplete = "Popup/Training/RewardAnimation/TrainingComplete";
constexpr float kContinueFade = 0.5f;
constexpr float kPulseLow = 0.5f;
constexpr float kRowFade = 0.25f;
constexpr int kAttributeSwash = 480;  // the attribute stages' fill rises this far at 100 %
constexpr int kStageTexts = 15, kRecreationTexts = 5;

Vec3 Scale(float s) { return {s, s, 0}; }

}  // namespace

// ---- what the three share ---------------------------------------------------------------------------------------

void TrainingAnimationBase::Describe(Fields& f) {
  f("_trainingResult", _trainingResult)("_trainingSteps", _trainingSteps);
  f.Required("_descriptionText", _descriptionText).Required("_continueText", _continueText);
  f.Required("_skipButton", _skipButton).Required("_modal", _modal)("PictureResizeAmount", PictureResizeAmount);
  f("PictureResizeTime", PictureResizeTime)("InAnimationCurve", InAnimationCurve);
  f("OutAnimationCurve", OutAnimationCurve)("StepFillTime", StepFillTime)("StepFillEase", StepFillEase);
  f.Op("PlayAnimation", &TrainingAnimationBase::PlayAnimation);
  f.Op("FinishAnimation", &TrainingAnimationBase::FinishAnimation);
}

void TrainingAnimationBase::LateUpdate(float) {
  // The frames are followed while the stages run or the hint pulses, so that a summary at rest keeps nothing busy
  // and a closed one stops.
  if (!_modal->IsHidden()) modalShown_ = true;
  if (modalShown_ && _modal->IsHidden()) return Stop();
  if (mainSequence.IsPlaying())
    UpdateAnimation();
  else if (!pulse_.IsPlaying())
    WantUpdates(false);
}

void TrainingAnimationBase::Stop() {
  // Both stay built: the next play starts them over.
  mainSequence.Kill();
  pulse_.Kill();
  WantUpdates(false);
}

int TrainingAnimationBase::Draw(int lo, int hi) { return Runtime::Current().random().Range(lo, hi + 1); }

void TrainingAnimationBase::Fade(const Entity* owner, CanvasGroup& group, float to, Tween* keep) {
  Handle<CanvasGroup> g(&group);
  Tween t = TweenSystem::Get().To<float>(
      owner, [g] { return g ? g->alpha : 0.f; },
      [g](float a) {
        if (g) g->SetAlpha(a);
      },
      to, kRowFade);
  if (keep) {
    keep->Kill();
    *keep = t;
  }
}

void TrainingAnimationBase::ResetAnimation() {
  // A second training must not see the first one's hint pulse, nor its stages still running.
  Stop();
  modalShown_ = false;
  _stepsProgress = {};
  _continueText->SetAlpha(0);
  _skipButton->SetActive(true);
}

void TrainingAnimationBase::ShowBorderInStep(int index) {
  for (int i = 0; i < static_cast<int>(_trainingSteps.size()); ++i)
    if (Object* border = _trainingSteps[i].BorderContainer.get()) border->SetActive(i == index);
}

void TrainingAnimationBase::PlayContinueAnimation() {
  if (pulse_.Restart()) return;
  Handle<CanvasGroup> g = _continueText;
  pulse_ = TweenSystem::Get()
               .FromTo<float>(
                   this,
                   [g](float a) {
                     if (g) g->SetAlpha(a);
                   },
                   1.f, kPulseLow, kContinueFade)
               .Loops(kEndless, LoopMode::Yoyo)
               .RealTime()
               .Keep();
}

void TrainingAnimationBase::PlaceSwash(int i, float y) {
  if (i >= static_cast<int>(_trainingSteps.size())) return;
  if (Object* swash = _trainingSteps[i].SwashContainer.get()) {
    // A fill at rest, or one its stage has not moved since the last frame, is left as it lies: nothing is laid out.
    const Vec3& at = swash->transform().position;
    if (at.x == 0 && at.y == y) return;
    Transform& t = swash->EditTransform();
    t.position.x = 0;
    t.position.y = y;
  }
}

void TrainingAnimationBase::PlayStages() {
  WantUpdates(true);
  // The stages are built once per summary and played again as built: a play costs no tween of its own.
  if (mainSequence.Restart()) return;
  auto& tweens = TweenSystem::Get();
  mainSequence = tweens.Sequence(this).Keep();
  const int steps = std::min<int>(kStages, static_cast<int>(_trainingSteps.size()));
  for (int i = 0; i < steps; ++i) {
    Handle<Object> picture = _trainingSteps[i].PictureContainer;
    auto get = [picture] { return picture ? picture->transform().scale : Scale(1); };
    auto set = [picture](Vec3 s) {
      if (picture) picture->EditTransform().scale = s;
    };
    Tween up = tweens.To<Vec3>(this, get, set, Scale(PictureResizeAmount), PictureResizeTime);
    if (InAnimationCurve && !InAnimationCurve->GetCurve().Empty()) up.Ease(InAnimationCurve->GetCurve());
    up.OnStart([this, i, picture] {
      ShowBorderInStep(i);
      if (picture && picture->Parent()) picture->SetSiblingIndex(static_cast<int>(picture->Parent()->ChildCount()) - 1);
      if (StageTexts()) {
        // The stage's line is written into a term the summary keeps, and from there into the label's.
        stageTerm_.assign("Popup/Training/RewardAnimation/").append(kStageLoca[i]).append("/");
        stageTerm_.append(std::to_string(Draw(1, kStageTexts)));
        _descriptionText->WriteTerm(stageTerm_);
      }
    });
    mainSequence.Append(std::move(up));
    mainSequence.Append(tweens.To<int>(this, &_stepsProgress[i], 100, StepFillTime).Ease(StepFillEase));
    Tween down = tweens.To<Vec3>(this, get, set, Scale(1), PictureResizeTime);
    if (OutAnimationCurve && !OutAnimationCurve->GetCurve().Empty()) down.Ease(OutAnimationCurve->GetCurve());
    mainSequence.Append(std::move(down));
  }
  Handle<CanvasGroup> hint = _continueText;
  mainSequence.Append(tweens.To<float>(
      this, [hint] { return hint ? hint->alpha : 0.f; },
      [hint](float a) {
        if (hint) hint->SetAlpha(a);
      },
      1.f, kContinueFade));
  mainSequence.OnComplete([this] {
    ShowBorderInStep(-1);
    PlayContinueAnimation();
    if (StageTexts()) _descriptionText->WriteTerm(kComplete);
    _skipButton->SetActive(false);
  });
}

void TrainingAnimationBase::FinishAnimation() {
  if (!mainSequence.IsPlaying()) return;
  mainSequence.Complete();
  UpdateAnimation();
}

// ---- the attribute gains ----------------------------------------------------------------------------------------

void TrainingAnimationController::Describe(Fields& f) {
  TrainingAnimationBase::Describe(f);
  f("stats", stats);
}

void TrainingAnimationController::SplitInto(int value, int* parts, int stages) {
  int left = std::max(value, 0);  // a negative gain has nothing to split
  for (int i = 0; i + 1 < stages; ++i) {
    parts[i] = Draw(0, left);
    left -= parts[i];
  }
  if (stages > 0) parts[stages - 1] = left;
}

std::vector<int> TrainingAnimationController::SplitToStepEffects(int value, int stages) {
  std::vector<int> parts(std::max(stages, 0), 0);
  SplitInto(value, parts.data(), stages);
  return parts;
}

void TrainingAnimationController::OnEnable() {
  TrainingAnimationBase::OnEnable();
  named_ = {};  // what was said while hidden was not heard
  listening_ = &Loca::Current();
  languageToken_ = listening_->AddLanguageListener([this] { named_ = {}; });
}

void TrainingAnimationController::OnDisable() {
  if (listening_) listening_->RemoveLanguageListener(languageToken_);
  listening_ = nullptr;
  TrainingAnimationBase::OnDisable();
}

void TrainingAnimationController::ResetAnimation() {
  TrainingAnimationBase::ResetAnimation();
  _lastStatValues = {};
  grown_ = {};
  // Switched off first: the row's labels give up what they drew as they go, and the fade's start finds nothing
  // left to look for.
  for (auto& row : stats) {
    row.Container->object().SetActive(false);
    row.Container->SetAlpha(0);
  }
}

void TrainingAnimationController::SetupResult() {
  rows_ = 0;
  auto result = _trainingResult.Value();
  if (!result || !result->results) return _statResults.clear();
  // Each aspect is named once a play, however many gains it takes; rows merge aspects whose names are alike.
  aspectRows_.clear();
  for (auto& r : *result->results) {
    if (!r || r->GetEffectType() != &model::EffectType::ATTRIBUTE) continue;
    auto type = r->subType ? model::PlayerAttributeExtensions::Parse(*r->subType) : std::nullopt;
    if (!type) continue;  // no attribute of that name: nothing to count
    const proto::Aspect aspect = model::PlayerAttributeExtensions::ToAspect(*type);
    auto seen = std::find_if(aspectRows_.begin(), aspectRows_.end(), [&](auto& e) { return e.first == aspect; });
    if (seen == aspectRows_.end()) seen = aspectRows_.insert(aspectRows_.end(), {aspect, RowOf(aspect)});
    if (seen->second < 0) continue;  // more aspects than rows: the rest go uncounted
    int parts[kStages];
    SplitInto(r->value, parts, kStages);
    for (int i = 0; i < kStages; ++i) _statResults[seen->second].second.ValueSteps[i] += parts[i];
  }
  _statResults.resize(rows_);
  for (size_t k = 0; k < _statResults.size(); ++k) stats[k].Title->SetText(_statResults[k].first);
}

const std::string& TrainingAnimationController::AspectName(proto::Aspect aspect) {
  const int i = static_cast<int>(aspect);
  if (i < 0 || i >= kAspects) {
    term_.assign("Object/Attribute/Aspect");
    term_.append(proto::TextName(aspect));
    return term_;
  }
  if (!named_[i] || !listening_) {
    // The term is written into a buffer the controller keeps, so that an aspect costs no text of its own.
    term_.assign("Object/Attribute/Aspect");
    term_.append(proto::TextName(aspect));
    auto title = Loca::Current().Translate(term_);
    aspectNames_[i].assign(title ? *title : term_);
    named_[i] = true;
  }
  return aspectNames_[i];
}

int TrainingAnimationController::RowOf(proto::Aspect aspect) {
  const std::string& name = AspectName(aspect);
  auto end = _statResults.begin() + static_cast<std::ptrdiff_t>(rows_);
  auto it = std::find_if(_statResults.begin(), end, [&](auto& e) { return e.first == name; });
  if (it != end) return static_cast<int>(it - _statResults.begin());
  if (rows_ >= stats.size()) return -1;
  if (rows_ < _statResults.size()) {
    _statResults[rows_].first.assign(name);  // into the text the row held in the play before
    _statResults[rows_].second = {};
  } else {
    _statResults.push_back({name, StatResult{}});
  }
  return static_cast<int>(rows_++);
}

void TrainingAnimationController::PlayAnimation() {
  ResetAnimation();
  SetupResult();
  PlayStages();
}

void TrainingAnimationController::UpdateAnimation() {
  std::array<int, 5> totals{};
  for (int i = 0; i < kStages; ++i) {
    PlaceSwash(i, static_cast<float>(_stepsProgress[i] * kAttributeSwash / 100));
    for (size_t k = 0; k < _statResults.size() && k < totals.size(); ++k)
      totals[k] += _statResults[k].second.ValueSteps[i] * _stepsProgress[i] / 100;
  }
  for (size_t k = 0; k < stats.size() && k < totals.size(); ++k) {
    TrainingStatRow& row = stats[k];
    Object& box = row.Container->object();
    if (totals[k] > 0 && !box.ActiveSelf()) {
      box.SetActive(true);
      Fade(this, *row.Container, 1, nullptr);
    }
    box.SetActive(totals[k] > 0);
    // A hidden row shows nothing, and a shown one changes only as its total grows.
    if (totals[k] > 0 && (totals[k] != _lastStatValues[k] || row.Value->Shown().empty()))
      row.Value->SetText("+" + std::to_string(totals[k]));
    if (totals[k] > _lastStatValues[k]) grown_[k] += totals[k] - _lastStatValues[k];
    _lastStatValues[k] = totals[k];
  }
}

// ---- the restored condition -------------------------------------------------------------------------------------

void RecreationTrainingAnimationController::Describe(Fields& f) {
  TrainingAnimationBase::Describe(f);
  f("TextSwitchTime", TextSwitchTime)("ConditionDisplayPercent", ConditionDisplayPercent);
  f.Required("_conditionContainer", _conditionContainer).Required("_conditionString", _conditionString);
}

void RecreationTrainingAnimationController::PlayAnimation() { delayed_ = PlayAnimationDelayed(++plays_); }

Task<void> RecreationTrainingAnimationController::PlayAnimationDelayed(uint64_t play) {
  for (int i = 0; i < 5; ++i) co_await wait::EndOfFrame{};
  if (play != plays_) co_return;  // a later play has the stage, or the summary was closed
  ResetAnimation();
  auto result = _trainingResult.Value();
  conditionRefillAmount = 0;
  if (result)
    for (auto& r : training_results::ResultsOf(*result, model::EffectType::CONDITION))
      conditionRefillAmount = std::max(conditionRefillAmount, r->value);
  PlayStages();
  auto& tweens = TweenSystem::Get();
  textSequence = tweens.Sequence(this);
  for (int i = 0; i < kStages; ++i) {
    const std::string term = "Popup/Training/RewardAnimation/Recreation/" + std::string(kStageLoca[i]) + "/" +
                             std::to_string(Draw(1, kRecreationTexts));
    textSequence.AppendInterval(i == 0 ? 0.f : TextSwitchTime).AppendCallback([this, term] {
      _descriptionText->SetTerm(term);
    });
  }
  textSequence.AppendInterval(TextSwitchTime).AppendCallback([this] {
    _descriptionText->SetTerm(kComplete);
    textSequence = Tween();
  });
  textSequence.RealTime();
}

void RecreationTrainingAnimationController::Stop() {
  TrainingAnimationBase::Stop();
  ++plays_;  // a start still waiting for its frames is dropped
  textSequence.Kill();
  textSequence = Tween();
}

void RecreationTrainingAnimationController::ResetAnimation() {
  TrainingAnimationBase::ResetAnimation();
  conditionRefillAmount = 0;
  _conditionContainer->SetActive(false);
}

void RecreationTrainingAnimationController::FinishAnimation() {
  if (!mainSequence.IsPlaying()) return;
  TrainingAnimationBase::FinishAnimation();
  if (textSequence.IsPlaying()) {
    textSequence.Complete();
    UpdateAnimation();
  }
}

void RecreationTrainingAnimationController::UpdateAnimation() {
  for (int i = 0; i < kStages && i < static_cast<int>(_trainingSteps.size()); ++i) {
    const TrainingStep& step = _trainingSteps[i];
    const float swash = step.Swash ? step.Swash->transform().sizeDelta.y : 0.f;
    PlaceSwash(i, (swash + step.SwashContainer->transform().sizeDelta.y) * _stepsProgress[i] / 100.f);
  }
  const bool due = ConditionDisplayPercent * 100 < static_cast<float>(_stepsProgress[0]);
  if (due && !_conditionContainer->ActiveSelf())
    _conditionString->Set("+ " + std::to_string(conditionRefillAmount) + " %");
  _conditionContainer->SetActive(due);
}

// ---- the gained tactics -----------------------------------------------------------------------------------------

void TacticsTrainingAnimationController::Describe(Fields& f) {
  TrainingAnimationBase::Describe(f);
  f("stats", stats);
}

void TacticsTrainingAnimationController::Stop() {
  TrainingAnimationBase::Stop();
  for (auto& t : rowOuts_) t.Kill();
  rowOuts_.clear();
  rowFade_.Kill();
}

void TacticsTrainingAnimationController::ResetAnimation() {
  TrainingAnimationBase::ResetAnimation();
  _stepsAlreadyShown = {};
  trainingResults.clear();
  // Switched off first: the row's labels give up what they drew as they go, and the fade's start finds nothing
  // left to look for.
  for (auto& row : stats) {
    row.Container->object().SetActive(false);
    row.Container->SetAlpha(0);
  }
}

void TacticsTrainingAnimationController::PlayAnimation() {
  ResetAnimation();
  if (auto result = _trainingResult.Value())
    trainingResults = training_results::ResultsOf(*result, model::EffectType::GAIN_TACTIC);
  PlayStages();
}

void TacticsTrainingAnimationController::UpdateAnimation() {
  for (int i = 0; i < kStages && i < static_cast<int>(_trainingSteps.size()); ++i) {
    const TrainingStep& step = _trainingSteps[i];
    const float swash = step.Swash ? step.Swash->transform().sizeDelta.y : 0.f;
    PlaceSwash(i, (swash + step.SwashContainer->transform().sizeDelta.y) * _stepsProgress[i] / 100.f);
  }
  if (stats.empty()) return;
  TrainingStatRow& row = stats.front();
  for (int i = 0; i < kStages; ++i) {
    if (_stepsProgress[i] < 1 || _stepsAlreadyShown[i]) continue;
    _stepsAlreadyShown[i] = true;
    // A stage without a gain of its own reveals nothing.
    if (i >= static_cast<int>(trainingResults.size())) continue;
    const model::EffectResult& gain = *trainingResults[i];
    row.Container->object().SetActive(true);
    Fade(this, *row.Container, 1, &rowFade_);
    const std::string name = "Object/Tactic/" + gain.subType.value_or("") + "/Name";
    row.Title->SetText(Loca::Current().Translate(name).value_or(name));
    row.Value->SetText(LocaUtils::GetTranslationWithParam("Popup/Training/RewardAnimation/Tactic/Level", "VALUE",
                                                          std::to_string(gain.value)));
    rowOuts_.push_back(TweenSystem::Get().DelayedCall(
        this, StepFillTime * 0.75f, [this] { Fade(this, *stats.front().Container, 0, &rowFade_); }, true));
  }
}

TOLVA_COMPONENT(TrainingAnimationController);
TOLVA_COMPONENT(RecreationTrainingAnimationController);
TOLVA_COMPONENT(TacticsTrainingAnimationController);

}  // namespace tolva
