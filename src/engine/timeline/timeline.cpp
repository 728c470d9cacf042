/*
 * Runs a clock over a set of named tracks. Seeks and advances go through MoveTo, which writes the
 * tracks, moves the timelines on control tracks and then delivers the markers now due, so
 * receivers find the values of the new time already written. Play takes the same three steps after
 * deciding which markers already lie behind. The code called on the way may edit the timeline:
 * tracks removed during a walk are only flagged, while object toggles, followers and due markers
 * are gathered into lists before they are acted on.
 */
#include "engine/timeline/timeline.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/world/transform_math.h"

namespace tolva {

namespace {

struct Channels {
  std::vector<std::string> names;
  std::vector<float> defaults;
};

const Channels& ChannelsOf(TrackKind kind) {
  static const Channels none, single{{"value"}, {0}}, alpha{{"alpha"}, {1}};
  static const Channels color{{"r", "g", "b", "a"}, {1, 1, 1, 1}}, xyz{{"x", "y", "z"}, {0, 0, 0}};
  // Rectangle tracks write their scale every frame, so its template is the identity.
  // The depth of the position comes last, so that the older channels keep their numbers.
  static const Channels rect{{"posX", "posY", "scaleX", "scaleY", "scaleZ", "rotX", "rotY", "rotZ", "posZ"},
                             {0, 0, 1, 1, 1, 0, 0, 0, 0}};
  switch (kind) {
    case TrackKind::Float:
    case TrackKind::Int:
    case TrackKind::Bool: return single;
    case TrackKind::Color: return color;
    case TrackKind::Vector:
    case TrackKind::WorldPosition: return xyz;
    case TrackKind::Alpha: return alpha;
    case TrackKind::Rect: return rect;
    default: return none;
  }
}

/// Seconds a key moves past one already at its time.
constexpr float kCollisionStep = 0.05f;

}  // namespace

// Relies on the order of the enum: the value kinds run from Float to Rect, so a new one has to be
// declared before Rect and given its channels in ChannelsOf.
bool IsValueTrack(TrackKind kind) { return kind <= TrackKind::Rect; }

const std::vector<std::string>& ChannelNames(TrackKind kind) { return ChannelsOf(kind).names; }

int ChannelIndex(TrackKind kind, std::string_view name) {
  auto& names = ChannelNames(kind);
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// ---- tracks -------------------------------------------------------------------------------------------------------

TimelineTrack::TimelineTrack(Timeline& owner, std::string name, TrackKind kind)
    : owner_(owner), name_(std::move(name)), kind_(kind) {
  clip_.defaults = ChannelsOf(kind).defaults;
  // One curve slot for each default, so a channel index fits both; kinds without channels get
  // none.
  clip_.curves.resize(clip_.defaults.size());
}

// An index outside the kind's channels, such as the -1 of ChannelIndex, makes at() throw
// std::out_of_range.
void TimelineTrack::SetDefault(int channel, float value) { clip_.defaults.at(channel) = value; }

void TimelineTrack::SetCurve(int channel, Curve curve) { clip_.curves.at(channel) = std::move(curve); }

void TimelineTrack::ClearCurves() {
  for (auto& c : clip_.curves) c.Clear();
}

// Tries the asked time, then one step later. With a key at 2 s, another for 2 s lands at 2.05 s;
// if that is taken too, the key is recorded as dropped under the 2 s first asked for.
KeyPlacement TimelineTrack::AddKey(int channel, CurveKey key) {
  Curve& curve = clip_.curves.at(channel);
  float asked = key.time;
  if (curve.Add(key)) return KeyPlacement::Placed;
  key.time = asked + kCollisionStep;
  if (curve.Add(key)) return KeyPlacement::Moved;
  owner_.dropped_.push_back({name_, channel, asked, key.value});
  log::Warn(fmt::format("timeline track {}: a key at {} s collides twice and is dropped", name_, asked));
  return KeyPlacement::Dropped;
}

void TimelineTrack::AddMarker(TimelineMarker marker) {
  auto at = std::upper_bound(markers_.begin(), markers_.end(), marker.time,
                             [](float t, const MarkerState& m) { return t < m.marker.time; });
  // While playing or paused at 5 s, a marker added at 5 s or earlier counts as fired until the
  // next Stop, retroactive or not. When stopped, Play decides instead.
  bool behind = owner_.state_ != PlayState::Stopped && marker.time <= owner_.time_;
  markers_.insert(at, MarkerState{std::move(marker), behind});
}

size_t TimelineTrack::RemoveMarkers(std::string_view name) {
  return std::erase_if(markers_, [&](const MarkerState& m) { return m.marker.name == name; });
}

void TimelineTrack::ClearMarkers() { markers_.clear(); }

Object* TimelineTrack::BoundObject() const { return object_.get(); }

void TimelineTrack::Write(double time) {
  if (!IsValueTrack(kind_)) return;
  // Clip time: with start 10 and duration 900, time 4 gives 0, time 12 gives 2 and time 2000 gives
  // 900.
  float local = static_cast<float>(std::clamp(time - clip_.start, 0.0, static_cast<double>(clip_.duration)));
  // Nine is the longest channel list, that of Rect.
  float v[9];
  size_t n = std::min(clip_.defaults.size(), std::size(v));
  for (size_t i = 0; i < n; ++i) v[i] = clip_.curves[i].Empty() ? clip_.defaults[i] : clip_.curves[i].Evaluate(local);
  if (behaviour_) return behaviour_->ProcessFrame(std::span<const float>(v, n));
  // The kinds up to Vector write to the bound variable and the later ones to the bound object, so
  // the enum order matters here too.
  if (kind_ <= TrackKind::Vector) return WriteVariable(v);
  if (Object* o = object_.get()) WriteObject(*o, v);
}

void TimelineTrack::WriteVariable(const float* v) {
  TimelineVariable* target = variable_.get();
  if (!target) return;
  switch (kind_) {
    case TrackKind::Float: return target->SetTimelineFloat(v[0]);
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    case TrackKind::Int: return target->SetTimelineInt(static_cast<int>(std::lround(v[0])));
    case TrackKind::Bool: return target->SetTimelineBool(v[0] >= 0.5f);
    case TrackKind::Color: return target->SetTimelineColor({v[0], v[1], v[2], v[3]});
    default: return target->SetTimelineVector({v[0], v[1], v[2]});
  }
}

void TimelineTrack::WriteObject(Object& o, const float* v) {
  if (kind_ == TrackKind::Alpha) {
    if (auto* group = o.Get<CanvasGroup>()) group->SetAlpha(v[0]);
  } else if (kind_ == TrackKind::WorldPosition) {
    SetWorldPosition(o, {v[0], v[1], v[2]});
  } else {
    Transform& t = o.EditTransform();
    // Only x and y are written; the object keeps its own z, and channel 8 (posZ) reaches nothing
    // but a behaviour.
    t.position.x = v[0];
    t.position.y = v[1];
    t.scale = {v[2], v[3], v[4]};
    t.rotation = {v[5], v[6], v[7]};
  }
}

// ---- the timeline -------------------------------------------------------------------------------------------------

Timeline::Timeline() {
  // The control track has to stay at index 0: Control() returns the front and ClearTracks starts
  // at 1.
  tracks_.push_back(std::make_unique<TimelineTrack>(*this, std::string(kControlTrack), TrackKind::Control));
  byName_.emplace(tracks_.back()->name_, tracks_.back().get());
}

Timeline::~Timeline() = default;

TimelineTrack* Timeline::AddTrack(std::string name, TrackKind kind) {
  if (Find(name)) return nullptr;
  tracks_.push_back(std::make_unique<TimelineTrack>(*this, std::move(name), kind));
  // The key is a view of the name stored in the track, so it is made only once the track owns the
  // name.
  byName_.emplace(tracks_.back()->name_, tracks_.back().get());
  ++trackChanges_;
  return tracks_.back().get();
}

// Without {} in the pattern every name is the same, so at most one track is made whatever the
// count.
int Timeline::AddTracks(std::string_view pattern, int count, TrackKind kind, int first) {
  int made = 0;
  size_t hole = pattern.find("{}");
  for (int i = first; i < first + count; ++i) {
    std::string name(pattern);
    if (hole != std::string_view::npos) name.replace(hole, 2, std::to_string(i));
    made += AddTrack(std::move(name), kind) != nullptr;
  }
  return made;
}

TimelineTrack* Timeline::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

bool Timeline::RemoveTrack(std::string_view name) {
  TimelineTrack* t = Find(name);
  if (!t || t == &Control()) return false;
  // The key views the track's name, so it goes before Sweep can free the track. The name is free
  // for a new track at once, even while the old one waits for a walk to end.
  byName_.erase(t->name_);
  t->dead_ = true;
  ++trackChanges_;
  Sweep();
  return true;
}

void Timeline::ClearTracks() {
  if (tracks_.size() > 1) ++trackChanges_;
  for (size_t i = 1; i < tracks_.size(); ++i) {
    if (!tracks_[i]->dead_) byName_.erase(tracks_[i]->name_);
    tracks_[i]->dead_ = true;
  }
  Sweep();
}

void Timeline::Sweep() {
  // A track being written stays in memory until the walk over the tracks ends.
  if (walking_) return;
  std::erase_if(tracks_, [](auto& t) { return t->dead_; });
}

void Timeline::SetTime(double time) { MoveTo(time, true); }

void Timeline::Advance(double dt) {
  if (state_ == PlayState::Playing) MoveTo(time_ + dt * speed_, true);
}

void Timeline::Evaluate() { WriteTracks(); }

void Timeline::Play() {
  if (state_ == PlayState::Paused) return Resume();
  if (state_ == PlayState::Playing) return;
  // Starting at 5 s, a plain marker at 3 s is skipped, while a retroactive one at 3 s and any
  // marker at 5 s will fire.
  for (auto& t : tracks_)
    for (auto& m : t->markers_) m.fired = !m.marker.retroactive && m.marker.time < time_;
  SetState(PlayState::Playing);
  WriteTracks();
  // A stopped follower is placed first, which fires nothing, so that its own Play then judges its
  // markers against its local time.
  Follow([](Timeline& sub, double local) {
    sub.SetTime(local);
    sub.Play();
  });
  FireDue();
}

void Timeline::Pause() {
  if (state_ != PlayState::Playing) return;
  SetState(PlayState::Paused);
  Follow([](Timeline& sub, double) { sub.Pause(); });
}

void Timeline::Resume() {
  if (state_ != PlayState::Paused) return;
  SetState(PlayState::Playing);
  Follow([](Timeline& sub, double) { sub.Resume(); });
}

void Timeline::Stop() {
  // Counted even when already stopped, so that a delivery in progress ends.
  ++stops_;
  time_ = 0;
  for (auto& t : tracks_)
    for (auto& m : t->markers_) m.fired = false;
  Follow([](Timeline& sub, double) { sub.Stop(); });
  // Comes last, so that the listener sees time zero and re-armed markers.
  if (state_ != PlayState::Stopped) SetState(PlayState::Stopped);
}

void Timeline::SetState(PlayState s) {
  state_ = s;
  if (onStateChanged) onStateChanged(s);
}

void Timeline::MoveTo(double time, bool fire) {
  // NaN and infinity leave the clock where it is; a negative time becomes zero.
  time_ = std::isfinite(time) ? std::max(time, 0.0) : time_;
  WriteTracks();
  Follow([](Timeline& sub, double local) { sub.SetTime(local); });
  if (fire && state_ != PlayState::Stopped) FireDue();
}

void Timeline::WriteTracks() {
  // Holds handles, since one toggle's hooks may destroy an object whose turn is still to come. If
  // two section tracks share an object, the later track decides.
  std::vector<std::pair<Handle<Object>, bool>> toggles;
  // A count rather than a flag: a behaviour may call Evaluate from inside a walk, and the inner
  // walk must not free tracks the outer one still uses.
  ++walking_;
  // Goes by index because a write may add tracks and reallocate the vector; the track itself stays
  // put behind its unique_ptr.
  for (size_t i = 0; i < tracks_.size(); ++i) {
    TimelineTrack& t = *tracks_[i];
    if (t.dead_) continue;
    if (t.kind_ == TrackKind::Section && t.object_) {
      bool on = std::any_of(t.sections_.begin(), t.sections_.end(),
                            [&](const TimelineSection& s) { return s.start <= time_ && time_ < s.end; });
      toggles.emplace_back(t.object_, on);
    } else {
      Guarded("timeline track " + t.name_, [&] { t.Write(time_); });
    }
  }
  --walking_;
  Sweep();
  // Activation runs enable and disable hooks, which may add or remove listeners: only after the walk.
  for (auto& [object, on] : toggles)
    if (Object* o = object.get(); o && o->ActiveSelf() != on) o->SetActive(on);
}

void Timeline::Follow(const std::function<void(Timeline&, double)>& fn) {
  // Ends a loop of control tracks: when A moves B and B moves A, the nested call on A returns
  // here.
  if (following_) return;
  following_ = true;
  std::vector<std::pair<Handle<Timeline>, double>> subs;
  for (auto& t : tracks_) {
    if (t->dead_ || t->kind_ != TrackKind::Control) continue;
    // With start 10 and duration 30, time 25 gives 15 and time 100 gives 30; time 4 gives -6,
    // which SetTime turns into zero.
    for (auto& c : t->controls_) subs.emplace_back(c.timeline, std::min(time_ - c.start, double(c.duration)));
  }
  for (auto& [sub, local] : subs)
    if (Timeline* s = sub.get(); s && s != this) fn(*s, local);
  following_ = false;
}

std::vector<Timeline::Due> Timeline::CollectDue() {
  std::vector<Due> due;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    TimelineTrack& t = *tracks_[i];
    if (t.dead_ || (t.kind_ != TrackKind::Signal && t.kind_ != TrackKind::Audio)) continue;
    for (auto& m : t.markers_) {
      if (m.fired || m.marker.time > time_) continue;
      // Marked when collected, not when delivered, so a seek made by a receiver cannot collect it
      // again.
      m.fired = true;
      // Copies all that delivery needs, as a receiver may remove the track or marker. The size
      // before the push numbers the entries 0, 1, 2, which settles ties because std::sort is not
      // stable.
      due.push_back({m.marker.time, due.size(), t.name_, m.marker, t.receiver_, t.callbacks_});
    }
  }
  // Ties keep track order, then marker order.
  std::sort(due.begin(), due.end(),
            [](const Due& a, const Due& b) { return a.time != b.time ? a.time < b.time : a.order < b.order; });
  return due;
}

void Timeline::FireDue() {
  // A receiver that seeks lands here: its markers wait for the next round of the outer loop, after
  // the rest of the current batch.
  if (delivering_) {
    again_ = true;
    return;
  }
  // A receiver may destroy the timeline, so the token is held here and checked before any member
  // is read again.
  std::shared_ptr<LifeToken> life = Token();
  delivering_ = true;
  do {
    again_ = false;
    // A stop ends this batch; if the receiver also plays again, again_ is set and the loop
    // collects afresh from the re-armed markers.
    uint64_t stops = stops_;
    for (Due& d : CollectDue()) {
      if (!life->alive || stops_ != stops) break;
      Deliver(d);
    }
  } while (life->alive && again_);
  if (life->alive) delivering_ = false;
}

// The receiver comes before the callbacks, and its handle is resolved only now, so one that has
// gone since collection is passed over.
void Timeline::Deliver(const Due& d) {
  Guarded("timeline marker " + d.trackName, [&] {
    if (TimelineReceiver* r = d.receiver.get()) r->OnTimelineMarker(d.trackName, d.marker);
  });
  if (d.callbacks.Count()) d.callbacks.Invoke(Arg{d.marker.name});
}

}  // namespace tolva
