#include "engine/gfx/draw_list.h"

namespace tolva {

void DrawList::Keep(size_t from, size_t to) {
  // The commands before `from` that nobody kept are free room now.
  tail_ += from - consumed_;
  size_t n = to - from;
  if (tail_ != write_) std::move(cmds_.begin() + tail_, cmds_.begin() + tail_ + n, cmds_.begin() + write_);
  write_ += n;
  tail_ += n;
  consumed_ = to;
}

void DrawList::Widen(size_t n) {
  // Room for more than one: a frame that writes new commands between kept runs moves the rest of the old list
  // a few times, not once a command.
  size_t end = cmds_.size(), more = std::max(n, end / 2 + 16);
  cmds_.resize(end + more);
  std::move_backward(cmds_.begin() + tail_, cmds_.begin() + end, cmds_.end());
  tail_ += more;
}

std::vector<DrawCmd> DrawList::Placed() const {
  std::vector<DrawCmd> out;
  std::vector<Vec2> offsets;
  Vec2 at{0, 0};
  for (const DrawCmd& c : cmds_) {
    switch (c.kind) {
      case DrawCmd::Kind::PushOffset:
        offsets.push_back(at);
        at = {at.x + c.clip.x, at.y + c.clip.y};
        continue;
      case DrawCmd::Kind::PopOffset:
        if (!offsets.empty()) {
          at = offsets.back();
          offsets.pop_back();
        }
        continue;
      default: break;
    }
    DrawCmd& d = out.emplace_back(c);
    d.quad.rect.x += at.x;
    d.quad.rect.y += at.y;
    d.text.origin = {d.text.origin.x + at.x, d.text.origin.y + at.y};
    d.clip.x += at.x;
    d.clip.y += at.y;
    if (c.mesh && (at.x != 0 || at.y != 0)) {
      auto mesh = std::make_shared<MeshCmd>(*c.mesh);
      for (auto& v : mesh->vertices) v.pos = {v.pos.x + at.x, v.pos.y + at.y};
      d.mesh = std::move(mesh);
    }
  }
  return out;
}

}  // namespace tolva
