/*
 * Times one play's fight on the main timeline and places the map camera for it. WriteToTimeline
 * derives its moments from the combat's start and end, writes the highlight's signal and alpha
 * tracks if the play asks for them, and then the camera keys. For a highlight it calls
 * CameraFollowPlayers, which fills the span between the two half-way points with pan keys. Neither
 * method keeps state between calls: everything ends up in the builder passed in.
 */
#include "match/replay/convert/highlight.h"

#include <algorithm>
#include <cmath>

#include "match/replay/map/map_locations.h"

namespace tolva::match {

void HighlightToTimelineConverter::WriteToTimeline(const pm::PlayLog& play, const pm::TimingData& timing,
                                                   const ConvertContext& ctx,
                                                   const std::vector<TimedPosition>& fightCentre, TimelineBuilder& b,
                                                   SignalHandle highlightStartingSignal) {
  MatchCameraConfig* camera = ctx.matchCameraConfig;
  const MapLocationConfig* map = ctx.mapLocationConfig;
  const float start = play.start_time(), end = play.start_time() + play.duration();
  const auto& s = play.success_data();
  const bool highlight = s.show_highlight();
  // A play without a highlight gets its default camera keys two seconds after its start; with a
  // highlight they sit at the start itself, ahead of the close-up.
  const float delay = highlight ? 0.f : 2.f;
  // Without a combat the window runs from 1.5 s after the start to the end of the play, so the
  // times below are defined in both cases.
  const float cs = s.has_combat() ? s.combat().start_time() : start + 1.5f;
  const float ce = s.has_combat() ? cs + s.combat().duration() : end;
  // With combat from 20 to 26 and intro and outro durations of 1 s, fi is 19, hi 19.25, fo 26.5
  // and ho 26.75.
  const float fi = cs - timing.highlight_intro_duration(), hi = fi + 0.25f;
  const float fo = ce + timing.highlight_outro_duration() - 0.5f, ho = fo + 0.25f;

  if (highlight) {
    b.SetSignalData("TutorialSignals", fi, highlightStartingSignal, false);
    // The two worlds swap in a single step at hi and back at ho, the moments at which the mask
    // below reaches 1 and hides the jump.
    b.SetTrackData("MapWorldAlpha", start, 1.f, Tween::STEPPED);
    b.SetTrackData("MapWorldAlpha", hi, 0.f, Tween::STEPPED);
    b.SetTrackData("MapWorldAlpha", ho, 1.f, Tween::STEPPED);
    b.SetTrackData("HighlightWorldAlpha", start, 0.f, Tween::STEPPED);
    b.SetTrackData("HighlightWorldAlpha", hi, 1.f, Tween::STEPPED);
    b.SetTrackData("HighlightWorldAlpha", ho, 0.f, Tween::STEPPED);
    b.SetTrackData("HighlightMaskAlpha", fi, 0.f, Tween::STEPPED);
    b.SetTrackData("HighlightMaskAlpha", hi, 1.f, Tween::LINEAR);
    b.SetTrackData("HighlightMaskAlpha", fi + 0.5f, 0.f, Tween::LINEAR);
    // This zero key keeps the mask off until fo. Without it the linear ramp to ho would begin at
    // fi + 0.5 and darken the whole fight.
    b.SetTrackData("HighlightMaskAlpha", fo, 0.f, Tween::STEPPED);
    b.SetTrackData("HighlightMaskAlpha", ho, 1.f, Tween::LINEAR);
    b.SetTrackData("HighlightMaskAlpha", fo + 0.5f, 0.f, Tween::LINEAR);
    // A core counts as fallen only if its stats name a killer; a core that merely took part leaves
    // the interstitial in place.
    bool coreFalls = false;
    if (s.has_combat())
      for (auto& stats : s.combat().combat_stats())
        if ((stats.entity() == pm::ENTITY_ID_BLUE_CORE || stats.entity() == pm::ENTITY_ID_RED_CORE) &&
            stats.killed_by() != pm::ENTITY_ID_UNSPECIFIED)
          coreFalls = true;
    if (!coreFalls) {
      // With ce at 26 and ho at 26.75 the value climbs from 25.4 to 0.5 at 26.6, rests there until
      // 26.75 and reaches 1 at 27.95.
      const float i = ce - 0.6f;
      b.SetTrackData("HighlightInterstitial", i, 0.f, Tween::STEPPED);
      b.SetTrackData("HighlightInterstitial", i + highlighInterstitialFadeDuration, 0.5f, Tween::LINEAR);
      b.SetTrackData("HighlightInterstitial", ho, 0.5f, Tween::STEPPED);
      b.SetTrackData("HighlightInterstitial", ho + highlighInterstitialFadeDuration, 1.f, Tween::LINEAR);
    }
    b.SetTrackData("HighlightLocation", start, static_cast<int>(play.location()), Tween::STEPPED);
  }

  // Checked only here, so the signal and alpha tracks are written even when there is no camera or
  // map configuration.
  if (!camera || !map) return;
  float z0 = 0;
  Vec3 p0;
  camera->GetDefaultCameraCenterAndZoom(z0, p0);
  const Vec3 tile = WorldPositionOf(map->GetHighlightTilePosition(play.location()));
  // The plain map stays whole through the play: a zoom towards its place would cut off the lanes away from it.
  b.SetPositionTrackData("MapCameraPosition", start + delay, p0, Tween::STEPPED);
  b.SetTrackData("MapCameraOrthoSize", start + delay, z0, Tween::STEPPED);
  if (highlight) {
    // The close-up fills the map's square: the header with the score stays above it, the fight panel below.
    float z2 = 0;
    Vec3 p2;
    const Vec3 size = map->_highlightTileSize;
    camera->CalculateCameraCenterAndZoom(tile, size.x, size.z, highlightZoomScale, z2, p2, true);
    b.SetPositionTrackData("MapCameraPosition", hi, p2, Tween::STEPPED);
    b.SetTrackData("MapCameraOrthoSize", hi, z2, Tween::STEPPED);
    // Follow keys fall strictly between hi and ho, so they never share a time with the close-up's
    // first key or the return to the default view.
    CameraFollowPlayers(fightCentre, hi, ho, p2, z2, ctx, b, play.location());
    b.SetPositionTrackData("MapCameraPosition", ho, p0, Tween::STEPPED);
    b.SetTrackData("MapCameraOrthoSize", ho, z0, Tween::STEPPED);
  }
}

// Walks the samples in order and moves the camera from its last written position, not from the
// last fight centre. The samples must be sorted by time, since the permitted step grows with the
// time since the previous one.
void HighlightToTimelineConverter::CameraFollowPlayers(const std::vector<TimedPosition>& fightCentre,
                                                       float fadeInHalfWay, float fadeOutHalfWay,
                                                       Vec3 cameraStartPosition, float orthoSize,
                                                       const ConvertContext& ctx, TimelineBuilder& b,
                                                       pm::Location location) {
  if (fightCentre.empty() || !ctx.matchCameraConfig || !ctx.mapLocationConfig) return;
  const Vec3 tile = WorldPositionOf(ctx.mapLocationConfig->GetHighlightTilePosition(location));
  Vec3 lo, hi;
  const Vec3 size = ctx.mapLocationConfig->_highlightTileSize;
  ctx.matchCameraConfig->CalculateCameraBounds(tile, size.x, size.z, orthoSize, lo, hi, true);
  // Keeps the framing the close-up began with: for a tile at x 100 and a camera at x 95, a fight
  // at x 103 gives a goal of 98.
  const float offX = tile.x - cameraStartPosition.x, offZ = tile.z - cameraStartPosition.z;
  Vec3 cam = cameraStartPosition;
  float previous = fadeInHalfWay;
  for (const TimedPosition& p : fightCentre) {
    if (!(p.time > fadeInHalfWay && p.time < fadeOutHalfWay)) continue;
    Vec3 goal{p.position.x - offX, cam.y, p.position.z - offZ};
    const float dx = goal.x - cam.x, dz = goal.z - cam.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    const float reach = (p.time - previous) * highlightPanVelocity;
    // A sample 0.1 s after the previous one allows 6 units. If the goal is 10 away, the camera
    // covers 6 and later samples close the rest. The test for a distance above 0 guards the
    // division.
    if (dist > reach && dist > 0) goal = Vec3{cam.x + dx / dist * reach, cam.y, cam.z + dz / dist * reach};
    // Bounds narrower than the view (min above max) pin the camera to their middle.
    auto clampAxis = [](float v, float a, float b) { return a <= b ? std::clamp(v, a, b) : (a + b) / 2; };
    cam.x = clampAxis(goal.x, lo.x, hi.x);
    cam.z = clampAxis(goal.z, lo.z, hi.z);
    b.SetPositionTrackData("MapCameraPosition", p.time, cam, Tween::LINEAR);
    // Moves on only for samples inside the window, so the first step is measured from
    // fadeInHalfWay.
    previous = p.time;
  }
}

}  // namespace tolva::match
