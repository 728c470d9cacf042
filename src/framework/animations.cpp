/*
 * Runs the one-shot and looping animations: each play is a coroutine or a tween that writes values
 * to its target and, for a one-shot, ends by raising its completion event. A one-shot passes the
 * increased `run_` to its routine, which compares it after its waits and returns once a newer play
 * or a skip has raised it. Completion flags keep the routine and `SkipToEnd` from both raising the
 * event for one play. The typewriter also keeps the label's own text aside while it writes tagged
 * text, and must restore it before that text can be captured anew.
 */
#include "framework/animations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/scheduler.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "framework/log_utils.h"

namespace tolva {

// ---- clock wait ---------------------------------------------------------------------------------------------------

ClockWait::ClockWait(float seconds, bool realtime) : Seconds(seconds), Realtime(realtime) { StartTime = Now(); }

double ClockWait::Now() const {
  Clock& c = Runtime::Current().clock();
  return Realtime ? c.RealTime() : c.GameTime();
}

// ---- contract -------------------------------------------------------------------------------------------------------

double ArboAnimation::CurrentTime() const {
  Clock& c = Runtime::Current().clock();
  return IgnoreTimeScale ? c.RealTime() : c.GameTime();
}

Task<void> ArboAnimation::WaitSeconds(double seconds) {
  if (IgnoreTimeScale)
    co_await wait::RealSeconds{seconds};
  else
    co_await wait::Seconds{seconds};
}

void ArboAnimationOnce::Describe(Fields& f) {
  ArboAnimation::Describe(f);
  f("OnComplete", OnComplete)("DelayOnComplete", DelayOnComplete)("CurveAtom", CurveAtom);
  f.Op("SkipToEnd", &ArboAnimationOnce::SkipToEnd);
}

// Handlers stay for later plays too, so adding one before each play makes it run several times per
// completion. A null `owner` means the handler is not tied to any lifetime.
void ArboAnimationOnce::AddCompleteHandler(const Entity* owner, std::function<void()> fn) {
  handlers_.push_back({owner ? owner->Token() : nullptr, std::move(fn)});
}

void ArboAnimationOnce::RaiseOnComplete() {
  OnComplete.Invoke();
  // A handler may start this animation again and add handlers: walk a copy.
  std::erase_if(handlers_, [](auto& h) { return h.owner && !h.owner->alive; });
  auto copy = handlers_;
  // The owner is tested again here because an earlier handler in this walk may have ended it.
  // Handlers added during the walk first run at the next raise.
  for (auto& h : copy)
    if (!h.owner || h.owner->alive) h.fn();
}

// ---- tween one-shots ------------------------------------------------------------------------------------------------

Task<void> TweenAnimationOnce::PlayAwaitable() {
  routine_ = Routine(++run_);
  return routine_;
}

Task<void> TweenAnimationOnce::Routine(uint64_t run) {
  tweener = StartTween();
  OnClock(tweener);
  hasInvokedOnComplete = false;
  // The routine keeps its own tween, since `tweener` may belong to a newer play by the time a wait
  // ends. For the same reason the member is cleared below only if it still holds this one.
  Tween t = tweener;
  if (DelayOnComplete < 0) {
    // A negative delay counts back from the end: a duration of 1 with a delay of -0.25 raises
    // after 0.75 seconds. A delay longer than the tween gives a wait of 0.
    co_await WaitSeconds(std::max(0.0, static_cast<double>(t.Duration()) + DelayOnComplete));
    if (run != run_) co_return;
    hasInvokedOnComplete = true;
    RaiseOnComplete();
  }
  co_await t.Await();
  if (run != run_) co_return;
  t.Kill();
  if (tweener == t) tweener = Tween();
  if (DelayOnComplete >= 0 && !hasInvokedOnComplete) {
    co_await WaitSeconds(DelayOnComplete);
    if (run != run_) co_return;
    hasInvokedOnComplete = true;
    RaiseOnComplete();
  }
}

void TweenAnimationOnce::SkipToEnd() {
  // Retired first, so that a routine waiting on the tween returns when `Complete` lets it go on,
  // instead of starting its own delay and raising a second time.
  StopRoutine();
  // Without a running tween one is started just to be completed, so the end value is written even
  // if nothing was played before. The event is still not repeated when the last play already
  // raised it.
  if (!tweener.IsPlaying()) {
    tweener = StartTween();
    OnClock(tweener);
  }
  tweener.Complete();
  tweener = Tween();
  if (!hasInvokedOnComplete) {
    hasInvokedOnComplete = true;
    RaiseOnComplete();
  }
}

// The reference points into the asset, so it must not be used after the asset is gone.
const Curve& RequiredCurve(const Handle<AnimationCurveAtom>& atom, const std::string& who) {
  const AnimationCurveAtom* a = atom.get();
  if (!a || a->GetCurve().Empty()) throw std::logic_error(who + " needs a curve asset");
  return a->GetCurve();
}

// ---- loops ----------------------------------------------------------------------------------------------------------

void TweenAnimationLoop::Describe(Fields& f) {
  ArboAnimationLoop::Describe(f);
  f("CurveAtom", CurveAtom)("LoopType", LoopType);
}

void TweenAnimationLoop::Play() {
  // Looked up before the old tween is killed: when the curve is missing this throws and a running
  // loop is left as it was.
  const Curve& curve = RequiredCurve(CurveAtom, "a looping animation: " + object().Path());
  tween.Kill();
  tween = StartTween();
  // Values other than 0 and 2 run back and forth.
  LoopMode mode = LoopType == 0 ? LoopMode::Restart : LoopType == 2 ? LoopMode::Incremental : LoopMode::Yoyo;
  OnClock(tween).Ease(curve).Loops(kEndless, mode);
}

void TweenAnimationLoop::Stop() {
  tween.Kill();
  tween = Tween();
}

// ---- concrete tweens ------------------------------------------------------------------------------------------------

void FrameByFrameAnimationLoop::Describe(Fields& f) {
  TweenAnimationLoop::Describe(f);
  f("Duration", Duration)("Target", Target)("Frames", Frames);
}

void FrameByFrameAnimationLoop::ShowFrame(float index) {
  _frameIndex = index;
  Image* image = Target.get();
  // The empty check also protects the clamp below, where `size() - 1` of an empty list would wrap
  // to a huge index.
  if (!image || Frames.empty()) return;
  // The tween reaches the frame count at its end; that index is the last frame, never one past it.
  float whole = std::isfinite(index) ? std::floor(index) : 0;
  // With 4 frames an index of 2.7 shows frame 2, and an index below 0, which an easing curve can
  // produce, shows frame 0.
  int i = static_cast<int>(std::clamp(whole, 0.f, static_cast<float>(Frames.size() - 1)));
  image->SetSprite(Frames[static_cast<size_t>(i)]);
}

// The range ends at the frame count, not at the last index, so that the last frame gets as large a
// share as the others: 4 frames cover 0-1, 1-2, 2-3 and 3-4. The first frame is shown at once,
// before the tween's first step.
Tween FrameByFrameAnimationLoop::StartTween() {
  ShowFrame(0);
  return TweenSystem::Get().FromTo<float>(
      this, [this](float v) { ShowFrame(v); }, 0.f, static_cast<float>(Frames.size()), Duration);
}

// ---- anchors --------------------------------------------------------------------------------------------------------

void MoveUIAnchorAnimationOnce::Describe(Fields& f) {
  ArboAnimationOnce::Describe(f);
  f("StartAnchorMin", StartAnchorMin)("StartAnchorMax", StartAnchorMax)("EndAnchorMin", EndAnchorMin);
  f("EndAnchorMax", EndAnchorMax)("Duration", Duration)("Target", Target);
}

Task<void> MoveUIAnchorAnimationOnce::PlayAwaitable() { return Routine(++run_); }

Task<void> MoveUIAnchorAnimationOnce::Routine(uint64_t run) {
  playing_ = true;
  hasTriggeredOnComplete = false;
  Handle<Object> o = Target;
  // Makes a setter for one of the two anchors. It holds the handle by value, so it outlives this
  // call and does nothing once the object is gone.
  auto anchor = [o](bool max) {
    return [o, max](Vec2 v) {
      if (Object* p = o.get()) (max ? p->EditTransform().anchorMax : p->EditTransform().anchorMin) = v;
    };
  };
  anchor(false)(StartAnchorMin);
  anchor(true)(StartAnchorMax);
  auto& tw = TweenSystem::Get();
  Tween seq = tw.Sequence(this);
  Tween lo = tw.FromTo<Vec2>(this, anchor(false), StartAnchorMin, EndAnchorMin, Duration);
  Tween hi = tw.FromTo<Vec2>(this, anchor(true), StartAnchorMax, EndAnchorMax, Duration);
  // Both anchors move side by side, so the rectangle changes as one and the sequence lasts
  // `Duration`, not twice that.
  seq.Append(OnClock(lo)).Join(OnClock(hi));
  tweenSequence = OnClock(seq);
  if (DelayOnComplete < 0) {
    co_await wait::Seconds{std::max(0.0, static_cast<double>(Duration) + DelayOnComplete)};
    if (run != run_) co_return;
    RaiseOnComplete();
    hasTriggeredOnComplete = true;
  }
  co_await seq.Await();
  if (run != run_) co_return;
  if (!hasTriggeredOnComplete) {
    RaiseOnComplete();
    hasTriggeredOnComplete = true;
  }
  playing_ = false;
}

void MoveUIAnchorAnimationOnce::SkipToEnd() {
  StopRoutine();
  playing_ = false;
  if (tweenSequence.IsPlaying()) tweenSequence.Complete();
  tweenSequence = Tween();
  if (!hasTriggeredOnComplete) RaiseOnComplete();
  hasTriggeredOnComplete = true;
}

// ---- counter --------------------------------------------------------------------------------------------------------

std::string AbbreviatedNumber(int64_t n) {
  const char* suffix[] = {"", "k", "M", "B", "T"};
  double v = static_cast<double>(n);
  int i = 0;
  // Stops at the last suffix, so larger numbers just grow in front of the T.
  while (std::fabs(v) >= 1000 && i < 4) {
    v /= 1000;
    ++i;
  }
  if (i == 0) return std::to_string(n);
  char buf[32];
  // Cut, not rounded, so the text never claims more than there is: 12,489 gives 12.4k, and 999,999
  // gives 999.9k where rounding would show 1000k. Negative numbers are cut towards 0 as well.
  double tenths = std::trunc(v * 10) / 10;
  if (tenths == std::trunc(tenths))
    std::snprintf(buf, sizeof buf, "%.0f%s", tenths, suffix[i]);
  else
    std::snprintf(buf, sizeof buf, "%.1f%s", tenths, suffix[i]);
  return buf;
}

void CountNumberAnimation::Describe(Fields& f) {
  ArboAnimationOnce::Describe(f);
  f("StartNumber", StartNumber)("EndNumber", EndNumber)("Duration", Duration)("AbbreviateNumber", AbbreviateNumber);
  f("Target", Target);
}

int CountNumberAnimation::NumberAt(double elapsed) const {
  // Written as a negated comparison so that a NaN duration ends here too, along with 0 and
  // negative ones, before the division below.
  if (!(Duration > 0) || elapsed >= Duration) return EndNumber;
  // The span may exceed the int range; the share of it never leaves the range between the two numbers.
  double span = static_cast<double>(EndNumber) - static_cast<double>(StartNumber);
  // The share is cut towards 0 in both directions: from 10 down to 0, a quarter of the way is
  // -2.5, cut to -2, and shows 8.
  return static_cast<int>(static_cast<double>(StartNumber) + std::trunc(elapsed / Duration * span));
}

void CountNumberAnimation::Write(int n) {
  if (Label* l = Target.get()) l->SetText(AbbreviateNumber ? AbbreviatedNumber(n) : std::to_string(n));
}

Task<void> CountNumberAnimation::PlayAwaitable() {
  hasTriggeredOnComplete = false;
  return Routine(++run_);
}

Task<void> CountNumberAnimation::Routine(uint64_t run) {
  playing_ = true;
  double start = CurrentTime();
  // A duration of 0 or less skips the loop and goes straight to `EndNumber`.
  for (double e = 0; e < Duration; e = CurrentTime() - start) {
    Write(NumberAt(e));
    // As `e` stays below `Duration` here, this is reached only with a negative delay: a duration
    // of 1 and a delay of -0.25 raise at the first frame from 0.75 on.
    if (!hasTriggeredOnComplete && e >= Duration + DelayOnComplete) {
      RaiseOnComplete();
      hasTriggeredOnComplete = true;
    }
    co_await wait::NextFrame{};
    if (run != run_) co_return;
  }
  // The loop leaves before writing the final value, as its last pass was still short of
  // `Duration`.
  Write(EndNumber);
  if (!hasTriggeredOnComplete) {
    // A negative delay also ends up here when no frame fell between its moment and the end; it
    // then waits 0 seconds. `playing_` stays set through the delay.
    co_await WaitSeconds(std::max(0.f, DelayOnComplete));
    if (run != run_) co_return;
    RaiseOnComplete();
    hasTriggeredOnComplete = true;
  }
  playing_ = false;
}

void CountNumberAnimation::SkipToEnd() {
  StopRoutine();
  playing_ = false;
  Write(EndNumber);  // a mid-count number would show the player a wrong amount
  if (!hasTriggeredOnComplete) RaiseOnComplete();
  hasTriggeredOnComplete = true;
}

// ---- empty ----------------------------------------------------------------------------------------------------------

Task<void> EmptyAnimation::PlayAwaitable() {
  hasTriggeredOnComplete = false;
  return Routine(++run_);
}

Task<void> EmptyAnimation::Routine(uint64_t run) {
  // A negative delay has no end to count back from and becomes no wait.
  co_await WaitSeconds(std::max(0.f, DelayOnComplete));
  if (run != run_) co_return;
  RaiseOnComplete();
  hasTriggeredOnComplete = true;
}

void EmptyAnimation::SkipToEnd() {
  StopRoutine();
  if (!hasTriggeredOnComplete) RaiseOnComplete();
  hasTriggeredOnComplete = true;
}

void PlayOnEnable::OnEnable() {
  // `EmptyAnimation` never reports playing, so enabling starts it again even during its wait; the
  // newer run then retires the older one.
  if (ArboAnimation* a = Animation.get(); a && !a->IsPlaying()) a->Play();
}

// ---- typewriter -----------------------------------------------------------------------------------------------------

namespace {
// Bytes of a UTF-8 character, told by its first byte: 0xC3 starts 2, 0xE2 starts 3. A stray
// continuation byte counts as 1, so a walk through malformed text still moves on.
size_t CodePointLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
size_t CountCodePoints(const std::string& s) {
  // Continuation bytes have the form 10xxxxxx; counting the others counts characters.
  return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}
std::string AlphaTag(int alpha) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "<alpha=#%02X>", alpha);
  return tag;
}
}  // namespace

void WriteTextAnimation::Describe(Fields& f) {
  ArboAnimationOnce::Describe(f);
  f("Target", Target)("CharactersPerSecond", CharactersPerSecond)("FadeWidth", FadeWidth);
  f.Op("HideText", &WriteTextAnimation::HideText);
}

void WriteTextAnimation::Capture(Label& label) {
  // After the first capture the label holds the tagged text written by `Push`. Capturing again
  // would take that for the original, so a play after `HideText`, or over a running play, keeps
  // the first one.
  if (original_) return;
  original_ = Original{label.text, label.term.key, label.rich};
  std::string shown = label.Shown();
  pieces_.clear();
  for (size_t i = 0; i < shown.size();) {
    // Only a rich label has markup, and only where the bracket is closed; an unclosed one is a
    // visible character like the others.
    size_t close = label.rich && shown[i] == '<' ? shown.find('>', i) : std::string::npos;
    // The minimum keeps a character cut off at the end of the text inside the string.
    size_t n = close != std::string::npos ? close + 1 - i : std::min(CodePointLength(shown[i]), shown.size() - i);
    pieces_.push_back({shown.substr(i, n), close != std::string::npos});
    i += n;
  }
  alphas_.assign(CharacterCount(), 255);
}

size_t WriteTextAnimation::CharacterCount() const {
  return std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return !p.markup; });
}

float WriteTextAnimation::TotalDuration() const {
  // Once captured, the label's text contains alpha tags, so the pieces are counted instead of the
  // label. With the defaults, 10 characters take (10 + 5) / 15 = 1 second.
  size_t n = original_ ? CharacterCount() : 0;
  if (!original_)
    if (Label* l = Target.get()) n = CountCodePoints(l->VisibleText());
  return static_cast<float>(n + FadeWidth) / CharactersPerSecond;
}

void WriteTextAnimation::SetAll(uint8_t alpha) {
  std::fill(alphas_.begin(), alphas_.end(), alpha);
  Push();
}

void WriteTextAnimation::ShowStep(int previous, int step) {
  int n = static_cast<int>(alphas_.size());
  // With no characters the clamp below would get an upper bound of -1, under its lower one.
  if (n == 0) return;
  int w = std::max(FadeWidth, 0);
  // Starts `w` characters behind the previous front, since those after that point were still
  // fading, and so also covers characters that a slow frame jumped over.
  for (int i = std::clamp(previous - w, 0, n - 1); i < std::min(n, step); ++i) {
    int d = step - i;
    // With a width of 5 and step 7, character 6 gets 51, character 3 gets 204 and character 2 gets
    // 255. A width of 0 always takes the first branch, so nothing is divided by 0.
    alphas_[i] = d >= w ? 255 : static_cast<uint8_t>(255 * d / w);
  }
  Push();
}

void WriteTextAnimation::Push() {
  Label* label = Target.get();
  if (!label || !original_) return;
  std::string markup;
  int current = -1;
  size_t c = 0;
  for (const Piece& p : pieces_) {
    if (p.markup) {
      markup += p.text;
      continue;
    }
    int a = alphas_[c++];
    // A tag is written only where the alpha changes; starting from -1, the first visible character
    // always gets one.
    if (a != current) markup += AlphaTag(a);
    current = a;
    // A visible bracket is wrapped so that the label, now rich, does not read it as the start of a
    // tag.
    markup += p.text == "<" ? "<noparse><</noparse>" : p.text;
  }
  // Even a plain label must be rich while the tags are in its text; `Restore` puts the flag back.
  label->rich = true;
  label->SetText(markup);
}

void WriteTextAnimation::Restore() {
  Label* label = Target.get();
  if (label && original_) {
    label->rich = original_->rich;
    // A text given to the label during the play is lost here, as the captured one replaces it.
    label->SetText(original_->text);
    label->SetTerm(original_->term);
  }
  // Clearing this lets the next `Capture` read the label anew.
  original_.reset();
  pieces_.clear();
  alphas_.clear();
}

Task<void> WriteTextAnimation::PlayAwaitable() { return Routine(++run_); }

Task<void> WriteTextAnimation::Routine(uint64_t run) {
  Label* label = Target.get();
  if (!label) throw std::logic_error("a text animation without a label: " + object().Path());
  playing_ = true;
  _HasFinished = hasTriggeredOnComplete = false;
  if (hidden_) label->SetColor(label->color.WithAlpha(1));  // the characters' own alphas take over again
  hidden_ = false;
  Capture(*label);
  SetAll(0);
  double start = CurrentTime(), total = TotalDuration();
  int n = static_cast<int>(alphas_.size()), step = 0, shown = 0;
  // Runs until the last character has faded in: 10 characters and a width of 5 end at step 15,
  // which is 1 second at 15 per second.
  while (step < n + FadeWidth) {
    double t = CurrentTime() - start;
    step = static_cast<int>(std::floor(CharactersPerSecond * t));
    // The label's text is rebuilt only when the front has moved, not every frame.
    if (step > shown) {
      ShowStep(shown, step);
      shown = step;
    }
    if (t >= total + DelayOnComplete && !hasTriggeredOnComplete) {
      // Set before raising, because a handler may play this animation again and the new play
      // resets the flag; the check after it then leaves the label to that play.
      hasTriggeredOnComplete = true;
      RaiseOnComplete();
      if (run != run_) co_return;
    }
    co_await wait::EndOfFrame{};
    if (run != run_) co_return;
  }
  // The label gets its own text back before a positive delay is waited out, and the animation
  // counts as finished during that delay.
  Restore();
  _HasFinished = true;
  playing_ = false;
  if (hasTriggeredOnComplete) co_return;
  co_await WaitSeconds(std::max(0.f, DelayOnComplete));
  if (run != run_) co_return;
  hasTriggeredOnComplete = true;
  RaiseOnComplete();
}

void WriteTextAnimation::HideText() {
  Label* label = Target.get();
  if (!label) return LogUtils::LogError("Can't call WriteTextAnimation.HideText before enabling it!");
  label->SetColor(label->color.WithAlpha(0));
  // Tells the next play to make the label's colour opaque again; the characters then stay hidden
  // by their own alphas of 0.
  hidden_ = true;
  Capture(*label);
  SetAll(0);
}

void WriteTextAnimation::SkipToEnd() {
  StopRoutine();
  playing_ = false;
  // Without a label the animation still counts as finished and raises its event, so whoever waits
  // for it goes on.
  if (Label* label = Target.get()) {
    label->SetColor(label->color.WithAlpha(1));
    hidden_ = false;
    Restore();
  }
  _HasFinished = true;
  if (hasTriggeredOnComplete) return;
  hasTriggeredOnComplete = true;
  RaiseOnComplete();
}

TOLVA_ASSET(AnimationCurveAtom);
TOLVA_COMPONENT(WriteTextAnimation);
// The fade, fill, move and scale names, with `MoveUIAnimationLoop`, are aliases of
// `ValueTweenAnimation`; their behaviour lies in that template and its `Kind`.
TOLVA_COMPONENT(FadeAnimationOnce);
TOLVA_COMPONENT(FillAnimationOnce);
TOLVA_COMPONENT(MoveAnimationOnce);
TOLVA_COMPONENT(ScaleAnimationOnce);
TOLVA_COMPONENT(FadeAnimationLoop);
TOLVA_COMPONENT(MoveAnimationLoop);
TOLVA_COMPONENT(ScaleAnimationLoop);
TOLVA_COMPONENT(MoveUIAnimationLoop);
TOLVA_COMPONENT(FrameByFrameAnimationLoop);
TOLVA_COMPONENT(MoveUIAnchorAnimationOnce);
TOLVA_COMPONENT(CountNumberAnimation);
TOLVA_COMPONENT(EmptyAnimation);
TOLVA_COMPONENT(PlayOnEnable);

}  // namespace tolva
