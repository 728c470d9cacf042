#include "engine/world/world_view.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/sort.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/world/transform_math.h"

namespace tolva {

bool WorldDrawContext::Touches(const Rect& p) const {
  return p.Right() >= target.x && p.x <= target.Right() && p.Top() >= target.y && p.y <= target.Top();
}

namespace {
/// The nearest ancestor that is a world view: the space world objects under it are placed in.
const Object* MapSpace(const Object& o) {
  for (const Object* p = o.Parent(); p; p = p->Parent())
    if (p->Get<WorldView>()) return p;
  return nullptr;
}
}  // namespace

Vec3 MapPosition(const Object& o) { return LocalToAncestor(o, MapSpace(o), {}); }

Vec3 WorldDrawable::Position() const { return MapPosition(object()); }

Vec3 WorldDrawable::Scale() const { return ScaleToAncestor(object(), MapSpace(object())); }

// What moves in the map is placed when the map draws; it needs no relayout of the screen around it.
void WorldView::OnAfterLoad() {
  object().placesInMap = true;
  if (Object* w = world.get()) w->placesInMap = true;
}

void WorldView::Draw(DrawContext& ctx) {
  Camera* cam = camera.get();
  if (!cam || ctx.pixels.w <= 0 || ctx.pixels.h <= 0) return;
  drawn_ = ctx.pixels;
  cam->SetTarget(ctx.pixels);
  Object& root = world ? *world.get() : object();
  std::vector<WorldDrawable*> items;
  root.GetAllInChildren(items);
  std::erase_if(items, [](WorldDrawable* d) { return !d->ActiveAndEnabled(); });
  StableSort(items, [](WorldDrawable* a, WorldDrawable* b) { return a->order < b->order; });
  WorldDrawContext wc{ctx.list, *cam, ctx.pixels, cam->PixelsPerUnit(ctx.pixels), ctx.alpha * color.a};
  ctx.list.PushClip(ctx.pixels);
  for (WorldDrawable* d : items) {
    try {
      d->DrawWorld(wc);
    } catch (...) {
      log::Exception(std::current_exception(), d->ClassName() + ".DrawWorld on " + d->object().Path());
    }
  }
  ctx.list.PopClip();
}

std::optional<Vec3> WorldView::WorldAt(Vec2 pixel) const {
  Camera* cam = camera.get();
  if (!cam) return std::nullopt;
  return cam->ScreenToWorld(pixel, drawn_.w > 0 ? drawn_ : cam->Target());
}

TOLVA_COMPONENT(WorldView, "worldView");

}  // namespace tolva
