#pragma once
// Bringing an element of a long list into view before a step points at it, keeping the list still while the
// step shows, and telling swipes apart.
#include <functional>
#include <string>

#include "engine/anim/tween.h"
#include "engine/core/enum_members.h"
#include "engine/scene/callbacks.h"
#include "engine/scene/component.h"
#include "features/tutorial/tutorial_controller.h"
#include "features/tutorial/tutorial_tracking.h"
#include "framework/basic_payloads.h"

namespace tolva {

class ScrollView;

enum class Alignment : int32_t { Center = 0, Top = 1, Bottom = 2 };

/// The scroll offset (0 at the top) that puts `element` of the scroll view's content where `alignment` says,
/// clamped to what the content can scroll; 0 without an element or for content shorter than its view.
float GetIdealPosition(ScrollView& scroll, Object* element, Alignment alignment);

/// Scrolls its view to its element when enabled; disabled before the end, it jumps there without the callback.
class ScrollToPosition : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  /// The element to bring into view.
  virtual Object* GetTargetRectTransform() { return _targetElement.Resolve(); }

  TutorialTarget _scrollRect;
  TutorialTarget _targetElement;
  float duration = 1.5f;
  Alignment alignment = Alignment::Center;
  bool IsComplete = false;
  Callbacks OnScrollComplete;

 protected:
  Tween tweener_;
};

/// The same for an element found by position below a parent: its child `_index` (1-based), or the end of a path
/// of child numbers.
class ScrollToPositionDynamic : public ScrollToPosition {
 public:
  void Describe(Fields& f) override;
  Object* GetTargetRectTransform() override;
  SelectionMode selectionMode = SelectionMode::DirectChild;
  int32_t _index = 0;
  std::string _pathIndices;
  TutorialTarget _parentTarget;
};

/// Scrolls its own scroll view to the element below the content that a scene variable names: the base of the two
/// below, which differ in the variable they match.
class ScrollToMatchingElement : public Component {
 public:
  void Describe(Fields& f) override;
  bool IsComplete = false;
  /// The scroll view for the geometry and the animation; the own one when not set.
  Handle<ScrollView> scrollRect;
  Alignment alignment = Alignment::Center;
  float duration = 1.5f;
  /// The element found last; a call that matches nothing scrolls to it again.
  Handle<Object> targetElement;

 protected:
  /// Every active object below the content that `matches` accepts, in tree order: the last one wins.
  void ScrollToLast(const std::function<bool(Object&)>& matches);

 private:
  Handle<ScrollView> scroll_;
  Handle<Object> content_;
  Tween tweener_;
};

/// Scrolls to the element below the content whose text variable holds the room (the gaming house's cards, when
/// another screen sends the player to one of them).
class ScrollToSceneViewVariable : public ScrollToMatchingElement {
 public:
  void Describe(Fields& f) override;
  void Scroll(std::string room);
};

/// Scrolls to the row below the content whose team preview is the own team's.
class ScrollToTeamPreviewOwnPlayer : public ScrollToMatchingElement {
 public:
  void Describe(Fields& f) override;
  void Scroll();
  /// The own team's id; it must hold a value.
  IntReference ownID;
};

enum class Swipe { None, Up, Down, Left, Right };
/// The swipe that a move of (dx, dy) pixels (y up) makes past `threshold`: along the larger axis, horizontal when
/// the two are equal.
Swipe SwipeOf(float dx, float dy, float threshold);

/// Tells swipes from the pointer's drags: a drag held past the threshold reports its swipe each move, and once more
/// on release with a lower threshold.
class TutorialScrollArea : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  /// A press at `pixel` (window pixels, y down), a move to it, a release there.
  void Down(Vec2 pixel);
  void Move(Vec2 pixel);
  void Up(Vec2 pixel);

  /// Where the press began and where the pointer is now, y up.
  Vec2 FingerUpPos, FingerDownPos;
  float SwipeThresholdWhileMoving = 20;
  float SwipeThresholdAfterMoving = 10;
  Callbacks OnSwipeUp, OnSwipeDown, OnSwipeLeft, OnSwipeRight;

 private:
  void Check(float threshold);
  int observer_ = -1;
  bool pressed_ = false;
};

/// Freezes a scroll view while enabled and gives it back its former state after.
class DisableScroll : public Component {
 public:
  void Describe(Fields& f) override { f("_scrollToDisable", _scrollToDisable); }
  void OnEnable() override;
  void OnDisable() override;
  TutorialTarget _scrollToDisable;

 private:
  Handle<ScrollView> cached_;
  bool previouslyEnabled_ = true;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::Alignment, Center, Top, Bottom);
