#pragma once
// A timeline: uniquely named tracks evaluated at a clock time. Value tracks write keyed channels to their
// bound targets, signal and audio tracks fire one-shot markers, section tracks toggle objects and control
// tracks make other timelines follow this one's time.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/describe.h"
#include "engine/scene/callbacks.h"

namespace tolva {

class Object;
class Timeline;

/// What a track drives. The first eight are value tracks with one clip of keyed channels.
enum class TrackKind : uint8_t {
  Float,          // a float variable: "value"
  Int,            // an int variable, rounded: "value"
  Bool,           // a bool variable, true from 0.5: "value"
  Color,          // a colour variable: "r", "g", "b", "a"
  Vector,         // a vector variable: "x", "y", "z"
  Alpha,          // the bound object's canvas group: "alpha"
  WorldPosition,  // the bound object's world position: "x", "y", "z"
  Rect,           // the bound object's anchored position, scale and Euler angles (posZ only for behaviours)
  Signal,         // markers to receivers
  Audio,          // markers naming sounds
  Section,        // time ranges in which the bound object is active
  Control,        // clips in which other timelines follow this one
};

bool IsValueTrack(TrackKind kind);
/// The channel names of a value track kind, in channel order; empty for the others.
const std::vector<std::string>& ChannelNames(TrackKind kind);
/// The channel's index, or -1.
int ChannelIndex(TrackKind kind, std::string_view name);

/// The value a variable track's target receives; the replay implements it. Every method defaults to nothing.
class TimelineVariable {
 public:
  virtual ~TimelineVariable() = default;
  virtual void SetTimelineFloat(float v) {}
  virtual void SetTimelineInt(int v) {}
  virtual void SetTimelineBool(bool v) {}
  virtual void SetTimelineColor(Color v) {}
  virtual void SetTimelineVector(Vec3 v) {}
};

/// Takes over the write of a value track: at every evaluation it receives the track's channel values (template
/// values where a channel has no curve) and applies them itself, so the track writes nothing of its own. It
/// decides what its values mean and where they go; the track only keys them.
class TimelineBehaviour {
 public:
  virtual ~TimelineBehaviour() = default;
  virtual void ProcessFrame(std::span<const float> channels) = 0;
};

/// A one-shot point in time. A retroactive marker (the refresh kind) still fires when play starts after it;
/// the others (the tutorial kind) are skipped then.
struct TimelineMarker {
  float time = 0;
  std::string name;
  bool retroactive = false;
  void Describe(Fields& f) { f("time", time)("name", name)("retroactive", retroactive); }
};

/// Receives the markers of the signal tracks it is bound to, and the sounds of audio tracks.
class TimelineReceiver {
 public:
  virtual ~TimelineReceiver() = default;
  virtual void OnTimelineMarker(const std::string& track, const TimelineMarker& marker) = 0;
};

/// The single clip of a value track: a template value for each channel, and an optional curve each.
/// Before `start` and after `start + duration` the clip holds its ends; curves run on clip time.
struct ValueClip {
  float start = 0;
  float duration = 900;
  std::vector<float> defaults;
  std::vector<Curve> curves;  // an empty curve: the channel keeps its template value
};

/// A range of a section track, [start, end).
struct TimelineSection {
  float start = 0;
  float end = 0;
  void Describe(Fields& f) { f("start", start)("end", end); }
};

/// A clip of a control track: while the driver runs, `timeline` is at the driver's time less `start`, held at
/// `duration` after the clip's end.
struct ControlClip {
  float start = 0;
  float duration = 900;
  Handle<Timeline> timeline;
};

/// How an added key was placed: at its time, moved 0.05 s later past a key already there, or dropped.
enum class KeyPlacement : uint8_t { Placed, Moved, Dropped };

/// A key that could not be placed, for the report of a generated timeline.
struct DroppedKey {
  std::string track;
  int channel = 0;
  float time = 0;
  float value = 0;
};

/// One named track. Its binding says where it writes; an unbound track does nothing.
class TimelineTrack {
 public:
  TimelineTrack(Timeline& owner, std::string name, TrackKind kind);

  const std::string& Name() const { return name_; }
  TrackKind Kind() const { return kind_; }

  // ---- value tracks
  ValueClip& Clip() { return clip_; }
  const ValueClip& Clip() const { return clip_; }
  void SetDefault(int channel, float value);
  void SetCurve(int channel, Curve curve);
  /// Empties every channel's curve; channels then keep their template values.
  void ClearCurves();
  /// Adds a key to a channel's curve. A key at the time of another moves 0.05 s later; when that time is
  /// taken too the key is dropped and the timeline records it. Other keys never move.
  KeyPlacement AddKey(int channel, CurveKey key);

  // ---- signal and audio tracks
  /// Inserts in time order (after markers at the same time). A marker added behind the time of a running
  /// timeline does not fire.
  void AddMarker(TimelineMarker marker);
  /// Removes every marker with this name; returns how many went.
  size_t RemoveMarkers(std::string_view name);
  void ClearMarkers();
  size_t MarkerCount() const { return markers_.size(); }
  const TimelineMarker& Marker(size_t i) const { return markers_[i].marker; }

  // ---- section and control tracks
  void AddSection(TimelineSection s) { sections_.push_back(s); }
  const std::vector<TimelineSection>& Sections() const { return sections_; }
  void AddControl(ControlClip clip) { controls_.push_back(std::move(clip)); }
  const std::vector<ControlClip>& Controls() const { return controls_; }

  // ---- binding
  /// Variable tracks.
  void Bind(Handle<TimelineVariable> variable) { variable_ = std::move(variable); }
  /// Alpha, world position, rectangle and section tracks.
  void Bind(Handle<Object> object) { object_ = std::move(object); }
  /// Signal and audio tracks: an interface, scene-wired calls (invoked with the marker's name), or both.
  void Bind(Handle<TimelineReceiver> receiver) { receiver_ = std::move(receiver); }
  void Bind(Callbacks callbacks) { callbacks_ = std::move(callbacks); }
  /// Value tracks: a behaviour that receives the channel values in place of the track's own write (null
  /// gives the write back to the track).
  void Bind(std::shared_ptr<TimelineBehaviour> behaviour) { behaviour_ = std::move(behaviour); }
  TimelineBehaviour* Behaviour() const { return behaviour_.get(); }
  Object* BoundObject() const;

 private:
  friend class Timeline;
  struct MarkerState {
    TimelineMarker marker;
    bool fired = false;
  };
  void Write(double time);
  void WriteVariable(const float* v);
  void WriteObject(Object& o, const float* v);
  Timeline& owner_;
  std::string name_;
  TrackKind kind_;
  ValueClip clip_;
  std::vector<MarkerState> markers_;
  std::vector<TimelineSection> sections_;
  std::vector<ControlClip> controls_;
  Handle<TimelineVariable> variable_;
  Handle<Object> object_;
  Handle<TimelineReceiver> receiver_;
  Callbacks callbacks_;
  std::shared_ptr<TimelineBehaviour> behaviour_;
  bool dead_ = false;  // removed while the tracks were being written
};

enum class PlayState : uint8_t { Stopped, Playing, Paused };

/// Tracks and a clock. The main timeline is played and sought; timelines on its control tracks follow it,
/// seeks and pauses included. Markers fire once, in time order, on forward movement while playing or paused:
/// a forward seek fires the markers it jumps over, a backward seek re-arms nothing, and stopping re-arms all.
/// Receivers run after the walk over the tracks, so they may edit tracks, curves and markers or stop the
/// timeline; a receiver that stops it ends the delivery of that batch.
class Timeline : public Entity {
 public:
  /// The name of the built-in control track, which every timeline has and clearing keeps.
  static constexpr std::string_view kControlTrack = "Control";

  Timeline();
  ~Timeline() override;

  // ---- tracks
  /// A new track; null when the name is taken.
  TimelineTrack* AddTrack(std::string name, TrackKind kind);
  /// Tracks named by `pattern` with "{}" replaced by first, first + 1 ... (count of them); returns how many
  /// were new.
  int AddTracks(std::string_view pattern, int count, TrackKind kind, int first = 0);
  TimelineTrack* Find(std::string_view name) const;
  TimelineTrack& Control() const { return *tracks_.front(); }
  bool RemoveTrack(std::string_view name);
  /// Removes every track but the built-in control track.
  void ClearTracks();
  const std::vector<std::unique_ptr<TimelineTrack>>& Tracks() const { return tracks_; }
  /// Counts the tracks added and removed: while it stands still, a lookup by name finds what it found before.
  uint64_t TrackChanges() const { return trackChanges_; }
  /// Keys that AddKey dropped since the last ClearDroppedKeys.
  const std::vector<DroppedKey>& DroppedKeys() const { return dropped_; }
  void ClearDroppedKeys() { dropped_.clear(); }

  // ---- playing
  double Time() const { return time_; }
  PlayState State() const { return state_; }
  bool Playing() const { return state_ == PlayState::Playing; }
  float Speed() const { return speed_; }
  /// Any rate, zero and negative included; time does not go below zero.
  void SetSpeed(float speed) { speed_ = speed; }
  /// Seeks: writes the tracks at `time` and, unless stopped, fires markers passed going forward.
  void SetTime(double time);
  /// From stopped: re-arms markers, skips those behind the time that are not retroactive, writes and fires.
  /// From paused: resumes.
  void Play();
  void Pause();
  void Resume();
  /// Stops at time zero and re-arms every marker; writes nothing.
  void Stop();
  /// Moves by `dt` times the speed while playing.
  void Advance(double dt);
  /// Writes every track at the current time without firing anything.
  void Evaluate();

  /// Called after every change of state (play, pause, resume, stop).
  std::function<void(PlayState)> onStateChanged;

 private:
  friend class TimelineTrack;
  struct Due {
    float time;
    size_t order;  // collection order
    std::string trackName;
    TimelineMarker marker;
    Handle<TimelineReceiver> receiver;
    Callbacks callbacks;
  };
  void MoveTo(double time, bool fire);
  void WriteTracks();
  void Sweep();
  void Follow(const std::function<void(Timeline&, double local)>& fn);
  std::vector<Due> CollectDue();
  void FireDue();
  void Deliver(const Due& d);
  void SetState(PlayState s);

  std::vector<std::unique_ptr<TimelineTrack>> tracks_;
  /// The live tracks by name, the keys viewing the tracks' own names: a match timeline has about a thousand
  /// tracks, and its converters look one up for every key they write.
  std::unordered_map<std::string_view, TimelineTrack*> byName_;
  std::vector<DroppedKey> dropped_;
  double time_ = 0;
  float speed_ = 1;
  PlayState state_ = PlayState::Stopped;
  uint64_t stops_ = 0;  // counts stops, so that a delivery notices one made by a receiver
  uint64_t trackChanges_ = 0;
  int walking_ = 0;         // tracks are being written: removal waits
  bool following_ = false;  // guards against control tracks that form a loop
  bool delivering_ = false;
  bool again_ = false;  // markers came due while a batch was being delivered
};

}  // namespace tolva
