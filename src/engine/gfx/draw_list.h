#pragma once
// What the UI hands to the renderer each frame it draws. Coordinates are window pixels, origin top-left.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tolva {

/// A texture owned by the renderer's cache, by id. 0 is "none".
using TextureId = uint32_t;

/// A palette row by id (`PaletteIdOf`); 0 is none.
using PaletteId = uint16_t;

/// The palette recolouring a textured quad is drawn in (`Recolour`): up to three rows by id and the grey-out. The
/// texture holds the grey-scale art; the rasteriser applies the rows as it draws, so a picture drawn in new colours
/// keeps its texture. Empty: drawn as it is.
struct QuadPalette {
  PaletteId rows[3] = {0, 0, 0};
  bool greyed = false;
  bool Empty() const { return !rows[0] && !rows[1] && !rows[2] && !greyed; }
  friend bool operator==(const QuadPalette&, const QuadPalette&) = default;
};

/// What a quad's graphic may change in place, read by whoever draws the quad (`QuadCmd::live`).
struct QuadLive {
  float fill = 1;
  QuadPalette palette;
  /// Where the quad lies now, where that follows objects that move without the list being built again (a cut-out
  /// kept over a scrolled row, the cover about it): worked out from where they lie as it is read, the figures
  /// drawing it anew would write. An empty rectangle draws nothing. Null: the quad's own `rect`.
  Rect (*place)(const QuadLive&) = nullptr;
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };
enum class GradientDir : uint8_t { None, Horizontal, Vertical, Corners };

/// A solid, gradient or textured quad with optional rounded corners, border, 9-slice and fill.
struct QuadCmd {
  Rect rect;  // window pixels, top-left origin
  Color color{1, 1, 1, 1};
  Color color2{1, 1, 1, 1};  // gradient end (right or bottom)
  Color corners[4];          // Corners gradient: top-left, top-right, bottom-right, bottom-left
  GradientDir gradient = GradientDir::None;
  float radius = 0;       // corner radius in pixels
  float border = 0;       // > 0: an outline of this width instead of a fill
  TextureId texture = 0;  // 0: untextured
  Rect uv{0, 0, 1, 1};    // part of the texture, in 0..1
  Vec4 slice;             // 9-slice insets in texture pixels (left, top, right, bottom); all 0: stretched
  // Untextured quads use radius and border (anti-aliased); textured quads ignore them. Vertical fill rises from
  // the bottom, horizontal grows from the left, radial turns clockwise from the top; fillReverse mirrors each.
  float sliceScale = 1;  // pixels of the window per texture pixel at the slices
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;  // 0..1
  bool fillReverse = false;
  float rotation = 0;   // degrees anticlockwise on screen, about the rect's centre
  QuadPalette palette;  // textured quads: the rows the art is recoloured in as it is drawn
  /// The fill and palette as the graphic that drew the quad holds them, where they may change without the list
  /// being built again (a progress bar's amount, a picture's colours): then they win over `fillAmount` and
  /// `palette`. The graphic writes them in place, so a list that holds the quad draws them as a list built anew.
  std::shared_ptr<const QuadLive> live;
  /// What keeps the texture from being taken back while a list holds the quad (a picture's resolved sprite, which
  /// its cache keeps for as long as a command draws it); null for a texture the list need not keep.
  std::shared_ptr<const void> holds;
  /// The share of the quad filled, as drawn now.
  float Fill() const { return live ? live->fill : fillAmount; }
  /// The rows the art is recoloured in, as drawn now.
  const QuadPalette& Palette() const { return live ? live->palette : palette; }
  /// Whether the quad's rectangle is read where what it follows lies (`QuadLive::place`).
  bool Follows() const { return live && live->place; }
  /// The quad's rectangle, as drawn now.
  Rect Place() const { return Follows() ? live->place(*live) : rect; }
};

/// One line of laid-out glyphs, already shaped by the text service. A label whose text changes to one that lays out
/// alike gives its run the new glyphs in place (`TextEngine::Retext`): a list draws the text its labels hold.
struct TextCmd {
  Vec2 origin;  // baseline start, window pixels
  std::shared_ptr<const struct TextRun> run;
  Color color{1, 1, 1, 1};
  float alpha = 1;
};

/// Triangles with per-vertex colour and texture coordinates (radar, map paths, particles).
struct MeshCmd {
  struct Vertex {
    Vec2 pos;
    Color color;
    Vec2 uv;
  };
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  TextureId texture = 0;
};

struct DrawCmd {
  enum class Kind : uint8_t {
    Quad,
    Text,
    Mesh,
    PushClip,
    PopClip,
    BeginLayer,
    EndLayer,
    PushOffset,
    PopOffset,
    Skip,
    Noted
  } kind;
  QuadCmd quad;
  TextCmd text;
  std::shared_ptr<MeshCmd> mesh;
  Rect clip;             // PushClip: the clip rectangle (intersected with the current one); PushOffset: x, y
  float layerAlpha = 1;  // EndLayer: the layer's opacity; BeginLayer: blur radius in pixels, 0 none
  uint32_t skip = 0;     // Skip: this command and the `skip` - 1 after it draw nothing
  /// Noted: commands an object drew before, noted aside, drawn here as they stand moved by `clip`'s x and y, each
  /// as drawing them anew there writes them (an offset among them moves nothing itself). One command stands for
  /// them, so that an object drawn again from its note writes one command, not a copy of each.
  std::shared_ptr<const std::vector<DrawCmd>> noted;

  /// This command moved by `d`: a quad's rectangle, a text's origin, a clip; an offset moves what it holds.
  void Move(Vec2 d);
};

/// The commands of a frame. A list may be built again in place: the builder keeps runs of the commands it holds
/// (`Keep`), in order, and writes new ones between them, so that a frame in which most of the screen only moved
/// copies little. Kept runs that moved sit between `PushOffset` and `PopOffset`, which add their offset to every
/// position inside them (nested offsets add up). Where commands before a kept run were dropped, the run stays where
/// it stands and the room left before it becomes one `Skip` command, so that a row leaving the top of a grid does
/// not move the commands of every row after it; a reader steps over a `Skip` and the commands it covers
/// (`Next`). The skipped room is held to the size of what is drawn: past that, kept runs move up to close it. An
/// object drawn again from the commands it noted aside writes one `Noted` command that holds them, moved; readers
/// see them through `ForEach` and `Placed`, which also read each quad's rectangle where it follows what moves without
/// the list being built again (`QuadLive::place`), and leave out such a quad that comes out empty.
class DrawList {
 public:
  void Quad(const QuadCmd& q) { Slot(DrawCmd::Kind::Quad).quad = q; }
  void Text(const TextCmd& t) { Slot(DrawCmd::Kind::Text).text = t; }
  void Mesh(std::shared_ptr<MeshCmd> m) { Slot(DrawCmd::Kind::Mesh).mesh = std::move(m); }
  void PushClip(const Rect& r) { Slot(DrawCmd::Kind::PushClip).clip = r; }
  void PopClip() { Slot(DrawCmd::Kind::PopClip); }
  /// Starts drawing into an offscreen layer. `blur` > 0: the layer starts with a blurred copy of what is below.
  void BeginLayer(float blur = 0) { Slot(DrawCmd::Kind::BeginLayer).layerAlpha = blur; }
  /// Composites the innermost layer with this opacity.
  void EndLayer(float alpha) { Slot(DrawCmd::Kind::EndLayer).layerAlpha = alpha; }
  /// Moves what follows, up to the matching `PopOffset`, by `d` pixels.
  void PushOffset(Vec2 d) { Slot(DrawCmd::Kind::PushOffset).clip = {d.x, d.y, 0, 0}; }
  void PopOffset() { Slot(DrawCmd::Kind::PopOffset); }
  /// Draws `cmds`, commands noted aside when an object drew them, moved by `d`, as one command (`Kind::Noted`).
  void Noted(std::shared_ptr<const std::vector<DrawCmd>> cmds, Vec2 d) {
    DrawCmd& c = Slot(DrawCmd::Kind::Noted);
    c.clip = {d.x, d.y, 0, 0};
    c.noted = std::move(cmds);
  }
  void Clear() {
    drawnBy = 0;
    cmds_.clear();
    rebuilding_ = false;
    skipped_ = 0;
  }
  /// The commands, skipped ones among them: read them with `Next`.
  const std::vector<DrawCmd>& Commands() const { return cmds_; }
  /// The index of the command to read after the one at `i`.
  size_t Next(size_t i) const { return i + (cmds_[i].kind == DrawCmd::Kind::Skip ? cmds_[i].skip : 1); }
  /// Calls `f` with each command that draws or frames drawing, in order; a noted run's commands come moved, and a
  /// quad whose rectangle follows what moved comes where it lies now.
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < cmds_.size(); i = Next(i)) {
      const DrawCmd& c = cmds_[i];
      if (c.kind == DrawCmd::Kind::Noted)
        EachNoted(c, f);
      else if (c.kind == DrawCmd::Kind::Quad && c.quad.Follows()) [[unlikely]]
        EachPlaced(c, f);
      else if (c.kind != DrawCmd::Kind::Skip)
        f(c);
    }
  }
  /// How many commands the list holds, skipped room among them and a noted run one.
  size_t Size() const { return cmds_.size(); }
  /// How many of the commands are skipped room.
  size_t Skipped() const { return skipped_; }
  /// The commands at their window positions: offsets applied, their own commands left out.
  std::vector<DrawCmd> Placed() const;

  // --- building again in place
  /// Starts filling the list again from its start; until `EndRebuild` its commands can be kept by index.
  void Restart() {
    drawnBy = 0;
    old_ = cmds_.size();
    write_ = tail_ = consumed_ = 0;
    oldSkipped_ = skipped_;
    skipped_ = 0;
    rebuilding_ = true;
  }
  /// Where the next command goes.
  size_t Cursor() const { return rebuilding_ ? write_ : cmds_.size(); }
  /// Whether the commands [from, to) of the list as it stood at `Restart` can still be kept: runs are kept in order.
  bool CanKeep(size_t from, size_t to) const { return rebuilding_ && from >= consumed_ && from <= to && to <= old_; }
  /// Keeps the commands [from, to) of the list as it stood, after what was written; those before them not kept
  /// are dropped. Returns where the kept run now starts (past the cursor when skipped room lies before it).
  size_t Keep(size_t from, size_t to);
  /// Keeps them moved by `d`, between a new `PushOffset` and `PopOffset`; returns where the `PushOffset` stands.
  size_t KeepMoved(size_t from, size_t to, Vec2 d);
  /// The commands [from, to) of the list as it stood, where they stand until they are kept (`CanKeep`): a graphic
  /// whose commands follow more than its rectangle brings them up to date there before they are kept.
  std::span<DrawCmd> Old(size_t from, size_t to) { return {cmds_.data() + tail_ + (from - consumed_), to - from}; }
  /// The commands written from `from` on, up to the cursor, as they stand: what an object just drew, finished in place.
  std::span<DrawCmd> Written(size_t from) { return {cmds_.data() + from, Cursor() - from}; }
  /// Drops the commands of the list as it stood before `to` that were not kept, so that new ones take their room.
  void Drop(size_t to);
  /// Closes an offset as `PopOffset` does, where what the offset holds may grow at its end in a later build (a
  /// scrolled list's rows entering at its bottom): where the list must widen for the close, it widens by `room` more,
  /// and free room before the close becomes skipped room inside the run, which what enters there later takes
  /// rather than widening the list once more.
  void PopOffsetLeavingRoom(size_t room);
  /// Sets the offset of the `PushOffset` at `index`.
  void SetOffset(size_t index, Vec2 d) { cmds_[index].clip = {d.x, d.y, 0, 0}; }
  /// Ends a rebuild: what was not kept goes.
  void EndRebuild();
  /// The build that filled the list, as its builder numbers them; 0: none.
  uint64_t builtBy = 0;
  /// The build whose commands the list holds as that build ended, as its builder numbers them (whether or not it
  /// noted them to keep, as `builtBy` says); 0: none, or cleared or restarted since.
  uint64_t drawnBy = 0;

 private:
  /// The next command, as a new one of kind `k` stands: written where it goes, not built beside and moved there.
  /// A command taken from the room of old ones is cleared of what the old one held.
  DrawCmd& Slot(DrawCmd::Kind k) {
    DrawCmd* c;
    if (!rebuilding_) {
      c = &cmds_.emplace_back();
    } else if (write_ == tail_ && consumed_ == old_) {
      c = &cmds_.emplace_back();
      tail_ = ++write_;
    } else {
      if (write_ == tail_) Widen(1);
      c = &cmds_[write_++];
      Blank(*c, k);
    }
    c->kind = k;
    return *c;
  }
  /// Clears a command to stand as a new one of kind `k`; the caller then writes what it draws. Only what the old one
  /// held is let go: every reader reads a command by its kind, and each writer writes all its kind reads (a quad,
  /// a text, a clip, an opacity), so the figures an old command left in the fields of other kinds are read by none.
  static void Blank(DrawCmd& c, DrawCmd::Kind k) {
    if (k != DrawCmd::Kind::Quad) {
      if (c.quad.live) c.quad.live.reset();
      if (c.quad.holds) c.quad.holds.reset();
    }
    if (c.text.run) c.text.run.reset();
    if (c.mesh) c.mesh.reset();
    if (c.noted) c.noted.reset();
  }
  template <class F>
  static void EachNoted(const DrawCmd& c, F& f) {
    DrawCmd moved;
    Vec2 d{c.clip.x, c.clip.y};
    for (const DrawCmd& n : *c.noted) {
      moved = n;
      if (moved.kind == DrawCmd::Kind::Quad && moved.quad.Follows()) {
        moved.quad.rect = moved.quad.Place();
        if (moved.quad.rect.w <= 0 || moved.quad.rect.h <= 0) continue;
      }
      moved.Move(d);
      f(static_cast<const DrawCmd&>(moved));
    }
  }
  /// A quad whose rectangle follows what moved, where it lies now; nothing where that is empty.
  template <class F>
  [[gnu::noinline]] static void EachPlaced(const DrawCmd& c, F& f) {
    const Rect r = c.quad.Place();
    if (r.w <= 0 || r.h <= 0) return;
    DrawCmd placed = c;
    placed.quad.rect = r;
    f(static_cast<const DrawCmd&>(placed));
  }
  void Widen(size_t n);
  /// Drops the old commands from `consumed_` to `to`, counting the skipped room among them.
  void Consume(size_t to);
  /// Makes the free room before a kept run skipped room, if the list may hold that much more; the run then stays.
  bool SkipRoom();
  /// The skipped room among the commands [from, to) at their current place.
  size_t SkippedIn(size_t from, size_t to) const;

  std::vector<DrawCmd> cmds_;
  // While rebuilding: [0, write_) is the new list, [tail_, end) the commands of the old one from `consumed_` on,
  // and what lies between is free.
  bool rebuilding_ = false;
  size_t old_ = 0, write_ = 0, tail_ = 0, consumed_ = 0;
  // The skipped room in the list; while rebuilding, in the new list and in what is left of the old one.
  size_t skipped_ = 0, oldSkipped_ = 0;
};

}  // namespace tolva
