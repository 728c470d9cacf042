/*
 * Plays curves into float fields of components and fires timed events. Play picks a state's clip,
 * Bind resolves its tracks to float pointers once, and Update then advances the time, has Sample
 * write the curve values and has FireEvents handle the stretch just passed. Events may call Play
 * or Stop, so the walk checks that its clip is still the current one.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace tolva {

float AnimClip::Length() const {
  // A set length wins even when curves run longer; otherwise the latest curve end counts, and a
  // clip without tracks has length 0.
  if (length > 0) return length;
  float end = 0;
  for (auto& t : tracks) end = std::max(end, t.curve.EndTime());
  return end;
}

namespace {

/// Walks a description down a dotted field path to a float.
class FloatFinder : public Fields {
 public:
  explicit FloatFinder(std::string_view path) {
    // "color.r" becomes "color" and "r". The parts are views, so the path's text must outlive the
    // finder.
    for (size_t start = 0;;) {
      size_t dot = path.find('.', start);
      parts_.push_back(path.substr(start, dot == std::string_view::npos ? dot : dot - start));
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
  }
  float* found = nullptr;

  void Field(const char* name, Slot slot) override {
    // The first match wins; later fields are passed over.
    if (found || depth_ >= parts_.size() || parts_[depth_] != name) return;
    bool last = depth_ + 1 == parts_.size();
    Kind k = slot.type->kind;
    if (last && k == Kind::Float) {
      found = static_cast<float*>(slot.ptr);
    } else if (!last && k == Kind::Record) {
      ++depth_;
      slot.type->describe(slot.ptr, *this);
      // One part is left below this field, so it must name a vector or colour member, such as "x"
      // in "offset.x".
      --depth_;
    } else if (depth_ + 2 == parts_.size()) {
      found = Member(k, slot.ptr, parts_[depth_ + 1]);
    }
  }

 private:
  static float* Member(Kind k, void* p, std::string_view m) {
    int count = k == Kind::Vec2 ? 2 : k == Kind::Vec3 ? 3 : k == Kind::Vec4 || k == Kind::Color ? 4 : 0;
    std::string_view names = k == Kind::Color ? "rgba" : "xyzw";
    size_t i = m.size() == 1 ? names.find(m[0]) : std::string_view::npos;
    // The count bounds the name: "z" is index 2 and is refused for a Vec2, which has two floats.
    if (i == std::string_view::npos || static_cast<int>(i) >= count) return nullptr;
    return static_cast<float*>(p) + i;
  }
  std::vector<std::string_view> parts_;
  size_t depth_ = 0;
};

}  // namespace

float* FindFloatField(Component& c, std::string_view field) {
  FloatFinder finder(field);
  c.Describe(finder);
  return finder.found;
}

void Animator::Start() {
  if (!initial.empty() && !playing_) Play(initial);
}

bool Animator::Play(const std::string& state, float time) {
  auto it = states.find(state);
  if (it == states.end()) {
    log::Warn("animator on " + object().Path() + " has no state \"" + state + "\"");
    return false;
  }
  clip_ = &it->second;
  state_ = state;
  // Needs both the clip and the state name set above: it walks the clip's tracks and names the
  // state in warnings.
  Bind();
  playing_ = true;
  WantUpdates(true);
  SetTime(time);
  // An empty stretch with its start included fires the events exactly at the starting time, which
  // the next Update would exclude.
  FireEvents(time_, time_, true);
  return true;
}

void Animator::Stop() {
  playing_ = false;
  WantUpdates(false);
}

void Animator::SetTime(float t) {
  float len = Length();
  time_ = std::clamp(t, 0.f, len);
  Sample();
}

void Animator::Bind() {
  bindings_.clear();
  for (auto& track : clip_->tracks) {
    Object* target = track.path.empty() ? &object() : object().Find(track.path);
    float* value = nullptr;
    Component* owner = nullptr;
    // The first component with the field is taken; a track without a component name accepts any
    // class.
    for (size_t i = 0; target && !value && i < target->Components().size(); ++i) {
      Component* c = target->Components()[i].get();
      if (!track.component.empty() && c->ClassName() != track.component) continue;
      if ((value = FindFloatField(*c, track.field))) owner = c;
    }
    if (!value) {
      log::Warn("animator state " + state_ + " on " + object().Path() + ": no float field \"" + track.field +
                "\" at \"" + track.path + "\"");
      continue;
    }
    bindings_.push_back({Handle<Component>(owner), value, &track.curve});
  }
}

void Animator::Sample() {
  for (auto& b : bindings_) {
    // The handle guards the raw float pointer: once the component is gone, the pointer is not
    // touched.
    Component* c = b.owner.get();
    if (!c) continue;
    *b.value = b.curve->Evaluate(time_);
    c->object().MarkLayoutDirty();
    c->object().MarkDrawDirty();
  }
}

void Animator::FireEvents(float from, float to, bool inclusive) {
  if (!clip_) return;
  const AnimClip* clip = clip_;
  for (auto& e : clip->events) {
    // The start is normally excluded because the previous step fired it: from 1 to 2, an event at
    // 1 is skipped and one at 2 fires.
    bool passed = (inclusive ? e.time >= from : e.time > from) && e.time <= to;
    if (!passed) continue;
    if (onEvent) Guarded("an animator event", [&] { onEvent(e); });
    e.calls.Invoke(Arg(e.name));
    if (clip_ != clip) return;  // an event switched state
  }
}

void Animator::Update(float dt) {
  if (!playing_ || !clip_) return;
  const AnimClip* clip = clip_;  // events may switch the state; the walk stops there
  float len = Length();
  float from = time_, to = time_ + dt * speed * clip_->speed;
  if (clip_->loop && len > 0) {
    bool inclusive = false;
    // With length 2, going from 1.5 to 4.5 fires events after 1.5 up to 2, then 0 to 2, then 0 to
    // 0.5. A zero length must not get here, as the subtraction would never end the loop.
    while (to >= len) {
      time_ = len;  // the end is shown and its events fire before the wrap
      Sample();
      FireEvents(from, len, inclusive);
      if (!playing_ || clip_ != clip) return;
      from = 0, to -= len, inclusive = true;
    }
    time_ = to;
    Sample();
    FireEvents(from, to, inclusive);
    return;
  }
  time_ = std::min(to, len);
  Sample();
  FireEvents(from, time_, false);
  if (time_ >= len && playing_ && clip_ == clip) {
    // Stopped before the finish call, so a listener that plays another state is not stopped
    // afterwards.
    Stop();
    onFinish.Invoke(Arg(state_));
  }
}

TOLVA_COMPONENT(Animator, "animator");

}  // namespace tolva
