/*
 * Lets quads in a draw list follow the object they were drawn for. Write attaches a record to each
 * command, with the scale and offset of the frame; Read applies these to the object's present
 * rectangle. Later drawings reuse the records.
 */
#include "engine/ui/live_place.h"

#include "engine/scene/object.h"

namespace tolva {

Rect ObjectQuad::Read(const QuadLive& q) {
  const auto& self = static_cast<const ObjectQuad&>(q);
  const Object* o = self.object.get();
  if (!o) return self.drawn;
  // As drawing works the object's pixels out from its units.
  const Rect& units = o->WorldRect();
  const float x = units.x * self.sx + self.tx;
  // With height 600, sy 2 and ty 0, a top at 100 units lies at pixel row 400.
  const float yTop = self.height - (units.Top() * self.sy + self.ty);
  return {x, yTop, units.w * self.sx, units.h * self.sy};
}

bool PlacedLiveWriter::Write(PlacedLive& live, Object& o, std::span<DrawCmd> cmds, const Rect& pixels, float sx,
                             float sy, float tx, float ty, float height) {
  bool all = o.ChildCount() == 0;
  for (size_t i = 0; all && i < cmds.size(); ++i) {
    const DrawCmd& c = cmds[i];
    all = c.kind == DrawCmd::Kind::Quad && !c.quad.live && c.quad.rect == pixels;
  }
  live.drawnLive_ = all;
  // The check runs over all commands before any is changed, so a refusal leaves them as they were.
  if (!all) return false;
  while (live.quads_.size() < cmds.size()) live.quads_.push_back(std::make_shared<ObjectQuad>());
  for (size_t i = 0; i < cmds.size(); ++i) {
    QuadCmd& c = cmds[i].quad;
    ObjectQuad& q = *live.quads_[i];
    q.fill = c.fillAmount;
    q.palette = c.palette;
    if (q.object.get() != &o) q.object = &o;
    q.drawn = pixels;
    q.sx = sx;
    q.sy = sy;
    q.tx = tx;
    q.ty = ty;
    q.height = height;
    c.live = live.quads_[i];
  }
  return true;
}

}  // namespace tolva
