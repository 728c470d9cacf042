/*
 * Converts one fight into keys on the match timeline. WriteToTimeline drives it: TimeEvents first
 * gives every event a start time, writes the stat changes and collects deaths, then the movement
 * simulation turns that timing into paths, and the effect writers sample those paths for
 * positions. The highlight converter, the death writers and the match end screen follow. The
 * timing, death and path maps are local to one call, while _eventDuration is kept on the converter
 * and must be set before any of the steps run.
 */
#include "match/replay/convert/combat_log.h"

#include <fmt/format.h>
#include <cmath>
#include <random>

#include "engine/core/log.h"
#include "match/replay/map/map_locations.h"
#include "match/replay/map/map_movement.h"

namespace tolva::match {

namespace {

using Signal = TutorialSignalsConfig::TutorialSignal;

float Distance(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// Whole simulation steps of `step` seconds in `duration`; a product a hair below a whole number (59.99997 for
/// three seconds) still counts that step, and nothing that is not finite counts at all.
int StepCount(float duration, float step) {
  const float n = duration / step;
  // A zero step gives infinity or NaN here, and converting either to int would be undefined, so
  // the test has to come before the cast.
  if (!std::isfinite(n) || n <= 0) return 0;
  return static_cast<int>(std::floor(n + 1e-3f));
}

// The first event of an actor in a round uses the plain track name; further ones get 1, 2 and so
// on, so that their keys do not mix on one track.
std::string IndexSuffix(int intraRoundIndex) { return intraRoundIndex == 0 ? "" : std::to_string(intraRoundIndex); }

}  // namespace

CombatLogToTimelineConverter::CombatLogToTimelineConverter()
    : _highlightToTimelineConverter(std::make_unique<HighlightToTimelineConverter>()) {}

Vec3 CombatLogToTimelineConverter::GetPositionAtTime(const MovementPaths& paths, const ConvertContext& ctx,
                                                     pm::EntityId e, float time) {
  // With a map configuration the simulation's own lookup answers. Without one only the path can,
  // and an entity whose path is absent or empty is placed at the origin.
  if (ctx.mapLocationConfig) return CombatMovementSimulation::GetPositionAtTime(paths, *ctx.mapLocationConfig, e, time);
  auto it = paths.find(e);
  return it != paths.end() && !it->second.empty() ? MapMovementUtils::GetPositionOnPath(it->second, time) : Vec3{};
}

// An event starts at the combat start, plus D for each earlier round, plus the actor's share of D
// by its place in the participant list. With D = 1, four participants and a combat starting at 10,
// the third participant's event in the second round starts at 10 + 1 + 0.5 = 11.5, and its
// outcomes are keyed at 12.5.
void CombatLogToTimelineConverter::TimeEvents(const pm::CombatLog& combat, const pm::PlayLog& play,
                                              const ConvertContext& ctx, TimelineBuilder& b, CombatTiming& timing,
                                              DeathTiming& deaths,
                                              std::map<pm::EntityId, MonsterDeathSide>& monsterSides) {
  const float D = _eventDuration;
  const int N = combat.participants_size();
  std::map<pm::EntityId, int> index;
  for (int i = 0; i < N; ++i) {
    // Creates an empty list for each participant, so that those who never act still have an entry
    // in the timing that the later steps walk through.
    timing[combat.participants(i).id()];
    index.emplace(combat.participants(i).id(), i);
  }
  const float playEnd = play.start_time() + play.duration();
  TrackNames n, side;
  for (int r = 0; r < combat.rounds_size(); ++r) {
    std::map<pm::EntityId, int> inRound;
    for (auto& ev : combat.rounds(r).events()) {
      auto& list = timing[ev.actor()];
      // An actor that is not a participant opens the round; with no participants nobody is staggered.
      auto it = index.find(ev.actor());
      const int actorIndex = it == index.end() ? 0 : it->second;
      const float stagger = N > 0 ? (D / static_cast<float>(N)) * static_cast<float>(actorIndex) : 0.f;
      // Made in its list: the event it holds is copied once.
      TimedCombatEvent& te = list.emplace_back();
      te.entityId = ev.actor();
      te.combatEvent = ev;
      te.startTime = combat.start_time() + D * static_cast<float>(r) + stagger;
      te.duration = D;
      // Events of one actor in the same round share a start time, because the stagger depends on
      // the actor alone. This count, starting at 0 in each round, is what tells them apart.
      te.intraRoundIndex = inRound[ev.actor()]++;

      const float t = te.startTime + D;
      for (auto& d : ev.player_outcome()) {
        // Names built from this prefix share one buffer, so each result must be used before the
        // next one is built.
        n.SetPrefix(EntityName(d.entity_id()));
        if (d.has_gold_level_value()) b.SetTrackData(n("Gold"), t, d.gold_level_value(), Tween::STEPPED);
        if (d.has_xp_level_value()) b.SetTrackData(n("XP"), t, d.xp_level_value(), Tween::STEPPED);
        if (d.has_power_value()) b.SetTrackData(n("Power"), t, d.power_value(), Tween::STEPPED);
        if (d.has_deaths_value()) b.SetTrackData(n("Deaths"), t, d.deaths_value(), Tween::STEPPED);
        if (d.has_assists_value()) b.SetTrackData(n("Assists"), t, d.assists_value(), Tween::STEPPED);
        if (d.has_kills_value()) b.SetTrackData(n("Kills"), t, d.kills_value(), Tween::STEPPED);
        if (d.has_scaling_value()) {
          const float w = d.scaling_value() / 10;
          b.SetTrackData(n("WhitePower"), t, w, Tween::STEPPED);
          // The old value is read just before the change and keyed again at t + 0.5, so the
          // coloured value holds while the white one has already changed at t. It reaches the new
          // value at t + 1, and the border flash peaks halfway, at t + 0.5.
          const float before = b.GetTrackData(n("ColorPower"), t - 0.1f);
          b.SetTrackData(n("ColorPower"), t + 0.5f, before, Tween::STEPPED);
          b.SetTrackData(n("ColorPower"), t + 1, w, Tween::LINEAR);
          b.SetTrackData(n("BorderFlashPower"), t, 0.f, Tween::STEPPED);
          b.SetTrackData(n("BorderFlashPower"), t + 0.5f, 1.f, Tween::LINEAR);
          b.SetTrackData(n("BorderFlashPower"), t + 1, 0.f, Tween::LINEAR);
        }
        if (d.has_hp_value()) {
          b.SetTrackData(n("Health"), t, d.hp_value(), Tween::STEPPED);
          // Health of zero or less is what marks a death, for players, monsters and cores alike.
          // The first time is kept: a second report for the same entity is logged and leaves the
          // map as it was.
          if (d.hp_value() <= 0) {
            if (deaths.count(d.entity_id()))
              log::Error(fmt::format("{} died twice in same play", n.Prefix()));
            else
              deaths.emplace(d.entity_id(), t);
            if (EntityUtils::GetEntityTypeFromEntityId(d.entity_id()) == pm::ENTITY_TYPE_MONSTER)
              monsterSides.try_emplace(d.entity_id(),
                                       MonsterDeathSide{t, EntityUtils::GetSideFromEntityId(ev.actor())});
          }
        }
      }
      for (auto& d : ev.team_outcome()) {
        side.SetPrefix(SideName(d.side()));
        if (d.has_gold_value()) b.SetTrackData(side("TeamGold"), t, d.gold_value(), Tween::STEPPED);
        if (d.has_dragons_value()) b.SetTrackData(side("TeamDragons"), t, d.dragons_value(), Tween::STEPPED);
        if (d.has_tower_kills_value()) b.SetTrackData(side("TeamTowerKills"), t, d.tower_kills_value(), Tween::STEPPED);
        if (d.has_has_hydra_value()) {
          // The signal is placed at the end of the whole play, whereas the track below changes at
          // the event's end.
          PlaceTutorialSignal(b, ctx.tutorialSignalConfig, Signal::AFTER_HYDRA_KILL, playEnd);
          b.SetTrackData(side("TeamHydra"), t, d.has_hydra_value(), Tween::STEPPED);
        }
      }
    }
  }
}

void CombatLogToTimelineConverter::WriteToTimeline(const pm::CombatLog& combat, const pm::PlayLog& play,
                                                   const pm::TimingData& timing, const ConvertContext& ctx,
                                                   TimelineBuilder& b, proto::Side winner) {
  // Set before anything else, since TimeEvents and WriteCombatEffects read the member rather than
  // the timing data.
  _eventDuration = timing.combat_round_duration();
  const float D = _eventDuration;
  if (combat.rounds_size() == 0) log::Warn("Combat log has zero rounds");
  // Rounds are laid out D apart whatever the combat's own duration says. With D = 1, six rounds in
  // a combat of 5 seconds run 1 second past its end.
  if (combat.duration() < D * static_cast<float>(combat.rounds_size()))
    log::Error("CombatLog: Too many rounds - only 1 round per second allowed - continue anyway and break the visuals");

  CombatTiming combatTiming;
  DeathTiming deathTiming;
  std::map<pm::EntityId, MonsterDeathSide> monsterSides;
  // Has to come before the simulation and the writers below, which all work from the maps it
  // fills.
  TimeEvents(combat, play, ctx, b, combatTiming, deathTiming, monsterSides);

  // Stays empty without a map configuration. The effect positions then fall back to the origin,
  // and WriteAllyEffects finds no allies because it takes them from the paths.
  CombatMovementResult movement;
  if (ctx.mapLocationConfig) {
    std::vector<pm::EntityId> participants;
    for (auto& p : combat.participants()) participants.push_back(p.id());
    movement = CombatMovementSimulation::Run({play, combat, std::move(participants), combatTiming, deathTiming,
                                              ctx.playerChampionClassMap, *ctx.mapLocationConfig},
                                             b);
  }
  const MovementPaths& paths = movement.movementPaths;
  const MovementPath& fightCentre = movement.fightCentre;

  const bool highlight = play.success_data().show_highlight();
  if (highlight) {
    WriteCombatEffects(paths, combatTiming, ctx, play, b);
    WriteAllyEffects(paths, combatTiming, deathTiming, ctx, play, b);
  }
  _highlightToTimelineConverter->WriteToTimeline(
      play, timing, ctx, fightCentre, b,
      ctx.tutorialSignalConfig ? ctx.tutorialSignalConfig->GetSignal(Signal::HIGHLIGHT_STARTING) : SignalHandle{});
  WriteCombatDeathsToTimeline(play, deathTiming, b);
  WriteMonsterDeathSidesToTimeline(monsterSides, b);
  WriteMatchEndScreen(deathTiming, winner, ctx, b);
}

// Each hit or miss gets an effect that ends with its event and starts fxDuration earlier. The
// target position is then keyed on until shortly before the actor's next round begins its own
// effect.
void CombatLogToTimelineConverter::WriteCombatEffects(const MovementPaths& paths, const CombatTiming& timing,
                                                      const ConvertContext& ctx, const pm::PlayLog& play,
                                                      TimelineBuilder& b) {
  const float D = _eventDuration;
  for (auto& [entity, events] : timing) {
    float fxDuration = 0.3f;
    switch (EntityUtils::GetEntityTypeFromEntityId(entity)) {
      case pm::ENTITY_TYPE_PLAYER: fxDuration = MapMovementUtils::GetAttackDuration(ctx.ClassOf(entity)); break;
      // With no duration the start and end keys of a wave's effect fall on the same time.
      case pm::ENTITY_TYPE_MINIONWAVE: fxDuration = 0; break;
      default: break;
    }
    const std::string n = EntityName(entity);
    // The value -1 is the resting state outside an attack: it is set here at the start of the play
    // and again at the end of each effect.
    b.SetTrackData(n + "CombatFXAnimPercent", play.start_time(), -1.f, Tween::STEPPED);
    for (size_t i = 0; i < events.size(); ++i) {
      const TimedCombatEvent& e = events[i];
      const auto type = e.combatEvent.event_type();
      if (type != pm::COMBAT_EVENT_TYPE_ATTACK_HIT && type != pm::COMBAT_EVENT_TYPE_ATTACK_MISS) continue;
      const float fxEnd = e.endTime(), fxStart = fxEnd - fxDuration;
      // If nothing follows, the effect lasts one more D. With D = 1, an fxDuration of 0.3 and
      // events ending at 12 and 13, the first effect starts at 11.7 and stops at 12.7, where the
      // second starts; the second itself stops at 14.
      float stop = fxEnd + D;
      for (size_t j = 0; j < events.size(); ++j) {
        const float otherStart = events[j].endTime() - fxDuration;
        // Only the first event of a later round can cut the effect short, since further events of
        // a round write to suffixed tracks. Events that are not attacks count here too. The list
        // is in round order, so the first match is the nearest.
        if (otherStart > fxStart && events[j].intraRoundIndex == 0) {
          stop = otherStart;
          break;
        }
      }
      // The gap of 0.1 puts the return to -1 ahead of the next effect's opening key on the same
      // track.
      const float h = stop - 0.1f;
      const pm::EntityId target = e.combatEvent.target();
      const Vec3 a = GetPositionAtTime(paths, ctx, entity, fxStart);
      const Vec3 bb = GetPositionAtTime(paths, ctx, target, fxStart);
      // The projectile is sent to where the target will stand at fxEnd, not where it stood at
      // launch, so it still meets a moving target.
      const Vec3 c = GetPositionAtTime(paths, ctx, target, fxEnd);
      const Vec3 d = GetPositionAtTime(paths, ctx, target, h);
      const std::string suffix = IndexSuffix(e.intraRoundIndex);
      const std::string anim = n + "CombatFXAnimPercent" + suffix;
      b.SetTrackData(anim, fxStart, 0.f, Tween::STEPPED);
      b.SetTrackData(anim, fxEnd, 1.f, Tween::LINEAR);
      b.SetTrackData(anim, h, -1.f, Tween::STEPPED);
      b.SetPositionTrackData(n + "CombatFXProjectile" + suffix, fxStart, a, Tween::STEPPED);
      b.SetPositionTrackData(n + "CombatFXProjectile" + suffix, fxEnd, c, Tween::LINEAR);
      b.SetPositionTrackData(n + "CombatFXTarget" + suffix, fxStart, bb, Tween::STEPPED);
      b.SetPositionTrackData(n + "CombatFXTarget" + suffix, fxEnd, c, Tween::LINEAR);
      b.SetPositionTrackData(n + "CombatFXTarget" + suffix, h, d, Tween::LINEAR);
      if (type == pm::COMBAT_EVENT_TYPE_ATTACK_MISS) {
        b.SetTrackData(n + "CombatFXMissedAnimPercent" + suffix, fxEnd, 1.f, Tween::STEPPED);
        b.SetTrackData(n + "CombatFXMissedAnimPercent" + suffix, h, 0.f, Tween::LINEAR);
      }
    }
  }
}

// For each event of a support other than fleeing or joining, links the support to one living ally
// player within reach: the bot role if present, otherwise a random one. Without a candidate the
// event gets no link.
void CombatLogToTimelineConverter::WriteAllyEffects(const MovementPaths& paths, const CombatTiming& timing,
                                                    const DeathTiming& deaths, const ConvertContext& ctx,
                                                    const pm::PlayLog& play, TimelineBuilder& b) {
  // Seeded once per run of the program and shared by all calls, so converting the same log again
  // may pick other allies. Nothing locks it, so calls must not overlap on different threads.
  static std::mt19937 rng{std::random_device{}()};
  const int steps = StepCount(play.duration(), _movementRoundDuration);
  for (auto& [support, events] : timing) {
    if (EntityUtils::GetRoleFromEntityId(support) != proto::ROLE_SUP) continue;
    const proto::Side side = EntityUtils::GetSideFromEntityId(support);
    const std::string n = EntityName(support);
    for (const TimedCombatEvent& e : events) {
      const auto type = e.combatEvent.event_type();
      if (type == pm::COMBAT_EVENT_TYPE_FLEE_BEGIN || type == pm::COMBAT_EVENT_TYPE_FLEE_SUCCESS ||
          type == pm::COMBAT_EVENT_TYPE_JOIN)
        continue;
      const Vec3 own = GetPositionAtTime(paths, ctx, support, e.startTime);
      std::vector<std::pair<pm::EntityId, Vec3>> candidates;
      const std::pair<pm::EntityId, Vec3>* preferred = nullptr;
      for (auto& [other, path] : paths) {
        if (other == support || path.empty()) continue;
        if (EntityUtils::GetEntityTypeFromEntityId(other) != pm::ENTITY_TYPE_PLAYER) continue;
        if (EntityUtils::GetSideFromEntityId(other) != side) continue;
        // An ally who dies exactly when the event starts already counts as dead.
        if (auto d = deaths.find(other); d != deaths.end() && d->second <= e.startTime) continue;
        const Vec3 at = GetPositionAtTime(paths, ctx, other, e.startTime);
        if (Distance(at, own) <= MapMovementUtils::allyEffectDistance) candidates.emplace_back(other, at);
      }
      // The pointer refers into candidates, so nothing may be added to the vector from here on:
      // growth could move its elements.
      for (auto& c : candidates)
        if (EntityUtils::GetRoleFromEntityId(c.first) == proto::ROLE_BOT) preferred = &c;
      if (!preferred && !candidates.empty())
        preferred = &candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(rng)];
      if (!preferred) continue;
      const pm::EntityId target = preferred->first;
      float end = e.endTime() - 0.1f;
      // The link ends with the ally's death if that comes first: for an event from 11 to 12 it
      // ends at 11.9, or at 11.6 if the ally falls then.
      if (auto d = deaths.find(target); d != deaths.end() && d->second < end) end = d->second;
      b.SetTrackData(n + "AllyFXAnimPercent", e.startTime, 1.f, Tween::STEPPED);
      b.SetTrackData(n + "AllyFXAnimPercent", end, 0.f, Tween::STEPPED);
      b.SetPositionTrackData(n + "AllyFXTarget", e.startTime, preferred->second, Tween::STEPPED);
      // Only the steps of this event's own link: keys of earlier steps would land between the keys of the
      // links before it and make the beam jump to another ally and back.
      for (int j = 0; j < steps; ++j) {
        const float t = play.start_time() + _movementRoundDuration * static_cast<float>(j);
        // Both bounds are exclusive because the start already has its key. In a play starting at
        // 10 with steps of 0.05, a link from 11.02 to 11.92 gets keys from about 11.05 to 11.90.
        if (t <= e.startTime) continue;
        if (t >= end) break;
        b.SetPositionTrackData(n + "AllyFXTarget", t, GetPositionAtTime(paths, ctx, target, t), Tween::LINEAR);
      }
    }
  }
}

void CombatLogToTimelineConverter::WriteCombatDeathsToTimeline(const pm::PlayLog& play, const DeathTiming& deaths,
                                                               TimelineBuilder& b) {
  // The presence test keeps a play without success data from passing as one that merely has its
  // highlight switched off.
  const bool banner = play.has_success_data() && !play.success_data().show_highlight();
  for (auto& [entity, t] : deaths) {
    const std::string n = EntityName(entity);
    b.SetTrackData(n + "DeathAnimPercent", t, 0.f, Tween::STEPPED);
    b.SetTrackData(n + "DeathAnimPercent", t + _deathAnimationDuration, 1.f, Tween::LINEAR);
    if (banner && EntityUtils::GetEntityTypeFromEntityId(entity) == pm::ENTITY_TYPE_MONSTER) {
      // With the default durations, a monster dying at 20 finishes its death animation at 20.9,
      // its UI animation at 21.4 and the fade at 21.9.
      const float u = t + _deathAnimationDuration, v = u + _deathAnimationMonsterUIDuration;
      b.SetTrackData(n + "DeathAnimUIPercent", u, 0.f, Tween::STEPPED);
      b.SetTrackData(n + "DeathAnimUIPercent", v, 1.f, Tween::LINEAR);
      b.SetTrackData(n + "DeathAnimUIAlpha", u, 1.f, Tween::STEPPED);
      // Repeating the full alpha at v holds it there; without this key the fade would stretch back
      // to u.
      b.SetTrackData(n + "DeathAnimUIAlpha", v, 1.f, Tween::STEPPED);
      b.SetTrackData(n + "DeathAnimUIAlpha", v + _deathAnimationMonsterUIFadeDuration, 0.f, Tween::LINEAR);
    }
  }
}

void CombatLogToTimelineConverter::WriteMonsterDeathSidesToTimeline(
    const std::map<pm::EntityId, MonsterDeathSide>& sides, TimelineBuilder& b) {
  for (auto& [monster, d] : sides)
    b.SetTrackData(EntityName(monster) + "DeathSide", d.deathTime, static_cast<int>(d.killingSide), Tween::STEPPED);
}

void CombatLogToTimelineConverter::WriteMatchEndScreen(const DeathTiming& deaths, proto::Side winner,
                                                       const ConvertContext& ctx, TimelineBuilder& b) {
  auto blue = deaths.find(pm::ENTITY_ID_BLUE_CORE), red = deaths.find(pm::ENTITY_ID_RED_CORE);
  // The end screen depends on a fallen core alone; a winner without one writes nothing.
  if (blue == deaths.end() && red == deaths.end()) return;
  // The 0.9 equals the default of _deathAnimationDuration but is not tied to it. For a core
  // falling at 100 the screen starts to appear at 100.9, is full at 101.2, holds until 106.2 and
  // is gone at 106.5.
  const float T0 = (blue != deaths.end() ? blue->second : red->second) + 0.9f;
  const float T1 = T0 + 0.3f, T2 = T1 + 5;
  b.SetTrackData("MatchEndScreenBanner", T1, 0.f, Tween::STEPPED);
  b.SetScaleTrackData("MatchEndScreenBannerBackgroundRect", T1, Vec3{1, 1, 1}, Tween::STEPPED);
  b.SetTrackData("MatchEndScreen", T0, 0.f, Tween::STEPPED);
  b.SetTrackData("MatchEndScreen", T1, 1.f, Tween::LINEAR);
  b.SetTrackData("MatchEndScreen", T2, 1.f, Tween::LINEAR);
  b.SetTrackData("MatchEndScreen", T2 + 0.3f, 0.f, Tween::LINEAR);
  b.SetTrackData("MatchEndScreenBanner", T1 + 1, 1.f, Tween::LINEAR);
  // The sides differ in what moves: red keeps the background at 1 and runs the dissolve from 1 to
  // 0, blue keeps the dissolve at 0 and raises the background. Any other winner gets neither,
  // though the rest of the screen still plays.
  if (winner == proto::SIDE_RED) {
    b.SetTrackData("MatchEndScreenBannerBackground", T1, 1.f, Tween::STEPPED);
    b.SetTrackData("MatchEndScreenBannerBackgroundDissolve", T1, 1.f, Tween::STEPPED);
    b.SetTrackData("MatchEndScreenBannerBackgroundDissolve", T1 + 1, 0.f, Tween::LINEAR);
  } else if (winner == proto::SIDE_BLUE) {
    b.SetTrackData("MatchEndScreenBannerBackgroundDissolve", T0, 0.f, Tween::STEPPED);
    b.SetTrackData("MatchEndScreenBannerBackground", T1, 0.f, Tween::STEPPED);
    b.SetTrackData("MatchEndScreenBannerBackground", T1 + 1, 1.f, Tween::LINEAR);
    for (int i = 1; i <= 9; ++i) {
      // Odd seconds after T0 scale to 1.2 and even ones back to 1, which makes the banner pulse.
      // The last key, at T0 + 9, lies beyond the fade-out at T0 + 5.6.
      const float s = i % 2 == 1 ? 1.2f : 1.f;
      b.SetScaleTrackData("MatchEndScreenBannerBackgroundRect", T0 + static_cast<float>(i), Vec3{s, s, 1},
                          Tween::LINEAR);
    }
  }
  PlaceTutorialSignal(b, ctx.tutorialSignalConfig, Signal::VICTORY_SCREEN, T2);
  PlaceTutorialSignal(b, ctx.tutorialSignalConfig, Signal::MATCH_END_SUMMARY, T2 + 0.3f);
  b.SetTrackData("ShowMatch", T1, false, Tween::STEPPED);
  b.SetTrackData("ShowMatchHeader", T1, false, Tween::STEPPED);
  b.SetTrackData("ShowMatchEndSummary", T1, true, Tween::STEPPED);
  if (ctx.matchSoundsConfig) {
    // The sound follows the fallen core, not the winner argument: a fallen red core gives
    // "victory", anything else "defeat".
    const bool ownWin = red != deaths.end();
    try {
      if (auto clip = ctx.matchSoundsConfig->GetSound(ownWin ? "victory" : "defeat"))
        b.AddAudioClip("MatchEndScreenAudio", T0, *clip);
    } catch (const std::out_of_range&) {
      // A scene without the sound: the end screen stays silent.
    }
  }
}

}  // namespace tolva::match
