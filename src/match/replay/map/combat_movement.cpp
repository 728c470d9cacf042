/*
 * Simulates the movement of a successful play's participants in steps of 0.05 s and writes the
 * resulting paths as position keys. Start positions come first, because each step reads where
 * everyone stood before it. In a step, a living player or wave whose path still covers the current
 * time keeps walking it; otherwise its current event decides the next leg. Paths grow in the
 * result, which the slots point into, and reach the timeline only after the last step. When a
 * highlight is shown, each step also records the centre of the fight.
 */
#include "match/replay/map/combat_movement.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/world/transform_math.h"
#include "framework/log_utils.h"
#include "match/replay/core/entity_utils.h"

namespace tolva::match {

namespace {

using U = MapMovementUtils;
using X = MapMovementUtilsExtensions;
using K = KeyFrameTweenType;
constexpr float kVelocity = CombatMovementSimulation::kVelocity;

/// No fight is longer than the match clock: a step count beyond it means a broken duration.
constexpr int kMaxSteps = static_cast<int>(900 / CombatMovementSimulation::_movementRoundDuration);

Vec3 Direction(Vec3 from, Vec3 to) { return Normalized(to - from); }
float Distance(Vec3 a, Vec3 b) { return Length(b - a); }

// The targets whose position is read from the config; waves stop short of them and hold there
// instead of following them.
bool IsStructureOrMonster(pm::EntityId id) {
  auto t = EntityUtils::GetEntityTypeFromEntityId(id);
  return t == pm::ENTITY_TYPE_TOWER || t == pm::ENTITY_TYPE_CORE || t == pm::ENTITY_TYPE_MONSTER;
}

// Drops a leg's starting point before the leg is appended to a path. A leg of one point is kept
// whole, so it still contributes its point.
void DropFirst(MovementPath& p) {
  if (p.size() > 1) p.erase(p.begin());
}

// Unlike DropFirst, this may leave the leg empty, and then appending it adds nothing.
void DropFirstAlways(MovementPath& p) {
  if (!p.empty()) p.erase(p.begin());
}

// One run over one play. It keeps references to the input, which must outlive it, and Run moves
// the result out, so an instance serves a single run.
class Simulation {
 public:
  Simulation(const CombatMovementInput& in) : in_(in), cfg_(in.mapLocationConfig) {
    const pm::SuccessfulPlayLog& s = in.playLog.success_data();
    location_ = in.playLog.location();
    playStart_ = in.playLog.start_time();
    playEnd_ = playStart_ + in.playLog.duration();
    highlight_ = s.show_highlight();
    // One slot for each participant, looked up once here rather than by id at every step.
    for (pm::EntityId id : in.participants) {
      int slot = SlotOf(id);
      if (slot < 0) {
        slot = static_cast<int>(slots_.size());
        Slot& made = slots_.emplace_back();
        made.id = id;
        auto events = in.combatTiming.find(id);
        // An empty list counts as no events, so code that finds `events` set can call front()
        // without a check.
        if (events != in.combatTiming.end() && !events->second.empty()) made.events = &events->second;
        if (auto death = in.deathTiming.find(id); death != in.deathTiming.end()) made.death = death->second;
      }
      // A repeated id shares its slot, so order_ can be longer than slots_.
      order_.push_back(slot);
    }
    current_.resize(slots_.size());
    next_.resize(slots_.size());
  }

  CombatMovementResult Run(TimelineBuilder& builder) {
    StartPositions();
    float duration = in_.playLog.duration();
    // Only whole steps are taken: 1.03 s gives 20.6 and so 20 steps. A zero, negative or
    // non-finite duration gives none, and then no track is written.
    int steps = std::isfinite(duration) && duration > 0 ? static_cast<int>(duration / 0.05f) : 0;
    steps = std::min(steps, kMaxSteps);
    // Each time is computed from the start of the play; adding 0.05 again and again would let
    // rounding errors build up.
    for (int k = 0; k < steps; ++k) Step(playStart_ + 0.05f * static_cast<float>(k));
    WriteTracks(builder);
    return std::move(result_);
  }

 private:
  // ---- spots
  Vec3 Fixed(pm::EntityId id) const {
    MatchEntityConfig* entities = cfg_.GetMatchEntityConfig();
    if (!entities) return {};
    auto it = entities->_dict.find(EntityUtils::Name(id));
    return it == entities->_dict.end() ? Vec3{} : it->second.fixedPosition;
  }
  // A location without a world position gives the zero vector, which the spots below then inherit
  // as their fallback.
  Vec3 PlaceWorld() const { return cfg_.GetWorldPosition(location_).value_or(Vec3{}); }
  Vec3 PreFight(pm::EntityId id) const {
    return cfg_.GetPreFightPosition(location_, id, &in_.playLog).value_or(PlaceWorld());
  }
  Vec3 Recall(pm::EntityId id) const { return cfg_.GetRecallPosition(id).value_or(PlaceWorld()); }
  Vec3 JoinSpot(pm::EntityId id) const {
    return cfg_.GetJoinPosition(location_, id, &in_.playLog).value_or(PlaceWorld());
  }
  std::optional<pm::Location> Previous(pm::EntityId id) const {
    for (const auto& p : in_.playLog.success_data().previous_player_locations())
      if (p.entity_id() == id) return p.location();
    return std::nullopt;
  }
  // Falls back to the pre-fight spot both when the play lists no earlier location for the player
  // and when that location has no world position.
  Vec3 PreviousWorld(pm::EntityId id) const {
    auto prev = Previous(id);
    if (!prev) return PreFight(id);
    return cfg_.GetWorldPosition(*prev).value_or(PreFight(id));
  }
  Vec3 MinionStart(proto::Side side) const {
    return cfg_.GetMinionStartPosition(side, location_).value_or(PlaceWorld());
  }

  // ---- slots
  /// What the simulation keeps of one participant.
  struct Slot {
    pm::EntityId id = pm::ENTITY_ID_UNSPECIFIED;
    /// Its events; null when it has none.
    std::vector<TimedCombatEvent>* events = nullptr;
    std::optional<float> death;
    /// Its path in the result, once it has an entry there.
    MovementPath* path = nullptr;
    bool done = false;
  };
  /// The participant's slot, or -1.
  int SlotOf(pm::EntityId id) const {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].id == id) return static_cast<int>(i);
    return -1;
  }
  /// The slot's path in the result, made (empty) on first use.
  MovementPath& PathOf(Slot& slot) {
    // The pointer is kept while entries for other participants are added, so movementPaths must
    // not move its elements on insertion.
    if (!slot.path) slot.path = &result_.movementPaths[slot.id];
    return *slot.path;
  }

  // ---- events
  /// The last event already started at `m`.
  static TimedCombatEvent* Current(const Slot& slot, float m) {
    // An event stays current after its end until a later one starts, which is how Wave and Player
    // get to handle an event that is over. The last match in list order wins, so the list has to
    // be in time order.
    if (!slot.events) return nullptr;
    TimedCombatEvent* e = nullptr;
    for (auto& ev : *slot.events)
      if (ev.startTime <= m) e = &ev;
    return e;
  }
  bool Targeted(pm::EntityId id) const {
    for (const auto& round : in_.combatLog.rounds())
      for (const auto& ev : round.events())
        if (ev.target() == id) return true;
    return false;
  }
  proto::ChampionClass ClassOf(pm::EntityId id) const {
    auto it = in_.playerChampionClassMap.find(id);
    return it == in_.playerChampionClassMap.end() ? proto::CHAMPION_CLASS_UNSPECIFIED : it->second;
  }
  /// Where a target stands now: a participant's current position, else (logged) its fixed position.
  Vec3 TargetPosition(pm::EntityId target) const {
    if (int slot = SlotOf(target); slot >= 0) return current_[static_cast<size_t>(slot)];
    LogUtils::LogWarningFormat("Target of event in combat is not a Combat Participant: {0}",
                               {EntityUtils::Name(target)});
    return Fixed(target);
  }
  /// A wave's goal for an event: its own spot without a target, 16 units before a structure or monster, or
  /// where a player or wave stands.
  Vec3 WaveGoal(pm::EntityId wave, const pm::CombatEvent& ev, Vec3 own) const {
    pm::EntityId target = ev.target();
    if (target == pm::ENTITY_ID_UNSPECIFIED) return own;
    if (IsStructureOrMonster(target)) {
      // With the wave at x = 0 and a tower at x = 100 the goal is x = 84, on the side the wave
      // comes from.
      Vec3 fixed = Fixed(target);
      return fixed - Direction(own, fixed) * 16;
    }
    const int slot = SlotOf(target);
    return slot >= 0 ? current_[static_cast<size_t>(slot)] : Fixed(target);
  }

  // ---- the steps
  void StartPositions() {
    for (int slot : order_) {
      const pm::EntityId id = slots_[static_cast<size_t>(slot)].id;
      auto type = EntityUtils::GetEntityTypeFromEntityId(id);
      Vec3 p;
      if (type == pm::ENTITY_TYPE_PLAYER) {
        auto* events = slots_[static_cast<size_t>(slot)].events;
        Vec3 around = PreFight(id);
        if (events) {
          // The first event tells where the player comes from: a joining player from its previous
          // location, a player who is targeted and flees first from the place of the play itself,
          // and others from the pre-fight spot.
          auto first = events->front().combatEvent.event_type();
          if (first == pm::COMBAT_EVENT_TYPE_JOIN)
            around = PreviousWorld(id);
          else if (first == pm::COMBAT_EVENT_TYPE_FLEE_BEGIN && Targeted(id))
            around = PlaceWorld();
        }
        p = U::GetRandomPointAround(around, U::startPositionOffset);
      } else if (type == pm::ENTITY_TYPE_MINIONWAVE) {
        p = MinionStart(EntityUtils::GetSideFromEntityId(id));
      } else {
        p = Fixed(id);
      }
      current_[static_cast<size_t>(slot)] = p;
    }
  }

  void Step(float m) {
    // Every participant moves from where all of them stood after the step before.
    std::vector<Vec3>& next = next_;
    std::vector<Vec3>& counted = counted_;
    counted.clear();
    for (int index : order_) {
      const size_t i = static_cast<size_t>(index);
      Slot& slot = slots_[i];
      const pm::EntityId id = slot.id;
      Vec3 own = current_[i];
      auto type = EntityUtils::GetEntityTypeFromEntityId(id);
      TimedCombatEvent* e = Current(slot, m);
      const std::optional<float>& death = slot.death;
      bool moves = type == pm::ENTITY_TYPE_PLAYER || type == pm::ENTITY_TYPE_MINIONWAVE;
      // From its death on a participant plans nothing, stays where it is and no longer counts
      // towards the fight centre. A path laid out beyond the death is cut back to it.
      if (death && *death < m) {
        if (slot.path) {
          MovementPath& path = *slot.path;
          if (!path.empty() && path.back().time > *death) path = U::TrimPath(path, *death);
        }
        next[i] = own;
        continue;
      }
      if (type == pm::ENTITY_TYPE_MINIONWAVE) Wave(slot, e, own, m);
      if (type == pm::ENTITY_TYPE_PLAYER) Player(slot, e, own, m);
      Vec3 n = own;
      // The position at the end of this step is the one the next step starts from.
      if (moves && slot.path && !slot.path->empty()) n = U::GetPositionOnPath(*slot.path, m + 0.05f);
      next[i] = n;
      if (highlight_ && e) {
        auto t = e->combatEvent.event_type();
        // Those still joining or already gone are left out, so they do not pull the centre away
        // from the fight.
        if (t != pm::COMBAT_EVENT_TYPE_FLEE_SUCCESS && t != pm::COMBAT_EVENT_TYPE_JOIN) counted.push_back(n);
      }
    }
    if (highlight_) {
      Vec3 centre;
      if (!counted.empty()) {
        for (Vec3 c : counted) centre = centre + c;
        centre = centre * (1.f / static_cast<float>(counted.size()));
      } else {
        // With nobody to count, the centre stays where it was, or begins at the place of the play,
        // so each step still records one.
        centre = result_.fightCentre.empty() ? PlaceWorld() : result_.fightCentre.back().position;
      }
      result_.fightCentre.push_back({m, centre});
    }
    // Each slot occurs in order_, so the old positions that land in next_ are overwritten before
    // they are read.
    std::swap(current_, next_);
  }

  // Works in three phases: one walk towards the first event, then short legs or holds while an
  // event runs, and one closing leg when it is over.
  void Wave(Slot& slot, TimedCombatEvent* e, Vec3 own, float m) {
    const pm::EntityId id = slot.id;
    // Must be read before PathOf, which creates the path and would make this true at once.
    bool exists = slot.path != nullptr;
    MovementPath& path = PathOf(slot);
    if (!e) {
      if (exists) return;
      auto* events = slot.events;
      float start = playStart_ + 0.05f;
      if (!events) {
        // A wave without events heads for the place of the play, to be there by its death or, if
        // it survives, by the end of the combat.
        float by = slot.death.value_or(in_.combatLog.start_time() + in_.combatLog.duration());
        path = U::GetJoinPath(start, std::max(by, start), own, PlaceWorld(), location_, kVelocity);
      } else {
        const TimedCombatEvent& first = events->front();
        pm::EntityId target = first.combatEvent.target();
        Vec3 goal = IsStructureOrMonster(target) ? WaveGoal(id, first.combatEvent, own)
                                                 : U::GetRandomPointAround(PlaceWorld(), U::startPositionOffset);
        path = U::GetJoinPath(start, std::max(first.endTime(), start), own, goal, location_, kVelocity);
      }
      return;
    }
    // A leg that still covers `m` is finished before a new one is planned, which is also what
    // makes the holds below last.
    if (CombatMovementSimulation::IsPathCalculated(&path, m)) return;
    if (m < e->endTime()) {
      Vec3 goal = WaveGoal(id, e->combatEvent, own);
      // The margin of 10 is wider than a stride of 3.2, so the wave does not walk past its goal.
      if (Distance(own, goal) > 10) {
        // The key lies 0.001 s before the next step, so that step finds the path used up and aims
        // again at a target that may have moved. A stride of 3.2 in 0.05 s is 64 units a second.
        X::AddP(path, {m + 0.05f - 0.001f, own + Direction(own, goal) * 3.2f});
      } else {
        bool structure = IsStructureOrMonster(e->combatEvent.target());
        // At a structure or monster the wave holds until the event ends; elsewhere it looks again
        // after 0.4 s, since its target can move.
        X::AddP(path, {structure ? e->endTime() : m + 0.4f, own});
      }
      return;
    }
    if (slot.done || (!path.empty() && path.back().time > m)) return;
    if (auto death = slot.death) {
      // Step has already turned away deaths before `m`, so this key holds the wave in place from
      // now until it dies.
      X::AddP(path, {*death, own});
    } else {
      Vec3 from = path.empty() ? own : path.back().position;
      // A surviving wave marches on towards the start of the opposing waves, until the play ends.
      proto::Side other = EntityUtils::GetSideFromEntityId(id) == proto::SIDE_BLUE ? proto::SIDE_RED : proto::SIDE_BLUE;
      MovementPath back = U::GetMoveToPath(from, MinionStart(other), m, kVelocity, location_);
      back = U::TrimPath(back, playEnd_);
      DropFirst(back);
      X::AddPRange(path, back);
    }
    // Never reset, so the closing leg is added once in a play, even if more events follow.
    slot.done = true;
  }

  void Player(Slot& slot, TimedCombatEvent* e, Vec3 own, float m) {
    const pm::EntityId id = slot.id;
    bool exists = slot.path != nullptr;
    MovementPath& path = PathOf(slot);
    float start = playStart_ + 0.05f;
    if (!e) {
      if (exists) return;
      auto* events = slot.events;
      if (!events) {
        // Starts 0.05 s late and is shortened by as much, so it ends with the play: for 12 s from
        // 100 it runs 11.95 s from 100.05, up to 112.
        path = U::GetJigglePath(own, start, in_.playLog.duration() - 0.05f, kVelocity, location_);
        return;
      }
      const TimedCombatEvent& first = events->front();
      if (first.combatEvent.event_type() == pm::COMBAT_EVENT_TYPE_JOIN) {
        Vec3 spot = U::GetRandomPointAround(JoinSpot(id), U::startPositionOffset);
        path = U::GetJoinPath(start, std::max(first.endTime(), start), own, spot, location_, kVelocity);
      } else if (Previous(id) == location_) {
        // The player is already at the location and only moves about until its first event; a
        // first event before `start` leaves a duration of 0.
        path = U::GetJigglePath(own, start, std::max(first.startTime - start, 0.f), kVelocity, location_);
      } else {
        // StartPositions has put the player where this walk ends, so `own` is the goal here and
        // the previous location is the start.
        Vec3 spot = U::GetRandomPointAround(own, U::startPositionOffset);
        path = U::GetJoinPath(start, std::max(first.startTime, start), PreviousWorld(id), spot, location_, kVelocity);
      }
      return;
    }
    if (CombatMovementSimulation::IsPathCalculated(&path, m)) return;
    auto type = e->combatEvent.event_type();
    bool flee = type == pm::COMBAT_EVENT_TYPE_FLEE_BEGIN || type == pm::COMBAT_EVENT_TYPE_FLEE_SUCCESS;
    if (m < e->endTime()) {
      if (type == pm::COMBAT_EVENT_TYPE_ATTACK_HIT || type == pm::COMBAT_EVENT_TYPE_ATTACK_MISS) {
        Vec3 target = TargetPosition(e->combatEvent.target());
        proto::ChampionClass c = ClassOf(id);
        // No approach is under way, so the distance decides: out of range begins an approach, in
        // range lays a kite path for the same _minAttackMoveDuration.
        if (e->approachTimeLeft <= 0) {
          if (Distance(own, target) > U::GetAttackDistance(c)) {
            e->approachTimeLeft = CombatMovementSimulation::_minAttackMoveDuration;
          } else {
            MovementPath kite = U::GetKitePath(own, target, U::GetMaxAvoidAngle(c), U::GetMinAvoidAngle(c), m,
                                               CombatMovementSimulation::_minAttackMoveDuration, kVelocity, location_);
            DropFirstAlways(kite);
            X::AddPRange(path, kite);
            return;
          }
        }
        X::AddP(path, {m + 0.05f, own + Direction(own, target) * 3.2f});
        // The time left is kept in the event, so it carries over to later steps. Until it is
        // spent, the approach goes on without measuring the distance again.
        e->approachTimeLeft -= 0.05f;
      } else if (flee) {
        Vec3 spot = U::GetRandomPointAround(Recall(id), U::startPositionOffset);
        MovementPath run = U::GetMoveToPath(own, spot, m, kVelocity, location_);
        // Only the part within the event is kept; once it is over, the closing leg picks another
        // spot around the recall position and runs on.
        run = U::TrimPath(run, e->endTime());
        DropFirst(run);
        X::AddPRange(path, run);
      } else if (type == pm::COMBAT_EVENT_TYPE_JOIN) {
        Vec3 spot = U::GetRandomPointAround(JoinSpot(id), U::startPositionOffset);
        MovementPath join =
            U::GetJoinPath(playStart_, std::max(e->endTime(), playStart_), own, spot, location_, kVelocity);
        DropFirstAlways(join);
        X::AddPRange(path, join);
      } else if (type == pm::COMBAT_EVENT_TYPE_SURPRISED) {
        MovementPath jiggle = U::GetJigglePath(own, m, e->endTime() - m, kVelocity, location_);
        DropFirstAlways(jiggle);
        X::AddPRange(path, jiggle);
      }
      // An event type without a branch above adds no key, so the path stays as it was.
      return;
    }
    if (slot.done || (!path.empty() && path.back().time > m)) return;
    if (flee) {
      // Starting from the last point of the path joins the two legs without a jump.
      Vec3 from = path.empty() ? own : path.back().position;
      Vec3 spot = U::GetRandomPointAround(Recall(id), U::startPositionOffset);
      MovementPath run = U::GetMoveToPath(from, spot, m, kVelocity, location_);
      run = U::TrimPath(run, playEnd_);
      DropFirst(run);
      X::AddPRange(path, run);
    } else {
      Vec3 back = PreFight(id);
      MovementPath move = U::GetMoveToPath(own, back, m, kVelocity, location_);
      // With playEnd_ at 40 this is 39.95. A return that would arrive at 42 is cut there; one that
      // arrives at 37 is followed by 2.95 s of idling at the pre-fight spot.
      float close = playEnd_ - 0.05f;
      float last = move.empty() ? m : move.back().time;
      if (last > close) {
        move = U::TrimPath(move, close);
        DropFirst(move);
        X::AddPRange(path, move);
      } else if (last < close) {
        DropFirst(move);
        X::AddPRange(path, move);
        MovementPath idle = U::GetJigglePath(back, last, close - last, kVelocity, location_);
        DropFirstAlways(idle);
        X::AddPRange(path, idle);
      } else {
        DropFirst(move);
        X::AddPRange(path, move);
      }
    }
    slot.done = true;
  }

  void WriteTracks(TimelineBuilder& builder) {
    for (pm::EntityId id : in_.participants) {
      auto type = EntityUtils::GetEntityTypeFromEntityId(id);
      if (type != pm::ENTITY_TYPE_PLAYER && type != pm::ENTITY_TYPE_MINIONWAVE) continue;
      auto it = result_.movementPaths.find(id);
      // PathOf creates a path before any point is known, so an entry can exist and still be empty.
      if (it == result_.movementPaths.end() || it->second.empty()) continue;
      std::string track = EntityUtils::Name(id) + "Position";
      const MovementPath& path = it->second;
      // Stepped, so the entity jumps to its start instead of gliding there from a key of an
      // earlier play. The key's time is set here, whatever time the path's first point carries.
      builder.SetPositionTrackData(track, playStart_ + 0.05f, path.front().position, K::STEPPED);
      for (size_t i = 1; i < path.size(); ++i)
        builder.SetPositionTrackData(track, path[i].time, path[i].position, K::LINEAR);
    }
  }

  const CombatMovementInput& in_;
  const MapLocationConfig& cfg_;
  pm::Location location_ = pm::LOCATION_UNSPECIFIED;
  float playStart_ = 0, playEnd_ = 0;
  bool highlight_ = false;
  // Its size is fixed by the constructor, which sizes current_ and next_ to match.
  std::vector<Slot> slots_;
  /// The slot of each participant, in the participants' order.
  std::vector<int> order_;
  /// Positions by slot: where everyone stands, and where everyone will stand after the step being taken.
  std::vector<Vec3> current_, next_;
  std::vector<Vec3> counted_;
  // Slots point into its paths, so it must stay in place until the tracks are written.
  CombatMovementResult result_;
};

}  // namespace

// The end counts as covered: a path ending at 12.4 is calculated at 12.4 but not at 12.45. A null
// or empty path never is.
bool CombatMovementSimulation::IsPathCalculated(const MovementPath* path, float time) {
  return path && !path->empty() && time <= path->back().time;
}

// An entity without a path stands at its configured position; without a config or an entry there,
// the result is the zero vector.
Vec3 CombatMovementSimulation::GetPositionAtTime(const MovementPaths& paths, const MapLocationConfig& cfg,
                                                 pm::EntityId id, float time) {
  auto it = paths.find(id);
  if (it != paths.end() && !it->second.empty()) return MapMovementUtils::GetPositionOnPath(it->second, time);
  MatchEntityConfig* entities = cfg.GetMatchEntityConfig();
  if (!entities) return {};
  auto e = entities->_dict.find(EntityUtils::Name(id));
  return e == entities->_dict.end() ? Vec3{} : e->second.fixedPosition;
}

CombatMovementResult CombatMovementSimulation::Run(const CombatMovementInput& input, TimelineBuilder& builder) {
  // Without success data the builder is left untouched and the result is empty.
  if (!input.playLog.has_success_data()) return {};
  Simulation sim(input);
  return sim.Run(builder);
}

}  // namespace tolva::match
