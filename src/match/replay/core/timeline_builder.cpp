#include "match/replay/core/timeline_builder.h"

#include <algorithm>
#include <cmath>

#include "framework/log_utils.h"

namespace tolva::match {

namespace {

/// Seconds a key moves past one already at its time (the engine's tracks use the same step).
constexpr float kCollisionStep = 0.05f;

/// Key i with the tangents its own type (arriving) and the next key's type (leaving) give.
CurveKey Tangented(const std::vector<CurveKey>& keys, size_t i, KeyFrameTweenType type, KeyFrameTweenType nextType) {
  CurveKey k = keys[i];
  if (i == 0) {
    k.inTangent = 0;
  } else {
    const CurveKey& prev = keys[i - 1];
    switch (type) {
      case KeyFrameTweenType::STEPPED: k.inTangent = kStepTangent; break;
      case KeyFrameTweenType::LINEAR: k.inTangent = (k.value - prev.value) / (k.time - prev.time); break;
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
  return k;
}

/// The value of an entry's curve at `time`, evaluated on the one segment that holds it.
float Evaluate(const CachedTimelineData& e, float time) {
  const auto& keys = e.animationCurve.Keys();
  if (keys.empty()) return 0;
  if (!(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
  size_t b = static_cast<size_t>(next - keys.begin());
  const KeyFrameTweenType before = e.TypeOf(b - 1), at = e.TypeOf(b), after = e.TypeOf(b + 1);
  Curve segment;
  segment.Add(Tangented(keys, b - 1, before, at));
  segment.Add(Tangented(keys, b, at, after));
  return segment.Evaluate(time);
}

}  // namespace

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

std::map<int, KeyFrameTweenType> CachedTimelineData::Overrides() const {
  std::map<int, KeyFrameTweenType> out;
  for (size_t i = 0; i < keyFrameTypes.size(); ++i)
    if (keyFrameTypes[i] != keyFrameTweenType) out.emplace_hint(out.end(), static_cast<int>(i), keyFrameTypes[i]);
  return out;
}

Curve TangentedCurve(const CachedTimelineData& e) {
  const auto& keys = e.animationCurve.Keys();
  Curve out;
  for (size_t i = 0; i < keys.size(); ++i) out.Add(Tangented(keys, i, e.TypeOf(i), e.TypeOf(i + 1)));
  return out;
}

TimelineBuilder::TimelineBuilder(Timeline& timelineAsset) : _timelineAsset(&timelineAsset) { ClearTimeline(); }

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

CachedTimelineData* TimelineBuilder::Entry(std::string_view trackName, std::string_view variable,
                                           KeyFrameTweenType type) {
  _key.assign(trackName).append(variable);
  if (auto it = _animationCurves.find(_key); it != _animationCurves.end()) return &it->second;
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
  data.keyFrameTweenType = type;
  data.variableName = std::string(variable);
  return &_animationCurves.emplace(_key, std::move(data)).first->second;
}

void TimelineBuilder::SetAnimationCurve(std::string_view trackName, std::string_view variable, CurveKey key,
                                        KeyFrameTweenType type) {
  if (CachedTimelineData* e = Entry(trackName, variable, type)) AddKeyFrame(key, *e, type);
}

void TimelineBuilder::SetAnimationCurve(std::string_view trackName, std::string_view variable, const Curve& curve,
                                        float startTime, float endTime, float startValue, float endValue) {
  CachedTimelineData* e = Entry(trackName, variable, KeyFrameTweenType::ANIMATIONCURVE);
  if (!e) return;
  for (CurveKey k : curve.Keys()) {
    k.time = startTime + k.time * (endTime - startTime);
    k.value = startValue + k.value * (endValue - startValue);
    k.autoTangents = false;
    AddKeyFrame(k, *e, KeyFrameTweenType::ANIMATIONCURVE);
  }
}

void TimelineBuilder::AddKeyFrame(CurveKey key, CachedTimelineData& e, KeyFrameTweenType type) {
  // A value that is no number would spoil both segments around it (and whatever reads them): it is not kept.
  if (!std::isfinite(key.value)) {
    LogUtils::LogWarning("Key without a finite value dropped on " + e.timelineClip + e.variableName);
    return;
  }
  Curve& curve = e.animationCurve;
  if (!curve.Add(key)) {
    key.time += kCollisionStep;
    // Taken twice: the key is dropped, and nothing else moves.
    if (!curve.Add(key)) return;
  }
  const auto& keys = curve.Keys();
  auto at = std::lower_bound(keys.begin(), keys.end(), key.time, [](const CurveKey& k, float t) { return k.time < t; });
  e.keyFrameTypes.insert(e.keyFrameTypes.begin() + (at - keys.begin()), type);
}

void TimelineBuilder::SetTrackData(std::string_view trackName, const Curve& curve, float startTime, float endTime,
                                   float startValue, float endValue) {
  SetAnimationCurve(trackName, "_variable", curve, startTime, endTime, startValue, endValue);
}

void TimelineBuilder::SetAxes(std::string_view trackName, std::string_view field, float time, Vec3 v,
                              KeyFrameTweenType type) {
  _key.assign(trackName).append(field);
  auto it = _axes.find(_key);
  if (it == _axes.end()) it = _axes.emplace(_key, std::array<CachedTimelineData*, 3>{}).first;
  std::array<CachedTimelineData*, 3>& axes = it->second;
  static constexpr std::string_view kSuffix[] = {".x", ".y", ".z"};
  const float values[] = {v.x, v.y, v.z};
  for (int a = 0; a < 3; ++a) {
    if (!axes[a]) {
      std::string variable(field);
      variable.append(kSuffix[a]);
      axes[a] = Entry(trackName, variable, type);
    }
    if (axes[a]) AddKeyFrame(CurveKey{time, values[a]}, *axes[a], type);
  }
}

void TimelineBuilder::SetPositionTrackData(std::string_view trackName, float time, Vec3 p, KeyFrameTweenType type) {
  SetAxes(trackName, "_variable", time, p, type);
}

void TimelineBuilder::SetPositionTrackData(std::string_view trackName, float startTime, float endTime,
                                           const Curve* xCurve, float xStartValue, float xEndValue, const Curve* yCurve,
                                           float yStartValue, float yEndValue, const Curve* zCurve, float zStartValue,
                                           float zEndValue) {
  if (xCurve) SetAnimationCurve(trackName, "_variable.x", *xCurve, startTime, endTime, xStartValue, xEndValue);
  if (yCurve) SetAnimationCurve(trackName, "_variable.y", *yCurve, startTime, endTime, yStartValue, yEndValue);
  if (zCurve) SetAnimationCurve(trackName, "_variable.z", *zCurve, startTime, endTime, zStartValue, zEndValue);
}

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
  std::string key;
  key.reserve(trackName.size() + variable.size());
  key.append(trackName).append(variable);
  auto it = _animationCurves.find(key);
  return it == _animationCurves.end() ? 0 : Evaluate(it->second, time);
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
  for (auto& [key, e] : _animationCurves) {
    // The cache keeps the keys as written; tangents are derived from the tween types at each build.
    if (TimelineTrack* track = tl->Find(e.timelineClip)) track->SetCurve(e.channel, TangentedCurve(e));
  }
}

void TimelineBuilder::ClearTimelineBeforeTime(float time) {
  for (auto& [key, e] : _animationCurves) {
    const auto& keys = e.animationCurve.Keys();
    if (keys.empty()) continue;
    float at = Evaluate(e, time);
    if (keys.size() == 1) {
      // The key moves to the cut and keeps its type.
      e.animationCurve.Clear();
      e.animationCurve.Add({time, at, 0, 0});
      continue;
    }
    auto first =
        std::lower_bound(keys.begin(), keys.end(), time, [](const CurveKey& k, float t) { return k.time < t; });
    int dropped = static_cast<int>(first - keys.begin());
    if (first == keys.end()) {
      e.animationCurve.Clear();
      e.animationCurve.Add({time, at, 0, 0});
      e.keyFrameTypes.assign(1, e.keyFrameTweenType);
      continue;
    }
    // A key holding the value at the cut leads the kept keys, so the stretch up to the first of them starts
    // where the curve stood; the kept keys and their tween types follow unchanged.
    bool lead = first->time > time;
    Curve kept;
    if (lead) kept.Add({time, at, 0, 0});
    for (auto it = first; it != keys.end(); ++it) kept.Add(*it);
    std::vector<KeyFrameTweenType> types;
    if (lead) types.push_back(e.keyFrameTweenType);
    types.insert(types.end(), e.keyFrameTypes.begin() + dropped, e.keyFrameTypes.end());
    e.animationCurve = std::move(kept);
    e.keyFrameTypes = std::move(types);
  }
}

}  // namespace tolva::match
