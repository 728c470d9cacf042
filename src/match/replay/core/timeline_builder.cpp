/*
 * Collects animation keys per track and variable in a cache and writes them to the timeline's
 * clips as curves when BuildTimeline runs. The setters go through Entry, which finds or creates
 * the cached curve, and AddKeyFrame, which stores the key together with its tween type. Reads and
 * ClearTimelineBeforeTime work on the cache, so they see keys that are not built yet, and a trim
 * reaches the clips with the next build. Signal and audio markers bypass the cache and go straight
 * to their track.
 */
#include "match/replay/core/timeline_builder.h"

#include <algorithm>
#include <cmath>

#include "framework/log_utils.h"

namespace tolva::match {

namespace {

/// Seconds a key moves past one already at its time (the engine's tracks use the same step).
constexpr float kCollisionStep = 0.05f;

/// Gives `k`, a copy of key i, the tangents its own type (arriving) and the next key's type (leaving) give.
void SetTangents(CurveKey& k, const std::vector<CurveKey>& keys, size_t i, KeyFrameTweenType type,
                 KeyFrameTweenType nextType) {
  // A segment is shaped by the type of the key it ends at. That type sets the arriving tangent of
  // the end key here and, passed as nextType, the leaving tangent of the start key below, so both
  // ends of a segment agree. The outer sides of the first and last key have no segment and get 0.
  if (i == 0) {
    k.inTangent = 0;
  } else {
    const CurveKey& prev = keys[i - 1];
    switch (type) {
      case KeyFrameTweenType::STEPPED: k.inTangent = kStepTangent; break;
      // The slope of the straight line between the two keys: from value 10 at time 1 to value 20
      // at time 3 it is 5, and the earlier key leaves with the same 5. Key times must differ, or
      // this divides by zero.
      case KeyFrameTweenType::LINEAR: k.inTangent = (k.value - prev.value) / (k.time - prev.time); break;
      // The key keeps the tangent it was added with.
      case KeyFrameTweenType::ANIMATIONCURVE: break;
    }
  }
  if (i + 1 == keys.size()) {
    k.outTangent = 0;
  } else {
    const CurveKey& next = keys[i + 1];
    switch (nextType) {
      case KeyFrameTweenType::STEPPED: k.outTangent = 0; break;
      case KeyFrameTweenType::LINEAR: k.outTangent = (next.value - k.value) / (next.time - k.time); break;
      case KeyFrameTweenType::ANIMATIONCURVE: break;
    }
  }
  k.autoTangents = false;
}

/// Key i with those tangents.
CurveKey Tangented(const std::vector<CurveKey>& keys, size_t i, KeyFrameTweenType type, KeyFrameTweenType nextType) {
  CurveKey k = keys[i];
  SetTangents(k, keys, i, type, nextType);
  return k;
}

/// The value of an entry's curve at `time`, evaluated on the one segment that holds it (written into `segment`).
float Evaluate(const CachedTimelineData& e, float time, Curve& segment) {
  const auto& keys = e.animationCurve.Keys();
  if (keys.empty()) return 0;
  // Times outside the keys are clamped to the first or last value. Written as a negation so that a
  // NaN time also ends here and does not reach the search below.
  if (!(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than the time. The two checks above guarantee that it exists and has
  // a key before it, so b - 1 and b are both valid; a time exactly on a key starts the segment at
  // that key.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
  size_t b = static_cast<size_t>(next - keys.begin());
  // The type at b shapes the segment itself, while the other two set tangents that point away from
  // it. When b is the last key, TypeOf is asked for one index past the end, and SetTangents
  // ignores the answer.
  const KeyFrameTweenType before = e.TypeOf(b - 1), at = e.TypeOf(b), after = e.TypeOf(b + 1);
  segment.Clear();
  segment.Add(Tangented(keys, b - 1, before, at));
  segment.Add(Tangented(keys, b, at, after));
  return segment.Evaluate(time);
}

}  // namespace

// Translates a variable path into a channel index, or -1 if the track kind has no such channel. A
// scalar track takes a bare "_variable", a vector track "_variable.x", and a Rect track also the
// scale and rotate fields: "_scaleVariable.y" is looked up as "scaleY".
int ChannelForVariable(TrackKind kind, std::string_view variable) {
  auto dot = variable.find('.');
  std::string_view field = variable.substr(0, dot);
  std::string_view axis = dot == std::string_view::npos ? std::string_view() : variable.substr(dot + 1);
  if (field == "_variable" && axis.empty()) {
    switch (kind) {
      case TrackKind::Float:
      case TrackKind::Int:
      case TrackKind::Bool:
      case TrackKind::Alpha: return 0;
      default: return -1;
    }
  }
  if (axis != "x" && axis != "y" && axis != "z") return -1;
  if (kind == TrackKind::Vector || kind == TrackKind::WorldPosition)
    return field == "_variable" ? ChannelIndex(kind, axis) : -1;
  if (kind != TrackKind::Rect) return -1;
  std::string upper(1, static_cast<char>(axis[0] - 'a' + 'A'));
  if (field == "_variable") return ChannelIndex(kind, "pos" + upper);
  if (field == "_scaleVariable") return ChannelIndex(kind, "scale" + upper);
  if (field == "_rotateVariable") return ChannelIndex(kind, "rot" + upper);
  return -1;
}

// Lists the keys whose type differs from the entry's default: with a LINEAR default, the types
// LINEAR, STEPPED, LINEAR give just index 1. Indices arrive in ascending order, so the end hint is
// right for each insertion.
std::map<int, KeyFrameTweenType> CachedTimelineData::Overrides() const {
  std::map<int, KeyFrameTweenType> out;
  for (size_t i = 0; i < keyFrameTypes.size(); ++i)
    if (keyFrameTypes[i] != keyFrameTweenType) out.emplace_hint(out.end(), static_cast<int>(i), keyFrameTypes[i]);
  return out;
}

int KeyList::Insert(float time, float value, float inTangent, float outTangent) {
  // A NaN time compares false with everything and would break the ordering that the binary
  // searches depend on.
  if (!std::isfinite(time)) return -1;
  if (keys_.empty()) {
    keys_.emplace_back(time, value, inTangent, outTangent, false);
    return 0;
  }
  auto at = std::lower_bound(keys_.begin(), keys_.end(), time, [](const CurveKey& k, float t) { return k.time < t; });
  if (at->time == time) return -1;
  const int index = static_cast<int>(at - keys_.begin());
  keys_.insert(at, CurveKey{time, value, inTangent, outTangent, false});
  return index;
}

Curve TangentedCurve(const CachedTimelineData& e) {
  Curve out;
  std::vector<CurveKey> scratch;
  WriteTangentedCurve(e, out, scratch);
  return out;
}

void WriteTangentedCurve(const CachedTimelineData& e, Curve& out, std::vector<CurveKey>& scratch) {
  const auto& keys = e.animationCurve.Keys();
  // All keys first, then the curve in one assignment: the keys are already in time order, one to a time.
  scratch.clear();
  // Neighbours are read from the stored keys, not from scratch, whose later keys do not exist yet.
  // The cached tangents stay as they were written.
  for (size_t i = 0; i < keys.size(); ++i)
    SetTangents(scratch.emplace_back(keys[i]), keys, i, e.TypeOf(i), e.TypeOf(i + 1));
  out.Assign(scratch);
}

TimelineBuilder::TimelineBuilder(Timeline& timelineAsset) : _timelineAsset(&timelineAsset) { ClearTimeline(); }

// Empties the tracks but not the cache, so keys added earlier come back with the next
// BuildTimeline.
void TimelineBuilder::ClearTimeline() {
  Timeline* tl = _timelineAsset.get();
  if (!tl) return;
  for (auto& track : tl->Tracks()) {
    TrackKind kind = track->Kind();
    if (kind == TrackKind::Signal || kind == TrackKind::Audio) track->ClearMarkers();
    if (!IsValueTrack(kind)) continue;
    track->ClearCurves();
    track->Clip().duration = 900;
  }
}

// The type becomes the default of a newly created entry; for an existing one it is ignored here
// and just tags the key being added. Failed lookups are logged and not cached, so a later call
// tries again. The last entry is remembered because successive keys often go to the same curve,
// which relies on the map keeping its elements in place while it grows.
CachedTimelineData* TimelineBuilder::Entry(std::string_view trackName, std::string_view variable,
                                           KeyFrameTweenType type) {
  _key.assign(trackName).append(variable);
  if (_lastEntry && *_lastEntryKey == _key) return _lastEntry;
  if (auto it = _animationCurves.find(_key); it != _animationCurves.end()) {
    _lastEntryKey = &it->first;
    return _lastEntry = &it->second;
  }
  Timeline* tl = _timelineAsset.get();
  TimelineTrack* track = tl ? tl->Find(trackName) : nullptr;
  if (!track) {
    LogUtils::LogError("Track not found: " + std::string(trackName));
    return nullptr;
  }
  int channel = ChannelForVariable(track->Kind(), variable);
  if (channel < 0) {
    LogUtils::LogError("Clip of Track not found: " + std::string(trackName));
    return nullptr;
  }
  CachedTimelineData data;
  data.timelineClip = std::string(trackName);
  data.channel = channel;
  data.track = track;
  data.keyFrameTweenType = type;
  data.variableName = std::string(variable);
  auto made = _animationCurves.emplace(_key, std::move(data)).first;
  _lastEntryKey = &made->first;
  return _lastEntry = &made->second;
}

void TimelineBuilder::SetAnimationCurve(std::string_view trackName, std::string_view variable, float time, float value,
                                        KeyFrameTweenType type) {
  if (CachedTimelineData* e = Entry(trackName, variable, type)) AddKeyFrame(*e, type, time, value);
}

void TimelineBuilder::SetAnimationCurve(std::string_view trackName, std::string_view variable, const Curve& curve,
                                        float startTime, float endTime, float startValue, float endValue) {
  CachedTimelineData* e = Entry(trackName, variable, KeyFrameTweenType::ANIMATIONCURVE);
  if (!e) return;
  // Works on a copy of each key, so the caller's curve is unchanged. Curve time and value are
  // fractions of the given ranges: with times 2 to 6 and values 10 to 30, a key at time 0.5 with
  // value 0.25 lands at time 4 with value 15.
  for (CurveKey k : curve.Keys()) {
    k.time = startTime + k.time * (endTime - startTime);
    k.value = startValue + k.value * (endValue - startValue);
    k.autoTangents = false;
    AddKeyFrame(*e, KeyFrameTweenType::ANIMATIONCURVE, k.time, k.value, k.inTangent, k.outTangent);
  }
}

void TimelineBuilder::AddKeyFrame(CachedTimelineData& e, KeyFrameTweenType type, float time, float value,
                                  float inTangent, float outTangent) {
  // A value that is no number would spoil both segments around it (and whatever reads them): it is not kept.
  if (!std::isfinite(value)) {
    LogUtils::LogWarning("Key without a finite value dropped on " + e.timelineClip + e.variableName);
    return;
  }
  // A negative index means the key was refused. It is then tried once more slightly later, so a
  // second key at 2.0 goes to 2.05.
  int at = e.animationCurve.Add(time, value, inTangent, outTangent);
  if (at < 0) {
    at = e.animationCurve.Add(time + kCollisionStep, value, inTangent, outTangent);
    // Taken twice: the key is dropped, and nothing else moves.
    if (at < 0) return;
  }
  // The types run parallel to the curve's keys, so a type has to go in at the index its key
  // received.
  if (static_cast<size_t>(at) == e.keyFrameTypes.size())
    e.keyFrameTypes.push_back(type);
  else
    e.keyFrameTypes.insert(e.keyFrameTypes.begin() + at, type);
}

void TimelineBuilder::SetTrackData(std::string_view trackName, const Curve& curve, float startTime, float endTime,
                                   float startValue, float endValue) {
  SetAnimationCurve(trackName, "_variable", curve, startTime, endTime, startValue, endValue);
}

void TimelineBuilder::SetAxes(std::string_view trackName, std::string_view field, float time, Vec3 v,
                              KeyFrameTweenType type) {
  _key.assign(trackName).append(field);
  if (!_lastAxes || *_lastAxesKey != _key) {
    auto it = _axes.find(_key);
    if (it == _axes.end()) it = _axes.emplace(_key, Axes{}).first;
    // Points at the map's own key, not at _key, because the Entry calls below overwrite _key.
    _lastAxesKey = &it->first;
    _lastAxes = &it->second;
  }
  Axes& axes = *_lastAxes;
  static constexpr std::string_view kSuffix[] = {".x", ".y", ".z"};
  const float values[] = {v.x, v.y, v.z};
  for (int a = 0; a < 3; ++a) {
    // Axes are resolved on first use and then kept, which saves the three lookups for later keys.
    // An axis that could not be resolved stays null, is tried again next time and does not hold up
    // the others.
    if (!axes[a]) {
      std::string variable(field);
      variable.append(kSuffix[a]);
      axes[a] = Entry(trackName, variable, type);
    }
    if (axes[a]) AddKeyFrame(*axes[a], type, time, values[a]);
  }
}

void TimelineBuilder::SetPositionTrackData(std::string_view trackName, float time, Vec3 p, KeyFrameTweenType type) {
  SetAxes(trackName, "_variable", time, p, type);
}

void TimelineBuilder::SetPositionTrackData(std::string_view trackName, float startTime, float endTime,
                                           const Curve* xCurve, float xStartValue, float xEndValue, const Curve* yCurve,
                                           float yStartValue, float yEndValue, const Curve* zCurve, float zStartValue,
                                           float zEndValue) {
  // A null curve leaves that axis without new keys, so one axis can be animated alone.
  if (xCurve) SetAnimationCurve(trackName, "_variable.x", *xCurve, startTime, endTime, xStartValue, xEndValue);
  if (yCurve) SetAnimationCurve(trackName, "_variable.y", *yCurve, startTime, endTime, yStartValue, yEndValue);
  if (zCurve) SetAnimationCurve(trackName, "_variable.z", *zCurve, startTime, endTime, zStartValue, zEndValue);
}

// Scale and rotation channels exist for Rect tracks alone; on another kind, Entry logs an error
// and no key is added.
void TimelineBuilder::SetScaleTrackData(std::string_view trackName, float time, Vec3 s, KeyFrameTweenType type) {
  SetAxes(trackName, "_scaleVariable", time, s, type);
}

void TimelineBuilder::SetScaleTrackData(std::string_view trackName, float startTime, float endTime, const Curve& xCurve,
                                        float xStartValue, float xEndValue, const Curve& yCurve, float yStartValue,
                                        float yEndValue, const Curve& zCurve, float zStartValue, float zEndValue) {
  SetAnimationCurve(trackName, "_scaleVariable.x", xCurve, startTime, endTime, xStartValue, xEndValue);
  SetAnimationCurve(trackName, "_scaleVariable.y", yCurve, startTime, endTime, yStartValue, yEndValue);
  SetAnimationCurve(trackName, "_scaleVariable.z", zCurve, startTime, endTime, zStartValue, zEndValue);
}

void TimelineBuilder::SetRotateTrackData(std::string_view trackName, float time, Vec3 r, KeyFrameTweenType type) {
  SetAxes(trackName, "_rotateVariable", time, r, type);
}

void TimelineBuilder::SetRotateTrackData(std::string_view trackName, float startTime, float endTime,
                                         const Curve& xCurve, float xStartValue, float xEndValue, const Curve& yCurve,
                                         float yStartValue, float yEndValue, const Curve& zCurve, float zStartValue,
                                         float zEndValue) {
  SetAnimationCurve(trackName, "_rotateVariable.x", xCurve, startTime, endTime, xStartValue, xEndValue);
  SetAnimationCurve(trackName, "_rotateVariable.y", yCurve, startTime, endTime, yStartValue, yEndValue);
  SetAnimationCurve(trackName, "_rotateVariable.z", zCurve, startTime, endTime, zStartValue, zEndValue);
}

// Takes effect at once, without a build. A missing track or one of another kind is passed over
// silently, and a null signal still adds a marker, with an empty name and not retroactive.
void TimelineBuilder::SetSignalData(std::string_view trackName, float time, const SignalAsset* signal,
                                    bool clearPrevious) {
  Timeline* tl = _timelineAsset.get();
  TimelineTrack* track = tl ? tl->Find(trackName) : nullptr;
  if (!track || track->Kind() != TrackKind::Signal) return;
  if (clearPrevious) track->ClearMarkers();
  track->AddMarker({time, signal ? signal->Name() : std::string(), signal && signal->retroactive});
}

void TimelineBuilder::AddAudioClip(std::string_view trackName, float time, std::string_view audioClip) {
  Timeline* tl = _timelineAsset.get();
  TimelineTrack* track = tl ? tl->Find(trackName) : nullptr;
  if (!track || track->Kind() != TrackKind::Audio) return;
  track->AddMarker({time, std::string(audioClip)});
}

float TimelineBuilder::ValueAt(std::string_view trackName, std::string_view variable, float time) const {
  // Reading neither creates an entry nor logs; an unknown curve reads as 0, just like an empty
  // one. The key and segment buffers are shared by the const readers, so they must not run on two
  // threads at once.
  _readKey.assign(trackName).append(variable);
  auto it = _animationCurves.find(_readKey);
  return it == _animationCurves.end() ? 0 : Evaluate(it->second, time, _segment);
}

float TimelineBuilder::GetTrackData(std::string_view trackName, float time) const {
  return ValueAt(trackName, "_variable", time);
}

Vec3 TimelineBuilder::GetPositionTrackData(std::string_view trackName, float time) const {
  return {ValueAt(trackName, "_variable.x", time), ValueAt(trackName, "_variable.y", time),
          ValueAt(trackName, "_variable.z", time)};
}

void TimelineBuilder::BuildTimeline() {
  Timeline* tl = _timelineAsset.get();
  if (!tl) return;
  // Each entry keeps its track; only after the timeline's tracks changed are they looked up by name again.
  const bool refind = tl->TrackChanges() != _tracksFoundAt;
  _tracksFoundAt = tl->TrackChanges();
  for (auto& [key, e] : _animationCurves) {
    // A track that is gone gives null and its entry is skipped, but the keys stay cached and are
    // written again if a track of that name turns up after a later change.
    if (refind) e.track = tl->Find(e.timelineClip);
    // The cache keeps the keys as written; tangents are derived from the tween types at each build.
    // Written in place: the clip's curve keeps its storage from the build before.
    if (e.track) WriteTangentedCurve(e, e.track->Clip().curves.at(e.channel), _built);
  }
}

void TimelineBuilder::ClearTimelineBeforeTime(float time) {
  for (auto& [key, e] : _animationCurves) {
    const auto& keys = e.animationCurve.Keys();
    if (keys.empty()) continue;
    // The value at the cut has to be taken before keys are dropped, since it depends on the keys
    // on both sides.
    float at = Evaluate(e, time, _segment);
    if (keys.size() == 1) {
      // The key moves to the cut and keeps its type.
      e.animationCurve.Clear();
      e.animationCurve.Add(time, at);
      continue;
    }
    auto first =
        std::lower_bound(keys.begin(), keys.end(), time, [](const CurveKey& k, float t) { return k.time < t; });
    int dropped = static_cast<int>(first - keys.begin());
    // The curve ended before the cut, so a single key holding its last value replaces it, and the
    // types shrink to one to match.
    if (first == keys.end()) {
      e.animationCurve.Clear();
      e.animationCurve.Add(time, at);
      e.keyFrameTypes.assign(1, e.keyFrameTweenType);
      continue;
    }
    // A key holding the value at the cut leads the kept keys, so the stretch up to the first of them starts
    // where the curve stood; the kept keys and their tween types follow unchanged.
    const bool lead = first->time > time;
    // Dropping keys invalidates the iterator, so the count and the lead flag are worked out first.
    // With linear keys of 0 at time 1, 20 at 3 and 40 at 5, a cut at 4 drops two keys and adds one
    // of 30 at time 4.
    e.animationCurve.DropFront(static_cast<size_t>(dropped));
    if (lead) e.animationCurve.Add(time, at);
    e.keyFrameTypes.erase(e.keyFrameTypes.begin(), e.keyFrameTypes.begin() + dropped);
    // The default type will do for the leading key, because no segment arrives at it; the stretch
    // after it follows the type of the next key.
    if (lead) e.keyFrameTypes.insert(e.keyFrameTypes.begin(), e.keyFrameTweenType);
  }
}

}  // namespace tolva::match
