/*
 * Builds a timeline's tracks from their declarations and drives that timeline from a scene
 * component. The constructor makes the timeline with only its built-in track; OnCreate adds the
 * declared tracks, binds them by name and, when the player follows another, hands the timeline to
 * that player's control track. Start may then begin playback, and Update moves the clock. Updates
 * are requested only while a player without a driver is playing.
 */
#include "engine/timeline/player.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/scene/object.h"

namespace tolva {

namespace {

/// Fills one declared track; returns the errors.
void FillTrack(TimelineTrack& t, const TrackDecl& d, std::vector<std::string>& errors) {
  auto channel = [&](const std::string& name) {
    int c = ChannelIndex(t.Kind(), name);
    if (c < 0) errors.push_back(fmt::format("track {} has no channel \"{}\"", t.Name(), name));
    return c;
  };
  for (auto& [name, value] : d.defaults)
    if (int c = channel(name); c >= 0) t.SetDefault(c, value);
  for (auto& [name, curve] : d.curves)
    if (int c = channel(name); c >= 0) t.SetCurve(c, curve);
  for (auto& m : d.markers) t.AddMarker(m);
  for (auto& s : d.sections) t.AddSection(s);
}

}  // namespace

std::vector<std::string> TimelineAsset::BuildInto(Timeline& timeline) const {
  std::vector<std::string> errors;
  for (const TrackDecl& d : tracks) {
    // With count 0 the loop runs once and a {} in the name stays as it is; with count 3 and first
    // 2, Hero{}/Pos gives Hero2/Pos, Hero3/Pos and Hero4/Pos.
    int n = d.count > 0 ? d.count : 1;
    for (int i = d.first; i < d.first + n; ++i) {
      std::string name = d.name;
      if (size_t hole = name.find("{}"); d.count > 0 && hole != std::string::npos)
        name.replace(hole, 2, std::to_string(i));
      TimelineTrack* t = timeline.AddTrack(name, d.kind);
      if (t)
        FillTrack(*t, d, errors);
      else
        errors.push_back(fmt::format("timeline {}: the track name {} is taken", Name(), name));
    }
  }
  return errors;
}

TimelinePlayer::TimelinePlayer() : timeline_(std::make_unique<Timeline>()) {
  timeline_->onStateChanged = [this](PlayState) { SyncUpdates(); };
}

void TimelinePlayer::Describe(Fields& f) {
  f("asset", asset)("follow", follow)("offset", offset)("playOnStart", playOnStart);
  f("objects", objects)("signals", signals);
  f.Op("Play", &TimelinePlayer::Play).Op("Pause", &TimelinePlayer::Pause).Op("Resume", &TimelinePlayer::Resume);
  f.Op("Stop", &TimelinePlayer::Stop).Op("SetTime", &TimelinePlayer::SetTime);
  f.Op("SetSpeed", &TimelinePlayer::SetSpeed);
}

void TimelinePlayer::OnCreate() {
  if (TimelineAsset* a = asset.get())
    for (auto& e : a->BuildInto(*timeline_)) log::Error(e + " (on " + object().Path() + ")");
  // Binding has to come after BuildInto, since it looks the tracks up by name; a name without a
  // track is skipped silently.
  for (auto& [name, o] : objects)
    if (TimelineTrack* t = timeline_->Find(name)) t->Bind(o);
  for (auto& [name, calls] : signals)
    if (TimelineTrack* t = timeline_->Find(name)) t->Bind(calls);
  // With offset 10, a driver at 12 s puts this timeline at 2 s, and a driver at 4 s holds it at 0.
  if (TimelinePlayer* driver = follow.get())
    driver->timeline().Control().AddControl({offset, 900, Handle<Timeline>(timeline_.get())});
}

void TimelinePlayer::Start() {
  if (playOnStart && !follow) timeline_->Play();
}

void TimelinePlayer::OnDestroy() {
  // Drivers and handles stop reaching the timeline now, not when the memory goes.
  timeline_->MarkDead();
}

void TimelinePlayer::Update(float dt) {
  timeline_->Advance(dt);
  SyncUpdates();
}

// The driver's SetTime already moves a following timeline, so advancing it here too would move it
// twice.
void TimelinePlayer::SyncUpdates() { WantUpdates(!follow && timeline_->Playing()); }

TOLVA_COMPONENT(TimelinePlayer, "timeline");
TOLVA_ASSET(TimelineAsset);

}  // namespace tolva
