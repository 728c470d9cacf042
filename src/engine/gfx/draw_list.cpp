#include "engine/gfx/draw_list.h"

namespace tolva {

namespace {
/// Skipped room a list may hold beyond half its size: a small list never moves its kept runs to close it.
constexpr size_t kSkipSlack = 256;
/// A kept run of at most this many commands moves up to the cursor rather than leave room before it: moving it costs
/// less than the room would, which every later build would keep and step over (the closing of a clip and an offset).
constexpr size_t kMovedRun = 4;
}  // namespace

size_t DrawList::SkippedIn(size_t from, size_t to) const {
  size_t n = 0;
  for (size_t i = from; i < to; i = Next(i))
    if (cmds_[i].kind == DrawCmd::Kind::Skip) n += std::min<size_t>(cmds_[i].skip, to - i);
  return n;
}

void DrawList::Consume(size_t to) {
  // The commands before `to` that nobody kept are free room now.
  size_t n = to - consumed_;
  if (n == 0) return;
  oldSkipped_ -= std::min(oldSkipped_, SkippedIn(tail_, tail_ + n));
  tail_ += n;
  consumed_ = to;
}

bool DrawList::SkipRoom() {
  size_t gap = tail_ - write_;
  if (gap == 0) return true;
  if (2 * (skipped_ + oldSkipped_ + gap) > old_ + kSkipSlack) return false;
  DrawCmd& c = cmds_[write_];
  c.kind = DrawCmd::Kind::Skip;
  c.skip = static_cast<uint32_t>(gap);
  c.text.run.reset();
  c.mesh.reset();
  c.noted.reset();
  skipped_ += gap;
  write_ = tail_;
  return true;
}

void DrawList::Drop(size_t to) {
  if (CanKeep(to, to)) Consume(to);
}

size_t DrawList::Keep(size_t from, size_t to) {
  Consume(from);
  size_t n = to - from;
  if (n > 0 && tail_ != write_ && (n <= kMovedRun || !SkipRoom()))
    std::move(cmds_.begin() + tail_, cmds_.begin() + tail_ + n, cmds_.begin() + write_);
  size_t at = write_;
  write_ += n;
  tail_ += n;
  consumed_ = to;
  return at;
}

size_t DrawList::KeepMoved(size_t from, size_t to, Vec2 d) {
  Consume(from);
  size_t n = to - from;
  // The run moves up past the offset's two commands: it alone moves, and the room left goes on to what follows.
  if (tail_ - write_ < 2) Widen(2 - (tail_ - write_));
  size_t at = write_;
  cmds_[write_++] = {DrawCmd::Kind::PushOffset, {}, {}, nullptr, {d.x, d.y, 0, 0}, 1, 0, nullptr};
  std::move(cmds_.begin() + tail_, cmds_.begin() + tail_ + n, cmds_.begin() + write_);
  write_ += n;
  tail_ += n;
  consumed_ = to;
  cmds_[write_++] = {DrawCmd::Kind::PopOffset, {}, {}, nullptr, {}, 1, 0, nullptr};
  return at;
}

void DrawList::PopOffsetLeavingRoom(size_t room) {
  if (rebuilding_) {
    if (write_ == tail_ && consumed_ != old_) Widen(1 + room);
    // All the free room but the close's own is skipped, if the list may hold that much more.
    const size_t gap = tail_ - write_;
    if (gap > 1 && 2 * (skipped_ + oldSkipped_ + gap - 1) <= old_ + kSkipSlack) {
      DrawCmd& c = cmds_[write_];
      Blank(c, DrawCmd::Kind::Skip);
      c.kind = DrawCmd::Kind::Skip;
      c.skip = static_cast<uint32_t>(gap - 1);
      skipped_ += gap - 1;
      write_ = tail_ - 1;
    }
  }
  PopOffset();
}

void DrawList::EndRebuild() {
  if (!rebuilding_) return;
  oldSkipped_ -= std::min(oldSkipped_, SkippedIn(tail_, cmds_.size()));
  skipped_ += oldSkipped_;
  oldSkipped_ = 0;
  cmds_.resize(write_);
  rebuilding_ = false;
}

void DrawList::Widen(size_t n) {
  // Room for more than one where that saves moves: a frame that writes new commands between kept runs moves the
  // rest of the old list a few times, not once a command. The room grows with what follows, the commands each
  // widening moves, and with what this build wrote so far (new commands, not room it skipped). A command of room
  // costs what writing one does, and what is not written is dropped at the end, so a row entering a scrolled list
  // before the few commands that close it makes room for its own commands alone.
  const size_t end = cmds_.size(), grown = write_ > consumed_ + skipped_ ? write_ - consumed_ - skipped_ : 0;
  const size_t more = std::max({n, grown, (end - tail_) / 2});
  cmds_.resize(end + more);
  std::move_backward(cmds_.begin() + tail_, cmds_.begin() + end, cmds_.end());
  tail_ += more;
}

void DrawCmd::Move(Vec2 d) {
  switch (kind) {
    case Kind::Quad:
      quad.rect.x += d.x;
      quad.rect.y += d.y;
      break;
    case Kind::Text: text.origin = {text.origin.x + d.x, text.origin.y + d.y}; break;
    case Kind::PushClip:
      clip.x += d.x;
      clip.y += d.y;
      break;
    default: break;
  }
}

std::vector<DrawCmd> DrawList::Placed() const {
  std::vector<DrawCmd> out;
  std::vector<Vec2> offsets;
  Vec2 at{0, 0};
  ForEach([&](const DrawCmd& c) {
    switch (c.kind) {
      case DrawCmd::Kind::PushOffset:
        offsets.push_back(at);
        at = {at.x + c.clip.x, at.y + c.clip.y};
        return;
      case DrawCmd::Kind::PopOffset:
        if (!offsets.empty()) {
          at = offsets.back();
          offsets.pop_back();
        }
        return;
      default: break;
    }
    DrawCmd& d = out.emplace_back(c);
    // As drawn now: a fill and palette its graphic holds are read.
    d.quad.fillAmount = c.quad.Fill();
    d.quad.palette = c.quad.Palette();
    d.quad.live = nullptr;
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
  });
  return out;
}

}  // namespace tolva
