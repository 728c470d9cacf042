#pragma once
// Timelines in content and in scenes: an asset that declares tracks, and the component that plays one.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/timeline/timeline.h"

namespace tolva {

/// A declared track, or with `count` a family of them named by a pattern: `{name: "Hero{}/Pos", count: 10,
/// kind: worldPosition, defaults: {y: 2}, curves: {x: [[0, 0], [900, 40]]}}`.
struct TrackDecl {
  std::string name;
  TrackKind kind = TrackKind::Float;
  int count = 0;  // above 0: `name` is a pattern and "{}" takes first, first + 1 ...
  int first = 0;
  std::map<std::string, float> defaults;  // template values by channel name
  std::map<std::string, Curve> curves;    // by channel name
  std::vector<TimelineMarker> markers;
  std::vector<TimelineSection> sections;
  void Describe(Fields& f) {
    f("name", name)("kind", kind)("count", count)("first", first)("defaults", defaults)("curves", curves);
    f("markers", markers)("sections", sections);
  }
};

/// A timeline's tracks as content: `Intro: {TimelineAsset: {tracks: [...]}}`.
class TimelineAsset : public Asset {
 public:
  void Describe(Fields& f) override { f("tracks", tracks); }
  /// Adds the declared tracks to `timeline`; returns the errors (a name taken, an unknown channel).
  std::vector<std::string> BuildInto(Timeline& timeline) const;

  std::vector<TrackDecl> tracks;
};

/// Plays a timeline. The main player advances on its own (it asks for updates only while playing); a player
/// that follows another (`follow`) is driven by the other's built-in control track from `offset` seconds on.
/// Scenes bind tracks by name: `objects: {Banner: "@Canvas/Banner"}`, `signals: {Cues: [{call: $Hud.Cue}]}`.
class TimelinePlayer : public Component {
 public:
  TimelinePlayer();
  void Describe(Fields& f) override;
  void OnCreate() override;
  void Start() override;
  void OnDestroy() override;
  void Update(float dt) override;

  Timeline& timeline() const { return *timeline_; }
  void Play() { timeline_->Play(); }
  void Pause() { timeline_->Pause(); }
  void Resume() { timeline_->Resume(); }
  void Stop() { timeline_->Stop(); }
  void SetTime(double t) { timeline_->SetTime(t); }
  void SetSpeed(double s) { timeline_->SetSpeed(static_cast<float>(s)); }

  Handle<TimelineAsset> asset;
  Handle<TimelinePlayer> follow;
  float offset = 0;
  bool playOnStart = false;
  std::map<std::string, Handle<Object>> objects;
  std::map<std::string, Callbacks> signals;

 private:
  void SyncUpdates();
  std::unique_ptr<Timeline> timeline_;
};

}  // namespace tolva

TOLVA_ENUM(tolva::TrackKind, {{"float", tolva::TrackKind::Float},
                              {"int", tolva::TrackKind::Int},
                              {"bool", tolva::TrackKind::Bool},
                              {"color", tolva::TrackKind::Color},
                              {"vector", tolva::TrackKind::Vector},
                              {"alpha", tolva::TrackKind::Alpha},
                              {"worldPosition", tolva::TrackKind::WorldPosition},
                              {"rect", tolva::TrackKind::Rect},
                              {"signal", tolva::TrackKind::Signal},
                              {"audio", tolva::TrackKind::Audio},
                              {"section", tolva::TrackKind::Section},
                              {"control", tolva::TrackKind::Control}});
