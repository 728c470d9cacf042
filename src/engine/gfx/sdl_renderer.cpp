// Draw lists through SDL_RenderGeometry. Quads become cells (one, or nine for 9-slices and rounded corners), cells
// are clipped by the fill, rotated, and batched into one geometry call per texture. A quad with a palette draws its
// paletted texture recoloured, made once per palette from the pixels kept at upload.
#include "engine/gfx/sdl_renderer.h"

#include <SDL.h>

#include <cmath>
#include <list>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/sprites.h"
#include "engine/gfx/text.h"

namespace tolva {
namespace {

Renderer* gCurrent = nullptr;
constexpr float kPi = 3.14159265358979f;

struct Pt {
  float x, y, u, v;
};

Pt Mix(const Pt& a, const Pt& b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.u, b.u, t), Lerp(a.v, b.v, t)};
}

// Keeps the part of a convex polygon where nx * (x - cx) + ny * (y - cy) >= 0.
struct HalfPlane {
  float nx, ny, cx, cy;
  float Eval(const Pt& p) const { return nx * (p.x - cx) + ny * (p.y - cy); }
};

using Poly = std::vector<Pt>;

// Cuts a convex polygon by one half-plane, walking its edges in order: corners inside are kept,
// and an edge that changes side adds the point where it crosses. Texture coordinates are mixed
// along with the position, so the picture is cut rather than squeezed. `scratch` is swapped with
// the polygon, which lets both buffers keep their memory between calls.
void ClipPoly(Poly& poly, const HalfPlane& h, Poly& scratch) {
  scratch.clear();
  for (size_t i = 0; i < poly.size(); ++i) {
    const Pt& a = poly[i];
    const Pt& b = poly[(i + 1) % poly.size()];
    float da = h.Eval(a), db = h.Eval(b);
    if (da >= 0) scratch.push_back(a);
    // The two distances lie on different sides of zero, so the divisor is never 0. With da = 3 and
    // db = -1 the crossing is at 3 / 4 of the way from a to b.
    if ((da >= 0) != (db >= 0)) scratch.push_back(Mix(a, b, da / (da - db)));
  }
  poly.swap(scratch);
}

uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Takes a point of the quad before rotation, so a gradient turns with its quad. Points outside the
// rectangle clamp to its edge, and a side without length counts as 0.
Color GradientAt(const QuadCmd& q, float x, float y) {
  float tx = q.rect.w > 0 ? std::clamp((x - q.rect.x) / q.rect.w, 0.f, 1.f) : 0;
  float ty = q.rect.h > 0 ? std::clamp((y - q.rect.y) / q.rect.h, 0.f, 1.f) : 0;
  switch (q.gradient) {
    case GradientDir::Horizontal: return Lerp(q.color, q.color2, tx);
    case GradientDir::Vertical: return Lerp(q.color, q.color2, ty);
    case GradientDir::Corners:
      return Lerp(Lerp(q.corners[0], q.corners[1], tx), Lerp(q.corners[3], q.corners[2], tx), ty);
    default: return q.color;
  }
}

// Half-planes of the visible part of a fill, as one or two convex pieces.
std::vector<std::vector<HalfPlane>> FillPieces(const QuadCmd& q) {
  const Rect& r = q.rect;
  float a = std::clamp(q.Fill(), 0.f, 1.f);
  // One piece without planes means the whole quad; the empty list below means nothing is drawn.
  // The two must not be confused.
  if (q.fill == FillMethod::None || a >= 1) return {{}};
  if (a <= 0) return {};
  if (q.fill == FillMethod::Horizontal)
    return {{q.fillReverse ? HalfPlane{1, 0, r.x + r.w * (1 - a), 0} : HalfPlane{-1, 0, r.x + r.w * a, 0}}};
  // With y = 100, h = 80 and a fill of 0.25 the cut is at 160 and the lower 20 pixels stay;
  // reversed, it is at 120 and the upper 20 stay.
  if (q.fill == FillMethod::Vertical)  // rises from the bottom; reversed it hangs from the top
    return {{q.fillReverse ? HalfPlane{0, -1, 0, r.y + r.h * a} : HalfPlane{0, 1, 0, r.y + r.h * (1 - a)}}};
  // Radial: clockwise from the top (reversed: anticlockwise), in wedges of at most half a turn.
  float cx = r.x + r.w / 2, cy = r.y + r.h / 2, total = 2 * kPi * a;
  std::vector<std::vector<HalfPlane>> pieces;
  // Two half-planes can only bound a wedge of up to half a turn, so a larger fill is split: 0.75
  // gives one piece from 0 to 180 degrees and one from 180 to 270. The small tolerance keeps
  // rounding from adding a sliver after an exact half.
  for (float start = 0; start < total - 1e-6f; start += kPi) {
    float t0 = start, t1 = std::min(total, start + kPi);
    // Reversing mirrors the wedge about the vertical axis: 0 to 90 degrees becomes 270 to 360. The
    // ends swap so that t0 stays the smaller one, which the signs of the normals below depend on.
    if (q.fillReverse) std::tie(t0, t1) = std::pair{2 * kPi - t1, 2 * kPi - t0};
    Vec2 d0{std::sin(t0), -std::cos(t0)}, d1{std::sin(t1), -std::cos(t1)};
    pieces.push_back({HalfPlane{-d0.y, d0.x, cx, cy}, HalfPlane{d1.y, -d1.x, cx, cy}});
  }
  return pieces;
}

struct Tex {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  int left = 0;  // the columns a text's picture reaches left of the run's start
};

/// A texture recoloured for a palette quad, made from the pixels of a paletted texture.
struct PaletteEntry {
  Tex tex;
  size_t bytes = 0;
  uint64_t draw = 0;  // the last draw that used it
};

/// A paletted texture and the palette it is drawn in.
struct PaletteUse {
  TextureId texture;
  QuadPalette palette;
  friend bool operator==(const PaletteUse&, const PaletteUse&) = default;
};
struct PaletteUseHash {
  size_t operator()(const PaletteUse& u) const {
    // The three row ids take 16 bits each and the grey-out the bit above them, so different
    // palettes give different `k`.
    uint64_t k = uint64_t(u.palette.rows[0]) | uint64_t(u.palette.rows[1]) << 16 | uint64_t(u.palette.rows[2]) << 32 |
                 uint64_t(u.palette.greyed) << 48;
    return std::hash<uint64_t>()(k * 0x9e3779b97f4a7c15ull ^ u.texture);
  }
};

struct TextEntry {
  Tex tex;
  size_t bytes = 0;
  uint64_t draw = 0;  // the last draw that used it
  std::list<std::string>::iterator lru;
};

}  // namespace

Renderer* Renderer::Current() { return gCurrent; }
void Renderer::SetCurrent(Renderer* r) { gCurrent = r; }

struct SdlRenderer::Impl {
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // headless only
  SDL_Window* window = nullptr;
  bool premultipliedLayers = false;
  bool software = false;  // axis-aligned pieces go through the blitters, far faster than triangles there

  std::unordered_map<TextureId, Tex> textures;
  // The pixels of the paletted textures, and the textures recoloured from them for the palettes quads carried:
  // past the bound, those the current draw has not used go.
  std::unordered_map<TextureId, Bitmap> palettedPixels;
  std::unordered_map<PaletteUse, PaletteEntry, PaletteUseHash> recoloured;
  size_t paletteBytes = 0, paletteLimit = 2u << 20;
  TextureId nextId = 1;
  // The corner shapes are white with the coverage in alpha, so a single texture serves quads of
  // any colour and size that share a radius and border.
  std::map<std::pair<int, int>, Tex> coverage;  // (radius, border) -> corner coverage

  std::unordered_map<std::string, TextEntry> textCache;
  std::list<std::string> textLru;
  // Past the bound, the texts the current draw has not used go: a screen left behind gives its texts back.
  size_t textBytes = 0, textLimit = 2u << 20;
  // Goes up by one at the start of each `Run`. Cache entries are stamped with it, and trimming for
  // size spares those that carry the current number.
  uint64_t draws = 0;

  // Per frame state.
  SDL_Texture* batchTexture = nullptr;
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  std::vector<SDL_Rect> clips;
  std::vector<SDL_Texture*> layerStack;
  std::vector<SDL_Texture*> layerPool;  // screen-sized targets, reused between frames
  int layerW = 0, layerH = 0;
  Tex blurTex;
  std::vector<uint32_t> blurA, blurB;
  Poly poly, scratch;
  // Kept for a window only, so that `ReadPixels` can draw the frame once more.
  DrawList last;
  Color lastClear;

  ~Impl() {
    // Textures belong to the renderer that made them, so they go before it; the headless surface
    // goes last because the software renderer draws into it. The window is not destroyed here: it
    // belongs to the caller and must outlive this object.
    for (auto& [id, t] : textures) SDL_DestroyTexture(t.texture);
    for (auto& [k, e] : recoloured) SDL_DestroyTexture(e.tex.texture);
    for (auto& [k, t] : coverage) SDL_DestroyTexture(t.texture);
    for (auto& [k, e] : textCache) SDL_DestroyTexture(e.tex.texture);
    for (SDL_Texture* t : layerPool) SDL_DestroyTexture(t);
    if (blurTex.texture) SDL_DestroyTexture(blurTex.texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  void Init() {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    bool targets = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    software = info.flags & SDL_RENDERER_SOFTWARE;
    if (!targets) log::Warn("renderer has no render targets: layers draw directly");
  }

  Vec2 Size() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return {float(w), float(h)};
  }

  // ---- batching

  void Flush() {
    if (!verts.empty())
      SDL_RenderGeometry(renderer, batchTexture, verts.data(), int(verts.size()), indices.data(), int(indices.size()));
    verts.clear();
    indices.clear();
  }

  void UseTexture(SDL_Texture* t) {
    // One geometry call takes one texture, so a change of texture sends what has been gathered.
    // Call this before adding vertices or blitting, or they are drawn with whatever texture was
    // current.
    if (t != batchTexture) Flush();
    batchTexture = t;
  }

  // Emits the current polygon as a triangle fan, rotated about (cx, cy).
  void EmitPoly(const QuadCmd& q, float cosA, float sinA) {
    if (poly.size() < 3) return;
    int base = int(verts.size());
    float cx = q.rect.x + q.rect.w / 2, cy = q.rect.y + q.rect.h / 2;
    for (const Pt& p : poly) {
      float dx = p.x - cx, dy = p.y - cy;
      // Window y grows downwards, so these signs turn anticlockwise on screen: at 90 degrees a
      // point 10 to the right of the centre goes to 10 above it. The colour is taken at the point
      // before it is turned.
      SDL_FPoint pos{cx + dx * cosA + dy * sinA, cy - dx * sinA + dy * cosA};
      verts.push_back({pos, ToSdl(GradientAt(q, p.x, p.y)), {p.u, p.v}});
    }
    // A fan from the first corner covers any convex polygon: five corners give the triangles 0 1
    // 2, 0 2 3 and 0 3 4. `base` is needed because the batch may already hold vertices of other
    // quads.
    for (int i = 1; i + 1 < int(poly.size()); ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
  }

  // Draws the grid cells between xs/ys (with texture coordinates us/vs); `skip` leaves a cell out.
  template <size_t N>
  void Cells(const QuadCmd& q, const float (&xs)[N], const float (&ys)[N], const float (&us)[N], const float (&vs)[N],
             int skip = -1) {
    // Cells are numbered row by row, so in a 3 by 3 grid `skip` 4 is the centre. The blitters take
    // whole rectangles, and `Blit` cuts the fill itself.
    if (Blittable(q)) {
      for (size_t j = 0; j + 1 < N; ++j)
        for (size_t i = 0; i + 1 < N; ++i)
          if (int(j * (N - 1) + i) != skip)
            Blit(q, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                 {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, q.color);
      return;
    }
    auto pieces = FillPieces(q);
    float a = q.rotation * kPi / 180, cosA = std::cos(a), sinA = std::sin(a);
    for (size_t j = 0; j + 1 < N; ++j)
      for (size_t i = 0; i + 1 < N; ++i) {
        // Cells without area are left out. They arise where a slice is 0, or where opposite
        // corners meet and leave no middle.
        if (int(j * (N - 1) + i) == skip || xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        for (const auto& planes : pieces) {
          poly = {{xs[i], ys[j], us[i], vs[j]},
                  {xs[i + 1], ys[j], us[i + 1], vs[j]},
                  {xs[i + 1], ys[j + 1], us[i + 1], vs[j + 1]},
                  {xs[i], ys[j + 1], us[i], vs[j + 1]}};
          for (const HalfPlane& h : planes) ClipPoly(poly, h, scratch);
          EmitPoly(q, cosA, sinA);
        }
      }
  }

  bool Blittable(const QuadCmd& q) const {
    // A blit can neither turn, nor cut a wedge, nor vary its colour, so quads that need any of
    // these go through triangles even in the software renderer.
    return software && q.rotation == 0 && q.fill != FillMethod::Radial360 && q.gradient == GradientDir::None;
  }

  // One axis-aligned piece of `q` drawn by the blitters, cut by a horizontal or vertical fill.
  void Blit(const QuadCmd& q, Rect r, Rect uv, Color color) {
    // The fill becomes a range lo to hi along one axis of the whole quad, and the piece is cut to
    // it, so the pieces of a 9-slice stop at a common edge. Without a fill the range is wide open
    // and the piece passes uncut.
    float a = std::clamp(q.Fill(), 0.f, 1.f);
    float lo = -1e9f, hi = 1e9f;
    const Rect& f = q.rect;
    if (q.fill == FillMethod::Horizontal)
      (q.fillReverse ? lo : hi) = q.fillReverse ? f.Right() - f.w * a : f.x + f.w * a;
    if (q.fill == FillMethod::Vertical) (q.fillReverse ? hi : lo) = q.fillReverse ? f.y + f.h * a : f.y + f.h * (1 - a);
    bool horizontal = q.fill == FillMethod::Horizontal;
    float p0 = horizontal ? r.x : r.y, p1 = horizontal ? r.Right() : r.y + r.h;
    float c0 = std::max(p0, lo), c1 = std::min(p1, hi);
    if (c1 <= c0 || r.w <= 0 || r.h <= 0) return;
    // The part kept, as shares of the piece, cuts the texture rectangle alike: a piece from 0 to
    // 40 kept from 10 on has t0 = 0.25 and t1 = 1, and loses the first quarter of its texture.
    float t0 = (c0 - p0) / (p1 - p0), t1 = (c1 - p0) / (p1 - p0);
    if (horizontal)
      r = {c0, r.y, c1 - c0, r.h}, uv = {uv.x + uv.w * t0, uv.y, uv.w * (t1 - t0), uv.h};
    else
      r = {r.x, c0, r.w, c1 - c0}, uv = {uv.x, uv.y + uv.h * t0, uv.w, uv.h * (t1 - t0)};
    Copy(r, uv, color);
  }

  // Draws a rectangle of the current texture (or a solid one) at once.
  void Copy(const Rect& r, const Rect& uv, Color color) {
    // This draws immediately, so triangles gathered earlier must go out first to keep the order of
    // the list.
    Flush();
    SDL_FRect dst{r.x, r.y, r.w, r.h};
    SDL_Color c = ToSdl(color);
    if (!batchTexture) {
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      // An opaque fill needs no blending: it replaces what is below and skips the reading back.
      SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderFillRectF(renderer, &dst);
      return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(batchTexture, nullptr, nullptr, &tw, &th);
    SDL_Rect src{int(std::lround(uv.x * tw)), int(std::lround(uv.y * th)), 0, 0};
    // Both edges are rounded and the width is taken between them, so neighbouring pieces share an
    // edge in the texture. At least one texel is copied, even where a piece covers less than one.
    src.w = std::max(1, int(std::lround((uv.x + uv.w) * tw)) - src.x);
    src.h = std::max(1, int(std::lround((uv.y + uv.h) * th)) - src.y);
    SDL_SetTextureColorMod(batchTexture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(batchTexture, c.a);
    SDL_RenderCopyF(renderer, batchTexture, &src, &dst);
  }

  // Two-colour gradients as thin bands of solid colour, for the software renderer.
  void Bands(const QuadCmd& q) {
    const Rect& r = q.rect;
    bool horizontal = q.gradient == GradientDir::Horizontal;
    float extent = horizontal ? r.w : r.h;
    // Bands are about two pixels thick, at most 256 of them: 100 pixels give 50 bands. Each takes
    // the colour at its middle, so the first of 50 lies at 0.01 and the two ends are evenly
    // treated. `Blit` then cuts the bands by the fill of the whole quad.
    int n = std::clamp(int(extent / 2), 1, 256);
    UseTexture(nullptr);
    for (int i = 0; i < n; ++i) {
      float a = extent * i / n, b = extent * (i + 1) / n;
      Rect band = horizontal ? Rect{r.x + a, r.y, b - a, r.h} : Rect{r.x, r.y + a, r.w, b - a};
      Color c = Lerp(q.color, q.color2, (i + 0.5f) / n);
      Blit(q, band, {0, 0, 1, 1}, c);
    }
  }

  // A rounded rect for the software renderer: only the corners need coverage; the straight parts are solid. The
  // pieces meet on whole pixels: the blitters round the edges of copies and fills their own ways, which leaves
  // seams of a pixel between pieces that start between pixels.
  void SoftRounded(const QuadCmd& q, float c, float border, float T) {
    float x0 = std::round(q.rect.x), y0 = std::round(q.rect.y);
    const Rect r{x0, y0, std::round(q.rect.Right()) - x0, std::round(q.rect.y + q.rect.h) - y0};
    // `k` is the share of the coverage texture that one corner square takes, `c` of its `T`
    // pixels. The corners are copied one to one and not scaled.
    float k = c / T, cx = r.Right() - c, cy = r.y + r.h - c;
    Blit(q, {r.x, r.y, c, c}, {0, 0, k, k}, q.color);
    Blit(q, {cx, r.y, c, c}, {1 - k, 0, k, k}, q.color);
    Blit(q, {cx, cy, c, c}, {1 - k, 1 - k, k, k}, q.color);
    Blit(q, {r.x, cy, c, c}, {0, 1 - k, k, k}, q.color);
    SDL_Texture* corners = batchTexture;
    // The straight parts are plain fills, which `Copy` makes when there is no current texture; the
    // corner texture is put back at the end.
    batchTexture = nullptr;
    float inner = std::max(0.f, r.w - 2 * c), innerH = std::max(0.f, r.h - 2 * c);
    // An outline is four strips between the corner squares. A filled shape is a middle column of
    // full height with two side strips, so that no pixel is covered twice and a translucent colour
    // stays even.
    if (border > 0) {
      Blit(q, {r.x + c, r.y, inner, border}, {}, q.color);
      Blit(q, {r.x + c, r.y + r.h - border, inner, border}, {}, q.color);
      Blit(q, {r.x, r.y + c, border, innerH}, {}, q.color);
      Blit(q, {r.Right() - border, r.y + c, border, innerH}, {}, q.color);
    } else {
      Blit(q, {r.x + c, r.y, inner, r.h}, {}, q.color);
      Blit(q, {r.x, r.y + c, c, innerH}, {}, q.color);
      Blit(q, {r.Right() - c, r.y + c, c, innerH}, {}, q.color);
    }
    batchTexture = corners;
  }

  // ---- quads

  const Tex& Coverage(int radius, int border) {
    auto key = std::pair{radius, border};
    if (auto it = coverage.find(key); it != coverage.end()) return it->second;
    // The texture is two corner squares a side with two straight pixels between them: radius 8 and
    // border 2 give 18 by 18. The square is as large as the border where that exceeds the radius,
    // so the whole bend of the outline lies inside it.
    int c = std::max(radius, border), size = 2 * c + 2;
    Bitmap img{size, size, std::vector<uint8_t>(size_t(size) * size * 4, 255)};
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        img.rgba[(size_t(y) * size + x) * 4 + 3] = Byte(CornerCoverage(x, y, c, radius, border));
    Tex t = MakeTexture(img);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    return coverage[key] = t;
  }

  // Coverage of pixel (x, y) of a corner texture whose corner squares are c pixels, sampled 4 x 4.
  static float CornerCoverage(int px, int py, int c, int r, int border) {
    auto inside = [&](float x, float y, float inset, float rad) {
      if (x < inset || y < inset) return false;
      // Beyond `o` on either axis the edge is straight and the inset test above has settled it;
      // only the square before it needs the circle.
      float o = inset + rad;
      if (x >= o || y >= o) return true;
      return (x - o) * (x - o) + (y - o) * (y - o) <= rad * rad;
    };
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < 4; ++sx) {
        // Mirror the far half onto the near corner; the two middle columns and rows are the straight edges.
        float x = px + (sx + 0.5f) / 4, y = py + (sy + 0.5f) / 4;
        if (x > c + 1) x = 2 * c + 2 - x;
        if (y > c + 1) y = 2 * c + 2 - y;
        x = std::min(x, float(c)), y = std::min(y, float(c));
        // An outline is the outer shape less the same shape inset by the border. The inner radius
        // shrinks by the border and stops at 0, which gives a square inner corner where the border
        // is the wider of the two.
        bool in =
            inside(x, y, 0, float(r)) && !(border > 0 && inside(x, y, float(border), float(std::max(r - border, 0))));
        hits += in;
      }
    return hits / 16.f;
  }

  void Quad(const QuadCmd& q) {
    const Rect& r = q.rect;
    if (r.w <= 0 || r.h <= 0) return;
    if (q.texture) return TexturedQuad(q);
    // Half the shorter side bounds radius and border, so opposite corners never overlap: in a 40
    // by 13 quad a radius of 20 becomes 6. Any border above 0 is at least one pixel wide.
    float maxR = std::floor(std::min(r.w, r.h) / 2);
    int radius = int(std::lround(std::min(q.radius, maxR)));
    int border = q.border > 0 ? std::max(1, int(std::lround(std::min(q.border, maxR)))) : 0;
    if (radius == 0 && border == 0) {
      bool banded = q.gradient == GradientDir::Horizontal || q.gradient == GradientDir::Vertical;
      if (banded && software && q.rotation == 0 && q.fill != FillMethod::Radial360) return Bands(q);
      UseTexture(nullptr);
      return Cells<2>(q, {r.x, r.Right()}, {r.y, r.y + r.h}, {0, 0}, {0, 0});
    }
    const Tex& t = Coverage(radius, border);
    UseTexture(t.texture);
    float c = float(std::max(radius, border)), T = float(t.w);
    if (Blittable(q)) return SoftRounded(q, c, float(border), T);
    // The middle cells sample the two straight pixels of the coverage texture, which can be
    // stretched to any length without touching the curve. For an outline the centre cell would be
    // fully transparent, so it is left out.
    float us[4] = {0, c / T, (c + 2) / T, 1};
    Cells<4>(q, {r.x, r.x + c, r.Right() - c, r.Right()}, {r.y, r.y + c, r.y + r.h - c, r.y + r.h}, us, us,
             border > 0 ? 4 : -1);
  }

  void TexturedQuad(const QuadCmd& q) {
    auto it = textures.find(q.texture);
    if (it == textures.end()) return;
    const QuadPalette& palette = q.Palette();
    // Both sources hold references into node-based maps, which stay valid while entries are added.
    // An unknown texture id draws nothing.
    const Tex& t = palette.Empty() ? it->second : Recoloured(q.texture, palette, it->second);
    UseTexture(t.texture);
    const Rect& r = q.rect;
    const Rect& uv = q.uv;
    if (q.slice == Vec4{})
      return Cells<2>(q, {r.x, r.Right()}, {r.y, r.y + r.h}, {uv.x, uv.x + uv.w}, {uv.y, uv.y + uv.h});
    float s = q.sliceScale;
    // The insets on screen stop at half the quad so that opposite ones do not cross, while the
    // texture coordinates below keep the full insets: a border too large for its quad is squeezed,
    // not cut.
    float l = std::min(q.slice.x * s, r.w / 2), rt = std::min(q.slice.z * s, r.w / 2);
    float tp = std::min(q.slice.y * s, r.h / 2), bt = std::min(q.slice.w * s, r.h / 2);
    float us[4] = {uv.x, uv.x + q.slice.x / t.w, uv.x + uv.w - q.slice.z / t.w, uv.x + uv.w};
    float vs[4] = {uv.y, uv.y + q.slice.y / t.h, uv.y + uv.h - q.slice.w / t.h, uv.y + uv.h};
    Cells<4>(q, {r.x, r.x + l, r.Right() - rt, r.Right()}, {r.y, r.y + tp, r.y + r.h - bt, r.y + r.h}, us, vs);
  }

  // ---- textures

  Tex MakeTexture(const Bitmap& img) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!t) return {};
    SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return {t, img.width, img.height, img.left};
  }

  // ---- palettes

  /// The paletted texture `id` recoloured in `palette`, made at its first use; the texture itself when it kept no
  /// pixels. The same pixels as the catalogue's own recolouring of the art, so a palette quad draws as a quad of
  /// the recoloured sprite does.
  const Tex& Recoloured(TextureId id, const QuadPalette& palette, const Tex& plain) {
    // The cache is looked up first; a hit only stamps the entry with this draw. On a miss without
    // kept pixels, or when no texture can be made, the plain texture is returned and nothing is
    // stored, so a later draw tries again.
    PaletteUse use{id, palette};
    if (auto it = recoloured.find(use); it != recoloured.end()) {
      it->second.draw = draws;
      return it->second.tex;
    }
    auto px = palettedPixels.find(id);
    if (px == palettedPixels.end()) return plain;
    const PaletteRow* rows[3] = {PaletteRowOf(palette.rows[0]), PaletteRowOf(palette.rows[1]),
                                 PaletteRowOf(palette.rows[2])};
    Tex t = MakeTexture(Recolour(px->second, rows, palette.greyed));
    if (!t.texture) return plain;
    size_t bytes = px->second.rgba.size();
    paletteBytes += bytes;
    return recoloured.emplace(use, PaletteEntry{t, bytes, draws}).first->second.tex;
  }

  /// Drops the recoloured textures past the bound that the current draw did not use, and every one of `of`.
  void TrimPalettes(size_t limit, TextureId of = 0) {
    if (paletteBytes <= limit && !of) return;
    for (auto it = recoloured.begin(); it != recoloured.end();) {
      // Upload ids start at 1, so `of` 0 matches no entry. `paletteBytes` falls as entries go, so
      // dropping for size ends as soon as the rest fits, while entries of `of` go even if the
      // current draw used them.
      bool drop = it->first.texture == of || (paletteBytes > limit && it->second.draw != draws);
      if (!drop) {
        ++it;
        continue;
      }
      // Triangles still waiting for this texture must be drawn before it is destroyed.
      if (it->second.tex.texture == batchTexture) Flush(), batchTexture = nullptr;
      SDL_DestroyTexture(it->second.tex.texture);
      paletteBytes -= it->second.bytes;
      it = recoloured.erase(it);
    }
  }

  // ---- text

  static std::string TextKey(const TextRun& run) {
    const TextStyle& s = run.style;
    // Lists what changes the picture of a run. Colour and alpha are left out because they are
    // applied as a tint, so texts that differ only in these share a texture. The text comes last,
    // so a bar inside it cannot be taken for a separator.
    return fmt::format("{}|{}|{}{}{}{}{}|{}|{}|{}|{}", int(s.face), run.height, s.bold, s.italic, s.underline, s.strike,
                       s.upper, s.letterSpacing, s.monospace, int(run.ascent), run.text);
  }

  const Tex* TextTexture(const TextRun& run) {
    std::string key = TextKey(run);
    if (auto it = textCache.find(key); it != textCache.end()) {
      // Splicing moves the node without invalidating the iterator the entry holds. The entry is
      // stamped before the trim, which therefore cannot drop the texture about to be returned.
      textLru.splice(textLru.begin(), textLru, it->second.lru);
      it->second.draw = draws;
      if (textBytes > textLimit) TrimText(textLimit);
      return &it->second.tex;
    }
    Bitmap img = TextEngine::Get().Rasterize(run);
    if (img.Empty()) return nullptr;
    Tex t = MakeTexture(img);
    if (!t.texture) return nullptr;
    textLru.push_front(key);
    size_t bytes = img.rgba.size();
    textBytes += bytes;
    auto& entry = textCache[key] = {t, bytes, draws, textLru.begin()};
    TrimText(textLimit);
    return &entry.tex;
  }

  void TrimText(size_t limit) {
    // What the current draw used stays, so a frame never loses a texture it draws.
    while (textBytes > limit && !textLru.empty()) {
      auto it = textCache.find(textLru.back());
      // The list runs from most to least recently used, so the first entry from the back that this
      // draw used ends the search, even with the bound still exceeded.
      if (it->second.draw == draws) break;  // so is everything more recent
      if (it->second.tex.texture == batchTexture) Flush();
      SDL_DestroyTexture(it->second.tex.texture);
      textBytes -= it->second.bytes;
      textCache.erase(it);
      textLru.pop_back();
    }
  }

  void Text(const TextCmd& cmd) {
    if (!cmd.run) return;
    const TextRun& run = *cmd.run;
    Color tint = run.style.color * cmd.color;
    tint.a *= cmd.alpha;
    if (tint.a <= 0) return;
    // The origin is on the baseline, so the ascent leads up to the top of the picture. Rounding to
    // whole pixels keeps the glyphs from being smeared between two.
    float x = std::round(cmd.origin.x), top = std::round(cmd.origin.y - run.ascent);
    // A run that stands for a sprite has no glyph picture; it is centred in the height of the
    // line.
    if (run.sprite) {
      auto it = textures.find(run.sprite);
      if (it == textures.end()) return;
      UseTexture(it->second.texture);
      return Rectangle({x, top + (run.height - run.spriteSize.y) / 2, run.spriteSize.x, run.spriteSize.y}, {0, 0, 1, 1},
                       tint);
    }
    const Tex* t = TextTexture(run);
    if (!t) return;
    UseTexture(t->texture);
    x -= float(t->left);
    if (run.charAlpha.empty()) return Rectangle({x, top, float(t->w), float(t->h)}, {0, 0, 1, 1}, tint);
    // A slice of the texture per code point, each with its own alpha; the first takes what lies left of the run.
    float cursor = 0, edge = float(t->left);
    for (size_t i = 0; i < run.advances.size(); ++i) {
      edge += run.advances[i];
      // The last slice reaches to the end of the picture, so glyphs that overhang their advance
      // are not cut off. With left = 2, advances 10 and 8 and a picture 22 wide, the slices are 0
      // to 12 and 12 to 22. A code point without an alpha of its own counts as opaque.
      float end = i + 1 == run.advances.size() ? float(t->w) : std::min(edge, float(t->w));
      float a = i < run.charAlpha.size() ? run.charAlpha[i] : 1;
      if (end > cursor && a > 0)
        Rectangle({x + cursor, top, end - cursor, float(t->h)}, {cursor / t->w, 0, (end - cursor) / t->w, 1},
                  tint.WithAlpha(tint.a * a));
      cursor = std::max(cursor, end);
    }
  }

  // An axis-aligned textured rectangle in the current batch.
  void Rectangle(const Rect& r, const Rect& uv, Color tint) {
    if (software) return Copy(r, uv, tint);
    int base = int(verts.size());
    SDL_Color c = ToSdl(tint);
    verts.push_back({{r.x, r.y}, c, {uv.x, uv.y}});
    verts.push_back({{r.Right(), r.y}, c, {uv.x + uv.w, uv.y}});
    verts.push_back({{r.Right(), r.y + r.h}, c, {uv.x + uv.w, uv.y + uv.h}});
    verts.push_back({{r.x, r.y + r.h}, c, {uv.x, uv.y + uv.h}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }

  void Mesh(const MeshCmd& m) {
    SDL_Texture* t = nullptr;
    if (m.texture) {
      auto it = textures.find(m.texture);
      if (it == textures.end()) return;
      t = it->second.texture;
    }
    UseTexture(t);
    int base = int(verts.size());
    for (const auto& v : m.vertices) verts.push_back({{v.pos.x, v.pos.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
    if (m.indices.empty())
      for (int i = 0; i + 2 < int(m.vertices.size()); i += 3)
        indices.insert(indices.end(), {base + i, base + i + 1, base + i + 2});
    size_t first = indices.size();
    for (int i : m.indices)
      if (i >= 0 && i < int(m.vertices.size())) indices.push_back(base + i);
    // Cuts off an unfinished triangle at the end, so that what later commands add to the batch
    // starts on a whole one: 8 indices become 6.
    indices.resize(first + (indices.size() - first) / 3 * 3);
  }

  // ---- clips and layers

  bool ClipEmpty() const { return !clips.empty() && (clips.back().w <= 0 || clips.back().h <= 0); }

  void ApplyClip() {
    // An empty clip is not handed to SDL: `Command` drops drawing for as long as it is on top.
    if (clips.empty())
      SDL_RenderSetClipRect(renderer, nullptr);
    else if (!ClipEmpty())
      SDL_RenderSetClipRect(renderer, &clips.back());
  }

  void PushClip(const Rect& r) {
    Flush();
    // The clip grows outwards to whole pixels, so partly covered edge pixels stay visible: 10.4 to
    // 20.2 becomes 10 to 21. What is waiting is flushed first because it belongs under the former
    // clip.
    SDL_Rect next{int(std::floor(r.x)), int(std::floor(r.y)), 0, 0};
    next.w = int(std::ceil(r.Right())) - next.x;
    next.h = int(std::ceil(r.y + r.h)) - next.y;
    SDL_Rect out{0, 0, 0, 0};
    if (clips.empty())
      out = next;
    else if (!SDL_IntersectRect(&clips.back(), &next, &out))
      out = {0, 0, 0, 0};
    clips.push_back(out);
    ApplyClip();
  }

  void PopClip() {
    if (clips.empty()) return;
    Flush();
    clips.pop_back();
    ApplyClip();
  }

  SDL_Texture* TakeLayer() {
    Vec2 size = Size();
    // A layer is as large as the surface; after a resize the pooled ones no longer fit and are
    // destroyed.
    if (int(size.x) != layerW || int(size.y) != layerH) {
      for (SDL_Texture* t : layerPool) SDL_DestroyTexture(t);
      layerPool.clear();
      layerW = int(size.x), layerH = int(size.y);
    }
    if (!layerPool.empty()) {
      SDL_Texture* t = layerPool.back();
      layerPool.pop_back();
      return t;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, layerW, layerH);
    if (t) SetLayerBlend(t);
    return t;
  }

  void SetLayerBlend(SDL_Texture* t) {
    // Blending into a layer cleared to transparent already multiplies the colour by alpha.
    // Multiplying it again when the layer is drawn would darken soft edges, so this mode adds the
    // source colour as it is.
    SDL_BlendMode pre =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Content drawn into a cleared layer is premultiplied; renderers without custom blending take it straight.
    premultipliedLayers = SDL_SetTextureBlendMode(t, pre) == 0;
    if (!premultipliedLayers) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }

  void BeginLayer(float blur) {
    Flush();
    SDL_Texture* below = layerStack.empty() ? nullptr : layerStack.back();
    // The blurred copy is taken before the target changes, while what lies below is still the
    // target being read.
    if (blur > 0) Snapshot(blur);
    SDL_Texture* t = TakeLayer();
    if (!t) {
      layerStack.push_back(below);  // no render targets: draw straight through
      return;
    }
    layerStack.push_back(t);
    SDL_SetRenderTarget(renderer, t);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    // The clip is lifted so that the blurred copy fills the whole layer, and put back for what is
    // drawn into it.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
    if (blur > 0 && blurTex.texture) SDL_RenderCopy(renderer, blurTex.texture, nullptr, nullptr);
    ApplyClip();
  }

  void EndLayer(float alpha) {
    if (layerStack.empty()) return;
    Flush();
    SDL_Texture* t = layerStack.back();
    layerStack.pop_back();
    SDL_Texture* below = layerStack.empty() ? nullptr : layerStack.back();
    // `BeginLayer` pushed the target below once more when it could not make a layer. The content
    // is then already in place, and there is nothing to composite.
    if (t == below) return;
    SDL_SetRenderTarget(renderer, below);
    ApplyClip();
    uint8_t a = Byte(alpha);
    // A premultiplied layer must have its colour scaled together with its alpha: at opacity 0.5
    // both are scaled by 128 of 255. A straight one is scaled by alpha alone.
    uint8_t m = premultipliedLayers ? a : 255;
    SDL_SetTextureColorMod(t, m, m, m);
    SDL_SetTextureAlphaMod(t, a);
    SDL_RenderCopy(renderer, t, nullptr, nullptr);
    layerPool.push_back(t);
  }

  // Reads what has been drawn so far, shrinks it four times, box-blurs it and keeps it in blurTex.
  void Snapshot(float radius) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<uint32_t>& full = blurA;
    full.resize(size_t(w) * h);
    SDL_RenderSetClipRect(renderer, nullptr);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, full.data(), w * 4) != 0) return;
    ApplyClip();
    constexpr int kDown = 4;
    int sw = std::max(1, w / kDown), sh = std::max(1, h / kDown);
    std::vector<uint32_t> small(size_t(sw) * sh);
    Downscale(full, w, h, small, sw, sh, kDown);
    // The picture is a quarter of the size, so the radius shrinks alike: 12 pixels become 3. Three
    // box passes each way come close to a Gaussian blur.
    int r = std::max(1, int(std::lround(radius / kDown)));
    for (int pass = 0; pass < 3; ++pass) {
      // The first call runs along the rows. The second runs down the columns by swapping the
      // roles: lines of `sh` pixels that lie `sw` apart, each starting one pixel after the last.
      BoxBlur(small, sw, sh, r, 1, sw);
      BoxBlur(small, sh, sw, r, sw, 1);
    }
    if (!blurTex.texture || blurTex.w != sw || blurTex.h != sh) {
      if (blurTex.texture) SDL_DestroyTexture(blurTex.texture);
      blurTex = {SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sw, sh), sw, sh};
      if (!blurTex.texture) return;
      // Linear scaling smooths the small picture as it is stretched over the layer, and without
      // blending it replaces the cleared pixels.
      SDL_SetTextureScaleMode(blurTex.texture, SDL_ScaleModeLinear);
      SDL_SetTextureBlendMode(blurTex.texture, SDL_BLENDMODE_NONE);
    }
    SDL_UpdateTexture(blurTex.texture, nullptr, small.data(), sw * 4);
  }

  static void Downscale(const std::vector<uint32_t>& src, int w, int h, std::vector<uint32_t>& dst, int sw, int sh,
                        int k) {
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        uint32_t acc[4] = {0, 0, 0, 0};
        for (int dy = 0; dy < k; ++dy)
          for (int dx = 0; dx < k; ++dx) {
            // Coordinates are held to the last row and column, for surfaces smaller than one
            // block.
            uint32_t p = src[size_t(std::min(h - 1, y * k + dy)) * w + std::min(w - 1, x * k + dx)];
            for (int c = 0; c < 4; ++c) acc[c] += (p >> (8 * c)) & 255;
          }
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= (acc[c] / (k * k)) << (8 * c);
        dst[size_t(y) * sw + x] = out;
      }
  }

  // One box pass along lines of `len` pixels `step` apart; `lines` lines start `stride` apart.
  static void BoxBlur(std::vector<uint32_t>& px, int len, int lines, int r, int step, int stride) {
    std::vector<uint32_t> line(len);
    for (int l = 0; l < lines; ++l) {
      size_t start = size_t(l) * stride;
      // The line is copied out first because results are written over the pixels that the window
      // still has to read.
      for (int i = 0; i < len; ++i) line[i] = px[start + size_t(i) * step];
      int acc[4] = {0, 0, 0, 0};
      auto add = [&](int i, int sign) {
        uint32_t p = line[std::clamp(i, 0, len - 1)];
        for (int c = 0; c < 4; ++c) acc[c] += sign * int((p >> (8 * c)) & 255);
      };
      // Fills the window of 2r + 1 pixels about pixel 0. After that each step adds the pixel
      // entering and takes off the one leaving, so the cost does not grow with the radius. Past
      // the ends the edge pixel repeats, which keeps the borders from darkening.
      for (int i = -r; i <= r; ++i) add(i, 1);
      for (int i = 0; i < len; ++i) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= uint32_t(acc[c] / (2 * r + 1)) << (8 * c);
        px[start + size_t(i) * step] = out;
        add(i + r + 1, 1);
        add(i - r, -1);
      }
    }
  }

  // ---- frame

  void Run(const DrawList& list, Color clear) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a));
    SDL_RenderClear(renderer);
    batchTexture = nullptr;
    // Counted before any command runs, so that what this frame uses is stamped with the new number
    // and survives the trims.
    ++draws;
    offsets.clear();
    offset = {0, 0};
    list.ForEach([this](const DrawCmd& c) { Command(c); });
    while (!layerStack.empty()) EndLayer(1);
    Flush();
    clips.clear();
    SDL_RenderSetClipRect(renderer, nullptr);
    // Trimmed only after the last flush, when the frame has marked what it uses.
    TrimPalettes(paletteLimit);
  }

  void Command(const DrawCmd& c) {
    bool moved = offset.x != 0 || offset.y != 0;
    switch (c.kind) {
      case DrawCmd::Kind::PushClip:
        return PushClip(moved ? Rect{c.clip.x + offset.x, c.clip.y + offset.y, c.clip.w, c.clip.h} : c.clip);
      case DrawCmd::Kind::PopClip: return PopClip();
      case DrawCmd::Kind::BeginLayer: return BeginLayer(c.layerAlpha);
      case DrawCmd::Kind::EndLayer: return EndLayer(c.layerAlpha);
      case DrawCmd::Kind::PushOffset:
        offsets.push_back(offset);
        offset = {offset.x + c.clip.x, offset.y + c.clip.y};
        return;
      case DrawCmd::Kind::PopOffset:
        if (!offsets.empty()) {
          offset = offsets.back();
          offsets.pop_back();
        }
        return;
      case DrawCmd::Kind::Skip: return;
      default: break;
    }
    // Clips, layers and offsets are handled above even under an empty clip, so that each push
    // still meets its pop; only drawing is dropped here.
    if (ClipEmpty()) return;
    if (c.kind == DrawCmd::Kind::Quad) {
      if (!moved) return Quad(c.quad);
      QuadCmd q = c.quad;
      q.rect.x += offset.x;
      q.rect.y += offset.y;
      return Quad(q);
    }
    if (c.kind == DrawCmd::Kind::Text) {
      if (!moved) return Text(c.text);
      TextCmd t = c.text;
      t.origin = {t.origin.x + offset.x, t.origin.y + offset.y};
      return Text(t);
    }
    if (c.kind == DrawCmd::Kind::Mesh && c.mesh) {
      if (!moved) return Mesh(*c.mesh);
      // The mesh is shared with the list, so its vertices are moved in a copy.
      MeshCmd m = *c.mesh;
      for (auto& v : m.vertices) v.pos = {v.pos.x + offset.x, v.pos.y + offset.y};
      Mesh(m);
    }
  }
  // The offsets of the kept runs being drawn (`PushOffset`), and their sum.
  std::vector<Vec2> offsets;
  Vec2 offset{0, 0};

  Bitmap Read() {
    Vec2 size = Size();
    Bitmap img{int(size.x), int(size.y), std::vector<uint8_t>(size_t(size.x) * size_t(size.y) * 4)};
    if (img.Empty() ||
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4) != 0)
      return {};
    return img;
  }
};

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlRenderer::~SdlRenderer() {
  if (gCurrent == this) gCurrent = nullptr;
}

std::unique_ptr<SdlRenderer> SdlRenderer::Headless(int width, int height, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->surface =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  if (!impl->renderer) {
    // When no renderer was made, `impl` goes out of scope here and its destructor frees the
    // surface.
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  impl->Init();
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(void* sdlWindow, bool vsync, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->window = static_cast<SDL_Window*>(sdlWindow);
  uint32_t flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  // Asked for the software renderer (SDL_RENDER_DRIVER=software), the window's pixels go straight to the screen:
  // presenting them through an emulated graphics driver would load it and cost some 90 MB for nothing.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (driver && std::string_view(driver) == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
  if (!impl->renderer) {
    // The second try asks for the software renderer by name, without vsync, and an error is
    // reported only if that fails as well.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl->renderer) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  impl->Init();
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

Vec2 SdlRenderer::PixelSize() const { return impl_->Size(); }

void SdlRenderer::Draw(const DrawList& list, Color clear) {
  impl_->Run(list, clear);
  if (impl_->window) {
    // The copy shares text runs, meshes and live figures with the list, so what is changed in
    // these afterwards shows when the frame is drawn again.
    impl_->last = list;
    impl_->lastClear = clear;
    SDL_RenderPresent(impl_->renderer);
  }
}

Bitmap SdlRenderer::ReadPixels() {
  if (!impl_->window) return impl_->Read();
  // A presented back buffer is gone; draw the last frame again into a layer texture and read that.
  SDL_Texture* t = impl_->TakeLayer();
  if (!t) return {};
  SDL_SetRenderTarget(impl_->renderer, t);
  SDL_SetRenderDrawColor(impl_->renderer, Byte(impl_->lastClear.r), Byte(impl_->lastClear.g), Byte(impl_->lastClear.b),
                         Byte(impl_->lastClear.a));
  SDL_RenderClear(impl_->renderer);
  impl_->last.ForEach([this](const DrawCmd& c) { impl_->Command(c); });
  impl_->Flush();
  Bitmap img = impl_->Read();
  SDL_SetRenderTarget(impl_->renderer, nullptr);
  impl_->layerPool.push_back(t);
  return img;
}

TextureId SdlRenderer::Upload(const Bitmap& image, bool paletted) {
  // The pixels go to SDL as a bare pointer, so an array shorter than the size claims is refused.
  // Every failure returns 0, the id that stands for no texture, and uses up no id.
  if (image.Empty() || image.rgba.size() < size_t(image.width) * image.height * 4) return 0;
  Tex t = impl_->MakeTexture(image);
  if (!t.texture) return 0;
  TextureId id = impl_->nextId++;
  impl_->textures[id] = t;
  if (paletted) impl_->palettedPixels[id] = image;
  return id;
}

void SdlRenderer::Release(TextureId id) {
  auto it = impl_->textures.find(id);
  if (it == impl_->textures.end()) return;
  if (it->second.texture == impl_->batchTexture) impl_->Flush(), impl_->batchTexture = nullptr;
  SDL_DestroyTexture(it->second.texture);
  impl_->textures.erase(it);
  // Recoloured copies are made only from kept pixels, so a texture without any has none to drop.
  if (impl_->palettedPixels.erase(id)) impl_->TrimPalettes(impl_->paletteLimit, id);
}

size_t SdlRenderer::PaletteCacheBytes() const { return impl_->paletteBytes; }
void SdlRenderer::SetPaletteCacheLimit(size_t bytes) {
  impl_->paletteLimit = bytes;
  impl_->TrimPalettes(bytes);
}

Vec2 SdlRenderer::TextureSize(TextureId id) const {
  auto it = impl_->textures.find(id);
  return it == impl_->textures.end() ? Vec2{} : Vec2{float(it->second.w), float(it->second.h)};
}

size_t SdlRenderer::TextCacheBytes() const { return impl_->textBytes; }
void SdlRenderer::SetTextCacheLimit(size_t bytes) {
  impl_->textLimit = bytes;
  impl_->TrimText(bytes);
}

void SdlRenderer::ReleaseCaches() {
  // With a bound of 0 everything goes except what the last draw used, so drawing the same screen
  // again makes nothing anew.
  impl_->TrimText(0);
  impl_->TrimPalettes(0);
}

}  // namespace tolva
