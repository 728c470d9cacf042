#include "features/tutorial/tutorial_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"

namespace tolva {

namespace {

/// The opaque part trails the newest character by this many, whatever the fade's width.
constexpr int kOpaqueLag = 5;
/// How much before its step a write-out's wait ends, in seconds: far less than a frame.
constexpr double kEarly = 1e-6;

size_t CodePointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

int CountCodePoints(std::string_view text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); i += CodePointLength(static_cast<unsigned char>(text[i]))) ++n;
  return n;
}

}  // namespace

int WriteOutAlpha(int i, int step, int fadeWidth) {
  if (i >= step) return 0;
  if (i <= step - kOpaqueLag) return 255;
  const float k =
      fadeWidth > 0 ? std::clamp(static_cast<float>(step - i) / static_cast<float>(fadeWidth), 0.f, 1.f) : 1.f;
  return static_cast<int>(std::floor(k * 255));
}

std::string WriteOutMarkup(std::string_view text, int step, int fadeWidth) {
  std::string out;
  out.reserve(text.size() + 64);
  int last = -1, i = 0;
  for (size_t at = 0; at < text.size(); ++i) {
    const size_t len = std::min(CodePointLength(static_cast<unsigned char>(text[at])), text.size() - at);
    const int a = WriteOutAlpha(i, step, fadeWidth);
    if (a != last) {
      char tag[16];
      std::snprintf(tag, sizeof tag, "<alpha=#%02X>", a);
      out += tag;
      last = a;
    }
    out.append(text.substr(at, len));
    at += len;
  }
  return out;
}

void TutAnim_WriteText::Describe(Fields& f) {
  TutorialAnimationBase::Describe(f);
  f("CharactersPerSecond", CharactersPerSecond, 15.f)("FadeWidth", FadeWidth, 5);
  f.Op("HideText", &TutAnim_WriteText::HideText);
}

void TutAnim_WriteText::OnCreate() {
  _textField = object().Get<Label>();
  label_ = _textField;
}

void TutAnim_WriteText::HideText() {
  if (!label_) {
    log::Error("Can't call TutAnim_WriteText.HideText before enabling it!");
    return;
  }
  Capture();
  label_->rich = true;
  const int shown = shownStep_;
  ShowStep(0);
  shownStep_ = shown;
}

void TutAnim_WriteText::SetShown(const std::string& text) {
  alphaStep_ = -1;
  label_->SetCharacterAlpha({});
  label_->SetText(text);
}

void TutAnim_WriteText::ShowStep(int step) {
  shownStep_ = step;
  if (!label_) return;
  // A text without tags is laid out once, whole, and each step shows more of it by the opacities of its
  // characters; one with tags of its own is written as markup that carries them.
  if (tagged_) {
    alphaStep_ = -1;
    return label_->SetText(WriteOutMarkup(source_, step, FadeWidth));
  }
  // A step on from the one the label shows changes the characters from the fade's start to the newest alone:
  // those behind it were opaque, those ahead hidden, and stay so.
  const bool on = alphaStep_ >= 0 && step >= alphaStep_ && alphas_.size() == static_cast<size_t>(count_);
  const int from = on ? std::clamp(alphaStep_ - kOpaqueLag + 1, 0, count_) : 0;
  const int to = on ? std::clamp(step, from, count_) : count_;
  alphas_.resize(static_cast<size_t>(count_));
  // A character's opacity follows its distance behind the newest alone: those of the fading window are looked up,
  // worked out again only for another fade's width.
  if (fadingFor_ != FadeWidth) {
    for (int d = 0; d < kOpaqueLag; ++d) fading_[d] = static_cast<float>(WriteOutAlpha(0, d, FadeWidth)) / 255.f;
    fadingFor_ = FadeWidth;
  }
  auto alpha = [&](int i) { return i >= step ? 0.f : step - i >= kOpaqueLag ? 1.f : fading_[step - i]; };
  for (int i = from; i < to; ++i) alphas_[i] = alpha(i);
  if (!on) {
    for (int i = to; i < count_; ++i) alphas_[i] = alpha(i);
    label_->SetText(source_);
  }
  // The label writes the opacities that changed alone into its laid-out runs, and looks at those of the fading
  // window alone on a step on.
  label_->SetCharacterAlpha(alphas_, static_cast<size_t>(from), on ? static_cast<size_t>(to) : alphas_.size());
  alphaStep_ = step;
}

Task<void> TutAnim_WriteText::PlayAwaitable() {
  if (!label_) co_return;
  const uint64_t run = ++run_;
  Capture();
  count_ = CountCodePoints(source_);
  label_->rich = true;
  running_ = true;
  shownStep_ = -1;
  start_ = CurrentTime();
  ShowStep(0);
  // The write-out waits on the clock for the time its next step is due, so that a frame that shows no new step
  // costs the timer's one comparison. The step shown is the one the time reached, as before; the wait ends a little
  // early, so that rounding never makes a step a frame late (woken before it, it waits again).
  while (!Stepped()) {
    const double due = start_ + (shownStep_ + 1) / static_cast<double>(CharactersPerSecond) - kEarly;
    co_await wait::At{due, IgnoreTimeScale};
    if (run != run_) co_return;  // skipped or played anew
  }
  running_ = false;
  SetShown(source_);
  RaiseOnComplete();
}

bool TutAnim_WriteText::Stepped() {
  const int step = static_cast<int>(std::floor((CurrentTime() - start_) * CharactersPerSecond));
  if (step > shownStep_) ShowStep(step);
  return shownStep_ >= count_ + FadeWidth;
}

void TutAnim_WriteText::Capture() {
  // Once hidden, the label shows the write-out's own markup: the text to write is the one it showed before.
  if (captured_) return;
  source_ = label_->Shown();
  tagged_ = source_.find('<') != std::string::npos;
  count_ = CountCodePoints(source_);
  captured_ = true;
}

void TutAnim_WriteText::SkipToEnd() {
  const bool wasRunning = running_;
  StopRoutine();
  running_ = false;
  if (label_ && captured_) {
    shownStep_ = count_ + FadeWidth;
    SetShown(source_);
  }
  if (wasRunning) RaiseOnComplete();
}

void TutAnim_SlideInGirl::Describe(Fields& f) {
  TutorialAnimationBase::Describe(f);
  f("TutorialGirl", TutorialGirl)("SpeechBubble", SpeechBubble)("TextAnimation", TextAnimation);
  f("Distance", Distance, 100.f)("SlideInDuration", SlideInDuration, 0.75f);
  f("SpeechBubbleFadeDuration", SpeechBubbleFadeDuration, 0.75f);
}

bool TutAnim_SlideInGirl::IsComplete() const {
  return !routine_ && !sequence_.IsPlaying() && (!TextAnimation || TextAnimation->IsComplete());
}

Task<void> TutAnim_SlideInGirl::PlayAwaitable() {
  if (!TutorialGirl) co_return;
  const uint64_t run = ++run_;
  routine_ = true;
  Handle<Object> girl = TutorialGirl;
  Handle<CanvasGroup> bubble = SpeechBubble;
  Handle<TutAnim_WriteText> text = TextAnimation;
  place_ = girl->transform().position.x;
  girl->EditTransform().position.x = place_ + Distance;
  if (bubble) {
    bubble->object().SetActive(false);
    bubble->SetAlpha(0);
  }
  auto& tweens = TweenSystem::Get();
  sequence_ = tweens.Sequence(this);
  sequence_.Append(tweens.To<float>(
      this, [girl] { return girl ? girl->transform().position.x : 0.f; },
      [girl](float x) {
        if (girl) girl->EditTransform().position.x = x;
      },
      place_, SlideInDuration));
  sequence_.AppendCallback([bubble, text] {
    if (bubble) bubble->object().SetActive(true);
    if (text) text->HideText();
  });
  if (bubble)
    sequence_.Append(tweens.To<float>(
        this, [bubble] { return bubble ? bubble->alpha : 1.f; },
        [bubble](float a) {
          if (bubble) bubble->SetAlpha(a);
        },
        1.f, SpeechBubbleFadeDuration));
  OnClock(sequence_);
  co_await sequence_.Await();
  if (run != run_) co_return;
  if (text) co_await text->PlayAwaitable();
  if (run != run_) co_return;
  routine_ = false;
  RaiseOnComplete();
}

void TutAnim_SlideInGirl::SkipToEnd() {
  const bool wasRunning = routine_;
  StopRoutine();
  routine_ = false;
  const bool sliding = sequence_.IsPlaying();
  // Completing the slide runs its callbacks, which hide the text for its write-out: the skip shows it whole.
  if (sliding) sequence_.Complete();
  sequence_ = {};
  if (TextAnimation && (sliding || !TextAnimation->IsComplete())) TextAnimation->SkipToEnd();
  if (wasRunning) RaiseOnComplete();
}

TOLVA_COMPONENT(TutAnim_WriteText);
TOLVA_COMPONENT(TutAnim_SlideInGirl);

}  // namespace tolva
