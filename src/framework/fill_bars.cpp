/*
 * Drives two-layer fill bars and animator playback from bound values. A change of level sets off
 * both bars, or is only noted while the front bar plays; the front bar's complete handler then
 * runs the update again.
 */
#include "framework/fill_bars.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace tolva {

void ImageFillAnimatedBase::Describe(Fields& f) {
  f("foregroundFill", foregroundFill)("backgroundFill", backgroundFill);
}

void ImageFillAnimatedBase::Run(FillAnimationOnce& bar, float from, float to) {
  bar.start = from;
  bar.end = to;
  bar.Play();
}

void ImageFillAnimatedBase::OnValueChanged() {
  std::optional<float> end = EndLevel();
  FillAnimationOnce* front = foregroundFill.get();
  FillAnimationOnce* back = backgroundFill.get();
  if (!end || !front || !back) return;
  if (front->IsPlaying()) {
    // currentFillAmount stays untouched here, so the later update still starts from the level last
    // applied.
    changedDuringAnimation = true;
    return;
  }
  changedDuringAnimation = false;
  float e = *end;
  // Negative means nothing shown yet: both bars are set to the level without a visible run.
  if (currentFillAmount < 0) {
    currentFillAmount = e;
    Run(*front, e, e);
    Run(*back, e, e);
    if (front->DelayOnComplete < 0) {
      // Raised before the end, the handler would find the bar still playing and lose the pending change.
      log::Warn("the front bar of " + object().Path() + " completes early; its delay is taken as 0");
      front->DelayOnComplete = 0;
    }
    front->AddCompleteHandler(this, [this] { OnForegroundComplete(); });
    return;
  }
  // A start level, when given, wins over the level last shown. Falling from 0.8 to 0.5, the front
  // bar runs 0.5 to 0.5 and the back bar 0.8 to 0.5.
  float s = StartLevel().value_or(currentFillAmount);
  if (s < e) {
    Run(*front, s, e);
    Run(*back, e, e);
  } else {
    Run(*front, e, e);
    Run(*back, s, e);
  }
  currentFillAmount = e;
}

void ImageFillAnimatedBase::OnForegroundComplete() {
  // Levels are read afresh, so several changes during one run end in a single step to the latest.
  if (changedDuringAnimation) OnValueChanged();
}

void ImageFillAnimatedFromFloats::Describe(Fields& f) {
  ImageFillAnimatedBase::Describe(f);
  f("_endValue", _endValue)("_startValue", _startValue);
}

void ImageFillAnimatedFromInt::Describe(Fields& f) {
  ImageFillAnimatedBase::Describe(f);
  f("_startValue", _startValue)("_endValue", _endValue)("_maxValue", _maxValue);
}

std::optional<float> ImageFillAnimatedFromInt::Level(std::optional<int32_t> v) {
  auto max = _maxValue.Value();
  if (!v || !max) return std::nullopt;
  if (*max == 0) return 0.f;  // no range to fill
  // Not clamped: 3 of 4 gives 0.75, 6 of 4 gives 1.5.
  return static_cast<float>(static_cast<double>(*v) / *max);
}

TOLVA_COMPONENT(ImageFillAnimatedFromFloats);
TOLVA_COMPONENT(ImageFillAnimatedFromInt);
void PlayAnimatorBase::OnValueChanged() {
  if (!animator) animator = Handle<Animator>(object().Get<Animator>());
  Animator* a = animator.get();
  if (!a || !GetValue()) return;
  // Running playback is not checked, so each notification that passes GetValue() calls Play again.
  a->Play(state.empty() ? (a->State().empty() ? a->initial : a->State()) : state, PlaybackTime());
}

TOLVA_COMPONENT(PlayAnimIfTrue);
TOLVA_COMPONENT(PlayAnimIfFalse);
TOLVA_COMPONENT(StopAnimIfTrue);
TOLVA_COMPONENT(StopAnimIfFalse);
TOLVA_COMPONENT(PlayAnimatorIfTrue);
TOLVA_COMPONENT(PlayAnimatorIfFalse);
TOLVA_COMPONENT(StopAnimatorIfTrue);
TOLVA_COMPONENT(StopAnimatorIfFalse);

}  // namespace tolva
