/*
 * Writes the keyframes of the play selection that follows a phase, or of the one before the match
 * when the phase number is negative. WriteToTimeline derives its moments from the phase's logged
 * times, takes the champions' sequence from PlayOrder and animates cards, initiative marker,
 * champions and timer on the selection timeline. It then switches the main timeline's sections
 * around the same span and has WriteWaitForChoice add the countdown leading up to it. The class
 * keeps no state between calls, and a missing configuration costs positions but not timing.
 */
#include "match/replay/convert/play_selection.h"

#include <algorithm>

#include <limits>

#include "model/string_enums.h"

namespace tolva::match {

namespace {

using PhasePtr = const pm::PhaseLog*;

// Gives null both for a negative number, meaning before the match, and for one past the end of the
// log. Callers that treat these differently have to check the number as well, as WriteToTimeline
// does.
PhasePtr PhaseAt(const pm::MatchLog& log, int phaseNr) {
  if (phaseNr < 0 || phaseNr >= log.phases_size()) return nullptr;
  return &log.phases(phaseNr);
}

}  // namespace

float LatencyCompensation(std::chrono::milliseconds maxLatency) {
  constexpr std::chrono::milliseconds minLatencyForCompensation{500}, maxLatencyCompensation{3000};
  // The threshold is a switch and isn't subtracted: 500 ms gives 0, 600 ms gives 0.6 s rather than
  // 0.1 s, and 5000 ms is capped at 3 s.
  if (maxLatency <= minLatencyForCompensation) return 0;
  return static_cast<float>(std::min(maxLatency, maxLatencyCompensation).count()) / 1000.f;
}

std::vector<PlayOrderPlace> PlaySelectionTimelineConverter::PlayOrder(const AlgorithmSettingsPtr& settings,
                                                                      const pm::MatchOutput& output,
                                                                      int phaseNr) const {
  using Rules = PlaySelectionAspectsUtils;
  const proto::MetaPhase meta = Rules::NextMetaPhase(phaseNr);
  struct Entry {
    pm::EntityId entity;
    PlayDataRef play;
  };
  std::vector<Entry> entries;
  // Without settings no slot has a play. The entries are still made, so the result keeps one place
  // per slot.
  for (pm::EntityId e : kPlayerSlots)
    entries.push_back(
        {e, settings ? Rules::GetStandardPlay(settings, e, meta, pm::LANE_UNSPECIFIED, output.picks_and_bans(), false)
                     : nullptr});
  // A slot without a standard play (no pick, or a row the catalogue lacks) plays last.
  constexpr int kNoPlay = std::numeric_limits<int>::max() - 1;
  // kNoPlay stays one below the integer maximum, so adding the extra point for the opponent's
  // advantage can't overflow it.
  Rules::SortByPlayOrder(
      entries, output, phaseNr, [](const Entry& e) { return EntityUtils::GetSideFromEntityId(e.entity); },
      [](const Entry& e) { return e.play ? e.play->initiative : kNoPlay; });
  std::vector<PlayOrderPlace> order;
  for (auto& e : entries) {
    // The stored key is the adjusted one: an initiative of 3 becomes 4 when the opponent holds the
    // advantage. A slot without a play stores kNoPlay unadjusted.
    PlayOrderPlace place{
        e.entity,
        e.play ? Rules::PlayOrderKey(output, phaseNr, EntityUtils::GetSideFromEntityId(e.entity), e.play->initiative)
               : kNoPlay};
    // The slot of a play is its side and playmaker role: the entity's own for a standard play.
    if (e.play)
      if (pm::EntityId slot = EntityUtils::GetEntityFromSideAndRole(e.play->side, e.play->playmakerRole);
          slot != pm::ENTITY_ID_UNSPECIFIED)
        place.entity = slot;
    order.push_back(place);
  }
  return order;
}

void PlaySelectionTimelineConverter::WriteToTimeline(const pm::TimingData& timing, const pm::MatchLog& log, int phaseNr,
                                                     TimelineBuilder& b, const MatchPlaySelectionConfig* config,
                                                     const TutorialSignalsConfig*, TimelineBuilder& main,
                                                     const AlgorithmSettingsPtr& settings,
                                                     const pm::MatchOutput& output,
                                                     std::chrono::milliseconds maxLatency, bool isTutorial) {
  PhasePtr phase = PhaseAt(log, phaseNr);
  if (phaseNr >= 0 && !phase) return;  // a phase the log does not hold
  const float S = phase ? phase->start_time() : 0.f;
  // For a phase the log holds the time at which selecting begins, so the intro's length is taken
  // off to get its start. The time logged before the match is already that of the intro.
  const float T =
      phase ? phase->play_select_time() - timing.play_select_intro_duration() : log.pre_match_play_select_intro_time();
  float X = phase ? phase->play_transmission_time() : log.pre_match_play_transmission_time();
  float D = timing.play_select_duration();
  // Closing time and displayed duration shrink by the same amount, so the timer still agrees with
  // the earlier close. A latency of 800 ms takes 0.8 s off both; a tutorial keeps its logged
  // times.
  if (!isTutorial) {
    const float e = LatencyCompensation(maxLatency);
    X -= e;
    D -= e;
  }
  // The intro is divided into ten units u, and the moments below are fractions of it, so the
  // choreography stretches with the configured length. With a 10 s intro, u is 1 and, counted from
  // T: a3 = 1.5, a4 = 1.75, a8 = 3.75, a10 = 5.5, b1 = 8, b2 = 8.5 and c5 = 9.5. The sequence thus
  // ends half a unit before the intro does.
  const float u = timing.play_select_intro_duration() / 10, h = u / 2;
  const float a1 = T + h, a2 = T + u, a3 = T + 3 * h, a4 = a3 + u / 4, a5 = a4 + h, a6 = a5 + h, a8 = a4 + 2 * u;
  const float a9 = a8 + u / 4, a10 = a9 + 1.5f * u, a11 = a10 + h, b1 = a11 + 2 * u, b2 = b1 + h;
  const float c2 = b2 + u / 4, c3 = b2 + u / 2, c4 = c3 + u / 4, c5 = c3 + u / 2;
  const auto order = PlayOrder(settings, output, phaseNr);
  const Vec3 one{1, 1, 1};
  auto set = [&](const char* track, float t, auto v, Tween tw = Tween::STEPPED) { b.SetTrackData(track, t, v, tw); };
  auto mapRect = [&](pm::EntityId e) { return config ? WorldPositionOf(config->GetMapRect(e)) : Vec3{}; };

  // Resets at the phase's start, long before the intro may begin, so nothing from an earlier
  // selection stays visible.
  for (const char* t : {"FadeMapChampions", "FadeTimelineChampions", "FadeContextGraph"}) set(t, S, 0);
  set("PlaySelectionDuration", S, D);
  set("TimelineLayoutEnabled", S, false);
  set("PowerPlayEnabled", S, false);
  b.SetScaleTrackData("PowerPlayLeftArrow", S, one, Tween::STEPPED);
  b.SetScaleTrackData("PowerPlayRightArrow", S, one, Tween::STEPPED);
  for (const char* t : {"PowerPlaysView", "FadeTimer", "FadeAspectCardBlue", "FadeAspectCardRed", "FadeTacticCardBlue",
                        "FadeTacticCardRed", "FadeTimelineDottedLine", "FadeInitiativeText", "FadeInitiative"})
    set(t, S, 0);
  set("TimerCounter", S, 1);
  // Every champion in the order starts at its map place in full size.
  for (auto& place : order) {
    const std::string track = "Timeline" + EntityName(place.entity);
    b.SetScaleTrackData(track, S, one, Tween::STEPPED);
    b.SetPositionTrackData(track, S, mapRect(place.entity), Tween::STEPPED);
  }
  set("ShowPlaySelect", T - 0.3f, true);
  set("FadeMapChampions", a1, 0);
  set("FadeContextGraph", a1, 0);
  set("FadeMapChampions", a2, 1, Tween::LINEAR);
  set("FadeContextGraph", a2, 1, Tween::LINEAR);
  set("FadeTacticCardBlue", a3, 0);
  set("FadeTacticCardRed", a3, 0);
  set("FadeTacticCardBlue", a4, 1, Tween::LINEAR);
  set("FadeTacticCardRed", a4, 1, Tween::LINEAR);
  set("FadeInitiative", a5, 1);
  const Vec3 text = config ? WorldPositionOf(config->GetInitiativeTextRect()) : Vec3{};
  // The marker starts 300 units off its text position. It moves to that position and on to a
  // side's goal only if a side has the advantage; otherwise it stays here.
  b.SetPositionTrackData("PositionInitiative", a5, text + Vec3{0, 300, 0}, Tween::STEPPED);
  const bool blue = PlaySelectionAspectsUtils::HasAdvantage(output, phaseNr, proto::SIDE_BLUE);
  // Blue is asked first and rules red out, so there is at most one goal.
  const bool red = !blue && PlaySelectionAspectsUtils::HasAdvantage(output, phaseNr, proto::SIDE_RED);
  if (blue || red) {
    b.SetPositionTrackData("PositionInitiative", a6, text, Tween::LINEAR);
    const Vec3 goal =
        config ? WorldPositionOf(blue ? config->GetInitiativeGoalBlue() : config->GetInitiativeGoalRed()) : Vec3{};
    b.SetPositionTrackData("PositionInitiative", a8, goal, Tween::LINEAR);
  }
  set("FadeInitiativeText", a8, 0);
  set("FadeInitiativeText", a9, 1, Tween::LINEAR);
  set("FadeTimelineChampions", a9, 1);
  set("FadeInitiative", a10, 1);
  set("FadeInitiativeText", a10, 1);
  set("FadeInitiative", a11, 0, Tween::LINEAR);
  set("FadeInitiativeText", a11, 0, Tween::LINEAR);
  // Bounds the index for GetTimelineRect below: champions beyond the configured places, or all of
  // them without a configuration, stay at their map place.
  const int slots = config ? static_cast<int>(config->_timelineChampionRects.size()) : 0;
  for (int k = 0; k < static_cast<int>(order.size()); ++k) {
    const std::string track = "Timeline" + EntityName(order[k].entity);
    // Champions leave one after another, a tenth of a unit apart. The tenth starts at 6.4 u and
    // arrives at 6.9 u, well before the layout changes at 8 u.
    const float t = a10 + 0.1f * u * static_cast<float>(k);
    // Repeats the map position at departure; otherwise the slide would begin at the phase's start.
    b.SetPositionTrackData(track, t, mapRect(order[k].entity), Tween::STEPPED);
    if (k < slots) b.SetPositionTrackData(track, t + h, WorldPositionOf(config->GetTimelineRect(k)), Tween::LINEAR);
  }
  set("FadeTimelineDottedLine", b1, 0);
  // The keys at b1 fix both groups at their values before the change, so the linear keys at b2
  // crossfade them within half a unit.
  for (const char* t : {"FadeTacticCardBlue", "FadeTacticCardRed", "FadeTimelineAspects"}) set(t, b1, 1);
  for (const char* t : {"FadeAspectCardBlue", "FadeAspectCardRed", "PowerPlaysView", "FadeTimer"}) set(t, b1, 0);
  set("TimelineLayoutEnabled", b1, true);
  set("FadeTimelineDottedLine", b2, 1, Tween::LINEAR);
  for (const char* t : {"FadeTacticCardBlue", "FadeTacticCardRed", "FadeTimelineAspects"}) set(t, b2, 0, Tween::LINEAR);
  for (const char* t : {"FadeAspectCardBlue", "FadeAspectCardRed", "PowerPlaysView", "FadeTimer"})
    set(t, b2, 1, Tween::LINEAR);
  const Vec3 left = config ? WorldPositionOf(config->GetPowerPlayLeftArrowRect()) : Vec3{};
  const Vec3 right = config ? WorldPositionOf(config->GetPowerPlayRightArrowRect()) : Vec3{};
  const Vec3 up{0, 50, 0};
  b.SetPositionTrackData("PowerPlayLeftArrow", b2, left, Tween::STEPPED);
  b.SetPositionTrackData("PowerPlayRightArrow", b2, right, Tween::STEPPED);
  set("TimerCounter", b2, 1);
  // The arrows go up by 50 and return by c3, while the timer goes 1, 0, 1, 0, 1 from b2 to c5 and
  // so blinks twice. Selecting opens at c5, and the time left then runs from 1 to 0 at X as a
  // fraction, not in seconds.
  b.SetPositionTrackData("PowerPlayLeftArrow", c2, left + up, Tween::LINEAR);
  b.SetPositionTrackData("PowerPlayRightArrow", c2, right + up, Tween::LINEAR);
  set("TimerCounter", c2, 0, Tween::LINEAR);
  b.SetPositionTrackData("PowerPlayLeftArrow", c3, left, Tween::LINEAR);
  b.SetPositionTrackData("PowerPlayRightArrow", c3, right, Tween::LINEAR);
  set("TimerCounter", c3, 1, Tween::LINEAR);
  set("TimerCounter", c4, 0, Tween::LINEAR);
  set("TimerCounter", c5, 1, Tween::LINEAR);
  set("PowerPlayEnabled", c5, true);
  set("PlaySelectionTimeLeft", c5, 1, Tween::LINEAR);
  set("PlaySelectionTimeLeft", X, 0, Tween::LINEAR);
  set("ShowPlaySelect", X, false);

  // Match and map are hidden from the intro's start until the selection closes at X, which already
  // includes the latency compensation.
  main.SetTrackData("ShowMatch", T, false, Tween::STEPPED);
  main.SetTrackData("ShowMap", T, false, Tween::STEPPED);
  main.SetTrackData("ShowMatchHeader", T, true, Tween::STEPPED);
  main.SetTrackData("ShowMatchTimeline", T, false, Tween::STEPPED);
  main.SetTrackData("ShowMatch", X, true, Tween::STEPPED);
  main.SetTrackData("ShowMap", X, true, Tween::STEPPED);
  WriteWaitForChoice(phase, T, main);
}

void PlaySelectionTimelineConverter::WriteWaitForChoice(const pm::PhaseLog* phase, float introStart,
                                                        TimelineBuilder& main) {
  if (!phase) return;
  // Starting from the phase's start covers a phase without plays, and taking the maximum means the
  // plays needn't be sorted by time.
  float lastPlayEnd = phase->start_time();
  for (const auto& play : phase->plays()) lastPlayEnd = std::max(lastPlayEnd, play.start_time() + play.duration());
  if (lastPlayEnd >= introStart) return;
  main.SetTrackData("NextChoiceIn", phase->start_time(), 0.f, Tween::STEPPED);
  // Value and remaining time are equal here, so the linear fall to 0 loses one per second. If the
  // last play ends at 42 and the intro starts at 50, the track reads 8 at 42 and 3 at 47.
  main.SetTrackData("NextChoiceIn", lastPlayEnd, introStart - lastPlayEnd, Tween::STEPPED);
  main.SetTrackData("NextChoiceIn", introStart, 0.f, Tween::LINEAR);
}

}  // namespace tolva::match
