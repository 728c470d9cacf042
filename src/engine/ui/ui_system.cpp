#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/sort.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_change.h"
#include "engine/ui/cutout_overlay.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layered_image.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_offset.h"
#include "engine/ui/live_place.h"
#include "engine/ui/spans_window.h"
#include "engine/ui/text_input.h"

namespace tolva {

namespace {

/// Counts the subtrees moved by `ShiftSubtree` (a scroll step, a list's entries moved whole): the only way the
/// engine moves objects without marking them changed.
uint64_t shifted = 0;

class UiSystemImpl;
/// Marks an object whose rectangle alone was laid out again, its siblings standing as they were, to be drawn anew
/// in the next build with nothing else, as a shift marks what it moved: nothing counts as a change.
void NoteRedrawn(Object& o);
/// Marks an object laid out anew by a pass that counts no change to be drawn anew in the next build, its own
/// commands too, and its parent to look at it again among its children; its ancestors above are stamped apart.
void NoteArrangedAnew(Object& o);
/// The last object `ShiftSubtree` moved, whose ancestors wait for the stamps of its shifts: a build that draws it
/// alone on the way it kept (a scroll step's content) reads none of them, so a step touches nothing above what it
/// moves; anything else that reads or writes the stamps has them written first (`StampPendingShift`), in the order
/// the shifts came. `guard` is the object's parts' own: the parts go with the object, and take the shift with them.
struct PendingShift {
  Object* object = nullptr;
  const void* guard = nullptr;
  uint64_t at = 0;     // `shifted` at the last of them
  uint64_t count = 0;  // how many they are
};
PendingShift pendingShift;
/// Writes the stamps of the pending shift on the ancestors of what it moved.
void StampPendingShift();
/// Forgets the pending shift where it is on its owner's parts, as those parts go.
struct PendingGuard {
  PendingGuard() = default;
  PendingGuard(const PendingGuard&) {}
  PendingGuard& operator=(const PendingGuard&) { return *this; }
  ~PendingGuard() {
    if (pendingShift.guard == this) pendingShift = {};
  }
};
/// The runtime last asked for its UI, and that UI. A frame asks for the UI many times (each scroll extent, each
/// layout call), and the runtime finds a service by comparing type names past every service made before it; the
/// UI forgets itself here when it goes, so a runtime made where an old one stood makes a UI of its own.
const Runtime* uiRuntime = nullptr;
UiSystemImpl* uiOfRuntime = nullptr;

/// Past this many objects queued, a change of content is left to `Object::MarkLayoutDirty`, which lays out whole.
constexpr size_t kMaxContentQueue = 1024;
constexpr float kColumnWidth = 1080;
constexpr float kMinColumnHeight = 1600;
/// The column's height in a square window or a wider one: the shape the screens are drawn for, 1:2.
constexpr float kWideColumnHeight = 2160;
constexpr float kDragThresholdPx = 10;
/// Seconds over which the pointer's speed is smoothed: a move's own speed weighs 1 - exp(-elapsed / this), so
/// the speed a drag ends with does not depend on how often moves arrive.
constexpr double kVelocitySmoothing = 0.024;

/// Scale and offset from a parent's frame to a child's, for objects drawn scaled (a pressed button).
struct Frame {
  float sx = 1, sy = 1, tx = 0, ty = 0;  // pixel = units * s + t, with y already flipped
  Rect Apply(const Rect& units, float pxHeight) const {
    // Units have a lower-left origin; pixels a top-left one.
    float x = units.x * sx + tx;
    float yTop = pxHeight - (units.Top() * sy + ty);
    return {x, yTop, units.w * sx, units.h * sy};
  }
};

bool Intersect(const Rect& a, const Rect& b, Rect& out) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Top(), b.Top());
  out = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  return x1 > x0 && y1 > y0;
}

/// Whether `r` lies wholly in `clip`, as a mask's clip cut from it leaves it whole.
bool Within(const Rect& r, const Rect& clip) {
  Rect met;
  return Intersect(clip, r, met) && met.w == r.w && met.h == r.h;
}

class UiSystemImpl : public UiSystem, public FrameStage, public RuntimeService {
 public:
  UiSystemImpl() {
    Runtime::Current().AddStage(this);
    Runtime::Current().AddStage(&layoutStage_);
  }
  ~UiSystemImpl() override {
    if (uiOfRuntime == this) {
      uiOfRuntime = nullptr;
      uiRuntime = nullptr;
    }
    if (Runtime::HasCurrent()) {
      Runtime::Current().RemoveStage(this);
      Runtime::Current().RemoveStage(&layoutStage_);
    }
  }

  // --- viewport
  void SetViewport(Vec2 px) override {
    if (px == viewport_) return;
    viewport_ = px;
    scale_ = std::min(px.x / kColumnWidth, px.y / ColumnHeightFor(px));
    if (scale_ <= 0) scale_ = 1;
    canvasUnits_ = {kColumnWidth, px.y / scale_};
    offsetX_ = (px.x - kColumnWidth * scale_) / 2;
    auto& rt = Runtime::Current();
    rt.layoutDirty = rt.drawDirty = true;
  }
  Vec2 Viewport() const override { return viewport_; }

  /// The column's height in units where the window is wider than the column: it fills the window's height, and
  /// from the narrowest such window to a square one it grows from its least height to the screens' own shape, so
  /// lists show the rows they show in a tall window. The column is then narrower than the window but never
  /// jumps as the window is resized.
  static float ColumnHeightFor(Vec2 px) {
    if (px.y <= 0) return kMinColumnHeight;
    float narrowest = kColumnWidth / kMinColumnHeight, shape = px.x / px.y;
    if (shape <= narrowest) return kMinColumnHeight;
    float t = std::min(1.f, (shape - narrowest) / (1 - narrowest));
    return kMinColumnHeight + t * (kWideColumnHeight - kMinColumnHeight);
  }
  float Scale() const override { return scale_; }
  Vec2 ToPixels(Vec2 u) const override { return {offsetX_ + u.x * scale_, viewport_.y - u.y * scale_}; }
  Vec2 ToUnits(Vec2 p) const override { return {(p.x - offsetX_) / scale_, (viewport_.y - p.y) / scale_}; }

  // --- frame stages
  int Order() const override { return stage::Input; }
  void Run(float) override {
    auto events = std::move(queue_);
    queue_.clear();
    for (auto& e : events)
      Guarded("input", [&] {
        for (auto& [id, observer] : std::vector(observers_)) observer(e);  // a copy: observers may come and go
        Dispatch(e);
      });
  }
  bool Busy() const override { return !queue_.empty() || dragging_; }

  struct LayoutStage : FrameStage {
    explicit LayoutStage(UiSystemImpl* u) : ui(u) {}
    UiSystemImpl* ui;
    int Order() const override { return stage::Layout; }
    void Run(float) override { ui->LayoutNow(); }
  };

  void Post(const InputEvent& e) override { queue_.push_back(e); }
  int ObserveInput(std::function<void(const InputEvent&)> observer) override {
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
  }
  void StopObservingInput(int id) override {
    std::erase_if(observers_, [id](auto& o) { return o.first == id; });
  }

  // --- layout
  void LayoutNow() override {
    // Most frames change nothing that is laid out: they ask once, without the pass's set-up.
    if (Runtime& rt = Runtime::Current(); rt.LayoutPending()) [[unlikely]]
      LayOutPending(rt);
  }
  [[gnu::noinline]] void LayOutPending(Runtime& rt) {
    std::vector<std::pair<Object*, uint8_t>>& changed = changed_;
    changed.clear();
    for (auto& h : rt.layoutChanged)
      if (Object* o = h.get()) {
        changed.emplace_back(o, o->layoutQueued);
        o->layoutQueued = 0;
      }
    rt.layoutChanged.clear();
    ++pass_;
    // A scale or rotation alone changes nothing layout reads: the subtrees above it stand as laid out.
    for (auto [o, what] : changed)
      if (what != Object::kLayoutMoved || !PlacedAsNow(*o)) Touch(*o);
    if (rt.layoutDirty) {
      rt.layoutDirty = false;
      Object::NoteChange();  // anything may look otherwise: nothing drawn before is kept
      // A new viewport or scale may change any size: nothing is taken as laid out already.
      whole_ = true;
      wholeAt_ = pass_;  // and the canvases switched off are laid out in full when they come back
      std::vector<Object*> canvases;
      Canvases(canvases);
      for (Object* c : canvases) Arrange(*c, CanvasRect());
      whole_ = false;
    } else {
      LayOutChanges(changed);
    }
  }
  uint64_t ArrangedCount() const override { return arranged_; }
  uint64_t VisitedCount() const override { return visited_; }

  Rect CanvasRect() const { return {0, 0, canvasUnits_.x, canvasUnits_.y}; }

  // A change lays out again only what it can reach. The changed object's rectangle may change, so its parent
  // places it again: alone when the parent follows anchors, with its siblings when the parent is a row, column or
  // grid. Such a parent measures its children, so its own size may change in turn, on the axes its measure takes
  // from its content; where its parent reads those axes its rectangle changes too, and the walk goes on up. It
  // ends at a size that follows nothing that changed, at a parent that reads none of what changed, or at the canvas.
  struct Relayout {
    enum Kind { Anchored, Whole, Canvas } kind;
    Object* root;    // the subtree laid out again; Anchored: placed again in its parent, Whole: in its own rectangle
    Object* canvas;  // the outermost canvas above it
  };
  static constexpr uint8_t kX = 1, kY = 2;

  // The pass's lists are kept from one pass to the next, and what a pass found out about an object (its canvas, its
  // place in the work) is noted in its parts under the pass's number, so that a pass allocates nothing.
  void LayOutChanges(const std::vector<std::pair<Object*, uint8_t>>& changed) {
    std::vector<Relayout>& work = work_;
    work.clear();
    settle_.clear();
    redrawn_.clear();
    bool counted = false;
    for (auto [o, what] : changed) {
      Object* canvas = LaidOutCanvas(*o);
      if (what == Object::kLayoutMoved && PlacedAsNow(*o)) continue;  // scale or rotation: drawing only
      // The canvases switched off above the change (or above the canvas it is laid out under) pass it over: they
      // are laid out in full when they are switched on again. A canvas's own switch, or other change of its own
      // where it places its children by their anchors, is looked at as it comes back (`StandsLaidOut`).
      Object* off = canvas ? canvas->Parent() : (PartsOf(*o).nearCanvas == o && !Drives(*o) ? o->Parent() : o);
      for (off = off ? PartsOf(*off).nearCanvas : nullptr; off;
           off = off->Parent() ? PartsOf(*off->Parent()).nearCanvas : nullptr)
        PartsOf(*off).passedOver = true;
      if (!canvas) continue;
      if (o == canvas && what == Object::kLayoutChanged && StandsLaidOut(*o)) continue;  // switched on again
      if (what == kLayoutContent && LayOutContent(*o, *canvas)) {  // a text that keeps its line, alone
        settle_.push_back({Relayout::Anchored, o, canvas});
        continue;
      }
      Relayout r = ReachOf(*o, *canvas);
      // A text whose new size moves what stands about it, short of the canvas (a countdown that widens its card):
      // what the reach lays out anew is drawn anew alone, as what a shift moved is, and no change is counted.
      if (what == kLayoutContent && r.kind != Relayout::Canvas) {
        redrawn_.emplace_back(o, r.root);
      } else if ((what & kLayoutContent) && !counted) {
        Object::NoteChange();  // it reaches beyond the object: nothing drawn before is kept
        counted = true;
      }
      Parts& root = PartsOf(*r.root);
      if (root.rootAt != pass_) {
        root.rootAt = pass_;
        root.rootIndex = work.size();
        work.push_back(r);
      } else if (r.kind != Relayout::Whole) {
        work[root.rootIndex].kind = r.kind;  // the root's own rectangle is worked out again too
      }
    }
    for (const Relayout& r : work) {
      bool inner = false;  // inside a subtree that is laid out anyway
      for (Object* a = r.root->Parent(); a && !inner; a = a->Parent()) inner = PartsOf(*a).rootAt == pass_;
      if (inner) continue;
      switch (r.kind) {
        case Relayout::Canvas: Arrange(*r.canvas, CanvasRect()); break;
        case Relayout::Whole: Arrange(*r.root, r.root->WorldRect()); break;
        case Relayout::Anchored: PlaceAnchored(*r.root->Parent(), *r.root); break;
      }
      ExtendBounds(*r.root, *r.canvas);
      settle_.push_back(r);
    }
    // Everything marked is laid out: the subtrees above what was, up to its canvas, stand as a whole layout would
    // place them, so a layout of one of them later moves those of its children that did not change since whole.
    for (const Relayout& r : settle_) {
      if (r.root == r.canvas || !r.root->ActiveInHierarchy()) continue;  // a hidden subtree is laid out as it shows
      for (Object* a = r.root->Parent(); a; a = a->Parent()) {
        Parts& p = PartsOf(*a);
        if (p.settledAt == pass_) break;
        p.settledAt = pass_;
        if (a == r.canvas) break;
      }
    }
    // Where a change was counted, nothing drawn before is kept anyway.
    if (!counted)
      for (auto [o, root] : redrawn_) {
        NoteLaidOutAnew(*root);
        NoteRedrawn(*o);
        NoteRedrawn(*root);
      }
  }

  /// Marks what this pass laid out anew in the subtree of `o` (not what it moved whole or left standing) to be
  /// drawn anew, each with its parent looking at it again.
  void NoteLaidOutAnew(Object& o) {
    const Parts* p = Scratch(o);
    if (!p || p->arrangedAt != pass_) return;
    NoteArrangedAnew(o);
    for (auto& c : o.Children()) NoteLaidOutAnew(*c);
  }

  /// Lays out again an object whose content alone changed (`MarkContentChanged`) where its parent places it
  /// again alone: the parent follows anchors, or is a grid, or is a row or column in which the object's new size is
  /// as long along the line as it was at each width the layout asked for it, and across it no longer than the line
  /// holds, and not the line's widest before where the line's size follows its children's. Its siblings and the
  /// parent then stand as they were: only the object is laid out and drawn anew (`NoteRedrawn`), and no change is
  /// counted. False, with nothing done, otherwise.
  bool LayOutContent(Object& o, Object& canvas) {
    if (&o == &canvas || !PlacedAsNow(o)) return false;
    Object& parent = *o.Parent();
    Parts& pp = PartsOf(parent);
    if (!Drives(parent) || !InLayout(o)) {
      PlaceAnchored(parent, o);
    } else if (!(pp.lin && pp.lin->on && pp.lin->Enabled())) {
      Arrange(o, o.WorldRect());  // a cell of the grid's size
    } else {
      const LinearLayout& lin = *pp.lin;
      const bool h = lin.Horizontal();
      const Rect& pr = parent.WorldRect();
      const Rect inner{pr.x + lin.pad.left, pr.y + lin.pad.bottom, pr.w - lin.pad.left - lin.pad.right,
                       pr.h - lin.pad.top - lin.pad.bottom};
      const float lineWidth = h || lin.align != Align::Stretch ? -1 : inner.w, crossSpace = h ? inner.h : inner.w;
      const bool crossFollows = ContentAxes(parent, false) & (h ? kY : kX);
      // The sizes the last layout measured, at the widths it asked (the parent's measure and its line).
      Parts& p = PartsOf(o);
      const int asked = p.sizes;
      const float widths[2] = {p.width[0], p.width[1]};
      const Vec2 was[2] = {p.size[0], p.size[1]};
      if (asked == 0 || (widths[0] != lineWidth && (asked < 2 || widths[1] != lineWidth))) return false;
      Vec2 line{};
      for (int i = 0; i < asked; ++i) {
        const Vec2 now = Preferred(o, widths[i]);
        if ((h ? now.x != was[i].x : now.y != was[i].y) ||
            (crossFollows && !((h ? was[i].y : was[i].x) < crossSpace && (h ? now.y : now.x) <= crossSpace)))
          return false;
        if (widths[i] == lineWidth) line = now;
      }
      // Placed across the line as `ArrangeLinear` places it, where it stood along it.
      const float cross = lin.align == Align::Stretch ? crossSpace : std::min(h ? line.y : line.x, crossSpace);
      const float crossOff = lin.align == Align::Center ? (crossSpace - cross) / 2
                             : lin.align == Align::End  ? crossSpace - cross
                                                        : 0;
      const Rect r = o.WorldRect();
      Arrange(o, h ? Rect{r.x, inner.Top() - crossOff - cross, r.w, cross} : Rect{inner.x + crossOff, r.y, cross, r.h});
    }
    ExtendBounds(o, canvas);
    NoteRedrawn(o);
    return true;
  }

  /// The canvas `o` is laid out under; null when nothing lays it out. For each object asked about, and the
  /// ancestors on the way, the pass notes whether it is in a loaded scene and the outermost enabled canvas above
  /// it or itself (the one a whole layout starts from).
  Object* LaidOutCanvas(Object& o) {
    std::vector<Object*>& path = path_;
    path.clear();
    std::pair<bool, Object*> above{false, nullptr};
    Object* near = nullptr;
    Object* a = &o;
    for (; a; a = a->Parent()) {
      if (Parts& p = PartsOf(*a); p.canvasAt == pass_) {
        above = {p.inScene, p.canvasAbove};
        near = p.nearCanvas;
        break;
      }
      path.push_back(a);
    }
    if (!a) {  // up to the root: is it a scene's?
      Object* top = path.back();
      for (auto& scene : Runtime::Current().Scenes())
        if (&scene->Root() == top) above.first = true;
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      Parts& p = PartsOf(**it);
      if (p.canvas) {
        near = *it;
        if (above.first && !above.second && p.canvas->ActiveAndEnabled()) above.second = *it;
      }
      p.canvasAt = pass_;
      p.inScene = above.first;
      p.canvasAbove = above.second;
      p.nearCanvas = near;
    }
    return above.first ? above.second : nullptr;
  }

  Relayout ReachOf(Object& changed, Object& canvas) {
    if (&changed == &canvas) return {Relayout::Canvas, &canvas, &canvas};
    Object* parent = changed.Parent();
    if (!Drives(*parent)) return {Relayout::Anchored, &changed, &canvas};
    // Anything may have changed about the object, down to whether it takes part: the parent lays out all its
    // children, and its size may change on every axis its measure takes from them.
    auto whole = [&](Object& o) {
      return &o == &canvas ? Relayout{Relayout::Canvas, &canvas, &canvas} : Relayout{Relayout::Whole, &o, &canvas};
    };
    Relayout pending = whole(*parent);
    Object* o = parent;
    uint8_t axes = ContentAxes(*parent, true);
    while (axes && o != &canvas) {
      Object* up = o->Parent();
      if (ReadAxes(*up, *o) & axes) {
        // The rectangle of `o` changes.
        if (!Drives(*up)) return {Relayout::Anchored, o, &canvas};
        pending = whole(*up);
      }
      if (!Drives(*up)) break;  // a parent that follows anchors measures nothing of its children
      axes &= ContentAxes(*up, false);
      o = up;
    }
    return pending;
  }

  /// Whether a row, column or grid lays out the object's children (and so measures them for its own size).
  bool Drives(const Object& o) {
    Parts& p = PartsOf(o);
    return (p.lin && p.lin->on && p.lin->Enabled()) || (p.grid && p.grid->Enabled());
  }

  /// The axes of the object's measured size that follow its children's: their sizes, or also how many take
  /// part (`counting`), as `Measure` takes them.
  uint8_t ContentAxes(const Object& o, bool counting) {
    Parts& p = PartsOf(o);
    const Transform& t = o.transform();
    uint8_t axes = 0;
    if (p.lin && p.lin->on && p.lin->Enabled()) {
      bool h = p.lin->Horizontal();
      if (h && (p.lin->fit || t.anchorMin.x == t.anchorMax.x)) axes |= kX;
      if (p.lin->fit) axes |= h ? kY : kX | kY;
    } else if (p.grid && p.grid->Enabled()) {
      if (counting && p.grid->fit) axes |= kY;  // the number of rows
    }
    if (p.le && p.le->Enabled()) {
      if (p.le->preferredWidth >= 0) axes &= ~kX;
      if (p.le->preferredHeight >= 0) axes &= ~kY;
    }
    return axes;
  }

  /// The axes of the child's measured size that its parent reads to place it, as `ArrangeLinear`, `ArrangeGrid`
  /// and `ArrangeAnchored` do.
  uint8_t ReadAxes(Object& parent, Object& c) {
    Parts& pp = PartsOf(parent);
    if (pp.lin && pp.lin->on && pp.lin->Enabled() && InLayout(c)) {
      bool h = pp.lin->Horizontal();
      uint8_t main = h ? kX : kY, cross = h ? kY : kX;
      return pp.lin->align == Align::Stretch ? main : main | cross;
    }
    if (pp.grid && pp.grid->Enabled() && InLayout(c)) return 0;  // a cell of the grid's size
    auto* lin = PartsOf(c).lin;
    bool fits = lin && lin->fit && lin->on;
    bool sized = !fits && !PartsOf(c).grid && HasPreferredGraphic(c);
    const Transform& t = c.transform();
    uint8_t axes = 0;
    if ((fits && lin->Horizontal()) || (sized && t.anchorMin.x == t.anchorMax.x && t.sizeDelta.x <= 0)) axes |= kX;
    if ((fits && !lin->Horizontal()) || (sized && t.anchorMin.y == t.anchorMax.y && t.sizeDelta.y <= 0)) axes |= kY;
    return axes;
  }

  /// Places one child of a parent that follows anchors, as laying out the parent would.
  void PlaceAnchored(Object& parent, Object& c) {
    ArrangeAnchored(c, parent.WorldRect());
    if (Parts& p = PartsOf(parent); p.shifter && p.shifterComponent->Enabled())
      ShiftSubtree(c, p.shifter->ChildShift(c));
  }

  /// Whether the object's last placement read the same transform values that it holds now.
  bool PlacedAsNow(const Object& o) {
    Parts& p = PartsOf(o);
    if (!p.placed) return false;
    Placement now = Placement::Of(o.transform());
    if (o.Parent() && Drives(*o.Parent()) && InLayout(o)) now.position = p.placedAs.position;  // its line places it
    return p.placedAs == now;
  }

  /// Brings the extents of the ancestors of a subtree laid out again up to date, up to the canvas.
  void ExtendBounds(Object& root, const Object& canvas) {
    if (&root == &canvas) return;
    for (Object* a = root.Parent(); a; a = a->Parent()) {
      Parts& p = PartsOf(*a);
      Rect b = a->WorldRect();
      for (auto& c : a->Children())
        if (c->ActiveSelf()) b = Union(b, BoundsOf(*c));
      const Rect& was = a->LaidOutBounds();
      bool same = p.placed && b.x == was.x && b.y == was.y && b.w == was.w && b.h == was.h;
      a->SetLaidOutBounds(b);
      if (same || a == &canvas) return;
    }
  }

  /// The enabled canvases in drawing order: by `order`, then in scene order.
  void Canvases(std::vector<Object*>& out) {
    std::vector<std::pair<int, Object*>>& found = foundCanvases_;
    found.clear();
    for (auto& scene : Runtime::Current().Scenes()) CollectCanvases(scene->Root(), found);
    // A handful of canvases: sorted in place, equal orders kept in scene order.
    for (size_t i = 1; i < found.size(); ++i)
      for (size_t j = i; j > 0 && found[j].first < found[j - 1].first; --j) std::swap(found[j], found[j - 1]);
    out.clear();
    for (auto& [order, canvas] : found) out.push_back(canvas);
  }

  // Each draw list looks for the canvases again, down every scene to them: the objects on the way are asked for a
  // canvas from the parts found once, not by a cast of each component.
  void CollectCanvases(Object& o, std::vector<std::pair<int, Object*>>& out) {
    if (!o.ActiveInHierarchy()) return;
    if (Canvas* c = PartsOf(o).canvas; c && c->ActiveAndEnabled()) {
      out.emplace_back(c->order, &o);
      return;  // a canvas inside a canvas draws as part of it
    }
    for (auto& child : o.Children()) CollectCanvases(*child, out);
  }

  bool InLayout(const Object& o) {
    if (!o.ActiveSelf()) return false;
    auto* le = PartsOf(o).le;
    return !(le && le->ignore && le->ActiveAndEnabled());
  }

  // Layout asks the same objects for the same components many times, and for the same sizes many times in
  // one pass. Each object's layout components are found once and kept on the object while its component
  // list stays the same; preferred sizes (for the last two widths asked) and the subtree's extent are kept for
  // one pass; the subtree's extent and the transform values of the last placement, until the object is laid
  // out again.
  /// The transform values layout reads, as the object's last placement read them.
  struct Placement {
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
    static Placement Of(const Transform& t) {
      return {t.anchorMin, t.anchorMax, t.pivot, t.sizeDelta, {t.position.x, t.position.y}};
    }
    bool operator==(const Placement& o) const {
      return anchorMin == o.anchorMin && anchorMax == o.anchorMax && pivot == o.pivot && sizeDelta == o.sizeDelta &&
             position == o.position;
    }
  };

  /// What a walk carries down to an object: its frame, opacity, input flags and clip.
  struct WalkState {
    Frame frame;
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    bool hasClip = false;
    bool columnClip = false;  // the clip is the column's alone, in a window wider than it
    Rect clip;
  };

  struct Parts {
    size_t components = 0;
    uint64_t pass = 0;
    bool placed = false;  // laid out at least once: the object's laid-out bounds and `placedAs` hold
    Placement placedAs;
    uint64_t arrangedAt = 0;      // the layout pass that last laid out the subtree
    uint64_t touchedAt = 0;       // the layout pass that first heard of the last change in the subtree
    uint64_t settledAt = 0;       // the layout pass that last laid out every change in the subtree, below it
    uint64_t measuredAt = 0;      // the layout pass that last measured a size below
    bool measuredActive = false;  // whether the object was active in the hierarchy then
    bool arrangedActive = false;  // whether the object was active in the hierarchy then
    // What the layout pass `canvasAt` found: whether the object is in a loaded scene, and the canvas it is laid
    // out under; and for the pass `rootAt`, the object's place in that pass's work as the root of a relayout.
    uint64_t canvasAt = 0, rootAt = 0;
    bool inScene = false;
    Object* canvasAbove = nullptr;
    Object* nearCanvas = nullptr;  // the nearest object with a canvas, on or off, above the object or itself
    bool passedOver = false;       // a canvas: switched off, a change inside it went unlaid out since its layout
    uint8_t arrangedParts = 0;     // its layout parts switched on when last laid out (`LayoutParts`)
    size_t rootIndex = 0;
    LinearLayout* lin = nullptr;
    Grid* grid = nullptr;
    LayoutElement* le = nullptr;
    LayoutOffset* shifter = nullptr;
    Component* shifterComponent = nullptr;
    std::vector<Graphic*> graphics;
    uint32_t texts = 0;  // bit i: graphic i is a label
    // What drawing and hit testing read, in component order.
    struct Fade {
      Component* component;
      CanvasGroup* group;  // or
      AlphaSource* source;
    };
    std::vector<Fade> fades;
    FitInParent* fit = nullptr;
    Mask* mask = nullptr;
    PlacedLive* live = nullptr;  // its drawing may read where it lies
    Canvas* canvas = nullptr;
    // Whether the children's extents follow one another down the object's rectangle, as the layout pass
    // `stackedAt` left them with `stackedCount` children.
    uint64_t stackedAt = 0;
    size_t stackedCount = 0;
    bool stacked = false;
    bool lined = false;  // and whether they stand side by side in lines (a grid's rows), as `SameLine` tells
    // The children to a line where every line but the last holds as many (a grid's columns), and the lines: the
    // search steps over whole lines. 1 otherwise.
    size_t lineLength = 1, lines = 0;
    // Where the last search found the children in the clip to begin and end (in lines where it steps over
    // lines): a scroll step moves them by a row or none, so the next search starts there.
    size_t inClipFrom = 0, inClipTo = 0;
    float width[2];
    Vec2 size[2];
    int sizes = 0;
    // What the object drew into the last draw list that had it, so that a frame in which nothing changed but
    // where a scroll view moved its content keeps those commands, moved, rather than drawing them again.
    struct Drawn {
      uint64_t build = 0;    // the build whose list holds the object's commands at [from, to)
      uint64_t visited = 0;  // the build that last drew it anew: its children's commands are that build's
      uint32_t from = 0, to = 0;
      uint32_t visitedFrom = 0;  // where its commands began in the build that drew it anew
      uint32_t own = 0;          // how many of them came before its children's
      bool wrapped = false;      // its commands lie between an offset and its end, at `from` and `to` - 1
      bool keeps = false;        // what it drew follows nothing but its rectangle: it may be kept, moved
      bool unit = false;         // drawn whole, as a row of a long list is
      bool searched = false;     // its children were searched for the clip: [childFrom, childTo) were drawn
      bool whole = false;        // it keeps: its parent may keep it with its own
      // It or something below it drew only part of what it holds (the clip cut it, or left a subtree out, or an
      // object searched for the clip drew only some of its children): it is kept whole only while nothing was
      // shifted since (a scroll step changes what is in the clip, and marks nothing).
      bool searchedBelow = false;
      // Its own commands, those before its children's (its mask's clip among them), follow its rectangle alone:
      // drawn anew for what moved below it, it keeps them where it has not moved.
      bool ownKeeps = false;
      bool masked = false;  // it drew its children under its mask
      // It or something below it drew a graphic whose commands follow other objects (`Graphic::Follows`): after a
      // shift it is looked at again, not kept unlooked at. `redraws`: that graphic drew all of its commands, which
      // it brings up to date in place (`Graphic::Redraw`) where it stands as it drew.
      bool follows = false, redraws = false;
      uint32_t childFrom = 0, childTo = 0;
      // Searched: where the commands of each child in [childFrom, childTo) begin, from `visitedFrom`, and where the
      // last one's end, so that the children still in the clip when others enter or leave it are kept as one run.
      std::vector<uint32_t> childAt;
      Vec2 at;  // its top-left corner in pixels when drawn anew
      float sx = 0, sy = 0, alpha = 0;
      // `shifted` when an object below it was last shifted: the commands its run holds of it moved, so it is not
      // kept whole past that, though nothing else below it changed (a cut-out following a scrolled row).
      uint64_t shiftedBelow = 0;
      // An entry of a searched object (a grid's card, a list's row) drawn anew notes its commands aside, where they
      // follow its rectangle alone, so that when it comes into the clip again with nothing marked since, one
      // command that holds them, moved, stands for them rather than a drawing of its subtree. They hold its texts'
      // runs and its fills, which take new glyphs and amounts in place as the list's commands do. A list may hold
      // them past a new note: the note is then made afresh, not written over.
      std::shared_ptr<std::vector<DrawCmd>> noted;
      Vec2 notedAt;               // its top-left corner in pixels when noted
      uint64_t notedChanges = 0;  // `Object::Changes()` when noted
      bool hasNoted = false;
      // The first entry of a line of them side by side (a grid's row of cards) notes the line's commands aside as
      // well, once each of its entries drew and noted its own: while nothing is marked, and nothing below the
      // searched object is shifted or drawn anew alone, the entries stand as they stood against one another, so
      // when the line comes into the clip again one command that holds the note stands for all of them, moved as
      // the first one moved, and none of its entries is looked at.
      struct Line {
        std::shared_ptr<std::vector<DrawCmd>> cmds;
        Vec2 at;               // the first entry's top-left corner in pixels when noted
        uint64_t changes = 0;  // `Object::Changes()` when noted
        uint64_t shifted = 0;  // `shifted` when noted
        uint32_t count = 0;    // the entries it holds, from this one on
        float sx = 0, sy = 0, alpha = 0;
        Vec2 clip;  // the size of the clip the entries were drawn in
      } line;
      // Not searched, drawn anew with its children drawn in turn: what each child drew, so that when it is drawn
      // anew for a shift below, the children no shift reached are kept as runs where they stand.
      struct Kid {
        uint32_t at;   // where its commands began, from `visitedFrom`
        Rect bounds;   // its extent in pixels as drawn, in the frame its parent drew it in then
        bool keeps;    // what it drew may be kept
        bool partial;  // it drew only part of what it holds (the clip cut it, or a search left children out)
        bool plain;    // drawn at its parent's scale: its extent tells where it draws
        bool out;      // its extent met nothing of the clip, or was empty: it drew nothing
        bool follows;  // what it drew follows other objects: it is kept only while nothing shifted
      };
      std::vector<Kid> kids;  // one a child, then one whose `at` is where the last one's commands end
      Rect kidClip;           // the clip its children were drawn under
      bool kidHasClip = false;
      // What its parent last drew it with, and `shifted` then: a build that draws it again alone, for a shift below
      // it, starts from there rather than from the canvas, while no object above it was moved since.
      WalkState in;
      bool inUnit = false, inEntry = false;
      uint64_t inShifted = 0;
    } drawn;
    // The count of `ShiftSubtree` calls when the last one moved this object or something below it: a parent drawn
    // anew for a shift below keeps the commands of each child that no shift reached since, without a look at it.
    uint64_t shiftedIn = 0;
    // The count of `ShiftSubtree` calls when the last one moved this object itself.
    uint64_t movedIn = 0;
    // The child through which the shifts that reached it last came (itself: shifted or drawn anew itself), where it
    // stood among its children when last looked for, and `shiftedIn` as it stood before the first of them: while
    // that is no later than a build, every shift since the build came through that child, and a build that draws
    // a shift alone goes down to it without a look at the other children.
    const Object* shiftedVia = nullptr;
    size_t viaAt = 0;
    uint64_t viaBefore = 0;
    uint64_t shifts = 0;   // how many shifts reached it or something below it
    PendingGuard pending;  // its ancestors' stamps of its last shifts may wait
  };

  // Every walk asks each object it looks at for its parts, often more than once: the parts found before are
  // answered inline, and only an object seen for the first time or with other components looks them up.
  Parts& PartsOf(const Object& o) {
    auto* p = static_cast<Parts*>(o.layoutScratch.get());
    if (p && p->pass != 0 && p->components == o.Components().size()) [[likely]] {
      p->pass = pass_;
      return *p;
    }
    return PartsFound(o);
  }

  /// Finds the parts of an object seen for the first time or whose components changed, keeping what layout knew.
  [[gnu::noinline]] Parts& PartsFound(const Object& o) {
    auto& scratch = const_cast<Object&>(o).layoutScratch;
    if (!scratch) scratch = std::make_shared<Parts>();
    Parts& p = *static_cast<Parts*>(scratch.get());
    if (p.components != o.Components().size() || p.pass == 0) {
      Parts kept = p;
      p = {};
      p.components = o.Components().size();
      p.placed = kept.placed;
      p.placedAs = kept.placedAs;
      p.shiftedIn = kept.shiftedIn;
      p.movedIn = kept.movedIn;
      p.shiftedVia = kept.shiftedVia;
      p.viaAt = kept.viaAt;
      p.viaBefore = kept.viaBefore;
      p.shifts = kept.shifts;
      // `arrangedAt` goes: other parts lay out otherwise
      Collect(o, p);
    }
    if (p.pass != pass_) p.pass = pass_;
    return p;
  }

  static void Collect(const Object& o, Parts& p) {
    for (auto& c : o.Components()) {
      Component* raw = c.get();
      if (!raw->Alive()) continue;
      if (auto* g = dynamic_cast<Graphic*>(raw)) {
        if (p.graphics.size() < 32 && dynamic_cast<Label*>(g)) p.texts |= uint32_t{1} << p.graphics.size();
        p.graphics.push_back(g);
      } else if (auto* lin = dynamic_cast<LinearLayout*>(raw); lin && !p.lin)
        p.lin = lin;
      else if (auto* grid = dynamic_cast<Grid*>(raw); grid && !p.grid)
        p.grid = grid;
      else if (auto* le = dynamic_cast<LayoutElement*>(raw); le && !p.le)
        p.le = le;
      if (auto* group = dynamic_cast<CanvasGroup*>(raw))
        p.fades.push_back({raw, group, nullptr});
      else if (auto* source = dynamic_cast<AlphaSource*>(raw))
        p.fades.push_back({raw, nullptr, source});
      if (auto* fit = dynamic_cast<FitInParent*>(raw); fit && !p.fit) p.fit = fit;
      if (auto* mask = dynamic_cast<Mask*>(raw); mask && !p.mask) p.mask = mask;
      if (auto* live = dynamic_cast<PlacedLive*>(raw); live && !p.live) p.live = live;
      if (auto* canvas = dynamic_cast<Canvas*>(raw); canvas && !p.canvas) p.canvas = canvas;
      if (auto* sh = dynamic_cast<LayoutOffset*>(raw); sh && !p.shifter) {
        p.shifter = sh;
        p.shifterComponent = raw;
      }
    }
  }

  Vec2 Preferred(Object& o, float availW) {
    Parts& p = PartsOf(o);
    // Sizes measured in an earlier pass hold while nothing in the subtree changed and its activity is the same, and
    // no new window size or terms came since (a canvas switched off then is measured anew when it comes back).
    if (p.measuredAt != pass_ &&
        (whole_ || p.touchedAt > p.measuredAt || p.measuredAt < wholeAt_ || p.measuredActive != o.ActiveInHierarchy()))
      p.sizes = 0;
    for (int i = 0; i < p.sizes; ++i)
      if (p.width[i] == availW) return p.size[i];
    Vec2 size = Measure(o, availW);  // the table's entries stay put while it grows
    int slot = p.sizes < 2 ? p.sizes++ : 1;
    p.width[slot] = availW;
    p.size[slot] = size;
    p.measuredAt = pass_;
    p.measuredActive = o.ActiveInHierarchy();
    return size;
  }

  Vec2 Measure(Object& o, float availW) {
    Vec2 size = o.transform().sizeDelta;
    auto* lin = PartsOf(o).lin;
    auto* grid = PartsOf(o).grid;
    if (lin && lin->on && lin->Enabled()) {
      Vec2 content = LinearContent(o, *lin, availW);
      if (lin->fit || o.transform().anchorMin.x == o.transform().anchorMax.x) {
        if (lin->Horizontal()) size.x = content.x;
      }
      if (lin->fit) {
        if (lin->Horizontal())
          size.y = std::max(size.y, content.y);
        else
          size.y = content.y;
      }
      if (!lin->Horizontal() && lin->fit) size.x = std::max(size.x, content.x);
    } else if (grid && grid->Enabled()) {
      int n = 0;
      for (auto& c : o.Children()) n += InLayout(*c);
      int cols = std::max(1, grid->columns), rows = (n + cols - 1) / cols;
      if (grid->fit) {
        size.x = grid->pad.left + grid->pad.right + cols * grid->cell.x + (cols - 1) * grid->gap.x;
        size.y = grid->pad.top + grid->pad.bottom + rows * grid->cell.y + std::max(0, rows - 1) * grid->gap.y;
      }
    } else {
      // A graphic's own size (text) fills the axes the object leaves unsized.
      for (Graphic* g : PartsOf(o).graphics) {
        if (!g->Enabled()) continue;
        Vec2 p = g->PreferredSize(size.x > 0 ? size.x : availW);
        if (p.x >= 0 && size.x <= 0) size.x = p.x;
        if (p.y >= 0 && size.y <= 0) size.y = p.y;
      }
    }
    if (auto* le = PartsOf(o).le; le && le->Enabled()) {
      if (le->preferredWidth >= 0) size.x = le->preferredWidth;
      if (le->preferredHeight >= 0) size.y = le->preferredHeight;
      size.x = std::max(size.x, le->minWidth);
      size.y = std::max(size.y, le->minHeight);
    }
    return size;
  }

  Vec2 LinearContent(Object& o, LinearLayout& lin, float availW) {
    float innerW = availW - lin.pad.left - lin.pad.right;
    float main = 0, cross = 0;
    int n = 0;
    for (auto& c : o.Children()) {
      if (!InLayout(*c)) continue;
      Vec2 p = Preferred(*c, lin.Horizontal() ? -1 : innerW);
      main += lin.Horizontal() ? p.x : p.y;
      cross = std::max(cross, lin.Horizontal() ? p.y : p.x);
      ++n;
    }
    if (n > 1) main += lin.gap * (n - 1);
    float padMain = lin.Horizontal() ? lin.pad.left + lin.pad.right : lin.pad.top + lin.pad.bottom;
    float padCross = lin.Horizontal() ? lin.pad.top + lin.pad.bottom : lin.pad.left + lin.pad.right;
    return lin.Horizontal() ? Vec2{main + padMain, cross + padCross} : Vec2{cross + padCross, main + padMain};
  }

  /// Whether a canvas marked (switched on, or a part of it switched that is no layout part) stands as it was last
  /// laid out: no change inside it went unlaid out while it was off (nor was laid out under a canvas within it),
  /// no new window size or terms laid out every canvas since, its placement and layout parts are as they were, and
  /// it places its children by their anchors. What changed in it since is laid out as any change is.
  bool StandsLaidOut(const Object& canvas) {
    const Parts& p = PartsOf(canvas);  // other components: laid out anew
    if (!p.placed || p.passedOver || p.arrangedAt == 0 || p.arrangedAt < wholeAt_ || !p.arrangedActive) return false;
    if (Drives(canvas)) return false;  // a child gone or moved among the others moves the rest
    const Rect &was = canvas.WorldRect(), now = CanvasRect();
    return was.x == now.x && was.y == now.y && was.w == now.w && was.h == now.h &&
           p.placedAs == Placement::Of(canvas.transform()) && p.arrangedParts == LayoutParts(p);
  }
  /// Which of the object's layout parts are switched on.
  static uint8_t LayoutParts(const Parts& p) {
    return (p.lin && p.lin->on && p.lin->Enabled() ? 1 : 0) | (p.grid && p.grid->Enabled() ? 2 : 0) |
           (p.le && p.le->Enabled() ? 4 : 0) | (p.shifter && p.shifterComponent->Enabled() ? 8 : 0) |
           (p.fit && p.fit->Enabled() ? 16 : 0);
  }

  /// Stamps a changed object and its ancestors with this pass: their subtrees lay out anew.
  void Touch(Object& o) {
    for (Object* a = &o; a; a = a->Parent()) {
      Parts& p = PartsOf(*a);
      if (p.touchedAt == pass_ && a != &o) return;  // and so are its ancestors
      p.touchedAt = pass_;
    }
  }

  /// Whether laying out the object in the rectangle would place its subtree as it stands, or moved along with it:
  /// it was laid out in a rectangle of that size, from the same transform and activity, and nothing in its subtree
  /// has changed since.
  bool LaidOutAsBefore(const Object& o, const Rect& r) {
    if (whole_) return false;
    Parts& p = PartsOf(o);
    if (!p.placed || p.arrangedAt == 0 || p.arrangedAt < wholeAt_ || p.touchedAt > std::max(p.arrangedAt, p.settledAt))
      return false;
    if (p.arrangedActive != o.ActiveInHierarchy()) return false;
    const Rect& w = o.WorldRect();
    if (w.w != r.w || w.h != r.h) return false;
    if (!(p.placedAs == Placement::Of(o.transform()))) return false;
    if (const Object* up = o.Parent())
      if (Parts& pp = PartsOf(*up); pp.shifter && pp.shifterComponent->Enabled()) return false;
    return true;
  }

  void Arrange(Object& o, const Rect& r) {
    // A hidden object takes its rectangle (code may read the size of what is switched off), but what is inside it is
    // laid out only by a whole layout: what changed in it while hidden was noted on it and its ancestors, and is
    // laid out when it shows, the rest moved whole as ever.
    if (!whole_ && !o.ActiveInHierarchy()) {
      ++arranged_;
      o.SetWorldRect(r);
      return;
    }
    // A long list that grows by one entry places the entries it had as they were, or moved: they are moved whole.
    if (LaidOutAsBefore(o, r)) {
      const Rect& w = o.WorldRect();
      if (w.x != r.x || w.y != r.y) ShiftSubtree(o, {r.x - w.x, r.y - w.y});
      return;
    }
    ++arranged_;
    o.SetWorldRect(r);
    auto* lin = PartsOf(o).lin;
    auto* grid = PartsOf(o).grid;
    if (lin && lin->on && lin->Enabled())
      ArrangeLinear(o, *lin, r);
    else if (grid && grid->Enabled())
      ArrangeGrid(o, *grid, r);
    for (auto& c : o.Children()) {
      bool driven = ((lin && lin->on && lin->Enabled()) || (grid && grid->Enabled())) && InLayout(*c);
      if (!driven) ArrangeAnchored(*c, r);
    }
    if (Parts& p = PartsOf(o); p.shifter && p.shifterComponent->Enabled())
      for (auto& c : o.Children()) ShiftSubtree(*c, p.shifter->ChildShift(*c));
    // The subtree's extent, so that drawing can skip a subtree that a mask hides whole.
    Rect b = o.WorldRect();
    for (auto& c : o.Children())
      if (c->ActiveSelf()) b = Union(b, BoundsOf(*c));
    Parts& p = PartsOf(o);
    o.SetLaidOutBounds(b);
    p.placed = true;
    p.placedAs = Placement::Of(o.transform());
    p.arrangedAt = pass_;
    p.arrangedActive = o.ActiveInHierarchy();
    p.passedOver = false;  // what it passed over was noted below it, and laid out now
    p.arrangedParts = LayoutParts(p);
  }

  /// The extent of an object's subtree; its own rectangle before layout first placed it.
  Rect BoundsOf(const Object& o) {
    Parts& p = PartsOf(o);
    return p.placed ? o.LaidOutBounds() : o.WorldRect();
  }

  /// The object's parts if layout has placed it.
  Parts* Known(const Object& o) const {
    auto* p = static_cast<Parts*>(o.layoutScratch.get());
    return p && p->placed ? p : nullptr;
  }

  static Rect Union(const Rect& a, const Rect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.Right(), b.Right()) - x0, std::max(a.Top(), b.Top()) - y0};
  }

  void ArrangeAnchored(Object& c, const Rect& parent) {
    Rect cr = c.transform().InParent({parent.w, parent.h});
    cr.x += parent.x;
    cr.y += parent.y;
    // A group that fits its content sets its own length, a grid that fits its content its height where the anchors
    // leave it unsized (the content of a scroll view); labels that wrap set their height.
    auto* lin = PartsOf(c).lin;
    auto* grid = PartsOf(c).grid;
    bool fits = lin && lin->fit && lin->on;
    bool sized = !fits && !grid && HasPreferredGraphic(c);
    const Transform& ct = c.transform();
    if (grid && grid->fit && grid->Enabled() && ct.anchorMin.y == ct.anchorMax.y && ct.sizeDelta.y <= 0) {
      float py = cr.y + cr.h * ct.pivot.y;
      cr.h = Preferred(c, cr.w).y;
      cr.y = py - cr.h * ct.pivot.y;
    }
    if (fits || sized) {
      Vec2 p = Preferred(c, cr.w);
      const Transform& t = c.transform();
      if ((fits && lin->Horizontal()) || (sized && t.anchorMin.x == t.anchorMax.x && t.sizeDelta.x <= 0)) {
        float px = cr.x + cr.w * t.pivot.x;
        cr.w = p.x;
        cr.x = px - cr.w * t.pivot.x;
      }
      if ((fits && !lin->Horizontal()) || (sized && t.anchorMin.y == t.anchorMax.y && t.sizeDelta.y <= 0)) {
        float py = cr.y + cr.h * t.pivot.y;
        cr.h = p.y;
        cr.y = py - cr.h * t.pivot.y;
      }
    }
    Arrange(c, cr);
  }

  bool HasPreferredGraphic(Object& o) {
    const Parts& p = PartsOf(o);
    for (size_t i = 0; i < p.graphics.size(); ++i) {
      Graphic* g = p.graphics[i];
      // A label's text has a size at any width: it is not laid out to tell, and its measure stays as it was.
      if (g->Enabled() && ((i < 32 && (p.texts >> i & 1)) || g->PreferredSize(1).y >= 0)) return true;
    }
    return false;
  }

  void ArrangeLinear(Object& o, LinearLayout& lin, const Rect& r) {
    Rect inner{r.x + lin.pad.left, r.y + lin.pad.bottom, r.w - lin.pad.left - lin.pad.right,
               r.h - lin.pad.top - lin.pad.bottom};
    bool h = lin.Horizontal();
    // The line's children, sizes and lengths stand at the end of lists the pass keeps, from `base` on: a child's own
    // line puts its entries after them and takes them away again, so the line reads its own by index.
    const size_t base = lineKids_.size();
    struct Unwind {
      UiSystemImpl& ui;
      size_t base;
      ~Unwind() {
        ui.lineKids_.resize(base);
        ui.linePrefs_.resize(base);
        ui.lineLens_.resize(base);
      }
    } unwind{*this, base};
    float total = 0, grow = 0;
    for (auto& c : o.Children()) {
      if (!InLayout(*c)) continue;
      lineKids_.push_back(c.get());
      Vec2 p = Preferred(*c, h ? -1 : (lin.align == Align::Stretch ? inner.w : -1));
      if (!h && lin.align == Align::Stretch) p = Preferred(*c, inner.w);
      linePrefs_.push_back(p);
      total += h ? p.x : p.y;
      auto* le = PartsOf(*c).le;
      if (le && le->Enabled()) grow += le->grow;
    }
    const size_t count = lineKids_.size() - base;
    if (count == 0) return;
    float mainSpace = h ? inner.w : inner.h;
    float gaps = lin.gap * (count - 1);
    float spare = mainSpace - total - gaps;
    float lead = 0, between = lin.gap;
    if (grow <= 0 && spare > 0) {
      if (lin.justify == Justify::Center) lead = spare / 2;
      if (lin.justify == Justify::End) lead = spare;
      if (lin.justify == Justify::SpaceBetween && count > 1) between += spare / (count - 1);
    }
    for (size_t i = base; i < base + count; ++i) {
      auto* le = PartsOf(*lineKids_[i]).le;
      float len = h ? linePrefs_[i].x : linePrefs_[i].y;
      if (grow > 0 && spare > 0 && le && le->Enabled() && le->grow > 0) len += spare * le->grow / grow;
      lineLens_.push_back(len);
    }
    if (spare < 0)
      Shrink(std::span(lineKids_.data() + base, count), std::span(lineLens_.data() + base, count), -spare, h);
    float cursor = lead;
    for (size_t i = base; i < base + count; ++i) {
      Vec2 p = linePrefs_[i];
      float len = lineLens_[i];
      float crossSpace = h ? inner.h : inner.w;
      float cross = lin.align == Align::Stretch ? crossSpace : std::min(h ? p.y : p.x, crossSpace);
      float crossOff = lin.align == Align::Center ? (crossSpace - cross) / 2
                       : lin.align == Align::End  ? crossSpace - cross
                                                  : 0;
      Rect cr;
      if (h) {
        // Rows run left to right; "start" on the cross axis is the top.
        cr = {inner.x + cursor, inner.Top() - crossOff - cross, len, cross};
      } else {
        cr = {inner.x + crossOff, inner.Top() - cursor - len, cross, len};
      }
      Arrange(*lineKids_[i], cr);  // which may add to the lists and move them: read by index
      cursor += len + between;
    }
  }

  /// Children that grow into spare space, or that say they shrink, give up space when their line overflows, each
  /// in proportion to its share times its length and no further than its minimum length (none: zero), so that a
  /// long text ends where its line does and a short one beside it loses little.
  void Shrink(std::span<Object* const> kids, std::span<float> lens, float excess, bool h) {
    auto share = [&](size_t i) {
      auto* le = PartsOf(*kids[i]).le;
      if (!le || !le->Enabled() || lens[i] <= MinLength(*le, h)) return 0.f;
      return std::max(0.f, le->shrink >= 0 ? le->shrink : le->grow) * lens[i];
    };
    while (excess > 0.01f) {
      float shares = 0;
      for (size_t i = 0; i < kids.size(); ++i) shares += share(i);
      if (shares <= 0) return;
      float taken = 0;
      // Each cut reads only its own length and the shares summed before: it is taken at once.
      for (size_t i = 0; i < kids.size(); ++i)
        if (float w = share(i); w > 0) {
          float cut = std::min(excess * w / shares, lens[i] - MinLength(*PartsOf(*kids[i]).le, h));
          lens[i] -= cut;
          taken += cut;
        }
      if (taken <= 0) return;
      excess -= taken;
    }
  }
  static float MinLength(const LayoutElement& le, bool h) { return std::max(0.f, h ? le.minWidth : le.minHeight); }

  void ArrangeGrid(Object& o, Grid& g, const Rect& r) {
    int cols = std::max(1, g.columns);
    int i = 0;
    for (auto& c : o.Children()) {
      if (!InLayout(*c)) continue;
      int row = i / cols, col = i % cols;
      float x = r.x + g.pad.left + col * (g.cell.x + g.gap.x);
      float y = r.Top() - g.pad.top - (row + 1) * g.cell.y - row * g.gap.y;
      Arrange(*c, {x, y, g.cell.x, g.cell.y});
      ++i;
    }
  }

  // --- walking in drawing order
  /// Where a canvas's walk starts: at the column's scale and offset and, in a window wider than the column,
  /// clipped to it, so nothing shows or takes taps beside it (what waits off screen to slide in stays out of sight).
  WalkState CanvasStart(const Canvas& canvas) const {
    WalkState s;
    s.frame = {scale_, scale_, offsetX_, 0};
    s.blocks = canvas.raycast;
    if (offsetX_ > 0) {
      s.hasClip = true;
      s.clip = {offsetX_, 0, kColumnWidth * scale_, viewport_.y};
      s.columnClip = true;
    }
    return s;
  }

  template <class Visit>
  void Walk(Visit&& visit) {
    // A walk may start another (listing the visible objects tests taps): only the outermost keeps its list.
    std::vector<Object*> nested;
    std::vector<Object*>& canvases = walking_ ? nested : canvases_;
    Canvases(canvases);
    bool outer = !walking_;
    walking_ = true;
    for (Object* c : canvases) {
      WalkState s = CanvasStart(*PartsOf(*c).canvas);
      bool beside = s.columnClip;
      if (beside) visit.PushClip(s.clip);
      WalkObject(*c, s, visit);
      if (beside) visit.PopClip();
    }
    if (outer) walking_ = false;
  }

  /// How much smaller a FitInParent object draws to fit its parent: 1 when it fits or asks nothing.
  static float FitFactor(const Object& o, const Parts& p) {
    FitInParent* fit = p.fit;
    if (!fit || !fit->Alive() || !fit->Enabled() || !o.Parent()) return 1;
    const Rect &r = o.WorldRect(), &up = o.Parent()->WorldRect();
    float w = up.w - 2 * fit->margin, h = up.h - 2 * fit->margin;
    if (r.w <= 0 || r.h <= 0 || w <= 0 || h <= 0) return 1;
    return std::min({1.f, w / r.w, h / r.h});
  }

  /// Scales the frame by the object's scale and fit about its pivot: the pivot point stays, everything else moves
  /// towards it.
  static void ScaleAboutPivot(const Object& o, const Parts& p, Frame& frame) {
    const Transform& t = o.transform();
    if (!p.fit && t.scale.x == 1 && t.scale.y == 1) [[likely]]
      return;
    const float fit = FitFactor(o, p), scaleX = t.scale.x * fit, scaleY = t.scale.y * fit;
    if (scaleX == 1 && scaleY == 1) return;
    const Rect& wr = o.WorldRect();
    const float px = wr.x + wr.w * t.pivot.x, py = wr.y + wr.h * t.pivot.y;
    const Frame f = frame;
    frame.sx = f.sx * scaleX;
    frame.sy = f.sy * scaleY;
    frame.tx = f.tx + px * f.sx * (1 - scaleX);
    frame.ty = f.ty + py * f.sy * (1 - scaleY);
  }

  template <class Visit>
  void WalkObject(Object& o, WalkState s, Visit& visit) {
    if (!o.ActiveInHierarchy()) return;
    ++visited_;
    Parts& p = PartsOf(o);
    const Rect& wr = o.WorldRect();
    ScaleAboutPivot(o, p, s.frame);
    if (s.hasClip) {
      // Nothing of a subtree wholly outside the clip can be drawn or hit.
      Rect ignored;
      if (p.placed && !Intersect(s.clip, s.frame.Apply(o.LaidOutBounds(), viewport_.y), ignored)) return;
    }
    for (const Parts::Fade& fade : p.fades) {
      if (!fade.component->ActiveAndEnabled()) continue;
      if (CanvasGroup* g = fade.group) {
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocks = s.blocks && g->blocksInput;
      } else {
        s.alpha *= fade.source->DrawAlpha();
      }
    }
    Rect px = s.frame.Apply(wr, viewport_.y);
    if (!visit(o, p, px, s)) return;
    bool masks = p.mask && p.mask->Alive();
    if (masks) {
      Rect clipped;
      if (s.hasClip ? !Intersect(s.clip, px, clipped) : false) return;
      s.clip = s.hasClip ? clipped : px;
      s.hasClip = true;
      s.columnClip = false;
      visit.PushClip(s.clip);
    }
    auto [from, to] = ChildrenInClip(o, p, s);
    for (size_t i = from; i < to; ++i) WalkObject(KidOf(o, i), s, visit);
    if (masks) visit.PopClip();
  }

  /// Lists and grids with this many children are searched for the rows in the clip, not walked whole.
  static constexpr size_t kStackedChildren = 16;

  /// The children of `o` that may meet the clip, as a range of indices. All of them, unless `o` has many children
  /// whose extents follow one another down its rectangle (a list, a grid): then those wholly above or below the
  /// clip are left out by a binary search, without a look at each.
  std::pair<size_t, size_t> ChildrenInClip(Object& o, Parts& p, const WalkState& s, bool* searched = nullptr) {
    size_t n = o.ChildCount();
    if (searched) *searched = false;
    if (!s.hasClip || n < kStackedChildren || s.frame.sy <= 0) [[likely]]
      return {0, n};
    return SearchedInClip(o, p, s, searched);
  }

  /// The children in the clip of an object of many children, searched for where they follow one another down.
  [[gnu::noinline]] std::pair<size_t, size_t> SearchedInClip(Object& o, Parts& p, const WalkState& s, bool* searched) {
    size_t n = o.ChildCount();
    if (p.stackedAt != pass_ || p.stackedCount != n) {
      // Only a layout pass moves children against one another: a translation moves them all alike.
      p.stackedAt = pass_;
      p.stackedCount = n;
      p.stacked = Stacked(o, p.lined);
      p.lineLength = p.stacked && p.lined ? LineLength(o) : 1;
      p.lines = (n + p.lineLength - 1) / p.lineLength;
    }
    if (!p.stacked) return {0, n};
    if (searched) *searched = true;
    // The clip in canvas units, a unit wider each way than rounding could carry a child's extent.
    float top = (viewport_.y - s.clip.y - s.frame.ty) / s.frame.sy + 1;
    float bottom = (viewport_.y - s.clip.Top() - s.frame.ty) / s.frame.sy - 1;
    auto& kids = o.Children();
    if (p.lineLength == 1) [[likely]] {
      auto above = [&](size_t i) __attribute__((always_inline)) { return kids[i]->LaidOutBounds().y >= top; };
      const size_t first = PartitionNear(0, n, p.inClipFrom, above);
      auto notBelow = [&](size_t i) __attribute__((always_inline)) { return kids[i]->LaidOutBounds().Top() > bottom; };
      const size_t last = PartitionNear(first, n, std::max(first, p.inClipTo), notBelow);
      p.inClipFrom = first;
      p.inClipTo = last;
      return {first, last};
    }
    // By lines: the children of a line share their extent down the object, so a line's first tells for all of
    // them, and a row entering the clip is one step of the search, not one for each of its cards. The search
    // starts from the lines it found last.
    const size_t line = p.lineLength;
    auto above = [&](size_t l) __attribute__((always_inline)) { return kids[l * line]->LaidOutBounds().y >= top; };
    const size_t firstLine = PartitionNear(0, p.lines, p.inClipFrom, above);
    auto notBelow = [&](size_t l)
                        __attribute__((always_inline)) { return kids[l * line]->LaidOutBounds().Top() > bottom; };
    const size_t lastLine = PartitionNear(firstLine, p.lines, std::max(firstLine, p.inClipTo), notBelow);
    p.inClipFrom = firstLine;
    p.inClipTo = lastLine;
    return {std::min(n, firstLine * line), std::min(n, lastLine * line)};
  }

  /// The children to a line of a stacked object whose first two stand side by side, where every line holds that
  /// many but the last (which may hold fewer): 1 where the lines differ.
  static size_t LineLength(const Object& o) {
    const size_t n = o.ChildCount();
    const Rect& first = KidOf(o, 0).LaidOutBounds();
    size_t length = 1;
    while (length < n && SameLine(KidOf(o, length).LaidOutBounds(), first)) ++length;
    for (size_t i = length; i < n; ++i) {
      const Rect& b = KidOf(o, i).LaidOutBounds();
      const bool opens = i % length == 0;
      if (opens ? SameLine(b, KidOf(o, i - 1).LaidOutBounds()) : !SameLine(b, KidOf(o, i - i % length).LaidOutBounds()))
        return 1;
    }
    return length;
  }

  /// The first index in [lo, hi) for which `holds` is false, where it holds for a run from `lo` on and for none
  /// after: looked for from `near` outwards, in steps that double, and then by halves between the last two.
  template <class Holds>
  [[gnu::always_inline]] static size_t PartitionNear(size_t lo, size_t hi, size_t near, Holds&& holds) {
    near = std::clamp(near, lo, hi);
    size_t a, b;  // the answer lies in [a, b]
    if (near < hi && holds(near)) {
      a = near + 1;
      size_t step = 1;
      while (a + step <= hi && holds(a + step - 1)) {
        a += step;
        step *= 2;
      }
      b = std::min(hi, a + step - 1);
    } else if (near > lo && !holds(near - 1)) {
      b = near - 1;
      size_t step = 1;
      while (b >= lo + step && !holds(b - step)) {
        b -= step;
        step *= 2;
      }
      a = b >= lo + step ? b - step + 1 : lo;
    } else {
      return near;
    }
    while (a < b) {
      size_t mid = a + (b - a) / 2;
      if (holds(mid))
        a = mid + 1;
      else
        b = mid;
    }
    return a;
  }

  /// Whether every child is shown, laid out and drawn in its parent's frame, and each child's extent lies no
  /// higher than the one before it, at both its top and its bottom. `lined`: whether the first two stand side by
  /// side, as a grid's cards do in a row.
  bool Stacked(const Object& o, bool& lined) {
    lined = false;
    if (o.InMap()) return false;  // what moves there is not laid out again
    const Rect* before = nullptr;
    for (auto& c : o.Children()) {
      Parts& cp = PartsOf(*c);
      const Vec3& scale = c->transform().scale;
      if (!c->ActiveSelf() || !cp.placed || scale.x != 1 || scale.y != 1 || cp.fit) return false;
      const Rect& b = c->LaidOutBounds();
      if (before && (b.y > before->y || b.Top() > before->Top())) return false;
      before = &b;
    }
    lined = o.ChildCount() >= 2 && SameLine(KidOf(o, 0).LaidOutBounds(), KidOf(o, 1).LaidOutBounds());
    return true;
  }

  // --- drawing
  // A draw list is built again in place. While no change was marked anywhere since the list was built (a scroll
  // view moving its content marks none), what an object drew may be kept: its commands are moved as a block, under
  // an offset, without a look at its subtree. An object is kept when everything it drew followed its rectangle
  // alone (graphics that say so, nothing left out or cut by the clip), at the same scale and opacity, and when it
  // searched its children for the clip, the same children are in it. The rows of a long list are drawn whole, so
  // that a row the clip cuts is kept as well; what they draw outside the clip the clip hides.
  bool BuildDrawList(DrawList& out, bool force) override {
    auto& rt = Runtime::Current();
    LayoutNow();
    if (!rt.drawDirty && !force) {
      // Only what the commands point at changed: the list this builder built last draws it as it stands.
      if (!rt.repaintDirty) return false;
      rt.repaintDirty = false;
      if (out.drawnBy != 0 && out.drawnBy == build_ && &out == drawnList_) return true;
    }
    rt.drawDirty = rt.repaintDirty = false;
    bool changed = Object::Changes() != changesAtBuild_;
    still_ = shifted == shiftedAtBuild_;
    bool outerPartial = partial_, outerFollows = follows_;
    partial_ = follows_ = false;
    bool keep = out.builtBy != 0 && out.builtBy == lastBuild_ && !changed;
    // Frames that change something one after another (a match playing, a relayout a frame) keep nothing of one
    // another: while they go on, what each object drew is not noted. The first still frame notes it again.
    recording_ = !changed || !lastChanged_;
    lastChanged_ = changed;
    const size_t held = out.Size();
    if (keep)
      out.Restart();
    else
      out.Clear();
    build_ = ++builds_;
    // A list drawn from nothing is drawn anew throughout; one built again copies what entries noted.
    keeping_ = keep;
    if (keep && !still_ && !walking_ && DrawsShiftedAlone(out, held)) {
      out.EndRebuild();
      NoteDrawn(out);
      changesAtBuild_ = Object::Changes();
      shiftedAtBuild_ = shifted;
      partial_ = outerPartial;
      return true;
    }
    StampPendingShift();  // the walk reads the stamps
    Carry root{keep ? lastBuild_ : 0, 0};
    std::vector<Object*> nested;
    std::vector<Object*>& canvases = walking_ ? nested : canvases_;
    Canvases(canvases);
    bool outer = !walking_;
    walking_ = true;
    for (Object* c : canvases) {
      WalkState s = CanvasStart(*PartsOf(*c).canvas);
      bool beside = s.columnClip;
      if (beside) out.PushClip(s.clip);
      DrawObject(*c, s, false, root, out);
      if (beside) out.PopClip();
    }
    if (outer) {
      walking_ = false;
      drawnCanvases_ = canvases;
    }
    out.EndRebuild();
    lastBuild_ = build_;
    out.builtBy = recording_ ? build_ : 0;
    NoteDrawn(out);
    changesAtBuild_ = Object::Changes();
    shiftedAtBuild_ = shifted;
    partial_ = outerPartial;
    follows_ = outerFollows;
    return true;
  }

  /// Notes that `out` holds what the build just ended drew, so that a frame that only repaints hands it on.
  void NoteDrawn(DrawList& out) {
    out.drawnBy = build_;
    drawnList_ = &out;
  }

  static Parts* Scratch(const Object& o) { return static_cast<Parts*>(o.layoutScratch.get()); }
  /// The child `i` of `o`, where the walk knows it has one.
  static Object& KidOf(const Object& o, size_t i) { return *o.Children()[i]; }

  /// A step of the way from a canvas down to what a shift moved: an object kept as it drew but for its child
  /// `child`, the one a shift reached.
  struct Link {
    Object* object;
    Parts* parts;
    size_t child;
  };

  /// Whether a walk from the canvas, drawing `o` anew for a shift below its child `c` alone, would keep all else it
  /// drew as it stands: not searched nor drawn whole, not under an offset of its own, its own commands kept, and
  /// each other child's run kept where it lies (it has not moved, so the clip about its children is the same).
  static bool PassesThrough(const Object& o, const Parts& p, size_t c) {
    const Parts::Drawn& d = p.drawn;
    if (d.searched || d.unit || d.wrapped || !d.ownKeeps) return false;
    const size_t n = o.ChildCount();
    if (n == 1) return true;
    if (d.kids.size() != n + 1) return false;
    for (size_t i = 0; i < n; ++i)
      if (i != c && !d.kids[i].keeps) return false;
    return true;
  }

  /// What an object's drawing tells its parent: that it left something out (as `partial_` carries it up).
  static bool LeavesOut(const Object& o, const Parts::Drawn& d) {
    return d.searchedBelow || (d.searched && (d.childFrom != 0 || d.childTo != o.ChildCount()));
  }

  /// A build in which nothing was marked since the last one and every shift since lies below one object on the way
  /// down from one canvas (a scroll view's content): the list keeps all it holds and that object alone is drawn
  /// again, from what its parent drew it with, without a walk down to it. The objects on the way keep their
  /// records, which stand for the last full build's; what the drawing moved after it is moved in them. False, with
  /// nothing done, where the walk from the canvases must be taken. `held`: the list's size as it stood. Shifts in
  /// a second canvas, or something drawn that follows other objects' rectangles, are handed to
  /// `DrawsShiftsInCanvases`, out of this path.
  bool DrawsShiftedAlone(DrawList& out, size_t held) {
    Object *canvas = wayCanvas_, *o = wayTarget_;
    Parts* p = o ? Scratch(*o) : nullptr;
    Carry carry = wayCarry_;
    uint64_t moved = wayMoved_;  // the latest shift of an object on the way
    std::vector<Link>& way = way_;
    // The way the last build went down holds while no full build came since and every shift since reached its
    // end: the objects on it and their records are as they were, but for what that build moved in them. Shifts of
    // its end alone leave the stamps of the objects on it unwritten: their records stand for the last build.
    if (pendingShift.object != o) StampPendingShift();
    if (wayOf_ != lastBuild_ || !p || p->shifts - wayShifts_ != shifted - shiftedAtBuild_ ||
        p->drawn.build != carry.build) {
      StampPendingShift();  // the way is looked for by the stamps
      wayOf_ = 0;
      canvas = nullptr;
      for (Object* c : drawnCanvases_)
        if (const Parts* cp = Scratch(*c); !cp || cp->shiftedIn > shiftedAtBuild_) {
          if (canvas || !cp) return cp && DrawsShiftsInCanvases(out, held);
          canvas = c;
        }
      if (!canvas) return false;
      // What follows other objects' rectangles (a cover about a cut-out) must be looked at after a shift that
      // moved them.
      for (Object* c : drawnCanvases_)
        if (const Parts* cp = Scratch(*c); cp && cp->drawn.follows && FollowersMoved())
          return DrawsShiftsInCanvases(out, held);
      // Down the objects a shift reached, while each would keep all but the one child that leads on.
      way.clear();
      o = canvas;
      p = Scratch(*canvas);
      carry = {lastBuild_, 0};
      moved = 0;
      for (;;) {
        if (!p || p->drawn.build != carry.build) return false;
        if (p->movedIn > shiftedAtBuild_) break;  // moved itself
        const size_t next = ShiftedChild(*o, *p);
        // Shifts below several of its children (two countdowns relaid in two cards): each drawn alone.
        if (next == o->ChildCount() + 1) return DrawsShiftsInCanvases(out, held);
        if (next >= o->ChildCount() || !PassesThrough(*o, *p, next)) break;
        way.push_back({o, p, next});
        moved = std::max(moved, p->movedIn);
        const Parts::Drawn& d = p->drawn;
        carry = Below(d, carry);
        o = o->Children()[next].get();
        p = Scratch(*o);
      }
      wayCanvas_ = canvas;
      wayTarget_ = o;
      wayCarry_ = carry;
      wayMoved_ = moved;
      wayOf_ = lastBuild_;
    }
    Parts::Drawn& d = p->drawn;
    // What its parent drew it with still holds while nothing above it moved since.
    const int64_t from = d.from + carry.shift, to = d.to + carry.shift;
    if (d.inShifted < moved || from < 0 || to > static_cast<int64_t>(held) || !out.CanKeep(0, from)) {
      StampPendingShift();  // the walk from the canvases reads them
      return false;
    }
    wayShifts_ = p->shifts;
    // Its shifts are drawn: what the objects on the way hold of it is brought up to date below, and no build reads
    // their stamps of them.
    if (pendingShift.object == o) pendingShift = {};
    out.Keep(0, static_cast<size_t>(from));
    const Redrawn r = DrawAlone(*o, d, carry, out);
    // It stands where its parent's record has it, in the frame of the build that drew its parent anew.
    const bool drew = d.build == build_ && d.from == from;
    const int64_t end = d.to;
    d.build = carry.build;
    d.from = static_cast<uint32_t>(from - carry.shift);
    d.to = static_cast<uint32_t>(end - carry.shift);
    const int64_t delta = KeepAfterDrawnAlone(out, static_cast<size_t>(to), held);
    if (!way.empty()) NoteDrawnAlone(way.back(), *o, *p, r);
    if (delta != 0) MoveAfter(way, canvas, delta);
    if (!drew || r.Stale()) out.builtBy = 0;
    return true;
  }

  /// Keeps what the list held after an object drawn alone, [from, held), as `DrawsShiftsInCanvases` keeps the runs
  /// between the objects it draws alone: room skipped at its head is free room, and a short run (another canvas's
  /// few commands) moves up to close it in pieces the list moves; room skipped there would be kept, stepped over
  /// and moved with the list's tail by every build after. Returns how far what it kept moved.
  static int64_t KeepAfterDrawnAlone(DrawList& out, size_t from, size_t held) {
    size_t head = from;
    for (const DrawCmd* c; head < held && (c = &out.Old(head, head + 1)[0])->kind == DrawCmd::Kind::Skip;)
      head = std::min<size_t>(held, head + c->skip);
    const size_t split = held - head <= kShortRun ? std::min(held, head + kMovedRun) : held;
    const int64_t at = static_cast<int64_t>(out.Keep(head, split));
    for (size_t piece = split; piece < held; piece += kMovedRun) out.Keep(piece, std::min(held, piece + kMovedRun));
    return at - static_cast<int64_t>(head);
  }

  /// The one child of `o` (parts `p`) that a shift since the last build reached, which it has not itself; its
  /// child count where none did, and one more where more than one did or one is not known. Where every shift
  /// since came through one child, that child is found without a look at the others. Inline: the one-canvas step
  /// runs it at each object on its way.
  [[gnu::always_inline]] size_t ShiftedChild(const Object& o, Parts& p) const {
    const auto& kids = o.Children();
    const size_t n = kids.size();
    if (p.viaBefore <= shiftedAtBuild_ && p.shiftedVia && p.shiftedVia != &o) {
      if (p.viaAt >= n || kids[p.viaAt].get() != p.shiftedVia)
        p.viaAt = static_cast<size_t>(
            std::find_if(kids.begin(), kids.end(), [&](const auto& c) { return c.get() == p.shiftedVia; }) -
            kids.begin());
      if (p.viaAt < n) {
        if (const Parts* kp = Scratch(*kids[p.viaAt]); kp && kp->shiftedIn > shiftedAtBuild_) return p.viaAt;
        if (p.shiftedIn <= shiftedAtBuild_) return n;
      }
    }
    size_t next = n;
    for (size_t i = 0; i < n && next != n + 1; ++i)
      if (const Parts* kp = Scratch(*kids[i]); !kp || kp->shiftedIn > shiftedAtBuild_) next = next == n ? i : n + 1;
    return next;
  }

  /// Moves by `delta` what the records of the objects on the way (and the canvases after theirs) place after the
  /// child each leads on to: their ends, their later children's runs, and those children's own records.
  void MoveAfter(std::span<const Link> way, const Object* canvas, int64_t delta) {
    auto move = [delta](uint32_t& at) { at = static_cast<uint32_t>(static_cast<int64_t>(at) + delta); };
    for (const Link& l : way) {
      Parts::Drawn& d = l.parts->drawn;
      move(d.to);
      const size_t n = l.object->ChildCount();
      if (d.kids.size() == n + 1)
        for (size_t k = l.child + 1; k <= n; ++k) move(d.kids[k].at);
      for (size_t k = l.child + 1; k < n; ++k)
        if (Parts* kp = Scratch(*l.object->Children()[k]); kp && kp->drawn.build == d.visited) {
          move(kp->drawn.from);
          move(kp->drawn.to);
        }
    }
    bool after = false;
    for (Object* c : drawnCanvases_) {
      if (after)
        if (Parts* cp = Scratch(*c); cp && cp->drawn.build == lastBuild_) {
          move(cp->drawn.from);
          move(cp->drawn.to);
        }
      after = after || c == canvas;
    }
  }

  /// Which build's commands the children of an object drawn now held, and how far they have moved in the list
  /// since.
  struct Carry {
    uint64_t build;
    int64_t shift;
  };
  /// What an object's children were drawn with, from its record and what it was drawn with itself (`above`): the
  /// build that visited them and how far their records' places moved since.
  static Carry Below(const Parts::Drawn& d, Carry above) { return {d.visited, d.from + above.shift - d.visitedFrom}; }

  /// What drawing an object alone found: whether its drawing may be kept, leaves something out or follows other
  /// objects, against what its record held before.
  struct Redrawn {
    bool keeps, partial, follows, whole, leftOut;
    /// What the objects on the way hold of it tells whether they may be kept whole: a drawing that keeps otherwise,
    /// or leaves out otherwise, leaves them wrong, and the next build draws everything anew.
    bool Stale() const { return keeps != whole || partial != leftOut || follows; }
  };

  /// Draws `o` alone from what its parent last drew it with (its record `d`), under the walk's own state.
  [[gnu::always_inline]] Redrawn DrawAlone(Object& o, const Parts::Drawn& d, Carry carry, DrawList& out) {
    Redrawn r{.keeps = false, .partial = false, .follows = false, .whole = d.whole, .leftOut = LeavesOut(o, d)};
    const bool outer = partial_, outerFollows = follows_;
    partial_ = follows_ = false;
    r.keeps = DrawObject(o, d.in, d.inUnit, carry, out, d.inEntry);
    r.partial = partial_;
    r.follows = follows_;
    partial_ = outer;
    follows_ = outerFollows;
    return r;
  }

  /// Writes what drawing `o` (parts `p`) alone found into the record its parent `up` keeps of it.
  [[gnu::always_inline]] void NoteDrawnAlone(const Link& up, const Object& o, const Parts& p, const Redrawn& r) {
    Parts::Drawn& parent = up.parts->drawn;
    if (parent.kids.size() != up.object->ChildCount() + 1) return;
    Parts::Drawn::Kid& kid = parent.kids[up.child];
    kid.keeps = r.keeps;
    kid.partial = r.partial;
    kid.plain = !p.fit && o.transform().scale.x == 1 && o.transform().scale.y == 1;
    kid.bounds = kid.plain ? p.drawn.in.frame.Apply(o.LaidOutBounds(), viewport_.y) : Rect{};
    kid.out = kid.plain && Outside(kid.bounds, p.drawn.in);
  }

  /// A build in which nothing was marked since the last one and every shift since lies below one object on the way
  /// down from each canvas it reached (a scroll view's content; a cut-out that follows a row of it on a layer
  /// above): the list keeps all it holds and those objects alone are drawn again, each from what its parent drew it
  /// with, without a walk down to them; a canvas no shift reached is not looked at. What follows the rectangles of
  /// objects a shift moved (the cover about a cut-out) writes its kept commands anew where they lie. The objects on
  /// the way keep their records, which stand for the last full build's; what the drawing moved after them is moved
  /// in them. False, with nothing done but followers brought up to date, where the walk from the canvases must be
  /// taken. `held`: the list's size as it stood.
  [[gnu::noinline]] bool DrawsShiftsInCanvases(DrawList& out, size_t held) {
    Shifted targets[kMostShifted];
    size_t count = 0;
    if (!FoundShiftedAgain(out, held, targets, count)) {
      count = 0;
      multiOf_ = 0;
      multiWay_.clear();
      for (Object* c : drawnCanvases_) {
        const Parts* cp = Scratch(*c);
        if (!cp) return false;
        if (cp->shiftedIn > shiftedAtBuild_ && (count == kMostShifted || !FindShifted(*c, out, held, targets, count)))
          return false;
      }
      if (count == 0) return false;
      std::copy(targets, targets + count, multi_);
      multiCount_ = count;
      multiOf_ = lastBuild_;
    }
    if (!RedrawFollowers(out)) return false;
    // Each run the old list keeps: [kept, end), where `before` is how far what went before it moved what follows;
    // the distance the run moved past that is what the target before it moved after it. Room skipped at the head
    // of a run is free room, which the run may take or skip again as one, not a run of skips kept ahead of it.
    size_t kept = 0;
    int64_t before = 0;
    const Shifted* last = nullptr;
    auto keepTo = [&](size_t end) __attribute__((always_inline)) {
      // Between two objects drawn alone, room skipped at the head of the run is free room, and a short run moves
      // up to close it, as the few commands of each object a walk keeps do (the list moves runs of `kMovedRun`
      // commands or fewer): room skipped there would be kept, stepped over and moved with the list's tail by
      // every build after.
      size_t split = end;
      if (last && end != held) [[unlikely]] {
        for (const DrawCmd* c; kept < end && (c = &out.Old(kept, kept + 1)[0])->kind == DrawCmd::Kind::Skip;)
          kept = std::min<size_t>(end, kept + c->skip);
        if (end - kept <= kShortRun) split = kept + kMovedRun;
      }
      const int64_t was = static_cast<int64_t>(kept), at = static_cast<int64_t>(out.Keep(kept, std::min(split, end)));
      for (; split < end; split += kMovedRun) out.Keep(split, std::min(end, split + kMovedRun));
      if (last && at - was != before) [[unlikely]]
        MoveAfter(WayOf(*last), last->canvas, at - was - before);
      before = at - was;
    };
    bool rebuilt = false;  // what the records hold must be worked out anew by the next build
    for (const Shifted& t : std::span<const Shifted>(targets, count)) {
      Object& o = *t.object;
      Parts& p = *Scratch(o);
      Parts::Drawn& d = p.drawn;
      const int64_t from = d.from + t.carry.shift, to = d.to + t.carry.shift;
      keepTo(static_cast<size_t>(from));
      const Redrawn r = DrawAlone(o, d, t.carry, out);
      // It stands where its parent's record has it, in the frame of the build that drew its parent anew, moved as
      // what went before moved its canvas.
      const bool drew = d.build == build_ && d.from == from + before;
      const int64_t end = d.to - before;
      d.build = t.carry.build;
      d.from = static_cast<uint32_t>(from - t.carry.shift);
      d.to = static_cast<uint32_t>(end - t.carry.shift);
      if (const std::span<const Link> path = WayOf(t); !path.empty()) NoteDrawnAlone(path.back(), o, p, r);
      kept = static_cast<size_t>(to);
      last = &t;
      rebuilt = rebuilt || !drew || r.Stale();
    }
    keepTo(held);
    if (rebuilt) out.builtBy = 0;
    // The next step finds them again without a look while every shift till then reaches one of them.
    for (size_t i = 0; i < count; ++i) multiShifts_[i] = Scratch(*targets[i].object)->shifts;
    multiShiftedAt_ = shifted;
    return true;
  }

  /// A run kept between objects drawn alone that moves up in pieces the list moves rather than skips room before.
  static constexpr size_t kShortRun = 32, kMovedRun = 4;
  /// The canvases a build draws what a shift moved alone in, at most: more take the walk from the canvases.
  static constexpr size_t kMostShifted = 4;

  /// What a shift moved below a canvas, which a build draws alone: the object, the way down to it (`multiWay_`'s
  /// links [wayFrom, wayTo)) and where its parent's commands stood in the list.
  struct Shifted {
    Object* canvas;
    Object* object;
    size_t wayFrom, wayTo;
    Carry carry;
  };
  std::span<const Link> WayOf(const Shifted& t) const { return {multiWay_.data() + t.wayFrom, t.wayTo - t.wayFrom}; }

  /// The objects the last build drew alone in several canvases (`multi_`), found again without a look where that
  /// build was the last and every shift since reached one of them: the way down to each holds as it stood (a shift
  /// of an object on it reaches none of them), and only where its parent's commands lie now is read again, down the
  /// records on the way (what drawing the one before moved after it moved them). False where the way must be
  /// looked for.
  bool FoundShiftedAgain(const DrawList& out, size_t held, Shifted* targets, size_t& count) const {
    if (multiOf_ != lastBuild_ || multiShiftedAt_ != shiftedAtBuild_ || multiCount_ == 0) return false;
    uint64_t reached = 0;
    for (size_t i = 0; i < multiCount_; ++i) reached += Scratch(*multi_[i].object)->shifts - multiShifts_[i];
    if (reached != shifted - shiftedAtBuild_) return false;
    int64_t last = 0;
    for (size_t i = 0; i < multiCount_; ++i) {
      const Shifted& t = multi_[i];
      Carry carry{lastBuild_, 0};
      uint64_t moved = 0;  // the latest shift of an object on the way
      for (const Link& l : WayOf(t)) {
        const Parts::Drawn& d = l.parts->drawn;
        if (d.build != carry.build) return false;
        moved = std::max(moved, l.parts->movedIn);
        carry = Below(d, carry);
      }
      const Parts::Drawn& d = Scratch(*t.object)->drawn;
      if (d.build != carry.build || d.inShifted < moved) return false;
      const int64_t from = d.from + carry.shift, to = d.to + carry.shift;
      if (from < last || to > static_cast<int64_t>(held) || !out.CanKeep(static_cast<size_t>(last), from)) return false;
      targets[count++] = {t.canvas, t.object, t.wayFrom, t.wayTo, carry};
      last = to;
    }
    return true;
  }

  /// Goes down from `canvas`, whose subtree a shift reached, to the one object below which every shift since lies,
  /// while each object on the way would keep all but the one child that leads on; false where there is none.
  [[gnu::noinline]] bool FindShifted(Object& canvas, const DrawList& out, size_t held, Shifted* targets,
                                     size_t& count) {
    return FindShiftedBelow(canvas, canvas, {lastBuild_, 0}, 0, multiWay_.size(), out, held, targets, count);
  }

  /// As `FindShifted`, from `start`, which the links [wayFrom, end) of `multiWay_` lead to from the canvas, drawn
  /// with `carry`; `moved`: the latest shift of an object on the way. Where shifts reached several children of an
  /// object (two countdowns relaid in two cards), each is gone down to apart, as a shift in another canvas is, if
  /// the object would keep all else it drew; else that object is drawn alone.
  bool FindShiftedBelow(Object& canvas, Object& start, Carry carry, uint64_t moved, size_t wayFrom, const DrawList& out,
                        size_t held, Shifted* targets, size_t& count) {
    std::vector<Link>& way = multiWay_;
    Object* o = &start;
    Parts* p = Scratch(start);
    for (;;) {
      if (!p || p->drawn.build != carry.build) return false;
      if (p->movedIn > shiftedAtBuild_) break;  // moved itself
      const size_t next = ShiftedChild(*o, *p);
      if (next == o->ChildCount() + 1 &&
          FindShiftedApart(canvas, *o, *p, carry, moved, wayFrom, out, held, targets, count))
        return true;
      if (next >= o->ChildCount() || !PassesThrough(*o, *p, next)) break;
      // Not `push_back`: a second use of it would leave it out of line in the one-canvas step.
      way.emplace_back(o, p, next);
      moved = std::max(moved, p->movedIn);
      const Parts::Drawn& d = p->drawn;
      carry = Below(d, carry);
      o = &o->Child(next);
      p = Scratch(*o);
    }
    const Parts::Drawn& d = p->drawn;
    // What its parent drew it with still holds while nothing above it moved since.
    if (d.inShifted < moved) return false;
    const int64_t from = d.from + carry.shift, to = d.to + carry.shift;
    const int64_t last =
        count == 0 ? 0 : Scratch(*targets[count - 1].object)->drawn.to + targets[count - 1].carry.shift;
    if (from < last || to > static_cast<int64_t>(held) || !out.CanKeep(static_cast<size_t>(last), from)) return false;
    targets[count++] = {&canvas, o, wayFrom, way.size(), carry};
    return true;
  }

  /// Goes down apart to each child of `o` (parts `p`) that a shift reached, where `o` would keep its own commands
  /// and every other child's as they stand: each way down is the links [wayFrom, end) that lead to `o`, and `o`'s
  /// to the child. False, with the ways and targets as they were, where that is not so or a way down finds nothing.
  bool FindShiftedApart(Object& canvas, Object& o, Parts& p, Carry carry, uint64_t moved, size_t wayFrom,
                        const DrawList& out, size_t held, Shifted* targets, size_t& count) {
    const Parts::Drawn& d = p.drawn;
    const size_t n = o.ChildCount();
    if (d.searched || d.unit || d.wrapped || !d.ownKeeps || d.kids.size() != n + 1) return false;
    std::vector<Link>& way = multiWay_;
    const size_t prefixTo = way.size(), countWas = count;
    const Carry below = Below(d, carry);
    moved = std::max(moved, p.movedIn);
    bool first = true, found = true;
    for (size_t i = 0; i < n && found; ++i) {
      Object& c = KidOf(o, i);
      if (const Parts* kp = Scratch(c); kp && kp->shiftedIn <= shiftedAtBuild_) {
        found = d.kids[i].keeps;
        continue;
      }
      // Each way is whole in the list of links: the second and later go on from a copy of the first's start.
      const size_t from = first ? wayFrom : way.size();
      for (size_t j = wayFrom; !first && j < prefixTo; ++j) {
        const Link l = way[j];
        way.emplace_back(l.object, l.parts, l.child);
      }
      way.emplace_back(&o, &p, i);
      found = count < kMostShifted && FindShiftedBelow(canvas, c, below, moved, from, out, held, targets, count);
      first = false;
    }
    if (found) return true;
    way.resize(prefixTo);
    count = countWas;
    return false;
  }

  /// An object drawn in the last full build whose one graphic drew commands that follow other objects' rectangles:
  /// the object whose subtree holds them (none: not known, so looked at after every shift), and the objects from
  /// its canvas down to its parent (`followerPath_`'s [pathFrom, pathTo)).
  struct Follower {
    Object* object;
    const Object* followed;
    size_t pathFrom, pathTo;
  };

  /// Brings up to date, where they lie in the list as it stood, the commands of each object whose drawing follows
  /// other objects' rectangles (the dark cover about its cut-outs) where a shift since the last build moved what it
  /// follows; those it follows did not move are not looked at. False where one must be drawn anew: the walk from
  /// the canvases is taken.
  bool RedrawFollowers(DrawList& out) {
    if (followersOf_ == lastBuild_ && followers_.empty()) [[likely]]
      return followersKnown_;
    if (followersOf_ != lastBuild_) NoteFollowers();
    if (!followersKnown_) return false;
    for (const Follower& f : followers_)
      if (FollowedMoved(f.followed) && !RedrawFollower(f, out)) return false;
    return true;
  }

  /// Whether a shift since the last build moved what a follower the last full build drew follows, or one is not known.
  bool FollowersMoved() {
    if (followersOf_ != lastBuild_) NoteFollowers();
    if (!followersKnown_) return true;
    for (const Follower& f : followers_)
      if (FollowedMoved(f.followed)) return true;
    return false;
  }

  /// Notes the followers the last full build drew, below the canvases whose records say they drew one.
  [[gnu::noinline]] void NoteFollowers() {
    followers_.clear();
    followerPath_.clear();
    followersOf_ = lastBuild_;
    followersKnown_ = true;
    for (Object* c : drawnCanvases_)
      if (const Parts* cp = Scratch(*c); cp && cp->drawn.follows)
        followersKnown_ = followersKnown_ && FindFollowers(*c, *cp, lastBuild_);
  }

  /// Brings a follower's commands up to date where they lie in the list as it stood; false where it must be drawn
  /// anew.
  [[gnu::noinline]] bool RedrawFollower(const Follower& f, DrawList& out) {
    Object& o = *f.object;
    // Where its commands lie: down the records of the objects above it, none of which moved since it drew.
    Parts& p = *Scratch(o);
    const Parts::Drawn& d = p.drawn;
    Carry carry{lastBuild_, 0};
    for (size_t i = f.pathFrom; i < f.pathTo; ++i) {
      const Parts* ap = Scratch(*followerPath_[i]);
      if (!ap || ap->movedIn > d.inShifted || ap->drawn.build != carry.build || ap->drawn.wrapped) return false;
      carry = Below(ap->drawn, carry);
    }
    if (p.movedIn > d.inShifted || d.build != carry.build || !d.keeps || d.searchedBelow) return false;
    const int64_t from = d.from + carry.shift, to = d.to + carry.shift;
    if (from < 0 || !out.CanKeep(from, to)) return false;
    WalkState s = d.in;
    ScaleAboutPivot(o, p, s.frame);
    s.alpha = d.alpha;
    const Rect px = s.frame.Apply(o.WorldRect(), viewport_.y);
    ++visited_;
    return d.sx == s.frame.sx && d.sy == s.frame.sy && RedrawnInPlace(p, d, px, s, from, to, out);
  }

  /// Notes the followers below `o`, drawn in build `build`, down the records that say they drew one; false where
  /// one cannot be brought up to date in place where it lies.
  bool FindFollowers(Object& o, const Parts& p, uint64_t build) {
    const Parts::Drawn& d = p.drawn;
    if (!d.follows) return true;
    if (d.build != build) return false;
    if (d.redraws) {
      const Object* followed = nullptr;
      for (Graphic* g : p.graphics)
        if (g->ActiveAndEnabled()) {
          if (auto* overlay = dynamic_cast<const CutoutOverlay*>(g)) followed = overlay->holes.get();
          break;
        }
      // The objects above it, from its canvas down.
      const size_t from = followerPath_.size();
      auto drawnCanvas = [this](const Object* a) {
        return std::find(drawnCanvases_.begin(), drawnCanvases_.end(), a) != drawnCanvases_.end();
      };
      bool under = drawnCanvas(&o);
      for (Object* a = o.Parent(); a && !under; a = a->Parent()) {
        followerPath_.push_back(a);
        under = drawnCanvas(a);
      }
      std::reverse(followerPath_.begin() + static_cast<int64_t>(from), followerPath_.end());
      followers_.push_back({&o, followed, from, followerPath_.size()});
      return under;
    }
    for (Graphic* g : p.graphics)
      if (g->ActiveAndEnabled() && g->Follows()) return false;  // its commands are not its graphic's alone
    if (d.wrapped) return false;
    for (auto& c : o.Children())
      if (const Parts* kp = Scratch(*c); kp && c->ActiveInHierarchy() && !FindFollowers(*c, *kp, d.visited))
        return false;
    return true;
  }

  /// Whether a shift since the last build moved `followed`, what it holds, or an object above it; unknown: yes.
  bool FollowedMoved(const Object* followed) const {
    if (!followed) return true;
    if (const Parts* fp = Scratch(*followed); !fp || fp->shiftedIn > shiftedAtBuild_) return true;
    for (const Object* a = followed; a; a = a->Parent())
      if (const Parts* ap = Scratch(*a); ap && ap->movedIn > shiftedAtBuild_) return true;
    return false;
  }

  /// An object left out of the drawing by the clip: what holds it holds it only while nothing shifts.
  bool LeftOut() {
    partial_ = true;
    return true;
  }

  /// Drops what the list held before `to` and nobody kept, so that new commands take its room.
  static void Drop(DrawList& out, size_t to) { out.Drop(to); }

  /// Draws the object and its subtree, keeping what it can of the list; returns whether what it drew may be kept.
  /// `unit`: drawn whole, whatever the clip.
  /// `entry`: a child of an object searched for the clip, which notes its commands aside.
  bool DrawObject(Object& o, WalkState s, bool unit, Carry carry, DrawList& out, bool entry = false) {
    if (!o.ActiveInHierarchy()) return true;
    ++visited_;
    Parts& p = PartsOf(o);
    p.drawn.in = s;
    p.drawn.inUnit = unit;
    p.drawn.inEntry = entry;
    p.drawn.inShifted = shifted;
    const Rect& wr = o.WorldRect();
    ScaleAboutPivot(o, p, s.frame);
    bool inside = !s.hasClip;  // the subtree lies wholly in the clip
    if (s.hasClip && p.placed) {
      Rect b = s.frame.Apply(o.LaidOutBounds(), viewport_.y), met;
      // Only what is no larger than the clip is drawn whole: a row, not a page of them.
      unit = unit && b.w <= s.clip.w && b.h <= s.clip.h;
      // An empty extent meets no clip, wherever it is, and draws nothing that its parent could not keep (a
      // toggle's holder, a list with no entries).
      if (b.w <= 0 || b.h <= 0) return true;
      // Nothing of it can be drawn: its parent's commands hold none of it while nothing shifts.
      if (!unit && !Intersect(s.clip, b, met)) return LeftOut();
      inside = unit || (met.w == b.w && met.h == b.h);
    } else {
      unit = unit && !s.hasClip;
    }
    for (const Parts::Fade& fade : p.fades) {
      if (!fade.component->ActiveAndEnabled()) continue;
      s.alpha *= fade.group ? fade.group->alpha : fade.source->DrawAlpha();
    }
    Parts::Drawn& d = p.drawn;
    if (s.alpha <= 0) {
      d.build = 0;
      return true;
    }
    Rect px = s.frame.Apply(wr, viewport_.y);
    if (s.hasClip && o.ChildCount() == 0) {
      Rect met;
      if (unit ? px.w <= 0 || px.h <= 0 : !Intersect(s.clip, px, met)) {
        d.build = 0;
        return unit || LeftOut();
      }
    }
    bool masks = p.mask && p.mask->Alive();
    bool searched = false;
    auto [from, to] = ChildrenInClip(o, p, s, &searched);
    bool known = carry.build != 0 && d.build == carry.build;
    int64_t oldFrom = known ? d.from + carry.shift : 0, oldTo = known ? d.to + carry.shift : 0;
    if (known && d.keeps && (!d.searchedBelow || still_) && d.shiftedBelow <= shiftedAtBuild_ && d.unit == unit &&
        d.sx == s.frame.sx && d.sy == s.frame.sy && d.alpha == s.alpha &&
        (searched ? d.searched && d.childFrom == from && d.childTo == to : !d.searched && (unit || inside || still_)) &&
        (!masks || unit || inside) && oldFrom >= 0 && out.CanKeep(oldFrom, oldTo) &&
        (!d.follows || still_ || RedrawnInPlace(p, d, px, s, oldFrom, oldTo, out))) {
      Vec2 moved{px.x - d.at.x, px.y - d.at.y};
      bool wraps = d.wrapped || moved.x != 0 || moved.y != 0;
      size_t at;
      if (d.wrapped) {
        at = out.Keep(oldFrom, oldTo);
        out.SetOffset(at, moved);
      } else if (!wraps) {
        at = out.Keep(oldFrom, oldTo);
      } else {
        at = out.KeepMoved(oldFrom, oldTo, moved);
      }
      d.build = build_;
      d.from = static_cast<uint32_t>(at);
      d.to = static_cast<uint32_t>(out.Cursor());
      d.wrapped = wraps;
      partial_ = partial_ || d.searchedBelow || (searched && (from != 0 || to != o.ChildCount()));
      follows_ = follows_ || d.follows;
      return d.whole;
    }
    if (known && searched && KeepsStayingChildren(o, d, s, unit, masks, from, to, oldFrom, oldTo, px, out))
      return d.whole;
    // An object of one child draws it in turn as drawn anew: only siblings give it something to keep as it stands.
    const bool notesKids = !searched && !unit && o.ChildCount() >= 2;
    if (known && notesKids && !entry && KeepsUnshiftedChildren(o, d, s, masks, inside, px, oldFrom, oldTo, out))
      return d.whole;
    if (entry && !known && keeping_ && d.hasNoted && d.notedChanges == Object::Changes() && recording_ && unit &&
        d.unit && d.sx == s.frame.sx && d.sy == s.frame.sy && d.alpha == s.alpha)
      return DrawNoted(d, px, out);
    d.kids.clear();  // noted again where its children are drawn in turn
    bool outer = partial_, outerFollows = follows_;
    partial_ = follows_ = false;
    // The children's commands in the list being rebuilt, as they stood.
    Carry below{known ? d.visited : 0, known ? oldFrom + (d.wrapped ? 1 : 0) - d.visitedFrom : 0};
    // Drawn anew for what moved below it (the rows of a list it holds, scrolled) where it stands as it drew, at the
    // same scale and opacity, with its mask's clip as then: what it drew itself is kept as it stands.
    bool ownKept = known && d.ownKeeps && !d.wrapped && d.own > 0 && d.masked == masks && px.x == d.at.x &&
                   px.y == d.at.y && d.sx == s.frame.sx && d.sy == s.frame.sy && d.alpha == s.alpha &&
                   (!masks || unit || !s.hasClip || Within(px, s.clip)) && oldFrom >= 0 &&
                   out.CanKeep(oldFrom, oldFrom + d.own);
    // What it drew itself before its children: the room its new commands take.
    if (known && !ownKept) Drop(out, oldFrom + (d.wrapped ? 1 : 0) + d.own);
    // What was kept moved before moves again (a scrolled list's content): drawn anew, it keeps its offset's place,
    // so that the next step sets the offset rather than moving the commands after it.
    // So does what notes its children and moved since it was drawn anew (a scrolled list's content, drawn for the
    // rows that enter it): the next step keeps what it drew under the offset, and draws only the children that changed.
    bool wrap = known && (d.wrapped || (notesKids && (px.x != d.at.x || px.y != d.at.y)));
    uint32_t start = static_cast<uint32_t>(out.Cursor());
    if (wrap) out.PushOffset({0, 0});
    uint32_t at = static_cast<uint32_t>(out.Cursor());
    bool keeps = true, ownFollows = false;
    int drew = 0;
    if (ownKept) start = at = static_cast<uint32_t>(out.Keep(oldFrom, oldFrom + d.own));
    for (size_t gi = 0, gn = ownKept ? 0 : p.graphics.size(); gi < gn; ++gi) {
      Graphic* g = p.graphics[gi];
      if (!g->ActiveAndEnabled()) continue;
      // A backdrop across the column goes on across the sides beside it; its commands are drawn anew each build.
      bool across =
          s.columnClip && px.x <= s.clip.x + 0.5f && px.Right() >= s.clip.Right() - 0.5f && o.Get<SpansWindow>();
      if (across) out.PopClip();
      DrawContext ctx{out, across ? Rect{0, px.y, viewport_.x, px.h} : px, s.frame.sx, s.alpha};
      // Caught here rather than through `Guarded`, so that a frame builds no names for the log it has no need of.
      try {
        g->Draw(ctx);
      } catch (...) {
        log::Exception(std::current_exception(), g->ClassName() + ".Draw");
      }
      if (across) out.PushClip(s.clip);
      // Asked once it drew: a picture is kept by what it holds, from the build that drew it first.
      keeps = keeps && recording_ && g->Retained() && !across;
      ownFollows = ownFollows || g->Follows();
      ++drew;
    }
    // A drawing that reads where its object lies is drawn anew wherever a build looks at it, never kept moved.
    if (p.live && !ownKept) [[unlikely]]
      keeps = !PlacedLiveWriter::Write(*p.live, o, out.Written(at), px, s.frame.sx, s.frame.sy, s.frame.tx, s.frame.ty,
                                       viewport_.y) &&
              keeps;
    uint32_t own = static_cast<uint32_t>(out.Cursor()) - at;
    // What follows other objects is kept only where it is looked at again.
    bool ownKeeps = keeps && !ownFollows;
    if (masks) {
      Rect clipped = px;
      if (!unit && s.hasClip && !Intersect(s.clip, px, clipped)) {
        keeps = ownKeeps = false;
      } else {
        keeps = ownKeeps = keeps && (unit || !s.hasClip || (clipped.w == px.w && clipped.h == px.h));
        s.clip = clipped;
        s.hasClip = true;
        s.columnClip = false;
        if (!ownKept) out.PushClip(s.clip);
        own = static_cast<uint32_t>(out.Cursor()) - at;
        keeps = DrawChildren(o, s, unit, searched, from, to, below, at, out) && keeps;
        if (known) Drop(out, oldTo);
        out.PopClip();
      }
    } else {
      own = static_cast<uint32_t>(out.Cursor()) - at;
      keeps = DrawChildren(o, s, unit, searched, from, to, below, at, out) && keeps;
    }
    if (wrap) {
      Drop(out, oldTo);
      out.PopOffset();
    }
    // Cut by the clip, it drew what the clip lets through: that holds while nothing shifts. A searched object's
    // children are entries drawn whole, which the search finds again.
    bool searchedBelow = partial_ || (!inside && !searched);
    partial_ = outer || searchedBelow || (searched && (from != 0 || to != o.ChildCount()));
    const bool follows = follows_ || ownFollows;
    follows_ = outerFollows || follows;
    if (!recording_) return false;
    d.build = d.visited = build_;
    d.from = start;
    d.visitedFrom = at;
    d.to = static_cast<uint32_t>(out.Cursor());
    d.wrapped = wrap;
    d.own = own;
    d.keeps = keeps;
    d.unit = unit;
    d.searched = searched;
    d.childFrom = static_cast<uint32_t>(from);
    d.childTo = static_cast<uint32_t>(to);
    d.at = {px.x, px.y};
    d.sx = s.frame.sx;
    d.sy = s.frame.sy;
    d.alpha = s.alpha;
    // A parent that keeps this object's commands keeps its children's search with them, while nothing shifts.
    d.searchedBelow = searchedBelow;
    d.ownKeeps = ownKeeps;
    d.masked = masks;
    d.whole = keeps;
    d.follows = follows;
    d.redraws = ownFollows && drew == 1 && !masks && !wrap && out.Cursor() == at + own;
    d.hasNoted = false;
    if (entry && keeps && unit && !searched && !searchedBelow && !masks && !follows)
      Note(d, at, out.Cursor() - (wrap ? 1 : 0), out);
    return d.whole;
  }

  /// Whether an object whose one graphic drew all its commands, following other objects' rectangles, brought the
  /// commands it drew last up to date where they stand (`Graphic::Redraw`), at the place it drew them: then they are
  /// kept as they stand now, written as drawing anew writes them.
  [[gnu::noinline]] bool RedrawnInPlace(const Parts& p, const Parts::Drawn& d, const Rect& px, const WalkState& s,
                                        int64_t oldFrom, int64_t oldTo, DrawList& out) {
    if (!d.redraws || d.wrapped || px.x != d.at.x || px.y != d.at.y) return false;
    for (Graphic* g : p.graphics)
      if (g->ActiveAndEnabled()) {
        const DrawContext ctx{out, px, s.frame.sx, s.alpha};
        return g->Follows() && g->Redraw(out.Old(oldFrom, oldTo), ctx);
      }
    return false;
  }

  /// An entry notes no more commands than this aside: a card or a row, not a page.
  static constexpr size_t kNotedCommands = 32;

  /// Notes aside the commands [from, to) the object just drew, its offset's own left out.
  [[gnu::noinline]] void Note(Parts::Drawn& d, size_t from, size_t to, const DrawList& out) {
    if (to - from > kNotedCommands) return;
    if (!d.noted || d.noted.use_count() > 1)
      d.noted = std::make_shared<std::vector<DrawCmd>>();
    else
      d.noted->clear();
    const std::vector<DrawCmd>& cmds = out.Commands();
    for (size_t i = from; i < to; i = out.Next(i)) {
      // A mesh's vertices would have to be copied to move it.
      if (cmds[i].kind == DrawCmd::Kind::Mesh || cmds[i].kind == DrawCmd::Kind::Noted) return;
      if (cmds[i].kind != DrawCmd::Kind::Skip) d.noted->push_back(cmds[i]);
    }
    d.notedAt = d.at;
    d.notedChanges = Object::Changes();
    d.hasNoted = true;
  }

  /// Draws an entry from the commands it noted, moved from where it drew them to `px`: what it drew follows its
  /// rectangle alone and nothing was marked since, so these are the commands drawing it anew writes. One command
  /// holds them, moved from the noted place each time, so that no rounding gathers however often it comes back; it
  /// stands as drawn anew, at its new place, and its children's commands are not in the list.
  [[gnu::noinline]] bool DrawNoted(Parts::Drawn& d, const Rect& px, DrawList& out) {
    uint32_t start = static_cast<uint32_t>(out.Cursor());
    out.Noted(d.noted, {px.x - d.notedAt.x, px.y - d.notedAt.y});
    d.build = build_;
    d.visited = 0;
    d.from = d.visitedFrom = start;
    d.to = static_cast<uint32_t>(out.Cursor());
    // Drawn anew later, it drops the one command as its own, and draws what it holds anew.
    d.own = d.to - d.from;
    d.ownKeeps = false;
    d.wrapped = false;
    d.follows = d.redraws = false;
    d.at = {px.x, px.y};
    return d.whole;
  }

  /// Draws the children [from, to) of `o`, whose commands begin at `start` (past an offset it draws under); returns
  /// whether all may be kept. A searched object notes where each child's commands begin.
  bool DrawChildren(Object& o, const WalkState& s, bool unit, bool searched, size_t from, size_t to, Carry below,
                    uint32_t start, DrawList& out) {
    bool keeps = true;
    if (!recording_ || (!searched && (unit || to - from < 2))) {
      for (size_t i = from; i < to; ++i) keeps = DrawObject(KidOf(o, i), s, unit || searched, below, out) && keeps;
      return keeps;
    }
    if (searched) return DrawSearchedChildren(o, s, from, to, below, start, out);
    return DrawRecordedChildren(o, s, below, start, out);
  }

  /// As `DrawChildren` for an object not searched, noting what each child drew (`Parts::Drawn::kids`).
  [[gnu::noinline]] bool DrawRecordedChildren(Object& o, const WalkState& s, Carry below, uint32_t start,
                                              DrawList& out) {
    Parts::Drawn& d = PartsOf(o).drawn;
    std::vector<Parts::Drawn::Kid>& kids = d.kids;
    const size_t n = o.ChildCount();
    kids.resize(n + 1);
    d.kidClip = s.clip;
    d.kidHasClip = s.hasClip;
    bool keeps = true, outer = partial_, follows = follows_;
    for (size_t i = 0; i < n; ++i) {
      kids[i].at = static_cast<uint32_t>(out.Cursor()) - start;
      DrawKid(KidOf(o, i), s, below, out, kids[i]);
      keeps = keeps && kids[i].keeps;
      outer = outer || kids[i].partial;
      follows = follows || kids[i].follows;
    }
    kids[n] = {static_cast<uint32_t>(out.Cursor()) - start, {}, true, false, false, false, false};
    partial_ = outer;
    follows_ = follows;
    return keeps;
  }

  /// Draws a child of an object that notes what its children drew, into its note.
  void DrawKid(Object& c, const WalkState& s, Carry below, DrawList& out, Parts::Drawn::Kid& kid) {
    partial_ = follows_ = false;
    kid.keeps = DrawObject(c, s, false, below, out);
    kid.partial = partial_;
    kid.follows = follows_;
    const Parts* cp = Known(c);
    kid.plain = cp && !cp->fit && c.transform().scale.x == 1 && c.transform().scale.y == 1;
    kid.bounds = kid.plain ? s.frame.Apply(c.LaidOutBounds(), viewport_.y) : Rect{};
    kid.out = kid.plain && Outside(kid.bounds, s);
  }

  /// Whether an extent draws nothing in the walk's clip: it is empty, or it meets nothing of the clip.
  static bool Outside(const Rect& b, const WalkState& s) {
    Rect met;
    return b.w <= 0 || b.h <= 0 || (s.hasClip && !Intersect(s.clip, b, met));
  }

  /// Whether a shift since the last build moved the object or something below it.
  bool ShiftedSinceBuild(const Object& c) const {
    const auto* p = static_cast<const Parts*>(c.layoutScratch.get());
    return !p || p->shiftedIn > shiftedAtBuild_;
  }

  /// An object drawn anew for what a shift moved below it (a scrolled list among a screen's header and tabs), not
  /// searched, at the scale and opacity it drew at: its own commands and those of each child no shift reached since
  /// are kept as runs where they stand, without a look at those children, and only the children a shift reached
  /// are drawn. A child is kept where the clip is the same about it, or where it drew whole and lies wholly in the
  /// clip still. Where the object moved since it was drawn anew, its offset goes on from there, so what is kept
  /// moves nothing and a child drawn is drawn in the frame the object was drawn in then. False, with nothing done,
  /// where the object must be drawn anew.
  [[gnu::noinline]] bool KeepsUnshiftedChildren(Object& o, Parts::Drawn& d, const WalkState& s, bool masks, bool inside,
                                                const Rect& px, int64_t oldFrom, int64_t oldTo, DrawList& out) {
    const size_t n = o.ChildCount();
    std::vector<Parts::Drawn::Kid>& kids = d.kids;
    if (kids.size() != n + 1 || !d.ownKeeps || d.searched || d.unit || d.masked != masks || d.sx != s.frame.sx ||
        d.sy != s.frame.sy || d.alpha != s.alpha || oldFrom < 0 || !out.CanKeep(oldFrom, oldTo))
      return false;
    const Vec2 moved{px.x - d.at.x, px.y - d.at.y};
    const bool still = moved.x == 0 && moved.y == 0;
    // A mask's clip follows the clip about it, which the offset would not move; a backdrop across the column is
    // drawn at the window's edge, which it would.
    if (!still && (!d.wrapped || masks || s.columnClip)) return false;
    WalkState in = s;  // what the children are drawn in
    if (masks) {
      Rect clipped = px;
      if (s.hasClip && !Intersect(s.clip, px, clipped)) return false;
      in.clip = clipped;
      in.hasClip = true;
      in.columnClip = false;
    } else if (!still) {
      in.frame.tx -= moved.x;
      in.frame.ty += moved.y;
      in.clip.x -= moved.x;
      in.clip.y -= moved.y;
    }
    const bool sameClip =
        in.hasClip == d.kidHasClip && (!in.hasClip || (in.clip.x == d.kidClip.x && in.clip.y == d.kidClip.y &&
                                                       in.clip.w == d.kidClip.w && in.clip.h == d.kidClip.h));
    auto keepable = [&](size_t i) {
      const Parts::Drawn::Kid& k = kids[i];
      if (!k.keeps || ShiftedSinceBuild(KidOf(o, i)) || (k.follows && !still_)) return false;
      // What lay wholly in the clip, or wholly outside it, and still does, draws as it drew.
      return sameClip || (k.plain && ((!k.partial && (!in.hasClip || Within(k.bounds, in.clip))) ||
                                      (k.out && Outside(k.bounds, in))));
    };
    const int64_t wrapOff = d.wrapped ? 1 : 0, was = oldFrom + wrapOff;
    const uint32_t start = static_cast<uint32_t>(out.Keep(oldFrom, was + d.own)), base = start + wrapOff;
    if (d.wrapped) out.SetOffset(start, moved);
    const Carry below{d.visited, was - d.visitedFrom};
    bool keeps = d.ownKeeps, partial = false, outer = partial_, follows = false, outerFollows = follows_;
    for (size_t i = 0; i < n;) {
      if (!keepable(i)) {
        Drop(out, was + kids[i].at);
        kids[i].at = static_cast<uint32_t>(out.Cursor()) - base;
        DrawKid(KidOf(o, i), in, below, out, kids[i]);
        keeps = keeps && kids[i].keeps;
        partial = partial || kids[i].partial;
        follows = follows || kids[i].follows;
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < n && keepable(j)) ++j;
      // The run's children begin where it now stands: room skipped before it stays out of them, so that a run kept
      // step after step does not gather the room left before it.
      const int64_t runFrom = was + kids[i].at;
      const int64_t delta = static_cast<int64_t>(out.Keep(runFrom, was + kids[j].at)) - runFrom;
      for (size_t k = i; k < j; ++k) {
        keeps = keeps && kids[k].keeps;
        partial = partial || kids[k].partial;
        follows = follows || kids[k].follows;
        kids[k].at = static_cast<uint32_t>(was + kids[k].at + delta - static_cast<int64_t>(base));
      }
      i = j;
    }
    // What closes its mask's clip and its offset stands as it was.
    const int64_t tail = was + kids[n].at;
    kids[n].at = static_cast<uint32_t>(static_cast<int64_t>(out.Keep(tail, oldTo)) - base);
    d.kidClip = in.clip;
    d.kidHasClip = in.hasClip;
    d.build = d.visited = build_;
    d.from = start;
    d.visitedFrom = base;
    d.to = static_cast<uint32_t>(out.Cursor());
    d.keeps = d.whole = keeps;
    d.searchedBelow = partial || !inside;
    d.follows = follows;
    partial_ = outer || d.searchedBelow;
    follows_ = outerFollows || follows;
    return true;
  }
  /// As `DrawChildren`, noting where each child's commands begin.
  [[gnu::noinline]] bool DrawSearchedChildren(Object& o, const WalkState& s, size_t from, size_t to, Carry below,
                                              uint32_t start, DrawList& out) {
    Parts::Drawn& d = PartsOf(o).drawn;
    std::vector<uint32_t>& at = d.childAt;
    at.resize(to - from + 1);
    // The children the list being rebuilt may hold commands of: those its record drew.
    const size_t heldFrom = below.build != 0 ? d.childFrom : 0, heldTo = below.build != 0 ? d.childTo : 0;
    const bool keeps = DrawEntries(o, s, from, to, below, heldFrom, heldTo, from, start, out);
    at[to - from] = static_cast<uint32_t>(out.Cursor()) - start;
    return keeps;
  }

  /// A searched object's line note holds no more commands than this: a row of a grid, not a page.
  static constexpr size_t kNotedLineCommands = 256;

  /// Whether two entries' extents stand side by side, as a grid's cards in a row do.
  static bool SameLine(const Rect& a, const Rect& b) { return a.y == b.y && a.h == b.h; }

  /// Draws the entries [lo, hi) of the searched object `o` as entries are drawn, noting where each one's commands
  /// begin, from `base`, in its `childAt` at the entry's index less `first`; returns whether all may be kept. Side
  /// by side entries are drawn a line at a time: a line that noted its commands, none of whose entries may hold
  /// commands of the list being rebuilt (those in [heldFrom, heldTo)), is one command; a line whose entries were
  /// each drawn and noted notes its own.
  bool DrawEntries(Object& o, const WalkState& s, size_t lo, size_t hi, Carry below, size_t heldFrom, size_t heldTo,
                   size_t first, uint32_t base, DrawList& out) {
    Parts& p = PartsOf(o);
    Parts::Drawn& d = p.drawn;
    bool keeps = true;
    if (!p.lined) {  // a list's rows, one to a line
      for (size_t i = lo; i < hi; ++i) {
        d.childAt[i - first] = static_cast<uint32_t>(out.Cursor()) - base;
        keeps = DrawObject(KidOf(o, i), s, true, below, out, true) && keeps;
      }
      return keeps;
    }
    const bool lines = keeping_ && recording_;
    for (size_t i = lo; i < hi;) {
      if (lines && DrawsNotedLine(o, d, i, hi, heldFrom, heldTo, s, first, base, out)) continue;
      const size_t begin = i;
      const Rect b = KidOf(o, i).LaidOutBounds();
      do {
        d.childAt[i - first] = static_cast<uint32_t>(out.Cursor()) - base;
        keeps = DrawObject(KidOf(o, i), s, true, below, out, true) && keeps;
      } while (++i < hi && SameLine(KidOf(o, i).LaidOutBounds(), b));
      if (recording_ && i - begin >= 2) NoteLine(o, begin, i, b, s);
    }
    return keeps;
  }

  /// Draws the line of entries of `o` that begins at `i`, from its note, as one command, where the note holds and
  /// the line lies in [i, hi) and outside [heldFrom, heldTo); moves `i` past it. False, with nothing done, where
  /// its entries must be drawn.
  bool DrawsNotedLine(Object& o, Parts::Drawn& d, size_t& i, size_t hi, size_t heldFrom, size_t heldTo,
                      const WalkState& s, size_t first, uint32_t base, DrawList& out) {
    Object& c = KidOf(o, i);
    const Parts* cp = Scratch(c);
    if (!cp) return false;
    const Parts::Drawn::Line& line = cp->drawn.line;
    const size_t end = i + line.count;
    if (!line.cmds || line.changes != Object::Changes() || line.shifted < d.shiftedBelow || end > hi ||
        (i < heldTo && end > heldFrom) || line.sx != s.frame.sx || line.sy != s.frame.sy || line.alpha != s.alpha ||
        line.clip.x != s.clip.w || line.clip.y != s.clip.h)
      return false;
    ++visited_;
    const Rect px = s.frame.Apply(c.WorldRect(), viewport_.y);
    d.childAt[i - first] = static_cast<uint32_t>(out.Cursor()) - base;
    out.Noted(line.cmds, {px.x - line.at.x, px.y - line.at.y});
    // The other entries begin where the line's command ends: a search never finds part of a line in the clip.
    for (size_t k = i + 1; k < end; ++k) d.childAt[k - first] = static_cast<uint32_t>(out.Cursor()) - base;
    i = end;
    return true;
  }

  /// Notes the commands of the entries [begin, end) of `o`, a whole line of them (extent `b`), as its first entry's
  /// line note, where each entry drew in this build and noted what it drew, as it stands now.
  [[gnu::noinline]] void NoteLine(Object& o, size_t begin, size_t end, const Rect& b, const WalkState& s) {
    if ((begin > 0 && SameLine(KidOf(o, begin - 1).LaidOutBounds(), b)) ||
        (end < o.ChildCount() && SameLine(KidOf(o, end).LaidOutBounds(), b)))
      return;
    size_t total = 0;
    for (size_t k = begin; k < end; ++k) {
      const Parts* kp = Scratch(KidOf(o, k));
      // An entry's own opacity may change unmarked.
      if (!kp || !kp->fades.empty()) return;
      const Parts::Drawn& kd = kp->drawn;
      if (kd.build != build_ || !kd.hasNoted || kd.notedChanges != Object::Changes() || !kd.unit ||
          kd.sx != s.frame.sx || kd.sy != s.frame.sy || kd.alpha != s.alpha)
        return;
      total += kd.noted->size();
    }
    if (total > kNotedLineCommands) return;
    Parts::Drawn::Line& line = Scratch(KidOf(o, begin))->drawn.line;
    // A list may still hold the note: it is made afresh, not written over.
    if (!line.cmds || line.cmds.use_count() > 1)
      line.cmds = std::make_shared<std::vector<DrawCmd>>();
    else
      line.cmds->clear();
    line.cmds->reserve(total);
    for (size_t k = begin; k < end; ++k) {
      // Each entry's commands where it stands now, as a reader of this build's list sees them (an entry kept from
      // an earlier build drew where it stood then).
      Object& c = KidOf(o, k);
      const Rect px = s.frame.Apply(c.WorldRect(), viewport_.y);
      const Parts::Drawn& kd = Scratch(c)->drawn;
      const Vec2 moved{px.x - kd.notedAt.x, px.y - kd.notedAt.y};
      for (const DrawCmd& cmd : *kd.noted) {
        line.cmds->push_back(cmd);
        if (moved.x != 0 || moved.y != 0) line.cmds->back().Move(moved);
      }
      if (k == begin) line.at = {px.x, px.y};
    }
    line.changes = Object::Changes();
    line.shifted = shifted;
    line.count = static_cast<uint32_t>(end - begin);
    line.sx = s.frame.sx;
    line.sy = s.frame.sy;
    line.alpha = s.alpha;
    line.clip = {s.clip.w, s.clip.h};
  }

  /// Room a searched object kept but for the children entering or leaving the clip leaves at its end where the list
  /// must widen for them: the commands of a few entries to come, each one noted command or a line's.
  static constexpr size_t kEnteringRoom = 8;

  /// A searched object kept but for the children entering or leaving the clip (a grid's row at its top or
  /// bottom): its own commands and those of the children that stay are kept as they stand, in two runs, and only
  /// the children that enter are drawn. Its offset goes on from where it drew anew, so what stays moves nothing,
  /// and a child that enters is drawn in the frame the object was drawn in then. False, with nothing done, where
  /// the object must be drawn anew.
  [[gnu::noinline]] bool KeepsStayingChildren(Object& o, Parts::Drawn& d, const WalkState& s, bool unit, bool masks,
                                              size_t from, size_t to, int64_t oldFrom, int64_t oldTo, const Rect& px,
                                              DrawList& out) {
    size_t stayFrom = std::max<size_t>(from, d.childFrom), stayTo = std::min<size_t>(to, d.childTo);
    // A backdrop across the column is drawn at the window's edge, which the offset would move.
    // Something below drawn anew since (`NoteRedrawn`) is not in the runs as they stand.
    if (!d.keeps || ((d.searchedBelow || d.follows) && !still_) || !d.searched || !d.wrapped || masks || s.columnClip ||
        d.shiftedBelow > shiftedAtBuild_ || d.unit != unit || d.sx != s.frame.sx || d.sy != s.frame.sy ||
        d.alpha != s.alpha || stayFrom >= stayTo || oldFrom < 0 || d.childAt.size() != d.childTo - d.childFrom + 1 ||
        !out.CanKeep(oldFrom, oldTo))
      return false;
    Vec2 moved{px.x - d.at.x, px.y - d.at.y};
    std::vector<uint32_t>& at = d.childAt;
    // The offset and the object's own commands.
    int64_t was = oldFrom + 1;
    size_t stayAt = was + at[stayFrom - d.childFrom], stayEnd = was + at[stayTo - d.childFrom];
    // The room skipped at the head of the children that stay (left by those that went before them) is taken by
    // those that enter before them rather than kept ahead of them: else they would widen the list, and the
    // commands after it would move back and up again.
    if (from < stayFrom)
      while (stayAt < stayEnd && out.Old(stayAt, stayAt + 1)[0].kind == DrawCmd::Kind::Skip)
        stayAt = std::min<size_t>(stayEnd, stayAt + out.Old(stayAt, stayAt + 1)[0].skip);
    uint32_t start = static_cast<uint32_t>(out.Keep(oldFrom, was + d.own)), base = start + 1;
    out.SetOffset(start, moved);
    // A child that enters is drawn where it stood when the object was drawn anew: the offset puts it in place.
    WalkState back = s;
    back.frame.tx -= moved.x;
    back.frame.ty += moved.y;
    back.clip.x -= moved.x;
    back.clip.y -= moved.y;
    bool keeps = true, outer = partial_, outerFollows = follows_;
    partial_ = follows_ = false;
    // The entries of the children that stay move to their new places first; those of the children that enter
    // are written as they are drawn, and the staying ones rebased once their run is kept.
    size_t before = stayFrom - from, stay = stayTo - stayFrom;
    // (A grid keeps some hundred entries in view: what stays in place is not copied onto itself.)
    if (stayFrom != d.childFrom)
      std::copy(at.begin() + (stayFrom - d.childFrom), at.begin() + (stayTo - d.childFrom), at.begin());
    at.resize(std::max(at.size(), to - from + 1));
    if (before != 0) std::copy_backward(at.begin(), at.begin() + stay, at.begin() + before + stay);
    Drop(out, stayAt);
    if (from < stayFrom) keeps = DrawEntries(o, back, from, stayFrom, Carry{0, 0}, 0, 0, from, base, out);
    size_t cursor = out.Cursor();
    // Where no child enters or leaves at the end (a row leaving the top), the room and the close after the last
    // child stand as they were, kept with the children that stay.
    const bool endStands = stayTo == to && stayTo == d.childTo;
    size_t kept = out.Keep(stayAt, endStands ? static_cast<size_t>(oldTo) : stayEnd);
    const int64_t rebase = static_cast<int64_t>(kept) - static_cast<int64_t>(stayAt) + was - base;
    if (rebase != 0)
      for (size_t k = before; k < before + stay; ++k)
        at[k] = static_cast<uint32_t>(static_cast<int64_t>(at[k]) + rebase);
    at[before] = static_cast<uint32_t>(cursor) - base;
    if (endStands) {
      at[to - from] = static_cast<uint32_t>(static_cast<int64_t>(stayEnd) - was + rebase);
      at.resize(to - from + 1);
    } else {
      Drop(out, oldTo);
      keeps = DrawEntries(o, back, stayTo, to, Carry{0, 0}, 0, 0, from, base, out) && keeps;
      at[to - from] = static_cast<uint32_t>(out.Cursor()) - base;
      at.resize(to - from + 1);
      out.PopOffsetLeavingRoom(kEnteringRoom);
    }
    d.build = d.visited = build_;
    d.from = start;
    d.visitedFrom = base;
    d.to = static_cast<uint32_t>(out.Cursor());
    d.keeps = keeps;
    d.childFrom = static_cast<uint32_t>(from);
    d.childTo = static_cast<uint32_t>(to);
    d.searchedBelow = d.searchedBelow || partial_;
    d.follows = d.follows || follows_;
    partial_ = outer || d.searchedBelow || from != 0 || to != o.ChildCount();
    follows_ = outerFollows || d.follows;
    d.whole = keeps;
    return true;
  }

  // --- hit testing
  struct Hit {
    Object* object = nullptr;
    bool interactable = true;
  };

  Hit HitAt(Vec2 pixel) {
    LayoutNow();
    struct Tester {
      Vec2 p;
      Hit hit;
      bool operator()(Object& o, Parts& parts, const Rect& px, const WalkState& s) {
        if (s.hasClip && !s.clip.Contains(p)) return true;
        if (!s.blocks) return true;
        if (!px.Contains(p)) return true;
        // A scroll view catches a press anywhere in its viewport, behind its content, so that a drag over rows
        // that take no taps still scrolls them.
        if (Component* c = parts.shifterComponent;
            c && c->ActiveAndEnabled() && dynamic_cast<PointerHandler*>(c) != nullptr) {
          hit = {&o, s.interactable};
          return true;
        }
        for (Graphic* g : parts.graphics)
          if (g->ActiveAndEnabled() && g->raycast && HitsAt(*g, p, px)) {
            hit = {&o, s.interactable};
            break;
          }
        return true;
      }
      void PushClip(const Rect&) {}
      void PopClip() {}
    } t{pixel, {}};
    Walk(t);
    return t.hit;
  }

  Object* HitTest(Vec2 pixel) override { return HitAt(pixel).object; }

  static PointerHandler* HandlerFrom(Object* o, Object** owner = nullptr) {
    for (; o; o = o->Parent())
      for (auto& c : o->Components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->ActiveAndEnabled()) {
          if (owner) *owner = o;
          return h;
        }
    return nullptr;
  }

  // --- input
  void Dispatch(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
      case T::Resize: SetViewport(e.pos); break;
      case T::PointerDown: Down(e); break;
      case T::PointerMove: Move(e); break;
      case T::PointerUp: Up(e); break;
      case T::Wheel: Wheel(e); break;
      case T::Text:
      case T::Key:
        if (auto* f = focus_.get()) {
          if (e.type == T::Text)
            f->OnText(e.text);
          else
            f->OnKey(e.key);
        }
        break;
      default: break;
    }
  }

  void Down(const InputEvent& e) {
    if (pressedPointer_ >= 0) return;  // one pointer drives the UI at a time
    Hit hit = HitAt(e.pos);
    pressedPointer_ = e.pointer;
    downPos_ = lastPos_ = samplePos_ = e.pos;
    lastMoveTime_ = Runtime::Current().clock().RealTime();
    velocity_ = {};
    pressed_ = Handle<Object>(hit.object);
    pressedInteractable_ = hit.interactable;
    Object* owner = nullptr;
    PointerHandler* h = HandlerFrom(hit.object, &owner);
    handlerOwner_ = Handle<Object>(owner);
    handler_ = h;
    if (owner) pressedAt_ = owner->WorldRect();
    auto* tf = owner ? owner->Get<TextInput>() : nullptr;
    SetFocus(tf);
    if (h && hit.interactable) h->OnPointerDown(e.pos);
  }

  void Move(const InputEvent& e) {
    if (e.pointer != pressedPointer_) return;
    Vec2 deltaPx = e.pos - lastPos_;
    Vec2 du{deltaPx.x / scale_, -deltaPx.y / scale_};
    // Moves that arrive together (or while the clock stands) count towards the speed once time has passed.
    if (double now = Runtime::Current().clock().RealTime(), dt = now - lastMoveTime_; dt > 0) {
      Vec2 moved = e.pos - samplePos_;
      Vec2 speed{moved.x / scale_, -moved.y / scale_};
      velocity_ = Lerp(velocity_, speed * static_cast<float>(1 / dt),
                       static_cast<float>(1 - std::exp(-dt / kVelocitySmoothing)));
      samplePos_ = e.pos;
      lastMoveTime_ = now;
    }
    lastPos_ = e.pos;
    if (!dragging_) {
      Vec2 d = e.pos - downPos_;
      if (std::hypot(d.x, d.y) < kDragThresholdPx) return;
      for (Object* o = pressed_.get(); o; o = o->Parent())
        for (auto& c : o->Components())
          if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->ActiveAndEnabled() && h->OnDragBegin(e.pos)) {
            dragHandler_ = h;
            dragOwner_ = Handle<Object>(o);
            dragging_ = true;
            if (handlerOwner_ && handler_ && handler_ != h) handler_->OnPointerUp(e.pos, false);
            handler_ = nullptr;
            // The first delta is the whole way from the press, so that what is dragged keeps up with the finger
            // however finely its moves came in under the threshold.
            du = {d.x / scale_, -d.y / scale_};
            goto found;
          }
      return;
    found:;
    }
    if (dragging_ && dragOwner_) dragHandler_->OnDrag(du);
  }

  void Up(const InputEvent& e) {
    if (e.pointer != pressedPointer_) return;
    pressedPointer_ = -1;
    if (dragging_) {
      dragging_ = false;
      if (dragOwner_) dragHandler_->OnDragEnd(velocity_);
      dragOwner_.reset();
      return;
    }
    Object* owner = handlerOwner_.get();
    PointerHandler* h = owner ? handler_ : nullptr;
    handler_ = nullptr;
    if (!h || !pressedInteractable_) return;
    auto reaches = [owner](Object* hit) {
      for (Object* o = hit; o; o = o->Parent())
        if (o == owner) return true;
      return false;
    };
    bool inside = reaches(HitAt(e.pos).object);
    // What slid on under a still finger (a panel easing in) carries the pressed point along: the press is the
    // object's where that point, moved as far as the object moved since the press, still reaches it.
    if (!inside) {
      const Rect& r = owner->WorldRect();  // laid out by the hit test above
      Vec2 moved{(r.x - pressedAt_.x) * scale_, -(r.y - pressedAt_.y) * scale_};
      if (moved.x != 0 || moved.y != 0) inside = reaches(HitAt(e.pos + moved).object);
    }
    h->OnPointerUp(e.pos, inside);
    if (inside && handlerOwner_ && h->Interactable()) h->OnClick();
  }

  void Wheel(const InputEvent& e) {
    for (Object* o = HitAt(e.pos).object; o; o = o->Parent())
      for (auto& c : o->Components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->ActiveAndEnabled() && h->OnScroll(e.wheel))
          return;
  }

  void SetFocus(TextInput* t) {
    TextInput* old = focus_.get();
    if (old == t) return;
    focus_ = Handle<TextInput>(t);
    if (old) old->SetFocused(false);
    if (t) t->SetFocused(true);
  }

  // --- visible objects
  std::vector<VisibleItem> Visible() override {
    LayoutNow();
    std::vector<VisibleItem> items;
    struct Lister {
      UiSystemImpl* ui;
      std::vector<VisibleItem>& items;
      bool operator()(Object& o, Parts&, const Rect& px, const WalkState& s) {
        if (s.alpha <= 0.01f) return false;
        Rect vis = px;
        if (s.hasClip && !Intersect(s.clip, px, vis)) return true;
        Rect screen{0, 0, ui->viewport_.x, ui->viewport_.y};
        if (!Intersect(screen, vis, vis)) return true;
        std::string text, picture;
        bool draws = false;
        for (auto& c : o.Components()) {
          auto* g = dynamic_cast<Graphic*>(c.get());
          if (!g || !g->ActiveAndEnabled()) continue;
          draws = true;
          std::string t = g->VisibleText();
          if (!t.empty()) text += (text.empty() ? "" : " ") + t;
          if (auto* image = dynamic_cast<Image*>(g); image && picture.empty()) picture = image->sprite.address;
          // A stack of layers shows its topmost drawn layer (a portrait's hat).
          if (auto* stack = dynamic_cast<LayeredImage*>(g); stack && picture.empty())
            for (auto layer = stack->Layers().rbegin(); layer != stack->Layers().rend() && picture.empty(); ++layer)
              picture = layer->sprite.address;
        }
        bool handler = false;
        for (auto& c : o.Components())
          if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->ActiveAndEnabled() && h->Interactable())
            handler = true;
        if (!draws && !handler) return true;
        bool tappable = false;
        if (handler && s.interactable) {
          Object* hit = ui->HitAt({vis.x + vis.w / 2, vis.y + vis.h / 2}).object;
          for (Object* p = hit; p; p = p->Parent())
            if (p == &o) tappable = true;
        }
        items.push_back({o.Path(), vis, text, tappable, picture, handler && !s.interactable});
        return true;
      }
      void PushClip(const Rect&) {}
      void PopClip() {}
    } l{this, items};
    Walk(l);
    return items;
  }

 private:
  std::vector<InputEvent> queue_;
  std::vector<std::pair<int, std::function<void(const InputEvent&)>>> observers_;
  int nextObserver_ = 1;
  Vec2 viewport_{0, 0};
  Vec2 canvasUnits_{kColumnWidth, 2160};
  float scale_ = 1, offsetX_ = 0;
  LayoutStage layoutStage_{this};

  int pressedPointer_ = -1;
  Vec2 downPos_, lastPos_, samplePos_, velocity_;
  Rect pressedAt_;  // the rectangle of the object pressed, in canvas units, as it stood at the press
  double lastMoveTime_ = 0;
  Handle<Object> pressed_, handlerOwner_, dragOwner_;
  PointerHandler* handler_ = nullptr;
  PointerHandler* dragHandler_ = nullptr;
  bool pressedInteractable_ = true;
  bool dragging_ = false;
  Handle<TextInput> focus_;
  uint64_t pass_ = 0;
  uint64_t arranged_ = 0;
  uint64_t visited_ = 0;
  bool whole_ = false;    // a pass that lays out every canvas in full
  uint64_t wholeAt_ = 0;  // the last such pass
  std::vector<std::pair<int, Object*>> foundCanvases_;
  // What a layout pass works with, kept for the next: the changes it took, its work, the path up from a change,
  // and the children, sizes and lengths of the lines under way.
  std::vector<std::pair<Object*, uint8_t>> changed_;
  std::vector<Relayout> work_;
  std::vector<Relayout> settle_;                      // what the pass laid out, whose ancestors stand laid out after it
  std::vector<std::pair<Object*, Object*>> redrawn_;  // a text laid out anew alone with its reach, and the reach
  std::vector<Object*> path_;
  std::vector<Object*> lineKids_;
  std::vector<Vec2> linePrefs_;
  std::vector<float> lineLens_;
  std::vector<Object*> canvases_;       // the canvases of the walk under way, kept for the next
  std::vector<Object*> drawnCanvases_;  // the canvases the last full build drew
  std::vector<Link> way_;               // the way down to what a shift in one canvas moved, kept for the next build
  // The way down the last build that drew a shift in one canvas alone took (`way_`): the canvas, the object drawn
  // alone, what its parent drew it with, the latest shift of an object on the way, the full build whose records it
  // read, and the count of shifts that had reached the object drawn alone. A build of several canvases' shifts
  // clears `wayOf_` first.
  Object *wayCanvas_ = nullptr, *wayTarget_ = nullptr;
  Carry wayCarry_{0, 0};
  uint64_t wayMoved_ = 0, wayOf_ = 0, wayShifts_ = 0;
  bool walking_ = false;
  uint64_t builds_ = 0;                  // draw lists built
  uint64_t build_ = 0;                   // the one being built
  uint64_t lastBuild_ = 0;               // the last one built: only its list can be built again in place
  const DrawList* drawnList_ = nullptr;  // the list the last build ended in (`NoteDrawn`)
  uint64_t changesAtBuild_ = 0;          // `Object::Changes()` when it was built
  bool lastChanged_ = false;             // something had changed since the build before it
  bool recording_ = true;                // the build under way notes what each object drew, to be kept
  uint64_t shiftedAtBuild_ = 0;          // `shifted` when it was built
  bool still_ = false;                   // nothing was shifted since the last build
  bool keeping_ = false;                 // the list being built holds the last build's commands
  bool partial_ = false;  // what was drawn of the object being drawn holds a search that left children out
  bool follows_ = false;  // what was drawn of the object being drawn follows other objects' rectangles
  // The objects the last full build drew whose commands follow other objects' rectangles, found at the first
  // build after it that draws what a shift moved alone in several canvases (`followersOf_`), and the objects above
  // them.
  std::vector<Follower> followers_;
  std::vector<Object*> followerPath_;
  uint64_t followersOf_ = 0;
  bool followersKnown_ = false;  // every follower that build drew can be brought up to date where it lies
  // What the last build that drew shifts in several canvases alone found (`FoundShiftedAgain`): the objects it drew
  // and the ways down to them (`multiWay_`), the full build whose records they read, `shifted` after it, and the
  // count of shifts that had reached each.
  Shifted multi_[kMostShifted] = {};
  uint64_t multiShifts_[kMostShifted] = {};
  size_t multiCount_ = 0;
  uint64_t multiOf_ = 0, multiShiftedAt_ = 0;
  std::vector<Link> multiWay_;
};

/// Notes on `a` (parts `p`) `count` shifts that reached it through `via` (itself: it was shifted or drawn anew
/// itself), the last of them at `at`.
inline void NoteShiftIn(UiSystemImpl::Parts& p, const Object* via, uint64_t at = shifted, uint64_t count = 1) {
  if (p.shiftedVia != via) {
    p.viaBefore = p.shiftedIn;
    p.shiftedVia = via;
  }
  p.shiftedIn = at;
  p.shifts += count;
}

/// Stamps the ancestors of `o` with `count` shifts below them, the last at `at`: their runs hold its commands where
/// they were, so they look at it again rather than keep them so.
void StampAncestors(const Object& o, uint64_t at, uint64_t count) {
  for (Object *a = o.Parent(), *via = const_cast<Object*>(&o); a; via = a, a = a->Parent())
    if (auto* p = static_cast<UiSystemImpl::Parts*>(a->layoutScratch.get())) {
      p->drawn.shiftedBelow = at;
      NoteShiftIn(*p, via, at, count);
    }
}

void StampPendingShift() {
  if (!pendingShift.object) [[likely]]
    return;
  const PendingShift was = pendingShift;
  pendingShift = {};
  StampAncestors(*was.object, was.at, was.count);
}

void NoteRedrawn(Object& o) {
  StampPendingShift();  // stamps come in the order of what they stand for
  ++shifted;
  // Drawn anew in the next build, its own commands too, and its ancestors look again at it alone among their
  // children. An entry's note holds what it drew before, so it is noted again.
  if (auto* p = static_cast<UiSystemImpl::Parts*>(o.layoutScratch.get())) p->drawn.ownKeeps = false;
  for (Object *a = &o, *via = &o; a; via = a, a = a->Parent())
    if (auto* p = static_cast<UiSystemImpl::Parts*>(a->layoutScratch.get())) {
      p->drawn.shiftedBelow = shifted;
      p->drawn.hasNoted = false;
      NoteShiftIn(*p, via);
    }
}

void NoteArrangedAnew(Object& o) {
  StampPendingShift();  // stamps come in the order of what they stand for
  ++shifted;
  auto stamp = [](Object& a) -> UiSystemImpl::Parts* {
    auto* p = static_cast<UiSystemImpl::Parts*>(a.layoutScratch.get());
    if (p) {
      p->drawn.shiftedBelow = shifted;
      p->drawn.hasNoted = false;
    }
    return p;
  };
  if (auto* p = stamp(o)) {
    p->drawn.ownKeeps = false;
    NoteShiftIn(*p, &o);
  }
  if (Object* up = o.Parent())
    if (auto* p = stamp(*up)) NoteShiftIn(*p, &o);
}

}  // namespace

void MarkContentChanged(Object& o) {
  if (!Runtime::HasCurrent() || o.InMap() || (o.layoutQueued & ~kLayoutContent)) return o.MarkLayoutDirty();
  auto& rt = Runtime::Current();
  rt.drawDirty = true;
  if (o.layoutQueued) return;
  // A whole layout counts one change for all; a queue so long that no UI takes it is laid out whole.
  if (rt.layoutDirty) return;
  if (rt.layoutChanged.size() >= kMaxContentQueue) return o.MarkLayoutDirty();
  rt.layoutChanged.emplace_back(&o);
  o.layoutQueued = kLayoutContent;
}

void ShiftSubtree(Object& o, Vec2 delta) {
  if (delta.x == 0 && delta.y == 0) return;
  ++shifted;
  o.Translate(delta);
  auto* p = static_cast<UiSystemImpl::Parts*>(o.layoutScratch.get());
  if (pendingShift.object != &o) StampPendingShift();
  if (!p) return StampAncestors(o, shifted, 1);
  NoteShiftIn(*p, &o);
  p->movedIn = shifted;
  // Its ancestors' stamps wait: a scroll step moves its content again and again, and its build reads none of them.
  pendingShift.object = &o;
  pendingShift.guard = &p->pending;
  pendingShift.at = shifted;
  ++pendingShift.count;
}

UiSystem& UiSystem::Get() {
  Runtime& rt = Runtime::Current();
  if (&rt != uiRuntime || !uiOfRuntime) {
    uiOfRuntime = &rt.Service<UiSystemImpl>();
    uiRuntime = &rt;
  }
  return *uiOfRuntime;
}

}  // namespace tolva
