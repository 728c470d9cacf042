#pragma once
// What the UI hands to the renderer each frame it draws. Coordinates are window pixels, origin top-left.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tolva {

/// A texture owned by the renderer's cache, by id. 0 is "none".
using TextureId = uint32_t;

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
  float rotation = 0;  // degrees anticlockwise on screen, about the rect's centre
};

/// One line of laid-out glyphs, already shaped by the text service.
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
  enum class Kind : uint8_t { Quad, Text, Mesh, PushClip, PopClip, BeginLayer, EndLayer } kind;
  QuadCmd quad;
  TextCmd text;
  std::shared_ptr<MeshCmd> mesh;
  Rect clip;             // PushClip: the clip rectangle (intersected with the current one)
  float layerAlpha = 1;  // EndLayer: the layer's opacity; BeginLayer: blur radius in pixels, 0 none
};

class DrawList {
 public:
  void Quad(const QuadCmd& q) { cmds_.push_back({DrawCmd::Kind::Quad, q, {}, nullptr, {}, 1}); }
  void Text(const TextCmd& t) { cmds_.push_back({DrawCmd::Kind::Text, {}, t, nullptr, {}, 1}); }
  void Mesh(std::shared_ptr<MeshCmd> m) { cmds_.push_back({DrawCmd::Kind::Mesh, {}, {}, std::move(m), {}, 1}); }
  void PushClip(const Rect& r) { cmds_.push_back({DrawCmd::Kind::PushClip, {}, {}, nullptr, r, 1}); }
  void PopClip() { cmds_.push_back({DrawCmd::Kind::PopClip, {}, {}, nullptr, {}, 1}); }
  /// Starts drawing into an offscreen layer. `blur` > 0: the layer starts with a blurred copy of what is below.
  void BeginLayer(float blur = 0) { cmds_.push_back({DrawCmd::Kind::BeginLayer, {}, {}, nullptr, {}, blur}); }
  /// Composites the innermost layer with this opacity.
  void EndLayer(float alpha) { cmds_.push_back({DrawCmd::Kind::EndLayer, {}, {}, nullptr, {}, alpha}); }
  void Clear() { cmds_.clear(); }
  const std::vector<DrawCmd>& Commands() const { return cmds_; }
  size_t Size() const { return cmds_.size(); }

 private:
  std::vector<DrawCmd> cmds_;
};

}  // namespace tolva
