#pragma once
#include <string>

#include "engine/scene/component.h"

namespace tolva {

/// The root of a UI tree: it fills the reference column and draws its descendants in tree order.
/// Canvases draw by `order`, then by scene order. `raycast` off lets input pass through the whole canvas.
class Canvas : public Component {
 public:
  void Describe(Fields& f) override { f("order", order)("raycast", raycast)("layer", layer); }
  void OnEnable() override;
  void OnDisable() override;

  int order = 0;
  bool raycast = true;
  std::string layer;
};

/// Opacity and input for a subtree. Alpha multiplies down the tree; `interactable` off stops taps on the
/// subtree's controls; `blocksInput` off lets taps through to what lies below.
class CanvasGroup : public Component {
 public:
  void Describe(Fields& f) override { f("alpha", alpha)("interactable", interactable)("blocksInput", blocksInput); }
  void SetAlpha(float a);
  float alpha = 1;
  bool interactable = true;
  bool blocksInput = true;
};

/// Clips the drawing and the hit testing of its descendants to its own rectangle.
class Mask : public Component {};

}  // namespace tolva
