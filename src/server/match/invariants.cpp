/*
 * Checks a match output against numbered rules and gathers each breach with its place in the
 * match, going on after a failure. One checker walks the output from the header to the end. The
 * header and tactics passes collect the picks, default lanes and tactic ids that the option and
 * phase passes look up. Phases and plays are then read in time order, because gold, the hydra
 * buff, players' health and a fallen core are carried from one play to the next. The final pass
 * compares the winner with what the plays showed.
 */
#include "server/match/invariants.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "server/match/calculator.h"
#include "server/match/model.h"

namespace tolva::server::match {

namespace {

// The tolerance for times in seconds and for health as a fraction, since sums of floats seldom
// meet exactly.
constexpr float kEps = 1e-3f;

bool IsPlayer(pm::EntityId id) { return id >= pm::ENTITY_ID_BLUE_TOP && id <= pm::ENTITY_ID_RED_SUP; }
// The range holds 19 ids; taking out the Blue core leaves the 18 towers that Success asks for.
bool IsTower(pm::EntityId id) { return id >= 1 && id <= 19 && id != pm::ENTITY_ID_BLUE_CORE; }
// Gives 0 for Blue and 1 for Red, while proto sides are 1 and 2. Entity 23 gives 0 and 27 gives 1;
// any id outside the two Blue ranges falls to 1.
int SideOfEntity(pm::EntityId id) { return id <= 10 || (id >= 21 && id <= 25) ? 0 : 1; }

class Checker {
 public:
  // Output and context are held by reference and must outlive the checker. An output without a
  // match yields protobuf's empty default, so the checks still run and find no phases.
  Checker(const pm::MatchOutput& out, const CheckContext& ctx) : out_(out), ctx_(ctx), log_(out.match()) {}

  // The order matters: Header must fill pick_ and lane_, and Tactics tacticIds_, before Options
  // and Phase read them, and End needs the core death noted during the phases. The result is moved
  // out, so a checker serves for one run.
  std::vector<Violation> Run() {
    Header();
    Tactics();
    Growth();
    Clock();
    Options(log_.active_play_options_for_first_phase(), log_.power_plays_unavailable_for_first_phase(), 0);
    for (int k = 0; k < log_.phases_size(); ++k) Phase(k, log_.phases(k));
    End();
    return std::move(found_);
  }

 private:
  // Recording a breach does not stop the check, so one defect can appear under several rules.
  void Fail(int rule, std::string reason) { found_.push_back({rule, std::move(reason)}); }
  // At(2, 5) gives "phase 2 play 5: " and At(2) gives "phase 2: "; numbers are the zero-based
  // indices.
  static std::string At(int phase, int play = -1) {
    return "phase " + std::to_string(phase) + (play >= 0 ? " play " + std::to_string(play) : "") + ": ";
  }

  template <class R>
  bool OnePerSide(const R& items, int rule, const std::string& what) {
    // Slots 1 and 2 count the proto sides; slot 0 takes unspecified and unknown values, so an odd
    // side cannot index past the array.
    int count[3] = {0, 0, 0};
    for (const auto& i : items) count[std::clamp<int>(i.side(), 0, 2) == i.side() ? i.side() : 0]++;
    // The size test catches a third entry without a side, which would leave both counts at one. A
    // true result also tells callers that side() is 1 or 2 and can be used as an index.
    if (count[1] == 1 && count[2] == 1 && items.size() == 2) return true;
    Fail(rule, what + " needs exactly one entry per side");
    return false;
  }

  void Header() {
    if (!out_.has_match() || !out_.has_timing_data() || !out_.has_online_status())
      Fail(2, "match, timing_data and online_status must be present");
    // Written as a negated range so that a NaN fails too.
    if (!(out_.win_chance_blue() >= 0 && out_.win_chance_blue() <= 1)) Fail(2, "win_chance_blue outside 0..1");
    if (OnePerSide(out_.default_priority_lane(), 2, "default_priority_lane"))
      for (const auto& l : out_.default_priority_lane()) {
        if (l.prioritylane() < pm::LANE_TOP || l.prioritylane() > pm::LANE_BOT) Fail(2, "default lane not real");
        // Stored even when the lane was just reported, so Options then measures against the
        // output's own value.
        lane_[l.side() - 1] = l.prioritylane();
      }
    // Picks and bans share one set, so ten entries must name twenty different champions across
    // both teams.
    std::set<int> entities, champions;
    if (out_.picks_and_bans_size() != 10) Fail(2, "ten picks_and_bans entries needed");
    for (const auto& pb : out_.picks_and_bans()) {
      if (!IsPlayer(pb.entity()) || !entities.insert(pb.entity()).second)
        Fail(2, "pick entry for no or a repeated player");
      for (auto c : {pb.picked_champion(), pb.banned_champion()}) {
        if (!Champion(c)) Fail(2, "champion " + std::to_string(c) + " not in the catalogue");
        if (!champions.insert(c).second) Fail(2, "champion " + std::to_string(c) + " picked or banned twice");
      }
      // Plays are later compared with this map, so an entry for a non-player is left out; for a
      // repeated player the last entry stands.
      if (IsPlayer(pb.entity())) pick_[pb.entity()] = pb.picked_champion();
    }
  }

  // Returns null for an id the catalogue lacks. Header reports that case, and Name then skips the
  // champion instead of reporting it again.
  const rules::Champion* Champion(proto::ChampionId id) const {
    for (const auto& c : ctx_.catalogue->AllChampions())
      if (c.id == id) return &c;
    return nullptr;
  }

  void Tactics() {
    OnePerSide(log_.team_composition(), 3, "team_composition");
    if (log_.tactics_size() != 6) Fail(3, "six tactics entries needed");
    // Six entries without a repeated pair make six different combinations of side and meta phase.
    std::set<std::pair<int, int>> seen;
    for (const auto& t : log_.tactics()) {
      if (!seen.insert({t.side(), t.meta_phase()}).second) Fail(3, "tactic repeated for a side and meta phase");
      const auto& all = ctx_.catalogue->AllTacticConfigs();
      auto it = std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.id == t.id(); });
      // The id finds the catalogue row, and the row must agree on both meta phase and name. The
      // end test comes first because the iterator may not be read without a match.
      if (it == all.end() || it->metaPhase != t.meta_phase() || it->name != t.tactic_id()) {
        Fail(3, "tactic " + std::to_string(t.id()) + " does not match the catalogue");
        continue;
      }
      // Counts the rows of the same meta phase that stand before this one in the catalogue. The
      // third such row has position 2 and needs tactic_id 3, whatever rows of other meta phases
      // lie between.
      int position = 0;
      for (auto j = all.begin(); j != it; ++j) position += j->metaPhase == t.meta_phase();
      if (position != t.tactic_id() - 1) Fail(3, "tactic_id - 1 is not the tactic's position in its meta phase");
      // Only ids that matched a catalogue row get here, so a phase that uses a mismatched tactic
      // is reported under rule 8 as well.
      tacticIds_.insert(t.id());
    }
  }

  void Growth() {
    if (log_.phases_size() > kMaxPhases) Fail(4, "more than six phases");
    for (int k = 0; k < log_.phases_size(); ++k) {
      if (log_.phases(k).phase_nr() != k) Fail(4, At(k) + "phase_nr is not the index");
      if (log_.phases(k).name() != k + proto::PHASE_NAME_EARLY_1) Fail(4, At(k) + "name is not index + 3");
    }
    // Without an earlier answer there is nothing to compare; the checks above need only the
    // current one.
    if (!ctx_.previous) return;
    const auto& before = ctx_.previous->match();
    if (before.phases_size() > log_.phases_size()) Fail(4, "the answer lost phases");
    // Serialized bytes are compared, so a change in a field that no other rule reads is still
    // found. The loop stops at the shorter list, as phases added since are allowed.
    for (int k = 0; k < std::min(before.phases_size(), log_.phases_size()); ++k)
      if (before.phases(k).SerializeAsString() != log_.phases(k).SerializeAsString())
        Fail(4, At(k) + "a sent phase changed");
    for (int i = 0; i < std::min(ctx_.previous->picks_and_bans_size(), out_.picks_and_bans_size()); ++i)
      if (ctx_.previous->picks_and_bans(i).SerializeAsString() != out_.picks_and_bans(i).SerializeAsString())
        Fail(4, "picks and bans changed");
  }

  void Clock() {
    const auto& t = out_.timing_data();
    // Schedule plans 12, 32 and 6 s for these, so each has a second to spare.
    if (t.bans_duration() < 11 || t.picks_duration() < 31 || t.match_intro_summary_duration() < 5)
      Fail(5, "bans, picks or the summary are too short");
    // With Schedule's figures the sum is 4 + 12 + 32 + 6 = 54 s, exactly when the first selection
    // intro begins; the tolerance keeps such equality from failing.
    if (t.preload_duration() + t.bans_duration() + t.picks_duration() + t.match_intro_summary_duration() >
        log_.pre_match_play_select_intro_time() + kEps)
      Fail(5, "the pre-match intro does not end by the selection intro");
    if (t.total_duration() >= 899) Fail(5, "total duration reaches 899 s");
    if (t.play_select_duration() <= 3) Fail(6, "the play selection must last over 3 s");
    // Index -1 stands for the selection before the match, so that Chain's "next phase" is phase 0.
    Chain(-1, log_.pre_match_play_select_intro_time(), log_.pre_match_play_select_time(),
          log_.pre_match_play_transmission_time(), log_.pre_match_phase_load_time());
    for (int k = 0; k < log_.phases_size(); ++k) {
      const auto& p = log_.phases(k);
      // By Schedule the sixth phase starts at 79 + 5 * 126 = 709 s and ends at 809 s, well below
      // the limit.
      if (p.start_time() + p.duration() >= 899) Fail(5, At(k) + "ends after 899 s");
      // A phase has no intro time of its own, so it is worked back from the selection. By
      // Schedule, phase 0 ends at 179 s, the next selection is at 186 s and its intro starts at
      // 180 s.
      if (p.start_time() + p.duration() > p.play_select_time() - t.play_select_intro_duration() + kEps)
        Fail(6, At(k) + "ends after the next selection's intro begins");
      // The intro passed here is derived from the selection time, so Chain's first comparison
      // really tests only the pre-match call, which has a separate intro field.
      Chain(k, p.play_select_time() - t.play_select_intro_duration(), p.play_select_time(), p.play_transmission_time(),
            p.phase_load_time());
      // Rule 7: a phase is calculated only once its choices have closed.
      float closed = k == 0 ? log_.pre_match_play_transmission_time() : log_.phases(k - 1).play_transmission_time();
      // Choices for phase k close at the transmission stored in the phase before it, or in the
      // pre-match fields for phase 0. Without a current time this rule is not checked.
      if (ctx_.now && *ctx_.now < closed) Fail(7, At(k) + "revealed before its choices closed");
    }
    // Phase n, the first one not present, must be there once its load time comes, unless the match
    // is decided or all six are out. By Schedule, phase 1 may be revealed from 201 s and must be
    // present at 203 s; in between both answers pass.
    int n = log_.phases_size();
    float nextLoad = n == 0 ? log_.pre_match_phase_load_time() : log_.phases(n - 1).phase_load_time();
    if (ctx_.now && out_.winner() == proto::SIDE_UNSPECIFIED && n < kMaxPhases && *ctx_.now >= nextLoad)
      Fail(7, "phase " + std::to_string(n) + " is due from its load time on but missing");
  }

  // Follows one selection from intro to selection, transmission and load, and on to the start of
  // the phase it leads to. Each link is checked separately, so the message names the one that is
  // off.
  void Chain(int k, float intro, float select, float transmission, float load) {
    const auto& t = out_.timing_data();
    std::string where = k < 0 ? "pre-match: " : At(k);
    if (std::fabs(select - intro - t.play_select_intro_duration()) > kEps)
      Fail(6, where + "select != intro + intro duration");
    if (std::fabs(transmission - select - t.play_select_duration()) > kEps)
      Fail(6, where + "transmission != select + duration");
    if (std::fabs(load - transmission - t.play_transmission_duration()) > kEps)
      Fail(6, where + "load != transmission + duration");
    // The newest phase has no successor yet, so the last link is left out for it.
    if (k + 1 < log_.phases_size() &&
        std::fabs(log_.phases(k + 1).start_time() - load - t.phase_load_duration()) > kEps)
      Fail(6, where + "next start != load + load duration");
  }

  void Options(const google::protobuf::RepeatedPtrField<pm::PowerPlayOption>& options,
               const google::protobuf::RepeatedPtrField<pm::PowerPlayUnavailabilityInfo>& unavailable, int phase) {
    // A player counts as covered by an unavailability entry or by an option playable in the side's
    // default lane; the final loop looks for players with neither.
    std::set<int> covered;
    for (const auto& u : unavailable) covered.insert(u.entity());
    for (const auto& o : options) {
      std::string who = "selection before phase " + std::to_string(phase) + ", entity " + std::to_string(o.entity());
      auto mode = o.selection_mode();
      if (mode != pm::SELECTION_MODE_OWN_CHAMPION && mode != pm::SELECTION_MODE_ENEMY_CHAMPION &&
          mode != pm::SELECTION_MODE_MONSTER)
        Fail(9, who + ": a card for a mode that cannot be completed");
      // The default lane is kept per side, so all five players of a side are measured against the
      // same one. It is Mid if Header found no proper pair of entries.
      pm::Lane lane = lane_[SideOfEntity(o.entity())];
      bool hasLane = false;
      for (const auto& lv : o.lane_variants()) {
        hasLane |= lv.lane() == lane;
        if (lv.variant() < 0 || lv.variant() >= o.variants_size()) Fail(9, who + ": lane variant outside the list");
      }
      // An option that offers only other lanes does not cover its player, even though the card
      // itself may be valid.
      if (hasLane) covered.insert(o.entity());
      // The reverse mapping: each index in variants must occur in variant_lanes, so no variant is
      // left without a lane to play it in.
      std::set<int> mapped;
      for (const auto& vl : o.variant_lanes()) mapped.insert(vl.variant());
      for (int v = 0; v < o.variants_size(); ++v)
        if (!mapped.count(v)) Fail(9, who + ": variant " + std::to_string(v) + " has no lane");
      bool preselected = false;
      for (const auto& v : o.variants()) preselected |= v.is_preselected();
      // Checked in one direction only: a preselected variant inside an option that is not
      // preselected passes.
      if (o.is_preselected() && !preselected) Fail(9, who + ": preselected option without a preselected variant");
    }
    for (int e = pm::ENTITY_ID_BLUE_TOP; e <= pm::ENTITY_ID_RED_SUP; ++e)
      if (!covered.count(e))
        Fail(9, "selection before phase " + std::to_string(phase) + ": player " + std::to_string(e) +
                    " has neither an option for the default lane nor an unavailability entry");
  }

  void Phase(int k, const pm::PhaseLog& p) {
    // The phase's tactic_id is looked up among catalogue ids, unlike the tactic_id of a match
    // tactic, which is a position counted from 1.
    for (int id : {p.tactics().blue().tactic_id(), p.tactics().red().tactic_id()})
      if (!tacticIds_.count(id)) Fail(8, At(k) + "phase tactic is not one of the match's tactics");
    OnePerSide(p.stats(), 8, At(k) + "stats");
    OnePerSide(p.teams_at_start(), 8, At(k) + "teams_at_start");
    if (OnePerSide(p.tips(), 1, At(k) + "tips"))
      for (const auto& t : p.tips())
        if (t.tips_size() > kTipSlots) Fail(8, At(k) + "more tips than slots");
    if (p.players_at_start_size() != 10) Fail(8, At(k) + "players_at_start needs all ten");
    // Health is a fraction with 1 as full. Because each phase starts full, Plays can begin with an
    // empty health map.
    for (const auto& ps : p.players_at_start())
      if (std::fabs(ps.hp() - 1) > kEps) Fail(8, At(k) + "players must start the phase at health 1");
    // Team snapshot against the last outcome of the phase before.
    for (const auto& t : p.teams_at_start()) hydra_[t.side()] = t.has_hydra();
    // team_ holds the last outcome of a successful play, which may lie several phases back if none
    // succeeded since. Before the first success it is empty and nothing is compared; after it,
    // gold must match exactly.
    for (const auto& t : p.teams_at_start())
      if (auto it = team_.find(t.side());
          it != team_.end() && (it->second.gold() != t.gold() || it->second.has_hydra() != t.has_hydra()))
        Fail(14, At(k) + "teams_at_start disagrees with the last team outcome");
    // Options are checked only where another selection follows: not after the phase that decided
    // the match, and not after the sixth, where k + 1 is 6.
    bool last = k + 1 == log_.phases_size();
    if (!(last && out_.winner() != proto::SIDE_UNSPECIFIED) && k + 1 < kMaxPhases)
      Options(p.power_play_options(), p.power_play_unavailability_infos(), k + 1);
    Plays(k, p);
  }

  void Plays(int k, const pm::PhaseLog& phase) {
    if (phase.plays_size() == 0) Fail(10, At(k) + "no play");
    int successes = 0;
    // Each player may make one play per phase, so this set starts empty with each call.
    std::set<int> makers;
    std::map<int, float> hp;  // players' health within the phase, from the deltas
    for (int i = 0; i < phase.plays_size(); ++i) {
      const auto& play = phase.plays(i);
      std::string at = At(k, i);
      if (play.play_nr() != i) Fail(10, at + "play_nr is not the index");
      if (play.heartbeat_nr() < 0 || play.heartbeat_nr() > 7) Fail(10, at + "heartbeat outside 0..7");
      if (play.details_case() == pm::PlayLog::DETAILS_NOT_SET) Fail(10, at + "no details");
      if (play.location() == pm::LOCATION_UNSPECIFIED) Fail(10, at + "no location");
      if (i > 0) {
        const auto& prev = phase.plays(i - 1);
        // Two separate limits: plays may touch but not overlap, and starts must be more than 1 s
        // apart, which also catches plays of almost no length.
        if (play.start_time() < prev.start_time() + prev.duration() - kEps) Fail(10, at + "overlaps the play before");
        if (play.start_time() - prev.start_time() <= 1) Fail(10, at + "starts within 1 s of the play before");
      }
      if (play.start_time() < phase.start_time() - kEps ||
          play.start_time() + play.duration() > phase.start_time() + phase.duration() + kEps)
        Fail(10, at + "outside its phase");
      Playlist(k, i, phase);
      if (!makers.insert(play.playmaker()).second) Fail(11, at + "a second play of the same player");
      // A playmaker without a recorded pick reads as the zero id here.
      if (play.active_champion_id() != pick_[play.playmaker()]) Fail(12, at + "active champion is not the pick");
      // The play details show the total beside its parts, which must add up to it.
      if (play.total_initiative() != play.initiative() + play.team_initiative() + play.player_initiative() +
                                         play.postpone_initiative() + play.offense_group_initiative())
        Fail(10, at + "initiative total is not the sum of its parts");
      Name(k, i, play);
      // Only successful plays carry an outcome to follow; a failed one is checked for time, queue
      // and name alone.
      if (play.has_success_data()) {
        if (++successes > kMaxSuccessfulPlays) Fail(10, at + "more than eight successful plays");
        Success(k, i, play, hp);
      }
    }
  }

  // The queue lists the players still to act, lowest total initiative first, and its head makes
  // the next play. Comparing it with the queue of the play before shows whether anyone was
  // skipped, added or moved.
  void Playlist(int k, int i, const pm::PhaseLog& phase) {
    const auto& play = phase.plays(i);
    const auto& list = play.remaining_playlist_at_start();
    std::string at = At(k, i);
    for (int j = 0; j + 1 < list.size(); ++j)
      if (list[j].total_initiative() > list[j + 1].total_initiative()) Fail(11, at + "queue not in initiative order");
    // The current play must not exceed the head of the queue; equal initiative is allowed.
    if (!list.empty() && play.total_initiative() > list[0].total_initiative())
      Fail(11, at + "a lower initiative waits");
    if (i == 0) {
      std::set<int> all{play.playmaker()};
      for (const auto& e : list) all.insert(e.playmaker());
      // Ten different ids with nine waiting means the current playmaker is not in the queue and
      // nobody waits twice.
      if (all.size() != 10 || list.size() != 9) Fail(11, at + "the first play and its queue are not the ten players");
      return;
    }
    const auto& before = phase.plays(i - 1).remaining_playlist_at_start();
    // If 23, 27 and 21 were waiting, the next play must be made by 23 and leave 27 and 21. The
    // empty test comes first because it guards the read of the head, and the size test guards the
    // j + 1 below.
    if (before.empty() || before[0].playmaker() != play.playmaker() || before.size() != list.size() + 1) {
      Fail(11, at + "the queue lost more than the play made");
      return;
    }
    // Only the order of the makers is compared; a waiting player's initiative may differ from the
    // queue before.
    for (int j = 0; j < list.size(); ++j)
      if (list[j].playmaker() != before[j + 1].playmaker()) Fail(11, at + "the queue changed order");
  }

  // Builds the set of names the picked champion can use for this side, role and meta phase, from
  // both standard and power plays, and looks for the play's name in it.
  void Name(int k, int i, const pm::PlayLog& play) {
    int entity = play.playmaker();
    if (!IsPlayer(play.playmaker())) return Fail(12, At(k, i) + "playmaker is no player");
    const rules::Champion* c = Champion(pick_[entity]);
    if (!c) return;
    auto side = SideOf(SideOfEntity(play.playmaker()));
    // Ids run in the same role order on both sides: 23 and 28 both give 2.
    auto role = RoleOf((entity - 21) % 5);
    auto meta = MetaOf(k);
    std::set<int> names;
    if (const auto* perPhase = c->standardPlays.Find(role))
      if (const std::string* id = perPhase->Find(meta))
        for (bool weak : {false, true}) try {
            // Each lookup has its own catch, so a missing normal version does not stop the weak
            // one from being tried. A missing key just adds no name.
            names.insert(
                ctx_.catalogue->GetStandardPlayData(*id, side, role, meta, proto::PLAY_MUTATION_UNSPECIFIED, weak)
                    .name);
          } catch (const rules::CatalogueKeyError&) {
          }
    // Null when there is no power play to add; empty variant slots are skipped as well.
    if (const rules::PowerPlay* pp = ctx_.catalogue->GetPowerPlay(c->powerPlay, role))
      for (const auto& v : pp->variants)
        if (v) try {
            names.insert(ctx_.catalogue->GetPlayData(*v, side, meta, proto::PLAY_MUTATION_UNSPECIFIED).name);
          } catch (const rules::CatalogueKeyError&) {
          }
    if (!names.count(play.name())) Fail(12, At(k, i) + "name is not one of the champion's plays");
    if (play.has_success_data() && play.success_data().consequences_size() > 10)
      Fail(12, At(k, i) + "over ten consequences");
  }

  // hp is shared by the plays of one phase. The snapshot in this play is compared with it first,
  // and Combat then updates it for the next play.
  void Success(int k, int i, const pm::PlayLog& play, std::map<int, float>& hp) {
    const auto& s = play.success_data();
    std::string at = At(k, i);
    if (play.duration() < 4) Fail(13, at + "a successful play lasts under 4 s");
    std::set<int> ids, prev, towers;
    // Taken from the combat message, which reads as empty when the play has no fight, so then all
    // ten players count as outside it.
    std::set<int> fighting;
    for (const auto& part : s.combat().participants()) fighting.insert(part.id());
    for (const auto& ps : s.players_at_start()) {
      ids.insert(ps.entity_id());
      bool dead = ps.state() == pm::ENTITY_STATE_DEAD;
      // Dead and health at or below zero must go together, in both directions.
      if (dead != (ps.hp() <= 0)) Fail(13, at + "health and state disagree for " + std::to_string(ps.entity_id()));
      if (ps.location() == pm::LOCATION_UNSPECIFIED) Fail(13, at + "a player without location");
      auto st = ps.state();
      if (!fighting.count(ps.entity_id()) &&
          (st == pm::ENTITY_STATE_FIGHTING || st == pm::ENTITY_STATE_PASSIVE || st == pm::ENTITY_STATE_UNSPECIFIED))
        Fail(13, at + "a player outside the fight is fighting, passive or unspecified");
      // A hit may take the tracked value below zero while the snapshot stops at zero, so a tracked
      // -0.2 is compared as 0. Players without a health change in this phase are not in the map
      // and are skipped.
      if (auto it = hp.find(ps.entity_id()); it != hp.end() && std::fabs(std::max(it->second, 0.f) - ps.hp()) > kEps)
        Fail(14, at + "players_at_start disagrees with the deltas before");
    }
    for (const auto& l : s.previous_player_locations()) prev.insert(l.entity_id());
    for (const auto& t : s.towers_at_start()) towers.insert(t.id());
    // The set size finds repeated ids and the list size finds surplus entries; both are needed.
    if (ids.size() != 10 || s.players_at_start_size() != 10) Fail(13, at + "players_at_start needs all ten");
    if (prev != ids || s.previous_player_locations_size() != 10) Fail(13, at + "previous locations need all ten");
    if (towers.size() != 18 || s.towers_at_start_size() != 18 ||
        !std::all_of(towers.begin(), towers.end(), [](int t) { return IsTower(static_cast<pm::EntityId>(t)); }))
      Fail(13, at + "towers_at_start needs all 18 towers");
    if (OnePerSide(s.team_outcome(), 14, at + "team_outcome"))
      for (const auto& t : s.team_outcome()) {
        if (!t.has_gold_value()) Fail(14, at + "team outcome without gold");
        // The hydra buff is written for a team that holds it or has just lost it, and for no other.
        const bool before = hydra_[t.side()];
        // has_has_hydra_value tests whether the field has_hydra_value is present. A team that held
        // the buff must have it written, true or false; a team that did not may have it only as
        // true.
        if (t.has_has_hydra_value() ? !t.has_hydra_value() && !before : before)
          Fail(14, at + "has_hydra_value set where the hydra buff does not apply, or missing where it does");
        // A missing field reads as false, which is right for a team that did not hold the buff.
        hydra_[t.side()] = t.has_hydra_value();
        // Kept in the snapshot's own type, so that Phase can compare it with the next
        // teams_at_start.
        pm::TeamState state;
        state.set_gold(t.gold_value());
        state.set_has_hydra(t.has_hydra_value());
        team_[t.side()] = state;
      }
    Dice(at, play);
    // Must come after the snapshot comparison above, or the snapshot would be compared with the
    // results of its own fight.
    if (s.has_combat()) Combat(at, play, hp);
    if (s.show_highlight()) {
      const auto& card = s.interstitial();
      std::set<int> sides;
      for (const auto& img : card.images()) sides.insert(img.side());
      if (!s.has_interstitial() || sides.size() != 2) Fail(18, at + "highlight without an interstitial for both sides");
      if (!s.has_combat()) Fail(18, at + "highlight without a combat");
      const auto& t = out_.timing_data();
      // The intro has to fit between the play's start and the fight's, and the outro between the
      // fight's end and the play's. A fight from 12 to 20 s in a play from 10 to 25 s leaves 2 s
      // and 5 s.
      if (s.combat().start_time() - play.start_time() < t.highlight_intro_duration() - kEps ||
          play.start_time() + play.duration() - s.combat().start_time() - s.combat().duration() <
              t.highlight_outro_duration() - kEps)
        Fail(18, at + "no room for the highlight's intro and outro");
    }
  }

  void Dice(const std::string& at, const pm::PlayLog& play) {
    const auto& s = play.success_data();
    if (!s.has_dice_roll()) return Fail(15, at + "no dice roll");
    const auto& d = s.dice_roll();
    if (d.blue_aspect() == proto::ASPECT_UNSPECIFIED || d.red_aspect() == proto::ASPECT_UNSPECIFIED)
      Fail(15, at + "a side without aspect");
    // The two marks divide 0 to 1 into Blue's part, a neutral middle and Red's part. The middle
    // may be empty, and a NaN fails the negated test.
    if (!(0 <= d.blue_area() && d.blue_area() <= d.red_area() && d.red_area() <= 1))
      Fail(15, at + "areas out of order");
    // With marks at 0.4 and 0.7, a roll of 0.4 is Blue's, 0.5 is neutral and 0.7 is Red's. If both
    // marks are equal, a roll exactly on them goes to Blue, which is tested first.
    int rollWinner = d.roll() <= d.blue_area() ? 1 : d.roll() >= d.red_area() ? 2 : 0;
    int side = play.side();
    // The outcome is seen from the side making the play: with those marks, a roll of 0.3 is bad
    // for a Red play.
    auto expected = rollWinner == 0      ? pm::DICE_ROLL_OUTCOME_NEUTRAL
                    : rollWinner == side ? pm::DICE_ROLL_OUTCOME_GOOD
                                         : pm::DICE_ROLL_OUTCOME_BAD;
    if (d.outcome() != expected) Fail(15, at + "outcome does not match where the roll landed");
    std::set<int> seen;
    for (const auto& p : d.participants()) {
      if (!seen.insert(p.player()).second) Fail(15, at + "a roll participant twice");
      if (!p.has_aspect()) Fail(15, at + "a roll participant without aspect");
    }
  }

  void Combat(const std::string& at, const pm::PlayLog& play, std::map<int, float>& hp) {
    const auto& c = play.success_data().combat();
    const auto& t = out_.timing_data();
    if (c.participants_size() == 0) Fail(16, at + "a fight without participants");
    // Maps each participant to its side, both to test membership and to check who is credited with
    // a team outcome.
    std::map<int, int> sides;
    for (const auto& p : c.participants()) {
      if (sides.count(p.id())) Fail(16, at + "a fight participant twice");
      if (p.side() == proto::SIDE_UNSPECIFIED) Fail(16, at + "a fight participant without side");
      sides[p.id()] = p.side();
    }
    if (c.start_time() < play.start_time() - kEps ||
        c.start_time() + c.duration() > play.start_time() + play.duration() + kEps)
      Fail(16, at + "the fight is outside its play");
    // A fight may last longer than its rounds together, but not less.
    if (c.duration() < c.rounds_size() * t.combat_round_duration() - kEps)
      Fail(16, at + "the fight is too short for its rounds");
    std::set<int> dead;
    std::map<int, int> killer;
    for (int r = 0; r < c.rounds_size(); ++r) {
      // Starts anew each round, since an entity may act once in every round; the dragon and the
      // hydra may act more often.
      std::set<int> acted;
      for (const auto& e : c.rounds(r).events()) {
        // A target of zero means the event has none, so only a set target must belong to the
        // fight.
        if (!sides.count(e.actor()) || (e.target() && !sides.count(e.target())))
          Fail(16, at + "an actor or target outside the fight");
        if (!acted.insert(e.actor()).second && e.actor() != pm::ENTITY_ID_DRAGON && e.actor() != pm::ENTITY_ID_HYDRA)
          Fail(16, at + "two events of one actor in a round");
        if (e.event_type() == pm::COMBAT_EVENT_TYPE_JOIN && r > 0) Fail(16, at + "a join after the first round");
        for (const auto& d : e.player_outcome()) {
          if (!d.has_hp_value()) continue;
          // The value is the health after the event, not the loss, so the latest one simply
          // replaces the earlier.
          if (IsPlayer(d.entity_id())) hp[d.entity_id()] = d.hp_value();
          if (d.hp_value() > 0) continue;
          // The set covers the whole fight, so a second value at or below zero for the same entity
          // fails even in a later round.
          if (!dead.insert(d.entity_id()).second) Fail(17, at + "an entity dies twice in one fight");
          killer[d.entity_id()] = e.actor();
          // Remembered beyond this fight, because End must know whether a core fell anywhere in
          // the match.
          if (d.entity_id() == pm::ENTITY_ID_BLUE_CORE || d.entity_id() == pm::ENTITY_ID_RED_CORE)
            coreDeath_ = {d.entity_id(), r, c.rounds_size()};
        }
        for (const auto& td : e.team_outcome()) {
          // The buff may change only on the event that brings the hydra to zero, so the kill must
          // be among that same event's outcomes.
          if (td.has_has_hydra_value() &&
              !std::any_of(e.player_outcome().begin(), e.player_outcome().end(), [](const auto& d) {
                return d.entity_id() == pm::ENTITY_ID_HYDRA && d.has_hp_value() && d.hp_value() <= 0;
              }))
            Fail(17, at + "has_hydra_value set on an event that kills no hydra");
          if (sides.count(e.actor()) && td.side() != sides[e.actor()])
            Fail(17, at + "a kill credited to the other side");
        }
      }
    }
    // Every death must be booked on both sides of the statistics: the victim names its killer, and
    // the killer lists the victim exactly once. This waits until all rounds are read.
    for (const auto& [victim, by] : killer) {
      auto stats = std::find_if(c.combat_stats().begin(), c.combat_stats().end(),
                                [&](const auto& s) { return s.entity() == victim; });
      auto kstats = std::find_if(c.combat_stats().begin(), c.combat_stats().end(),
                                 [&](const auto& s) { return s.entity() == by; });
      if (stats == c.combat_stats().end() || stats->killed_by() != by)
        Fail(17, at + "a death without matching killed_by");
      if (kstats == c.combat_stats().end() || std::count(kstats->kills().begin(), kstats->kills().end(), victim) != 1)
        Fail(17, at + "a death without matching kills");
    }
  }

  void End() {
    auto winner = out_.winner();
    int n = log_.phases_size();
    // Entity zero means no core death was recorded in any phase.
    bool coreFell = coreDeath_.entity != 0;
    if (winner == proto::SIDE_UNSPECIFIED) {
      if (coreFell) Fail(19, "a core fell but no winner is set");
      if (n == kMaxPhases) Fail(19, "the last phase ended without a winner");
      return;
    }
    // Leaves early because the code below reads phase n - 1, which does not exist when n is 0.
    if (n == 0 || n > kMaxPhases) return Fail(19, "a winner without phases");
    const auto& last = log_.phases(n - 1).plays();
    int loserCore = winner == proto::SIDE_BLUE ? pm::ENTITY_ID_RED_CORE : pm::ENTITY_ID_BLUE_CORE;
    bool inLastPlay = false;
    if (!last.empty() && last[last.size() - 1].has_success_data()) {
      const auto& c = last[last.size() - 1].success_data().combat();
      // The flag is true only if the death falls in the fight's final round: in a fight of five
      // rounds, r must be 4. A loser's core that fell in an earlier play does not count.
      for (int r = 0; r < c.rounds_size(); ++r)
        for (const auto& e : c.rounds(r).events())
          for (const auto& d : e.player_outcome())
            if (d.entity_id() == loserCore && d.has_hp_value() && d.hp_value() <= 0)
              inLastPlay = r + 1 == c.rounds_size();
    }
    if (!inLastPlay) Fail(19, "the loser's core does not die in the last round of the last play");
    if (!IsPlayer(log_.mvp())) Fail(19, "no mvp");
    if (log_.players_at_end_size() != 10) Fail(19, "players_at_end needs all ten");
    OnePerSide(log_.teams_at_end(), 19, "teams_at_end");
    OnePerSide(log_.team_match_tips(), 19, "team_match_tips");
    for (const auto& t : log_.team_match_tips())
      if (t.tips_size() > kTipSlots) Fail(19, "more match tips than slots");
    // Pairs of side and role are collected in a set, so ten different ones are needed and a
    // repeated entry cannot stand in for a missing one.
    std::set<std::pair<int, int>> roles;
    for (const auto& t : log_.player_match_tips()) {
      roles.insert({t.side(), t.role()});
      if (t.tips_size() > kTipSlots) Fail(19, "more role tips than slots");
    }
    if (roles.size() != 10) Fail(19, "per-role tips for both sides needed");
    // Measured from the end of the last play, not of the phase. A last play that ends at 805 s
    // gives 815 s with the 10 s end screen.
    float end = last.empty() ? 0 : last[last.size() - 1].start_time() + last[last.size() - 1].duration();
    if (end + 10 >= 899) Fail(5, "the end screen runs past 899 s");
  }

  struct CoreDeath {
    int entity = 0, round = 0, rounds = 0;
  };
  const pm::MatchOutput& out_;
  const CheckContext& ctx_;
  const pm::MatchLog& log_;
  std::vector<Violation> found_;
  // Indexed 0 for Blue and 1 for Red, while team_ and hydra_ use the proto sides 1 and 2 as keys.
  pm::Lane lane_[2] = {pm::LANE_MID, pm::LANE_MID};
  std::map<int, proto::ChampionId> pick_;
  std::set<int> tacticIds_;
  // Outlives the single phase, so the next phase's snapshot can be compared with the last outcome
  // seen.
  std::map<int, pm::TeamState> team_;
  std::map<int, bool> hydra_;  // the hydra buff by side, as the outcomes so far leave it
  CoreDeath coreDeath_;
};

}  // namespace

// Each call uses a new checker, so nothing is carried between outputs. An empty result means no
// rule was found broken.
std::vector<Violation> CheckMatchOutput(const pm::MatchOutput& output, const CheckContext& context) {
  return Checker(output, context).Run();
}

// Gives one line per violation in the order found, and an empty text when there are none.
std::string Describe(const std::vector<Violation>& violations) {
  std::string text;
  for (const auto& v : violations) text += "rule " + std::to_string(v.rule) + ": " + v.reason + "\n";
  return text;
}

}  // namespace tolva::server::match
