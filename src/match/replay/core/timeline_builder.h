#pragma once
// The only writer of the match timelines: keyed values, curve shapes, signals and sounds on named tracks.
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/scene/asset.h"
#include "engine/timeline/timeline.h"

namespace tolva::match {

/// How the segment that arrives at a key moves: holding the previous value until the key, in a straight line
/// from the previous key, or along the tangents the key brought with it.
enum class KeyFrameTweenType : int32_t { STEPPED = 0, LINEAR = 1, ANIMATIONCURVE = 2 };

/// A marker that a converter places on a signal track; receivers see its asset name. A retroactive signal
/// still fires when play starts after it.
class SignalAsset : public Asset {
 public:
  void Describe(Fields& f) override { f("retroactive", retroactive); }
  bool retroactive = false;
};

/// One point of a movement path: a time in seconds on the match clock and a map position.
struct TimedPosition {
  float time = 0;
  Vec3 position;
  friend bool operator==(const TimedPosition&, const TimedPosition&) = default;
};

/// Keys in time order, at most one at a time and every time finite: the keys of a track variable as written.
/// Keys mostly arrive in time order, so adding one after the last costs no search.
class KeyList {
 public:
  const std::vector<CurveKey>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  size_t Size() const { return keys_.size(); }
  /// Inserts in time order and returns the key's index; -1 (nothing added) for a time that is taken or not finite.
  /// The key is built in place from its parts.
  int Add(float time, float value, float inTangent = 0, float outTangent = 0) {
    if (keys_.empty() || !(keys_.back().time < time) || !std::isfinite(time))
      return Insert(time, value, inTangent, outTangent);
    keys_.emplace_back(time, value, inTangent, outTangent, false);
    return static_cast<int>(keys_.size()) - 1;
  }
  void Clear() { keys_.clear(); }
  /// Drops the first `count` keys.
  void DropFront(size_t count) { keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(count)); }

 private:
  int Insert(float time, float value, float inTangent, float outTangent);
  std::vector<CurveKey> keys_;
};

/// The cached keys of one track variable.
struct CachedTimelineData {
  /// The track whose clip receives the curve, and the channel of that clip.
  std::string timelineClip;
  int channel = 0;
  /// That track, as found when the timeline's tracks last changed (see TimelineBuilder::BuildTimeline).
  TimelineTrack* track = nullptr;
  KeyList animationCurve;
  /// The type given with the first key written for this variable.
  KeyFrameTweenType keyFrameTweenType = KeyFrameTweenType::STEPPED;
  std::string variableName;
  /// The type of each key, in key order.
  std::vector<KeyFrameTweenType> keyFrameTypes;

  /// The type of key `i`; the default past the last key.
  KeyFrameTweenType TypeOf(size_t i) const { return i < keyFrameTypes.size() ? keyFrameTypes[i] : keyFrameTweenType; }
  /// The keys (by index) whose type differs from the default.
  std::map<int, KeyFrameTweenType> Overrides() const;
};

/// Writes one timeline. Keys are kept per track variable and reach the track's clip only in BuildTimeline.
/// Track names follow the scheme entity or side name + suffix ("BlueTopKills", "BlueTeamGold"); a variable
/// suffix addresses a channel: "_variable" the one value of a single-value track, "_variable.x" .. ".z" a
/// position, "_scaleVariable.*" and "_rotateVariable.*" a rectangle's scale and rotation.
class TimelineBuilder {
 public:
  /// Keeps the timeline and clears it.
  explicit TimelineBuilder(Timeline& timelineAsset);
  // The axes' table points into the cache, which a copy would not carry along.
  TimelineBuilder(const TimelineBuilder&) = delete;
  TimelineBuilder& operator=(const TimelineBuilder&) = delete;

  /// Deletes every marker, and empties every value track's curves (its clip then runs for 900 s). Section and
  /// control tracks are left alone.
  void ClearTimeline();
  /// Writes every cached curve into its clip.
  void BuildTimeline();
  /// Drops what lies before `time` from every cached curve; the clips change at the next build.
  void ClearTimelineBeforeTime(float time);

  template <class T>
  void SetTrackData(std::string_view trackName, float time, T data, KeyFrameTweenType type) {
    static_assert(std::is_arithmetic_v<T>, "a track value is a bool or a number");
    float v = std::is_same_v<T, bool> ? (data ? 1.f : 0.f) : static_cast<float>(data);
    SetAnimationCurve(trackName, "_variable", time, v, type);
  }
  /// A curve shape drawn on the unit square, stretched over the time and value spans.
  void SetTrackData(std::string_view trackName, const Curve& curve, float startTime, float endTime, float startValue,
                    float endValue);
  void SetPositionTrackData(std::string_view trackName, float time, Vec3 position, KeyFrameTweenType type);
  /// An axis without a curve (null) is left alone.
  void SetPositionTrackData(std::string_view trackName, float startTime, float endTime, const Curve* xCurve,
                            float xStartValue, float xEndValue, const Curve* yCurve, float yStartValue, float yEndValue,
                            const Curve* zCurve, float zStartValue, float zEndValue);
  void SetScaleTrackData(std::string_view trackName, float time, Vec3 scale, KeyFrameTweenType type);
  void SetScaleTrackData(std::string_view trackName, float startTime, float endTime, const Curve& xCurve,
                         float xStartValue, float xEndValue, const Curve& yCurve, float yStartValue, float yEndValue,
                         const Curve& zCurve, float zStartValue, float zEndValue);
  void SetRotateTrackData(std::string_view trackName, float time, Vec3 rotation, KeyFrameTweenType type);
  void SetRotateTrackData(std::string_view trackName, float startTime, float endTime, const Curve& xCurve,
                          float xStartValue, float xEndValue, const Curve& yCurve, float yStartValue, float yEndValue,
                          const Curve& zCurve, float zStartValue, float zEndValue);

  /// Adds a marker emitting `signal` (an empty marker for none); `clearPrevious` first deletes the track's
  /// markers. A name that matches no signal track does nothing.
  void SetSignalData(std::string_view trackName, float time, const SignalAsset* signal, bool clearPrevious);
  /// Plays the named sound from `time` when the track exists and is an audio track.
  void AddAudioClip(std::string_view trackName, float time, std::string_view audioClip);

  /// The "_variable" value at `time`, with the tween types applied; 0 when nothing is cached for the track.
  float GetTrackData(std::string_view trackName, float time) const;
  /// The three position values at `time`; axes without keys read 0.
  Vec3 GetPositionTrackData(std::string_view trackName, float time) const;

  static float Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
  }

  /// The cache, by track name + variable suffix.
  const std::unordered_map<std::string, CachedTimelineData>& Cache() const { return _animationCurves; }
  Timeline* timeline() const { return _timelineAsset.get(); }

 private:
  void SetAnimationCurve(std::string_view trackName, std::string_view variable, float time, float value,
                         KeyFrameTweenType type);
  void SetAnimationCurve(std::string_view trackName, std::string_view variable, const Curve& curve, float startTime,
                         float endTime, float startValue, float endValue);
  /// The entry of a track variable, created on first use; null (and logged) without a track or a clip.
  CachedTimelineData* Entry(std::string_view trackName, std::string_view variable, KeyFrameTweenType type);
  /// Writes one key on each of the three axes of `field` ("_variable", "_scaleVariable", "_rotateVariable").
  void SetAxes(std::string_view trackName, std::string_view field, float time, Vec3 v, KeyFrameTweenType type);
  /// Keys take their parts one by one: a key passed whole goes through memory at every call.
  void AddKeyFrame(CachedTimelineData& entry, KeyFrameTweenType type, float time, float value, float inTangent = 0,
                   float outTangent = 0);
  float ValueAt(std::string_view trackName, std::string_view variable, float time) const;

  using Axes = std::array<CachedTimelineData*, 3>;

  Handle<Timeline> _timelineAsset;
  /// Entries are never removed, so pointers to them (and to their keys) stay valid.
  std::unordered_map<std::string, CachedTimelineData> _animationCurves;
  /// The entries of a field's three axes, by track name + field: a vector key looks its track up once, not once
  /// an axis. An axis stays null until its entry exists (a track that is missing is asked for again, and logged).
  std::unordered_map<std::string, Axes> _axes;
  /// The cache key being looked up: one buffer for all the keys written, rather than a string each.
  std::string _key;
  /// The entry and the axes written last, with their keys: a run of keys on one track (a walk, a fade) finds
  /// its entry without hashing its name again.
  CachedTimelineData* _lastEntry = nullptr;
  const std::string* _lastEntryKey = nullptr;
  Axes* _lastAxes = nullptr;
  const std::string* _lastAxesKey = nullptr;
  /// For reads: the key looked up and the one segment evaluated, kept so that a read allocates nothing.
  mutable std::string _readKey;
  mutable Curve _segment;
  std::vector<CurveKey> _built;
  /// The timeline's count of track changes when the entries' tracks were found.
  uint64_t _tracksFoundAt = 0;
};

/// The curve of an entry with the tangents its tween types give: what BuildTimeline writes.
Curve TangentedCurve(const CachedTimelineData& entry);
/// Writes that curve into `out`, which keeps its storage; `scratch` holds the keys on their way.
void WriteTangentedCurve(const CachedTimelineData& entry, Curve& out, std::vector<CurveKey>& scratch);

/// The clip channel that a variable suffix addresses on a track of `kind`, or -1.
int ChannelForVariable(TrackKind kind, std::string_view variable);

}  // namespace tolva::match
