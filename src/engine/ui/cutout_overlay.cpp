#include "engine/ui/cutout_overlay.h"

#include <algorithm>
#include <span>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/live_place.h"
#include "engine/ui/ui_system.h"

namespace tolva {

namespace {

/// What a cover is worked out with, kept from one drawing to the next so that a steady frame allocates nothing.
struct CoverScratch {
  std::vector<Rect> clipped, holes, cover;
  std::vector<float> ys;
  std::vector<std::pair<float, float>> spans;
};

CoverScratch& Scratch() {
  static CoverScratch scratch;
  return scratch;
}

/// The few rectangles of a cover about one hole, held in place: four about a hole within the area (a band beside the
/// hole on either side, one above and one below), and room for the six of three bands where rounding leaves the
/// clipped hole's edge past the area's.
struct OneHoleCover {
  Rect rects[6];
  size_t n = 0;
  void push_back(const Rect& r) { rects[n++] = r; }
};

/// The bands of `CoverAround` about the one hole `h`, clipped to `area`, worked out as for any number of holes (the
/// same figures in the same order), without the room that many holes take. `Out`: a list of rectangles or a
/// `OneHoleCover`.
template <typename Out>
void CoverAroundOne(const Rect& area, const Rect& h, Out& out) {
  const float right = area.Right(), holeRight = h.Right(), holeTop = h.Top();
  if (area.y < h.y && holeTop < area.Top() && area.x < right) {
    // A hole clear of the area's top and bottom (a cut-out within the window): the bands above, beside and below
    // it, written straight from its edges, the same figures the working-out below gives.
    out.push_back({area.x, area.y, right - area.x, h.y - area.y});
    if (h.x > area.x) out.push_back({area.x, h.y, h.x - area.x, holeTop - h.y});
    const float x = std::max(area.x, holeRight);
    if (x < right) out.push_back({x, h.y, right - x, holeTop - h.y});
    out.push_back({area.x, holeTop, right - area.x, area.Top() - holeTop});
    return;
  }
  float ys[4] = {area.y, area.Top(), h.y, h.Top()};
  // Sorted by a network of five exchanges, which gives what a sort gives.
  auto order = [&ys](int a, int b) {
    const float lo = std::min(ys[a], ys[b]), hi = std::max(ys[a], ys[b]);
    ys[a] = lo;
    ys[b] = hi;
  };
  order(0, 1);
  order(2, 3);
  order(0, 2);
  order(1, 3);
  order(1, 2);
  const size_t n = static_cast<size_t>(std::unique(ys, ys + 4) - ys);
  for (size_t b = 0; b + 1 < n; ++b) {
    const float y0 = ys[b], y1 = ys[b + 1];
    float x = area.x;
    if (h.y <= y0 && holeTop >= y1) {
      if (h.x > x) out.push_back({x, y0, h.x - x, y1 - y0});
      x = std::max(x, holeRight);
    }
    if (x < right) out.push_back({x, y0, right - x, y1 - y0});
  }
}

/// `CoverAround`, written into `out` with the scratch's room.
void CoverAroundInto(Rect area, const std::vector<Rect>& holes, std::vector<Rect>& out, CoverScratch& scratch) {
  out.clear();
  std::vector<Rect>& clipped = scratch.clipped;
  clipped.clear();
  for (const Rect& h : holes) {
    float x0 = std::max(h.x, area.x), x1 = std::min(h.Right(), area.Right());
    float y0 = std::max(h.y, area.y), y1 = std::min(h.Top(), area.Top());
    if (x1 > x0 && y1 > y0) clipped.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  if (clipped.empty()) {
    if (area.w > 0 && area.h > 0) out.push_back(area);
    return;
  }
  if (clipped.size() == 1) return CoverAroundOne(area, clipped[0], out);
  std::vector<float>& ys = scratch.ys;
  ys.assign({area.y, area.Top()});
  for (const Rect& h : clipped) ys.insert(ys.end(), {h.y, h.Top()});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<std::pair<float, float>>& spans = scratch.spans;
  for (size_t b = 0; b + 1 < ys.size(); ++b) {
    const float y0 = ys[b], y1 = ys[b + 1];
    spans.clear();
    for (const Rect& h : clipped)
      if (h.y <= y0 && h.Top() >= y1) spans.emplace_back(h.x, h.Right());
    std::sort(spans.begin(), spans.end());
    float x = area.x;
    for (auto [s0, s1] : spans) {
      if (s0 > x) out.push_back({x, y0, s0 - x, y1 - y0});
      x = std::max(x, s1);
    }
    if (x < area.Right()) out.push_back({x, y0, area.Right() - x, y1 - y0});
  }
}

}  // namespace

std::vector<Rect> CoverAround(Rect area, const std::vector<Rect>& holes) {
  std::vector<Rect> out;
  CoverScratch scratch;
  CoverAroundInto(area, holes, out, scratch);
  return out;
}

std::vector<Rect> CutoutOverlay::Holes() const {
  std::vector<Rect> out;
  if (Object* h = holes.get())
    for (auto& c : h->Children())
      if (c->ActiveInHierarchy()) out.push_back(c->WorldRect());
  return out;
}

namespace {

/// The hole `h` (in units) in window pixels (top-left origin), placed as the overlay's own rectangle `own` (in
/// units) is placed at `pixels`.
Rect HoleInPixels(const Rect& h, const Rect& own, const Rect& pixels, float scale) {
  return {pixels.x + (h.x - own.x) * scale, pixels.y + (own.Top() - h.Top()) * scale, h.w * scale, h.h * scale};
}

/// The holes in window pixels (top-left origin), placed as the overlay's own rectangle `pixels` is, written into
/// `out`.
void HolesInPixels(const CutoutOverlay& o, const Rect& pixels, float scale, std::vector<Rect>& out) {
  const Rect& own = o.object().WorldRect();
  out.clear();
  if (Object* holes = o.holes.get())
    for (auto& c : holes->Children())
      if (c->ActiveInHierarchy()) out.push_back(HoleInPixels(c->WorldRect(), own, pixels, scale));
}

/// The one active hole of `o`; null where it has none or more.
const Object* OnlyHole(const CutoutOverlay& o) {
  const Object* only = nullptr;
  if (const Object* holes = o.holes.get())
    for (auto& c : holes->Children())
      if (c->ActiveInHierarchy()) {
        if (only) return nullptr;
        only = c.get();
      }
  return only;
}

/// `CoverAroundInto` about the one hole `h`, written into `out`.
void CoverAroundOneInto(const Rect& area, const Rect& h, OneHoleCover& out) {
  const float x0 = std::max(h.x, area.x), x1 = std::min(h.Right(), area.Right());
  const float y0 = std::max(h.y, area.y), y1 = std::min(h.Top(), area.Top());
  if (x1 > x0 && y1 > y0) return CoverAroundOne(area, {x0, y0, x1 - x0, y1 - y0}, out);
  if (area.w > 0 && area.h > 0) out.push_back(area);
}

}  // namespace

Rect CutoutOverlay::OwnPixels(const DrawContext& ctx) const {
  // Across a wide window the cover goes beyond the overlay's own rectangle, where the holes are placed from.
  const Rect& world = object().WorldRect();
  if (ctx.pixels.w > world.w * ctx.scale + 0.5f) {
    const Vec2 topLeft = UiSystem::Get().ToPixels({world.x, world.Top()});
    return {topLeft.x, ctx.pixels.y, world.w * ctx.scale, ctx.pixels.h};
  }
  return ctx.pixels;
}

namespace {
/// The cover's colour `color` at the opacity `alpha` drawing gives it, into `c`; false where it shows nothing.
bool Tinted(const Color& color, float alpha, Color& c) {
  c = color;
  c.a *= alpha;
  return c.a > 0;
}
}  // namespace

bool CutoutOverlay::Cover(const DrawContext& ctx, Color& c) const {
  if (!Tinted(color, ctx.alpha, c)) return false;
  CoverScratch& scratch = Scratch();
  HolesInPixels(*this, OwnPixels(ctx), ctx.scale, scratch.holes);
  CoverAroundInto(ctx.pixels, scratch.holes, scratch.cover, scratch);
  return true;
}

/// One of the quads of a cover about one hole, read where the hole lies now: the `index`th rectangle of the cover
/// about it, worked out as drawing the overlay anew works it out; empty past the cover's last.
struct CoverBand : QuadLive {
  CoverBand() { place = &Read; }
  static Rect Read(const QuadLive& q) {
    const auto& b = static_cast<const CoverBand&>(q);
    const Object* hole = b.hole.get();
    if (!hole) return b.drawn;
    OneHoleCover cover;
    b.Cover(hole->WorldRect(), cover);
    return b.index < cover.n ? cover.rects[b.index] : Rect{};
  }
  void Cover(const Rect& holeUnits, OneHoleCover& cover) const {
    CoverAroundOneInto(area, HoleInPixels(holeUnits, own, ownPixels, scale), cover);
  }
  Handle<Object> hole;
  Rect area, own, ownPixels, drawn;  // the cover's pixels, the overlay's units and where they lie, the rectangle drawn
  float scale = 1;
  size_t index = 0;
};

namespace {
/// The quads of a cover about one hole: as many as its rectangles may be.
constexpr size_t kBands = std::size(OneHoleCover{}.rects);
}  // namespace

void CutoutOverlay::PlaceBands(const Object& hole, const DrawContext& ctx) {
  while (bands_.size() < kBands) bands_.push_back(std::make_shared<CoverBand>());
  const Rect own = OwnPixels(ctx);
  OneHoleCover cover;
  for (size_t i = 0; i < kBands; ++i) {
    CoverBand& b = *bands_[i];
    if (b.hole.get() != &hole) b.hole = const_cast<Object*>(&hole);
    b.area = ctx.pixels;
    b.own = object().WorldRect();
    b.ownPixels = own;
    b.scale = ctx.scale;
    b.index = i;
    if (i == 0) b.Cover(hole.WorldRect(), cover);
    b.drawn = i < cover.n ? cover.rects[i] : Rect{};
  }
}

void CutoutOverlay::DrawAbout(const Object& hole, DrawContext& ctx, const Color& c) {
  PlaceBands(hole, ctx);
  for (const std::shared_ptr<CoverBand>& b : bands_) {
    QuadCmd q;
    q.rect = b->drawn;
    q.color = c;
    q.live = b;
    ctx.list.Quad(q);
  }
  live_ = true;
}

namespace {
/// Tells each active hole of `o` that moves without a build (`PlacedLive`) whether the cover reads where it lies.
void TellHoles(const CutoutOverlay& o, bool live) {
  if (const Object* holes = o.holes.get())
    for (auto& c : holes->Children())
      if (c->ActiveInHierarchy())
        for (auto& component : c->Components())
          if (auto* placed = dynamic_cast<PlacedLive*>(component.get())) placed->SetFollowedLive(live);
}
}  // namespace

void CutoutOverlay::Draw(DrawContext& ctx) {
  Color c;
  live_ = false;
  if (const Object* hole = OnlyHole(*this)) {
    clear_ = !Tinted(color, ctx.alpha, c);
    if (clear_) return;
    DrawAbout(*hole, ctx, c);
    return TellHoles(*this, true);
  }
  clear_ = !Cover(ctx, c);
  if (clear_) return;
  TellHoles(*this, false);
  for (const Rect& r : Scratch().cover) {
    QuadCmd q;
    q.rect = r;
    q.color = c;
    ctx.list.Quad(q);
  }
}

namespace {

/// Writes `cover` in the colour `c` into the quads `cmds` drew; false where they are not as many quads.
bool WriteCover(std::span<DrawCmd> cmds, std::span<const Rect> cover, const Color& c) {
  if (cover.size() != cmds.size()) return false;
  for (const DrawCmd& cmd : cmds)
    if (cmd.kind != DrawCmd::Kind::Quad) return false;
  for (size_t i = 0; i < cmds.size(); ++i) {
    cmds[i].quad.rect = cover[i];
    cmds[i].quad.color = c;
  }
  return true;
}

}  // namespace

bool CutoutOverlay::Redraw(std::span<DrawCmd> cmds, const DrawContext& ctx) {
  Color c;
  if (clear_ || !Tinted(color, ctx.alpha, c)) return false;
  if (live_) {
    // Its bands read where the hole lies; what they are worked out from, and their colour, are written anew.
    const Object* hole = OnlyHole(*this);
    if (!hole || cmds.size() != bands_.size()) return false;
    for (size_t i = 0; i < cmds.size(); ++i)
      if (cmds[i].kind != DrawCmd::Kind::Quad || cmds[i].quad.live.get() != bands_[i].get()) return false;
    PlaceBands(*hole, ctx);
    for (size_t i = 0; i < cmds.size(); ++i) {
      cmds[i].quad.rect = bands_[i]->drawn;
      cmds[i].quad.color = c;
    }
    return true;
  }
  // The cover's rectangles as drawing anew works them out, not its old ones moved: the renderer rounds each
  // rectangle's edges from its own place and size, so only the same figures fill the same pixels. About one hole
  // (a cut-out) they are worked out from that hole alone, straight into place.
  if (const Object* hole = OnlyHole(*this)) {
    const Rect own = OwnPixels(ctx);
    OneHoleCover cover;
    CoverAroundOneInto(ctx.pixels, HoleInPixels(hole->WorldRect(), object().WorldRect(), own, ctx.scale), cover);
    return WriteCover(cmds, {cover.rects, cover.n}, c);
  }
  return Cover(ctx, c) && WriteCover(cmds, Scratch().cover, c);
}

bool CutoutOverlay::HitsAt(Vec2 pixel, const Rect& pixels) const {
  const float scale = object().WorldRect().w > 0 ? pixels.w / object().WorldRect().w : 1;
  std::vector<Rect>& holes = Scratch().holes;
  HolesInPixels(*this, pixels, scale, holes);
  for (const Rect& h : holes)
    if (h.Contains(pixel)) return false;
  return true;
}

bool HitsAt(const Graphic& g, Vec2 pixel, const Rect& pixels) {
  auto* overlay = dynamic_cast<const CutoutOverlay*>(&g);
  return !overlay || overlay->HitsAt(pixel, pixels);
}

TOLVA_COMPONENT(CutoutOverlay);

}  // namespace tolva
