#pragma once
// The UI's frame work: input dispatch with hit testing, layout of every canvas, and the draw list.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/draw_list.h"
#include "engine/platform/events.h"
#include "engine/scene/runtime.h"

namespace tolva {

class Object;

/// A visible object as scripts and tests see it.
struct VisibleItem {
  std::string path;
  Rect rect;  // window pixels, top-left origin
  std::string text;
  bool tappable = false;
  std::string picture;  // the sprite address an image of the object draws, "" for none
  bool held = false;    // would take taps, but a group it lies in takes none yet (a modal coming in)
};

class UiSystem {
 public:
  /// The UI of the current runtime, created with it on first use.
  static UiSystem& Get();
  virtual ~UiSystem() = default;

  /// The window's pixel size; the reference column is 1080 units wide and 2160 high, scaled to fit and centred.
  virtual void SetViewport(Vec2 pixelSize) = 0;
  virtual Vec2 Viewport() const = 0;
  /// Pixels per reference unit.
  virtual float Scale() const = 0;
  /// Queues input; it is handled at the start of the next frame.
  virtual void Post(const InputEvent& e) = 0;
  /// Shows every input event to `observer` just before it is dispatched, whatever it hits; the number given
  /// back removes the observer.
  virtual int ObserveInput(std::function<void(const InputEvent&)> observer) = 0;
  virtual void StopObservingInput(int id) = 0;
  /// The topmost object that would take a tap at `pixel`, or null.
  virtual Object* HitTest(Vec2 pixel) = 0;
  /// Builds the draw list of every visible canvas; false when nothing changed since the last call.
  virtual bool BuildDrawList(DrawList& out, bool force = false) = 0;
  /// Every visible object with its rectangle, text and whether it takes taps, in drawing order.
  virtual std::vector<VisibleItem> Visible() = 0;
  /// Runs layout now for anything marked dirty.
  virtual void LayoutNow() = 0;
  /// How many times layout has placed an object since the UI began: what changes cost.
  virtual uint64_t ArrangedCount() const = 0;
  /// How many objects drawing, hit testing and listing have looked at since the UI began: what a frame's drawing
  /// costs.
  virtual uint64_t VisitedCount() const = 0;
  /// Reference units to window pixels and back (top-left origin in pixels; lower-left in units).
  virtual Vec2 ToPixels(Vec2 units) const = 0;
  virtual Vec2 ToUnits(Vec2 pixels) const = 0;
};

}  // namespace tolva
