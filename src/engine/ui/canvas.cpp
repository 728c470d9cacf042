#include "engine/ui/canvas.h"

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/spans_window.h"

namespace tolva {

namespace {
/// Whether an enabled canvas above the object lays it out, as part of its own tree.
bool UnderCanvas(const Object& o) {
  for (const Object* a = o.Parent(); a; a = a->Parent())
    if (const Canvas* c = a->Get<Canvas>(); c && c->ActiveAndEnabled()) return true;
  return false;
}

/// The enabled canvases below the object, the outermost of each branch: those it laid out as part of its tree.
void MarkInnerCanvases(Object& o) {
  for (auto& child : o.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    if (const Canvas* c = child->Get<Canvas>(); c && c->ActiveAndEnabled())
      child->MarkLayoutDirty();
    else
      MarkInnerCanvases(*child);
  }
}

void ReleaseDrawnText(Object& o) {
  for (auto& c : o.Components())
    if (auto* label = dynamic_cast<Label*>(c.get())) label->ReleaseDrawn();
  for (size_t i = 0; i < o.ChildCount(); ++i) ReleaseDrawnText(o.Child(i));
}
}  // namespace

// A canvas coming or going changes only which trees are laid out from the column's rectangle: one switched on
// under no other is laid out there (what changed in it while it was off was noted, and the rest is moved whole),
// and the canvases inside one switched off become roots of their own. Under another canvas, it changes nothing.
void Canvas::OnEnable() {
  if (!UnderCanvas(object())) object().MarkLayoutDirty();
  object().MarkDrawDirty();
}
void Canvas::OnDisable() {
  if (!UnderCanvas(object())) MarkInnerCanvases(object());
  object().MarkDrawDirty();
}

void CanvasGroup::SetAlpha(float a) {
  if (a == alpha) return;
  bool hides = alpha > 0 && a <= 0;
  alpha = a;
  object().MarkDrawDirty();
  // Nothing below a group at nought is drawn (a screen the navigation hid): its labels give up the text they laid
  // out for drawing until they show again. What layout needs stays, as hidden screens are still laid out. Below a
  // switched-off object they gave it up as they were switched off, and hold none while off: nothing is looked at.
  if (hides && object().ActiveInHierarchy()) ReleaseDrawnText(object());
}

TOLVA_COMPONENT(Canvas, "canvas");
TOLVA_COMPONENT(CanvasGroup, "group");
TOLVA_COMPONENT(Mask, "mask");
TOLVA_COMPONENT(LayoutElement, "layout");
TOLVA_COMPONENT(Row, "row");
TOLVA_COMPONENT(Column, "column");
TOLVA_COMPONENT(Grid, "grid");
TOLVA_COMPONENT(AspectFit, "aspect");
TOLVA_COMPONENT(FitInParent, "fitInParent");
TOLVA_COMPONENT(SpansWindow, "spansWindow");

}  // namespace tolva
