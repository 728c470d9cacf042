/*
 * Turns one logged play into keyframes on the match timeline, placed relative to the play's start
 * time and duration. WriteToTimeline is the entry point: it writes the counters, lets a cancelled
 * play or one without success data leave early, and otherwise runs the steps for the starting
 * state, the walks outside the fight, the fight itself and the two panels. The helpers are static
 * and share nothing but the TimelineBuilder they write to. InitPlayers also reads an earlier power
 * value back from that builder, so plays have to be converted in time order.
 */
#include "match/replay/convert/play_log.h"

#include <fmt/format.h>
#include <algorithm>
#include <map>
#include <random>

#include "engine/core/log.h"
#include "match/replay/map/map_locations.h"
#include "match/replay/map/map_movement.h"

namespace tolva::match {

namespace {

using Signal = TutorialSignalsConfig::TutorialSignal;

// A play without combat has no participants, so every player then gets a non-combat walk and both
// minion waves stay invisible.
bool IsCombatParticipant(const pm::SuccessfulPlayLog& s, pm::EntityId e) {
  if (!s.has_combat()) return false;
  for (auto& p : s.combat().participants())
    if (p.id() == e) return true;
  return false;
}

// Returns lo itself when the range is empty or reversed, because the standard distribution
// requires lo <= hi; the negated comparison also sends a NaN bound there. The generator is seeded
// once per process from the random device, so converting the same play twice gives different
// teleport times.
float Uniform(float lo, float hi) {
  static std::mt19937 rng{std::random_device{}()};
  if (!(hi > lo)) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(rng);
}

}  // namespace

PlayLogToTimelineConverter::PlayLogToTimelineConverter()
    : _combatLogToTimelineConverter(std::make_unique<CombatLogToTimelineConverter>()) {}

void PlayLogToTimelineConverter::WriteToTimeline(const pm::PlayLog& play, const pm::TimingData& timing,
                                                 const ConvertContext& ctx, TimelineBuilder& b, proto::Side winner,
                                                 bool lastOfPhase) {
  const float start = play.start_time(), end = play.start_time() + play.duration();
  // Written ahead of the early returns, so the counters advance even for a cancelled play that
  // takes no time.
  b.SetTrackData("CurrentPlayNumber", start, play.play_nr(), Tween::STEPPED);
  b.SetTrackData("CurrentHeartbeatNumber", start, play.heartbeat_nr(), Tween::STEPPED);
  if (play.has_canceled_data()) {
    // With a duration of zero the flash and the stamp would run past the play's end into whatever
    // follows, so such a play leaves just its two counters.
    if (play.duration() > 0) {
      SetCancelledPlayUI(play, ctx, b);
      SetPlayListUI(play, b);
    }
    return;
  }
  if (!play.has_success_data()) return;
  SetPlayListUI(play, b);
  // This signal belongs to the play's end, while the heartbeat signal below comes 0.2 s in, at the
  // moment SetHeartbeatAlpha starts its fade.
  if (play.is_power_play())
    PlaceTutorialSignal(b, ctx.tutorialSignalConfig,
                        play.side() == proto::SIDE_BLUE ? Signal::AFTER_POWER_PLAY_BLUE : Signal::AFTER_POWER_PLAY_RED,
                        end);
  PlaceTutorialSignal(b, ctx.tutorialSignalConfig, Signal::HEARTBEAT_STARTING, start + 0.2f);
  // The hold at the end of a phase goes to the players alone; minion waves fade out after the play
  // regardless.
  InitPlayers(play, b, lastOfPhase);
  InitTowers(play, b);
  InitTeam(play, b);
  InitMinions(play, b);
  InitMonsters(play, b);
  SetNonCombatPlayerPositionTracks(play, ctx, b);
  // The fight is optional: a play without one still gets its walks, its map marker and the fight
  // panel, which is driven by the dice roll.
  if (play.success_data().has_combat())
    _combatLogToTimelineConverter->WriteToTimeline(play.success_data().combat(), play, timing, ctx, b, winner);
  SetPlayLocationOnMapUI(play, b);
  SetFightUITracks(play, b);
}

// The answer for one side can't be had by negating the other's, since both are false on a neutral
// roll. SetFightUITracks therefore asks once per side.
bool PlayLogToTimelineConverter::IsPlayGood(const pm::PlayLog& play, proto::Side side) {
  const auto outcome = play.success_data().dice_roll().outcome();
  return play.side() == side ? outcome == pm::DICE_ROLL_OUTCOME_GOOD : outcome == pm::DICE_ROLL_OUTCOME_BAD;
}

void PlayLogToTimelineConverter::SetHeartbeatAlpha(const pm::PlayLog& play, pm::EntityId entity, float a,
                                                   TimelineBuilder& b, bool hold) {
  const float start = play.start_time(), end = play.start_time() + play.duration();
  const std::string track = EntityName(entity) + "Alpha";
  // For a play from 10 to 18 s and a target of 1, the entity is at 0 at 10.2, at 1 from 10.7 to
  // 17.3, and back at 0 at 17.8. The keys stay in order as long as the play lasts at least 1.4 s.
  b.SetTrackData(track, start + 0.2f, 0.f, Tween::STEPPED);
  b.SetTrackData(track, start + 0.7f, a, Tween::LINEAR);
  // Repeats the target so that the fade-out starts here; without this key the linear key below
  // would stretch it over the whole play.
  b.SetTrackData(track, end - 0.7f, a, Tween::STEPPED);
  if (!hold) b.SetTrackData(track, end - 0.2f, 0.f, Tween::LINEAR);
}

void PlayLogToTimelineConverter::InitPlayers(const pm::PlayLog& play, TimelineBuilder& b, bool holdAtEnd) {
  const float t = play.start_time();
  TrackNames n;
  for (auto& p : play.success_data().players_at_start()) {
    SetHeartbeatAlpha(play, p.entity_id(), 1, b, holdAtEnd);
    n.SetPrefix(EntityName(p.entity_id()));
    b.SetTrackData(n("Gold"), t, p.gold_level(), Tween::STEPPED);
    b.SetTrackData(n("XP"), t, p.xp_level(), Tween::STEPPED);
    b.SetTrackData(n("Power"), t, p.power(), Tween::STEPPED);
    b.SetTrackData(n("Deaths"), t, p.deaths(), Tween::STEPPED);
    b.SetTrackData(n("Assists"), t, p.assists(), Tween::STEPPED);
    b.SetTrackData(n("Kills"), t, p.kills(), Tween::STEPPED);
    b.SetTrackData(n("Health"), t, p.hp(), Tween::STEPPED);
    const float w = p.scaling() / 10;
    // Reads the coloured bar as it stood just before this play, which is what the previously
    // converted plays left on the track. It has to happen before this play writes its own
    // ColorPower keys.
    const float u = b.GetTrackData(n("ColorPower"), t - 0.1f);
    b.SetTrackData(n("WhitePower"), t, w, Tween::STEPPED);
    // Growth is animated: the white bar jumps to the new value at once, the coloured one waits
    // half a second and then catches up, and the border flash peaks as it sets off. Going from 0.4
    // to 0.6 at t = 10, white is 0.6 at 10, colour is 0.4 until 10.5 and 0.6 at 11. A bar that was
    // empty, unchanged or has shrunk is set directly, with no flash.
    if (0 < u && u < w) {
      b.SetTrackData(n("ColorPower"), t + 0.5f, u, Tween::STEPPED);
      b.SetTrackData(n("ColorPower"), t + 1, w, Tween::LINEAR);
      b.SetTrackData(n("BorderFlashPower"), t, 0.f, Tween::STEPPED);
      b.SetTrackData(n("BorderFlashPower"), t + 0.5f, 1.f, Tween::LINEAR);
      b.SetTrackData(n("BorderFlashPower"), t + 1, 0.f, Tween::LINEAR);
    } else {
      b.SetTrackData(n("ColorPower"), t, w, Tween::STEPPED);
      b.SetTrackData(n("BorderFlashPower"), t, 0.f, Tween::STEPPED);
    }
    // Living players get an explicit 0, which clears the 1 left on the track by an earlier death.
    b.SetTrackData(n("DeathAnimPercent"), t, p.hp() <= 0 ? 1 : 0, Tween::STEPPED);
  }
}

void PlayLogToTimelineConverter::InitTowers(const pm::PlayLog& play, TimelineBuilder& b) {
  const float start = play.start_time(), end = play.start_time() + play.duration();
  for (auto& tower : play.success_data().towers_at_start()) {
    const std::string n = EntityName(tower.id());
    b.SetTrackData(n + "Health", start, tower.hp(), Tween::STEPPED);
    // A fallen tower is pinned at the finished animation from start to end of the play. A standing
    // one gets no key here, so its death track keeps what it had.
    if (tower.hp() <= 0) {
      b.SetTrackData(n + "DeathAnimPercent", start, 1, Tween::STEPPED);
      b.SetTrackData(n + "DeathAnimPercent", end, 1, Tween::STEPPED);
    }
  }
}

void PlayLogToTimelineConverter::InitTeam(const pm::PlayLog& play, TimelineBuilder& b) {
  const float end = play.start_time() + play.duration();
  // Results are stepped in at the play's end, so the score doesn't give the outcome away while the
  // play runs. A field the log leaves unset gets no key, and its track carries the earlier value
  // on.
  for (auto& d : play.success_data().team_outcome()) {
    const std::string side = SideName(d.side());
    if (d.has_gold_value()) b.SetTrackData(side + "TeamGold", end, d.gold_value(), Tween::STEPPED);
    if (d.has_dragons_value()) b.SetTrackData(side + "TeamDragons", end, d.dragons_value(), Tween::STEPPED);
    if (d.has_has_hydra_value()) b.SetTrackData(side + "TeamHydra", end, d.has_hydra_value(), Tween::STEPPED);
    if (d.has_tower_kills_value()) b.SetTrackData(side + "TeamTowerKills", end, d.tower_kills_value(), Tween::STEPPED);
  }
}

void PlayLogToTimelineConverter::InitMinions(const pm::PlayLog& play, TimelineBuilder& b) {
  const auto& s = play.success_data();
  for (pm::EntityId wave : {pm::ENTITY_ID_BLUE_MINIONWAVE, pm::ENTITY_ID_RED_MINIONWAVE}) {
    // A wave outside the fight gets the same four fade keys with a target of 0, which keeps it
    // hidden for the whole play.
    SetHeartbeatAlpha(play, wave, IsCombatParticipant(s, wave) ? 1.f : 0.f, b);
    b.SetTrackData(EntityName(wave) + "Health", play.start_time(), 1, Tween::STEPPED);
    b.SetTrackData(EntityName(wave) + "DeathAnimPercent", play.start_time(), 0, Tween::STEPPED);
  }
}

void PlayLogToTimelineConverter::InitMonsters(const pm::PlayLog& play, TimelineBuilder& b) {
  for (pm::EntityId monster : {pm::ENTITY_ID_DRAGON, pm::ENTITY_ID_HYDRA}) {
    // A monster missing from the log counts as being at full health, 1. If it is listed more than
    // once, the first entry wins.
    float hp = 1;
    for (auto& m : play.success_data().monsters_at_start())
      if (m.entity_id() == monster) {
        hp = m.hp();
        break;
      }
    b.SetTrackData(EntityName(monster) + "Health", play.start_time(), hp, Tween::STEPPED);
    // The death animation is reset for a living monster only; for a dead one the track is left as
    // earlier plays wrote it.
    if (hp > 0) b.SetTrackData(EntityName(monster) + "DeathAnimPercent", play.start_time(), 0, Tween::STEPPED);
  }
}

void PlayLogToTimelineConverter::SetCancelledPlayUI(const pm::PlayLog& play, const ConvertContext& ctx,
                                                    TimelineBuilder& b) {
  // A cancelled play of the other side places no tutorial signals.
  if (play.side() != proto::SIDE_BLUE) return;
  PlaceTutorialSignal(b, ctx.tutorialSignalConfig, Signal::BEFORE_PLAY_CANCELED, play.start_time());
  PlaceTutorialSignal(b, ctx.tutorialSignalConfig, Signal::AFTER_PLAY_CANCELED, play.start_time() + 0.1f);
}

void PlayLogToTimelineConverter::SetPlayListUI(const pm::PlayLog& play, TimelineBuilder& b) {
  const float start = play.start_time(), end = play.start_time() + play.duration();
  b.SetTrackData("PlayListWhiteOverlayAlpha", start, 0.f, Tween::STEPPED);
  b.SetTrackData("PlayListWhiteOverlayAlpha", start + 0.15f, 0.8f, Tween::LINEAR);
  b.SetTrackData("PlayListWhiteOverlayAlpha", start + 0.5f, 0.f, Tween::LINEAR);
  b.SetTrackData("PlayListBlackOverlayAlpha", start, 0.f, Tween::STEPPED);
  if (play.has_canceled_data()) {
    b.SetTrackData("PlayCanceledAnimation", start, 0.f, Tween::STEPPED);
    // The cap lets the stamp finish within a short play: at a duration of 0.3 s it is complete
    // after 0.3 s, not 0.5 s. It also keeps this key from landing behind the one at the play's
    // end.
    b.SetTrackData("PlayCanceledAnimation", start + std::min(0.5f, play.duration()), 1.f, Tween::LINEAR);
    b.SetTrackData("PlayCanceledAnimation", end, 1.f, Tween::STEPPED);
  }
}

void PlayLogToTimelineConverter::SetPlayLocationOnMapUI(const pm::PlayLog& play, TimelineBuilder& b) {
  const float start = play.start_time(), end = play.start_time() + play.duration();
  b.SetTrackData("PlayLocationOnMapAlpha", start + 2, 0.f, Tween::STEPPED);
  b.SetTrackData("PlayLocationOnMapAlpha", start + 3, 0.5f, Tween::LINEAR);
  // Holds the half-strength value reached at start + 3 until one second before the end. For a play
  // from 20 to 30 s that is the stretch from 23 to 29. The four keys are in order from a duration
  // of 4 s up.
  b.SetTrackData("PlayLocationOnMapAlpha", end - 1, 0.5f, Tween::LINEAR);
  b.SetTrackData("PlayLocationOnMapAlpha", end, 1.f, Tween::LINEAR);
}

void PlayLogToTimelineConverter::SetFightUITracks(const pm::PlayLog& play, TimelineBuilder& b) {
  const float start = play.start_time(), end = play.start_time() + play.duration();
  // The panel's window: a play starting at 10 s has t1 = 10.3 and t2 = 12.3, whatever the play's
  // length.
  const float t1 = start + 0.3f, t2 = t1 + 2;
  const auto& roll = play.success_data().dice_roll();
  const float blue = IsPlayGood(play, proto::SIDE_BLUE) ? 1.f : 0.f;
  const float red = IsPlayGood(play, proto::SIDE_RED) ? 1.f : 0.f;
  // Holds the starting value until the panel is open at t1, slides to the result within 0.67 s and
  // rests there until t2. The repeated keys confine the movement to that short stretch.
  auto slider = [&](const std::string& track, float from, float to) {
    b.SetTrackData(track, start, from, Tween::LINEAR);
    b.SetTrackData(track, t1, from, Tween::LINEAR);
    b.SetTrackData(track, t1 + 0.67f, to, Tween::LINEAR);
    b.SetTrackData(track, t2, to, Tween::LINEAR);
  };
  // The blue slider starts from its area as logged, the red one from the complement, so a red area
  // of 0.3 starts at 0.7. Either ends at 1 if the roll was good for its side and at 0 if not.
  slider("BlueFightUISliderProgress", roll.blue_area(), blue);
  slider("RedFightUISliderProgress", 1 - roll.red_area(), red);
  b.SetTrackData("FightUI", start, 0.f, Tween::LINEAR);
  b.SetTrackData("FightUI", t1, 1.f, Tween::LINEAR);
  b.SetTrackData("FightUI", t2 - 0.3f, 1.f, Tween::LINEAR);
  b.SetTrackData("FightUI", t2, 0.f, Tween::LINEAR);
  // Fades in together with the panel but outlasts it, staying up until 0.3 s before the end of the
  // play.
  b.SetTrackData("PlayerCheckFailAlpha", start, 0.f, Tween::LINEAR);
  b.SetTrackData("PlayerCheckFailAlpha", t1, 1.f, Tween::LINEAR);
  b.SetTrackData("PlayerCheckFailAlpha", end - 0.3f, 1.f, Tween::LINEAR);
  b.SetTrackData("PlayerCheckFailAlpha", end, 0.f, Tween::LINEAR);
}

void PlayLogToTimelineConverter::SetNonCombatPlayerPositionTracks(const pm::PlayLog& play, const ConvertContext& ctx,
                                                                  TimelineBuilder& b) {
  const MapLocationConfig* map = ctx.mapLocationConfig;
  // Without a map configuration there are no coordinates to convert to, so no positions are
  // written here at all.
  if (!map) return;
  const auto& s = play.success_data();
  std::map<pm::EntityId, pm::Location> previous;
  // emplace keeps the first location when a player is listed twice.
  for (auto& p : s.previous_player_locations()) previous.emplace(p.entity_id(), p.location());
  const float start = play.start_time(), duration = play.duration();
  const float end = start + duration;
  // The 0.05 s offset keeps the first position key apart from one that an adjoining earlier play
  // set at its very end. Since w is shortened by the same amount, st + w is still the play's end.
  const float st = start + 0.05f, w = duration - 0.05f;
  const pm::Location area = play.location();
  using MM = MapMovementUtils;
  for (auto& p : s.players_at_start()) {
    const pm::EntityId e = p.entity_id();
    // Players in the fight are left to the combat converter, which WriteToTimeline calls right
    // after this method.
    if (IsCombatParticipant(s, e)) continue;
    const std::string track = EntityName(e) + "Position";
    const pm::Location L = p.location();
    const auto pit = previous.find(e);
    // A player with no recorded previous location is taken to have been at the current one
    // already, which the farming case below reads as not having moved.
    const pm::Location P = pit == previous.end() ? L : pit->second;
    // The stepped key puts the player on the spot at once, and the jiggle then fills the rest of
    // the play around it.
    auto jiggleAt = [&](Vec3 x) {
      b.SetPositionTrackData(track, st, x, Tween::STEPPED);
      MM::Jiggle(track, x, st, w, area, b);
    };
    const Vec3 world = WorldPositionOf(map->GetWorldPosition(L));
    const Vec3 recall = WorldPositionOf(map->GetRecallPosition(e));
    switch (p.state()) {
      // Not expected for a player the combat doesn't list, so it is logged, and the player waits
      // near the pre-fight position instead of being left without keys.
      case pm::ENTITY_STATE_FIGHTING:
        log::Warn(fmt::format("Non-combat player {} has EntityState.Fighting", EntityName(e)));
        jiggleAt(MM::GetRandomPointAround(WorldPositionOf(map->GetPreFightPosition(L, e, nullptr)), 2));
        break;
      case pm::ENTITY_STATE_JOINING: {
        const Vec3 x = MM::GetRandomPointAround(world, 2);
        b.SetPositionTrackData(track, st, x, Tween::STEPPED);
        MM::MoveTo(track, world, x, st, w, false, area, b);
        break;
      }
      case pm::ENTITY_STATE_FLEEING: {
        const Vec3 x = MM::GetRandomPointAround(world, 2);
        b.SetPositionTrackData(track, st, x, Tween::STEPPED);
        // The walk starts at the same random point as the key above, so there is no jump at its
        // beginning, and it takes the whole remaining play.
        MM::MoveTo(track, x, recall, st, w, false, area, b);
        break;
      }
      case pm::ENTITY_STATE_FLED:
        // Two legs: one second from the previous location to the current one, then the retreat to
        // the recall position, which runs from 1.1 s after the start to the play's end.
        MM::MoveTo(track, MM::GetRandomPointAround(WorldPositionOf(map->GetWorldPosition(P)), 2), world, st, 1, true,
                   area, b);
        MM::MoveTo(track, MM::GetRandomPointAround(world, 2), recall, start + 1.1f, duration - 1.1f, false, area, b);
        break;
      case pm::ENTITY_STATE_DEAD: {
        const Vec3 dead = WorldPositionOf(map->GetDeadPosition(e));
        // Equal keys at both ends keep the dead player still, with no random offset.
        b.SetPositionTrackData(track, st, dead, Tween::STEPPED);
        b.SetPositionTrackData(track, end, dead, Tween::STEPPED);
        break;
      }
      case pm::ENTITY_STATE_FARMING:
      case pm::ENTITY_STATE_ROAMING: {
        const Vec3 farming = WorldPositionOf(map->GetFarmingPosition(L, e));
        // Same location as before: no walk is needed, and the player just moves about the farming
        // spot.
        if (L == P) {
          jiggleAt(MM::GetRandomPointAround(farming, 2));
          break;
        }
        const Vec3 a = MM::GetRandomPointAround(WorldPositionOf(map->GetWorldPosition(P)), 2);
        const Vec3 f = MM::GetRandomPointAround(farming, 2);
        // A change of location is walked in the first two seconds, from near the old location to
        // near the farming spot. If no path comes back, the player is placed at the destination
        // right away.
        auto path = MM::GetJoinPath(st, start + 2, a, f, L, 32);
        if (path.empty()) {
          jiggleAt(f);
          break;
        }
        // The first point is stepped to cut to the start of the path; the others are linear so the
        // player walks between them.
        for (size_t i = 0; i < path.size(); ++i)
          b.SetPositionTrackData(track, path[i].time, path[i].position, i == 0 ? Tween::STEPPED : Tween::LINEAR);
        // Idles from the moment of arrival until 0.05 s before the end. In a play from 10 to 18 s
        // with the last path point at 12, that leaves 5.95 s.
        MM::Jiggle(track, path.back().position, path.back().time, end - 0.05f - path.back().time, area, b);
        break;
      }
      case pm::ENTITY_STATE_RECALLED:
        if (ctx.HasFeature(FeatureToggle::MatchvisTeleport)) {
          // A play shorter than 2.75 s leaves no range: the teleport starts a second in.
          const float T = Uniform(start + 1, std::max(start + 1, end - 1.75f));
          // The walk towards the recall position lasts exactly until T, where the teleport takes
          // over. For a play from 10 to 20 s, T lies between 11 and 18.25, so the one-second
          // effect is over by 19.25 at the latest.
          MM::MoveTo(track, MM::GetRandomPointAround(WorldPositionOf(map->GetWorldPosition(P)), 2), recall, st, T - st,
                     false, area, b);
          MM::Teleport(track, recall, T, 1, T + 0.5f, b);
          b.SetPositionTrackData(track, end - 0.05f, recall, Tween::STEPPED);
          b.SetTrackData(EntityName(e) + "TeleportFXAnimPercent", T, 0.f, Tween::STEPPED);
          b.SetTrackData(EntityName(e) + "TeleportFXAnimPercent", T + 1, 1.f, Tween::LINEAR);
        } else {
          const Vec3 x = MM::GetRandomPointAround(recall, 2);
          // With the feature off, no walk is shown: the player stands at one random point near the
          // recall position for the whole play.
          b.SetPositionTrackData(track, st, x, Tween::STEPPED);
          b.SetPositionTrackData(track, end - 0.05f, x, Tween::STEPPED);
        }
        break;
      default:
        log::Warn(
            fmt::format("Non-combat player {} has unknown entity state {}", EntityName(e), proto::TextName(p.state())));
        // An unknown state still gets a position, at the exact location with no random offset, so
        // the player doesn't stay where an earlier play left them.
        jiggleAt(world);
        break;
    }
  }
}

}  // namespace tolva::match
