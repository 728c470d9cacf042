/*
 * Writes one phase of the match log as keys on the timeline. Map entities get their time 0 state
 * once per converter, from the first successful play if there is one; after that each phase resets
 * monsters, player health and team values at its own start. The floating texts and the timeline
 * bar are worked out from the phase's list of plays, and the plays themselves go last, one by one,
 * to the play converter. The phase writer passes it the match winner and marks the last successful
 * play.
 */
#include "match/replay/convert/phase_log.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"

namespace tolva::match {

namespace {

using Signal = TutorialSignalsConfig::TutorialSignal;

// Used when no successful play is there to list the towers and their health.
constexpr pm::EntityId kTowers[] = {pm::ENTITY_ID_TOWER_B11, pm::ENTITY_ID_TOWER_B12, pm::ENTITY_ID_TOWER_B13,
                                    pm::ENTITY_ID_TOWER_B21, pm::ENTITY_ID_TOWER_B22, pm::ENTITY_ID_TOWER_B23,
                                    pm::ENTITY_ID_TOWER_B31, pm::ENTITY_ID_TOWER_B32, pm::ENTITY_ID_TOWER_B33,
                                    pm::ENTITY_ID_TOWER_R11, pm::ENTITY_ID_TOWER_R12, pm::ENTITY_ID_TOWER_R13,
                                    pm::ENTITY_ID_TOWER_R21, pm::ENTITY_ID_TOWER_R22, pm::ENTITY_ID_TOWER_R23,
                                    pm::ENTITY_ID_TOWER_R31, pm::ENTITY_ID_TOWER_R32, pm::ENTITY_ID_TOWER_R33};

/// The meta phase name of a phase number: 0 and 1 Early, 2 and 3 Mid, 4 and 5 Late.
std::string PhaseGroup(int phaseNr) {
  // Groups count from 1, two phases to a group: phase 2 gives ceil(1.5) = 2 and phase 3 gives
  // ceil(2.0) = 2, while phase 4 gives ceil(2.5) = 3.
  int group = static_cast<int>(std::ceil((phaseNr + 1) * 0.5));
  return proto::TextName(static_cast<proto::MetaPhase>(group));
}

}  // namespace

PhaseLogToTimelineConverter::PhaseLogToTimelineConverter()
    : _playLogToTimelineConverter(std::make_unique<PlayLogToTimelineConverter>()) {}

void PhaseLogToTimelineConverter::WriteToTimeline(const pm::PhaseLog& phase, const pm::TimingData& timing,
                                                  const ConvertContext& ctx, TimelineBuilder& b, proto::Side winner) {
  // These keys sit at time 0, so only the first phase this converter writes may set them; a later
  // phase would put its own health values at the start of the match.
  if (!initMapEntities) {
    const pm::PlayLog* first = nullptr;
    for (auto& p : phase.plays())
      if (p.has_success_data()) {
        first = &p;
        break;
      }
    InitMapEntityTracks(first, b);
  }
  const float start = phase.start_time();
  PlaceTutorialSignal(b, ctx.tutorialSignalConfig, Signal::PHASE_STARTING, start);
  PlaceTutorialSignal(b, ctx.tutorialSignalConfig, Signal::PHASE_ENDING, start + phase.duration());
  // The counter goes back to 0 at the start of the phase, before its plays are written.
  b.SetTrackData("CurrentPlayNumber", start, 0, Tween::STEPPED);
  InitMonsters(phase, b);
  InitPlayers(phase, b);
  SetFloaties(phase, b, ctx);
  SetChampionTimeline(phase, b, ctx.playSelectionConfig);
  for (auto& team : phase.teams_at_start()) {
    const std::string side = SideName(team.side());
    b.SetTrackData(side + "TeamGold", start, team.gold(), Tween::STEPPED);
    b.SetTrackData(side + "TeamDragons", start, team.dragons(), Tween::STEPPED);
    b.SetTrackData(side + "TeamHydra", start, team.has_hydra(), Tween::STEPPED);
    b.SetTrackData(side + "TeamTowerKills", start, team.tower_kills(), Tween::STEPPED);
  }
  // The phase goes on after its last play, through the play choice of the next one: the champions stay where that
  // play left them until then, rather than fading out with it and leaving the map empty.
  const pm::PlayLog* last = nullptr;
  // The loop below finds this play again by its address, so both loops must walk the same list by
  // reference. With no successful play the pointer stays null and no play is marked as last.
  for (auto& play : phase.plays())
    if (play.has_success_data()) last = &play;
  for (auto& play : phase.plays())
    _playLogToTimelineConverter->WriteToTimeline(play, timing, ctx, b, winner, &play == last);
}

void PhaseLogToTimelineConverter::InitMapEntityTracks(const pm::PlayLog* firstPlay, TimelineBuilder& b) {
  auto init = [&](const std::string& name, float health) {
    b.SetTrackData(name + "Alpha", 0.f, 1, Tween::STEPPED);
    b.SetTrackData(name + "Health", 0.f, health, Tween::STEPPED);
  };
  for (pm::EntityId e : {pm::ENTITY_ID_DRAGON, pm::ENTITY_ID_HYDRA, pm::ENTITY_ID_BLUE_CORE, pm::ENTITY_ID_RED_CORE})
    init(EntityName(e), 1);
  // A successful play carries the real health values; a null play or one without success data
  // leaves player slots and towers at full health, 1.
  if (firstPlay && firstPlay->has_success_data()) {
    for (auto& p : firstPlay->success_data().players_at_start()) init(EntityName(p.entity_id()), p.hp());
    for (auto& t : firstPlay->success_data().towers_at_start()) init(EntityName(t.id()), t.hp());
  } else {
    for (pm::EntityId e : kPlayerSlots) init(EntityName(e), 1);
    for (pm::EntityId e : kTowers) init(EntityName(e), 1);
  }
  // Set here rather than in the caller, so a direct call also keeps WriteToTimeline from writing
  // the time 0 keys again.
  initMapEntities = true;
}

void PhaseLogToTimelineConverter::InitMonsters(const pm::PhaseLog& phase, TimelineBuilder& b) {
  // Stepped keys at the phase start end whatever an earlier phase left on these tracks, such as a
  // monster's death animation.
  const float t = phase.start_time();
  for (pm::EntityId e : {pm::ENTITY_ID_DRAGON, pm::ENTITY_ID_HYDRA}) {
    const std::string n = EntityName(e);
    b.SetTrackData(n + "Alpha", t, 1, Tween::STEPPED);
    b.SetTrackData(n + "Health", t, 1, Tween::STEPPED);
    b.SetTrackData(n + "DeathAnimPercent", t, 0, Tween::STEPPED);
    b.SetTrackData(n + "DeathAnimUIPercent", t, -1, Tween::STEPPED);
    b.SetTrackData(n + "DeathAnimUIAlpha", t, 0, Tween::STEPPED);
  }
}

void PhaseLogToTimelineConverter::InitPlayers(const pm::PhaseLog& phase, TimelineBuilder& b) {
  for (pm::EntityId e : kPlayerSlots) b.SetTrackData(EntityName(e) + "Health", phase.start_time(), 1, Tween::STEPPED);
}

std::string PhaseLogToTimelineConverter::FloatyTextKey(int phaseNr, const pm::PlayLog& play) {
  std::string outcome;
  // Without success data the outcome stays empty and the key holds two slashes in a row. A
  // successful play in phase 2 gets a key that begins "Match/PlayFloatyText/Mid/".
  if (play.has_success_data()) outcome = proto::TextName(play.success_data().dice_roll().outcome());
  return "Match/PlayFloatyText/" + PhaseGroup(phaseNr) + "/" + proto::TextName(play.name()) + "/" + outcome + "/" +
         SideName(play.side());
}

void PhaseLogToTimelineConverter::SetFloaties(const pm::PhaseLog& phase, TimelineBuilder& b,
                                              const ConvertContext& ctx) {
  const float phaseEnd = phase.start_time() + phase.duration();
  int k = 20;  // the texts of one phase count down from 20, one number per play
  for (auto& play : phase.plays()) {
    // The number is taken before the checks that may skip the play, so it depends on the position
    // in the list alone: the third play has 18 even when the second shows no text.
    const int slot = k--;
    const bool success = play.has_success_data();
    // A cancellation counts only when it carries a reason; an unspecified one gets no text.
    const bool cancelled =
        play.has_canceled_data() && play.canceled_data().reason() != pm::PLAY_CANCEL_REASON_UNSPECIFIED;
    if (!success && !cancelled) continue;
    if (success && !ctx.HasText(FloatyTextKey(phase.phase_nr(), play))) continue;
    // The text of a successful play comes up 1.5 s before the play ends, that of a cancelled one
    // as it starts. A play from 10 s lasting 6 s gives s = 14.5, and the text holds until 18.5 or
    // the end of the phase, whichever is earlier.
    const float s = success ? play.start_time() + (play.duration() - 1.5f) : play.start_time();
    const float e = std::min(s + 4, phaseEnd);
    const std::string track = "FloatTextAlpha" + std::to_string(slot);
    b.SetTrackData(track, s, 0.f, Tween::STEPPED);
    b.SetTrackData(track, s + 0.3f, 1.f, Tween::LINEAR);
    b.SetTrackData(track, e, 1.f, Tween::LINEAR);
    // The fade out follows the hold, so a text cut short by the phase end is gone half a second
    // after it.
    b.SetTrackData(track, e + 0.5f, 0.f, Tween::LINEAR);
  }
}

void PhaseLogToTimelineConverter::SetChampionTimeline(const pm::PhaseLog& phase, TimelineBuilder& b,
                                                      const MatchPlaySelectionConfig* config) {
  if (!config) return;
  const int slots = static_cast<int>(config->_timelineChampionRectsMatch.size());
  // This also guards the clamp below, whose upper bound would be -1 with no slots.
  if (slots == 0) return;
  // Slots beyond either end of the bar are held at its ends: a newcomer slides in from the first slot (its slot
  // before the bar would be -1 at the first play), and long order lists pile up on the last.
  auto slotPosition = [&](int slot) {
    return WorldPositionOf(config->GetTimelineRectMatch(std::clamp(slot, 0, slots - 1)));
  };
  std::vector<pm::EntityId> previous;
  bool hasPrevious = false;
  for (auto& play : phase.plays()) {
    std::vector<pm::EntityId> order;
    // The current playmaker leads the order and the remaining playlist follows, so index 0 stands
    // at the slot of the play's own number.
    order.push_back(play.playmaker());
    for (auto& entry : play.remaining_playlist_at_start()) order.push_back(entry.playmaker());
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
      const pm::EntityId e = order[i];
      const int target = play.play_nr() + i;
      // In the first play of the phase source and target are the same, so nobody slides.
      int source = target;
      if (hasPrevious) {
        auto it = std::find(previous.begin(), previous.end(), e);
        const int index = it == previous.end() ? -1 : static_cast<int>(it - previous.begin());
        // The previous play put this champion at slot (play_nr - 1) + index. In play 2, a champion
        // that was at index 3 and is now at index 1 slides from slot 4 to slot 3. A newcomer has
        // index -1 and so starts two slots before the current play.
        source = play.play_nr() + index - 1;
      }
      const std::string track = "MatchTimeline" + EntityName(e);
      // The slide fills the last second before the play, and the portraits arrive just as it
      // starts.
      b.SetPositionTrackData(track, play.start_time() - 1, slotPosition(source), Tween::STEPPED);
      b.SetPositionTrackData(track, play.start_time(), slotPosition(target), Tween::LINEAR);
    }
    // Moved only after the loop, which still reads the order; the next play compares itself with
    // it.
    previous = std::move(order);
    hasPrevious = true;
  }
}

}  // namespace tolva::match
