#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/gfx/palette.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "engine/ui/layered_image.h"

namespace tolva {

void FitAspect(Rect& rect, float aspect) {
  float w = rect.w, h = rect.h;
  if (w / h > aspect) {
    float nw = h * aspect;
    rect.x += (w - nw) / 2;
    rect.w = nw;
  } else {
    float nh = w / aspect;
    rect.y += (h - nh) / 2;
    rect.h = nh;
  }
}

SharedPalette::SharedPalette() : plain_(std::make_shared<QuadLive>()), greyed_(std::make_shared<QuadLive>()) {
  greyed_->palette.greyed = true;
}

void SharedPalette::Set(std::span<const PaletteId> rows) {
  // Row by row, in place: a palette built aside and copied whole is read back in pieces it was not written in.
  const PaletteId r[3] = {rows.size() > 0 ? rows[0] : PaletteId(0), rows.size() > 1 ? rows[1] : PaletteId(0),
                          rows.size() > 2 ? rows[2] : PaletteId(0)};
  QuadPalette& plain = plain_->palette;
  if (plain.rows[0] == r[0] && plain.rows[1] == r[1] && plain.rows[2] == r[2] && !plain.greyed) return;
  QuadPalette& greyed = greyed_->palette;
  for (size_t i = 0; i < 3; ++i) plain.rows[i] = greyed.rows[i] = r[i];
  plain.greyed = false;
  greyed.greyed = true;
  if (!followers_.empty())
    std::erase_if(followers_, [&](const std::weak_ptr<QuadLive>& w) {
      auto live = w.lock();
      if (live)
        for (size_t i = 0; i < 3; ++i) live->palette.rows[i] = r[i];
      return !live;
    });
  // The quads read the rows where they are held: a list that holds them draws the new ones as it stands.
  if (Runtime::HasCurrent()) Runtime::Current().repaintDirty = true;
}

void SharedPalette::Follow(const std::shared_ptr<QuadLive>& own) const {
  for (const auto& w : followers_)
    if (w.lock() == own) return;
  std::erase_if(followers_, [](const std::weak_ptr<QuadLive>& w) { return w.expired(); });
  followers_.push_back(own);
}

void Image::DrawWith(std::shared_ptr<const SharedPalette> shared) {
  if (shared == shared_) return;
  shared_ = std::move(shared);
  // Its own `QuadLive` may follow the rows it leaves: the next drawing takes another.
  drawn_.reset();
  object().MarkDrawDirty();
}

void Image::SetSprite(std::string_view address) {
  if (address == sprite.address) return;
  sprite.address.assign(address);
  object().MarkDrawDirty();
}

void Image::SetFillAmount(float amount) {
  // Non-finite amounts draw as empty rather than as garbage.
  float a = std::isfinite(amount) ? std::clamp(amount, 0.f, 1.f) : 0.f;
  if (a == fillAmount) return;
  fillAmount = a;
  if (type != ImageType::Filled) return object().MarkDrawDirty();
  // Not drawn yet (a bar below a list's view): its first drawing reads the amount.
  if (!drawn_) return;
  // Its rectangle, picture and colours are as drawn: the commands that hold the amount draw the new one, and a
  // list that holds them may be kept whole.
  drawn_->fill = a;
  if (Runtime::HasCurrent()) Runtime::Current().repaintDirty = true;
}

void Image::SetPalette(std::span<const std::string_view> rows, bool grey) { SetPalette(rows, {}, grey); }

void Image::SetPalette(std::span<const std::string_view> rows, std::span<const PaletteId> ids, bool grey) {
  bool same = palette.size() == rows.size() && greyed == grey;
  for (size_t i = 0; same && i < rows.size(); ++i) same = palette[i] == rows[i];
  if (same) return;
  const bool was = greyed || !palette.empty(), wasGreyed = greyed;
  // Written into the image's own strings, so that new colours allocate nothing.
  palette.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) palette[i].assign(rows[i]);
  greyed = grey;
  if (ids.size() == rows.size()) {
    // The caller found the rows' ids: the quads carry them without a lookup by name.
    for (size_t i = 0; i < 3; ++i) {
      tintRows_[i].assign(i < rows.size() ? rows[i] : std::string_view());
      tint_.rows[i] = i < ids.size() ? ids[i] : PaletteId(0);
    }
    tint_.greyed = tintGreyed_ = greyed;
  }
  const bool is = greyed || !palette.empty();
  // Drawn in shared rows, its own show nothing: only a new grey-out is drawn anew.
  if (shared_) return greyed == wasGreyed ? void() : object().MarkDrawDirty();
  if (!was || !is || !drawn_ || !drawnPaletted_) return object().MarkDrawDirty();
  // The same sprite in other rows: the commands that carry the rows draw the new ones.
  drawn_->palette = Tint();
  if (Runtime::HasCurrent()) Runtime::Current().repaintDirty = true;
}

void Image::Draw(DrawContext& ctx) {
  QuadCmd q;
  q.rect = ctx.pixels;
  q.color = color;
  q.color.a *= ctx.alpha;
  q.color2 = to;
  q.color2.a *= ctx.alpha;
  q.gradient = gradient;
  q.radius = radius * ctx.scale;
  q.border = border * ctx.scale;
  q.fill = type == ImageType::Filled ? (fill == FillMethod::None ? FillMethod::Horizontal : fill) : FillMethod::None;
  q.fillAmount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.f, 1.f) : 0.f;
  q.fillReverse = fillReverse;
  const bool paletted = !sprite.empty() && (shared_ || greyed || !palette.empty());
  drawnPaletted_ = paletted;
  if (paletted && shared_ && q.fill == FillMethod::None) {
    // The shared rows themselves: the one place new colours are written.
    q.live = shared_->Live(greyed);
  } else if (q.fill != FillMethod::None || paletted) {
    if (!drawn_) drawn_ = std::make_shared<QuadLive>();
    drawn_->fill = q.fillAmount;
    if (paletted && shared_) {
      // A fill of its own: the shared rows are written into it too.
      drawn_->palette = shared_->Rows();
      drawn_->palette.greyed = greyed;
      shared_->Follow(drawn_);
    } else {
      drawn_->palette = paletted ? Tint() : QuadPalette{};
    }
    q.live = drawn_;
  }
  q.rotation = -object().transform().rotation.z;
  if (q.color.a <= 0 && (gradient == GradientDir::None || q.color2.a <= 0)) return;
  if (!sprite.empty()) {
    SpriteHold held = held_.lock();
    if (!held || held->gone || !Holds(q.rect.h, paletted)) {
      heldAddress_ = sprite.address;
      heldHeight_ = q.rect.h;
      heldPaletted_ = paletted;
      PaletteKey key;
      key.paletted = paletted;
      held = SpriteCatalogue::Get().Hold(sprite.address, q.rect.h, key);
      held_ = held;
    }
    if (paletted) q.palette = q.live->palette;
    if (!held) return;  // the catalogue has logged it; a missing picture hides
    const SpriteInfo& info = held->info;
    q.texture = info.texture;
    if (type == ImageType::Sliced) {
      q.slice = info.slice;
      q.sliceScale = 1;
    }
    if (preserveAspect && info.aspect > 0) FitAspect(q.rect, info.aspect);
    q.holds = std::move(held);
  }
  ctx.list.Quad(q);
}

bool Image::Holds(float pixelHeight, bool paletted) const {
  return pixelHeight == heldHeight_ && paletted == heldPaletted_ && sprite.address == heldAddress_;
}

const QuadPalette& Image::Tint() {
  bool same = greyed == tintGreyed_;
  for (size_t i = 0; same && i < 3; ++i)
    same = (i < palette.size() ? std::string_view(palette[i]) : std::string_view()) == tintRows_[i];
  if (same) return tint_;
  // Written into the image's own strings: a new palette allocates nothing.
  for (size_t i = 0; i < 3; ++i) {
    tintRows_[i].assign(i < palette.size() ? std::string_view(palette[i]) : std::string_view());
    tint_.rows[i] = PaletteIdOf(tintRows_[i]);
  }
  tint_.greyed = tintGreyed_ = greyed;
  return tint_;
}

TOLVA_COMPONENT(Image, "image");

}  // namespace tolva
