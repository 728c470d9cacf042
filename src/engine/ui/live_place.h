#pragma once
// What lets an object move without its drawing being built again: the quads drawn over its rectangle read where it
// lies as they are drawn (`QuadLive::place`), so that a list that holds them draws them where a list built anew would.
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/gfx/draw_list.h"

namespace tolva {

class Object;

/// A quad drawn over an object's rectangle, read where the object lies now, in window pixels as drawing placed it:
/// units * s + t, y flipped in a window `height` tall. Where the object is gone it stays where it was drawn.
struct ObjectQuad : QuadLive {
  ObjectQuad() { place = &Read; }
  static Rect Read(const QuadLive& q);
  Handle<Object> object;
  Rect drawn;
  float sx = 1, sy = 1, tx = 0, ty = 0, height = 0;
};

/// Carried by a component whose object a follow moves without marking anything (a cut-out kept over a scrolled
/// row). The UI writes here, as it draws the object, whether every command it drew is a quad over its rectangle,
/// which then reads where it lies: a move by `Object::Translate` alone then needs the list drawn again, not built.
/// Such a drawing is never kept by a build that looks at it, which draws it anew where the object lies.
class PlacedLive {
 public:
  virtual ~PlacedLive() = default;
  /// Whether the object's last drawing reads its place live, and so does what follows it (a cover about it).
  bool DrawnLive() const { return drawnLive_ && followedLive_; }
  /// Written by what follows the object's rectangle (a cover about it) as it draws: whether it reads where the
  /// object lies.
  void SetFollowedLive(bool live) { followedLive_ = live; }

 private:
  friend class PlacedLiveWriter;
  bool drawnLive_ = false, followedLive_ = true;
  /// The records its quads read, kept from one drawing to the next.
  std::vector<std::shared_ptr<ObjectQuad>> quads_;
};

/// The UI's side of `PlacedLive`.
class PlacedLiveWriter {
 public:
  /// Gives the quads `cmds` that `o` just drew at `pixels` its place to read, where all of them are quads over that
  /// rectangle and `o` has no children; writes and returns whether they read it. `sx`..`height` are the frame
  /// drawing worked `pixels` out in.
  static bool Write(PlacedLive& live, Object& o, std::span<DrawCmd> cmds, const Rect& pixels, float sx, float sy,
                    float tx, float ty, float height);
};

}  // namespace tolva
