#pragma once
// The frame components every modal shares: a scroll nudge for late pictures, an animated scroll back to the top,
// an opening gated by a flag, and a frame that fits its height to its content.
#include <utility>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/ui/scroll_view.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/image_values.h"
#include "framework/transitions.h"

namespace tolva {

/// The modal's scroll view, which images that load late nudge so that its layout settles again.
class ModalMediator : public Component, public IScrollJiggle {
 public:
  void Describe(Fields& f) override {
    f("_scroll", _scroll);
    f.Op("JiggleScroll", &ModalMediator::JiggleScroll);
  }
  /// Moves the view to 0.999 at this frame's end and back to 1 at the next; a nudge in progress ignores more.
  void JiggleScroll() override;

  Handle<ScrollView> _scroll;
  bool _isJiggeling = false;

 private:
  Task<void> Nudge();
  Task<void> nudge_;
};

/// Animates a scroll view back to its top.
class ModalScrollResetter : public Component {
 public:
  void Describe(Fields& f) override {
    f("scroll", scroll)("scrollSpeed", scrollSpeed)("curve", curve);
    f.Op("ResetScroll", &ModalScrollResetter::ResetScroll);
  }
  /// Tweens the vertical position to 1 over `scrollSpeed` seconds, eased by `curve`; nothing without a view and
  /// its content.
  void ResetScroll();

  Handle<ScrollView> scroll;
  float scrollSpeed = 0.3f;
  Curve curve;

 private:
  Tween tween_;
};

/// Opens a modal only while a flag holds.
class ModalTransitionBool : public Component {
 public:
  void Describe(Fields& f) override {
    f("_modalTransition", _modalTransition)("_isPlayerOffer", _isPlayerOffer)("_content", _content);
    f.Op("PlayIn", &ModalTransitionBool::PlayIn);
  }
  /// With the flag set and true: switches the content on and plays the modal in. Otherwise nothing.
  void PlayIn();

  Handle<ModalTransition> _modalTransition;
  BoolReference _isPlayerOffer;
  Handle<Object> _content;
};

/// Fits a modal frame's height to its content: the scroll area takes the content's height, within the room the
/// parent leaves and never below a least height. The frame is its own object, stretched over its parent; its
/// direct children are the scroll view and the fixed parts. Each request waits its own frame ends and resizes;
/// a request whose frame is switched off or destroyed by then does nothing.
class VerticallyScalingModal : public Component {
 public:
  void Describe(Fields& f) override;
  void OnDestroy() override { Unsubscribe(); }

  /// Resizes after five frame ends.
  void ResizeToFitContent();
  /// Resizes after six frame ends.
  void ResizeToFitContentDelayed();
  /// The layout modifiers' handler; the flag is ignored.
  void ResizeToFitContentEvent(bool forceRefresh);
  /// The resize itself, at once (the operations above call it after their waits).
  void Resize();

  float _verticalPadding = 20;
  float _minimumHeightPercent = 0;
  Handle<Object> _content;
  Handle<ScrollView> _scrollView;

 private:
  struct Subscription {
    Handle<Component> modifier;
    int token = 0;
  };
  Task<void> ResizeAfter(int frameEnds);
  Task<void> ScrollToTop();
  void Subscribe();
  void Unsubscribe();
  std::vector<Subscription> _layoutModifiers;
};

}  // namespace tolva
