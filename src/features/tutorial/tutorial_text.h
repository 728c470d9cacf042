#pragma once
// The guide's entrance: she slides in from the side, her speech bubble fades in, and her text is written out
// character by character with a short fade behind the newest one. A tap skips each to its end.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/tween.h"
#include "framework/animations.h"

namespace tolva {

class Label;
class CanvasGroup;

/// The alpha (0 to 255) of character `i` at write-out step `step`: opaque five characters behind the newest, fading
/// in over `fadeWidth` characters before that, not yet written from `step` on.
int WriteOutAlpha(int i, int step, int fadeWidth);
/// `text` as rich text in which each character carries its alpha at `step`; the hidden characters keep their room,
/// so the lines break as the whole text's do.
std::string WriteOutMarkup(std::string_view text, int step, int fadeWidth);

/// A skippable animation of the guide (an intro animation a step's first tap finishes).
class TutorialAnimationBase : public ArboAnimationOnce {};

/// Writes the label on its object out at `CharactersPerSecond`; the write-out ends `FadeWidth` steps after the last
/// character.
class TutAnim_WriteText : public TutorialAnimationBase {
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;
  Task<void> PlayAwaitable() override;
  void SkipToEnd() override;
  bool IsComplete() const override { return !running_; }
  bool IsPlaying() const override { return running_; }
  /// Hides the whole text until the write-out starts.
  void HideText();
  /// The step shown last (-1 before the first).
  int StepShown() const { return shownStep_; }

  float CharactersPerSecond = 15;
  int32_t FadeWidth = 5;

 private:
  void ShowStep(int step);
  /// Shows the step the time since the start has reached, if it is new; whether the write-out has ended.
  bool Stepped();
  void SetShown(const std::string& text);
  void Capture();
  Label* _textField = nullptr;
  Handle<Label> label_;
  std::string source_;
  std::vector<float> alphas_;  // per character of the text, for the step shown
  double start_ = 0;           // when the write-out started, in the clock it follows
  int count_ = 0;
  int shownStep_ = -1;
  int alphaStep_ = -1;    // the step the label's opacities show, -1: none the next step may go on from
  float fading_[5] = {};  // the opacities of the fading window, by distance behind the newest character
  int fadingFor_ = -1;    // the fade's width they were worked out for
  bool running_ = false;
  bool captured_ = false;
  bool tagged_ = false;  // the text to write holds tags of its own: it is written as markup
};

/// Slides the guide in by `Distance` from the right, then fades her bubble in, then writes her text.
class TutAnim_SlideInGirl : public TutorialAnimationBase {
 public:
  void Describe(Fields& f) override;
  Task<void> PlayAwaitable() override;
  void SkipToEnd() override;
  bool IsComplete() const override;
  bool IsPlaying() const override { return !IsComplete(); }

  Handle<Object> TutorialGirl;
  Handle<CanvasGroup> SpeechBubble;
  Handle<TutAnim_WriteText> TextAnimation;
  float Distance = 100;
  float SlideInDuration = 0.75f;
  float SpeechBubbleFadeDuration = 0.75f;

 private:
  Tween sequence_;
  float place_ = 0;
  bool routine_ = false;
};

}  // namespace tolva
