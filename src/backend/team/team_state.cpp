/*
 * Applies the own team's pieces of a game state to the global variables and keeps the one stored
 * team in step with them. Stat mods and gear slots go first and are put on the team in the
 * document; MergeTeam then completes that team and stores it; ban set-up, tactic set-up, tactics
 * and players follow and write into the stored team. The `after` lists name this order. The later
 * parts change the stored object in place, so they raise its change event themselves.
 */
#include "backend/team/team_state.h"
#include "model/model_vars.h"

namespace tolva::backend {

namespace {

TeamGlobalVariable* OwnTeam(const StateApply& a) { return a.Find<TeamGlobalVariable>("OwnTeam"); }
Ptr<model::Team> StoredTeam(const StateApply& a) {
  auto* own = OwnTeam(a);
  return own ? own->Value() : nullptr;
}
// Needed after a change inside the stored team: the variable still holds the same pointer, so no
// new value was set.
void NotifyTeam(const StateApply& a) {
  if (auto* own = OwnTeam(a)) own->OnChange.Invoke();
}
// Null when the variable, the stored team or its set-up is absent, so callers need a single test.
Ptr<model::TeamMatchSetup> StoredSetup(const StateApply& a) {
  auto s = StoredTeam(a);
  return s ? s->activeMatchSetup : nullptr;
}

/// A part of the own team's phase, which looks up the own team besides `receives`.
StatePlace OfTheTeam(std::vector<std::string> after, std::vector<StateReceiver> receives = {}) {
  receives.push_back(Receives<TeamGlobalVariable>("OwnTeam"));
  return {.phase = StatePhase::OwnTeam, .after = std::move(after), .receives = std::move(receives)};
}

// The own team's phase holds its listeners.
const StateHold kHold{StatePhase::OwnTeam, [](StateApply& a) -> ValueChangedEvent* {
                        auto* own = OwnTeam(a);
                        return own ? &own->OnChange : nullptr;
                      }};

const StatePart<RefArray<model::StatMod>> kTeamStats{
    "teamStats", OfTheTeam({}, {Receives<StatModMapGlobalVariable>("OwnTeamStatMods")}),
    [](auto& stats, StateApply& a) {
      auto map = std::make_shared<model::StatModMap>(stats);
      a.Set<StatModMapGlobalVariable>("OwnTeamStatMods", map);
      // A reference into the document: when no team was sent, the stored one is put in its place
      // and gets the mods directly. When one was sent, it carries the new mods before MergeTeam
      // looks, which then keeps them over the stored ones.
      auto& team = a.doc[kTeamPart];
      if (!team) team = StoredTeam(a);
      if (team) team->SetStatMods(map);
    }};

const StatePart<Ptr<model::TeamGearSlots>> kGearSlots{
    "gearSlots", OfTheTeam({}, {Receives<TeamGearSlotsGlobalVariable>("TeamGearSlots")}),
    [](auto& slots, StateApply& a) {
      a.Set<TeamGearSlotsGlobalVariable>("TeamGearSlots", slots);
      auto& team = a.doc[kTeamPart];
      if (!team) team = StoredTeam(a);
      if (team) team->_gearSlots = slots;
    }};

const StatePart<Ptr<model::BanSetup>> kBanSetup{
    "banSetup", OfTheTeam({"team"}, {Receives<BanSetupGlobalVariable>("BanSetup")}), [](auto& setup, StateApply& a) {
      a.Set<BanSetupGlobalVariable>("BanSetup", setup);
      // The comma puts both steps under the `if`: without a stored set-up nothing is written and
      // nobody is notified.
      if (auto m = StoredSetup(a)) m->pickAndBanSetup = setup, NotifyTeam(a);
    }};

const StatePart<Ptr<model::TacticSetup>> kTacticSetup{
    "tacticSetup", OfTheTeam({"team"}, {Receives<TacticSetupGlobalVariable>("TacticSetup")}),
    [](auto& setup, StateApply& a) {
      a.Set<TacticSetupGlobalVariable>("TacticSetup", setup);
      if (auto m = StoredSetup(a)) m->tacticSetup = setup, NotifyTeam(a);
    }};

const StatePart<RefArray<model::TacticTrainingLevel>> kTactics{"tactics", OfTheTeam({"team"}),
                                                               [](auto& tactics, StateApply& a) {
                                                                 if (auto s = StoredTeam(a))
                                                                   s->knownBaseTactics = tactics, NotifyTeam(a);
                                                               }};

/// The team as sent, completed from the parts sent beside it and from the stored team.
void MergeTeam(Ptr<model::Team>& sent, StateApply& a) {
  auto& team = *sent;
  FullGameState& gs = a.doc;
  // Taken before `own->Set` replaces it: `s` holds on to the previous team as the source for
  // whatever was not sent.
  Ptr<model::Team> s = StoredTeam(a);
  if (auto* v = a.Find<IntGlobalVariable>("PickPresetId")) v->Set(team.pickPresetId);
  if (auto* v = a.Find<BrandingGlobalVariable>("OwnBranding")) v->Set(team.branding);  // an absent one clears it
  auto& tactics = gs[kTactics];
  // The list inside the sent team wins, then the one sent beside it, then the stored one.
  if (!team.knownBaseTactics) team.knownBaseTactics = tactics ? tactics : (s ? s->knownBaseTactics : nullptr);
  // Each half is chosen by itself: with only a ban set-up sent beside the team, the new object
  // takes that one and the stored tactic set-up. Building a new object leaves the previous team's
  // set-up untouched.
  if (!team.activeMatchSetup) {
    auto setup = std::make_shared<model::TeamMatchSetup>();
    auto stored = s ? s->activeMatchSetup : nullptr;
    auto& ban = gs[kBanSetup];
    auto& tactic = gs[kTacticSetup];
    setup->pickAndBanSetup = ban ? ban : (stored ? stored->pickAndBanSetup : nullptr);
    setup->tacticSetup = tactic ? tactic : (stored ? stored->tacticSetup : nullptr);
    team.activeMatchSetup = setup;
  }
  auto& players = gs[kPlayersPart];
  if (!team.players) team.players = players ? players : (s ? s->players : nullptr);
  if (!team.StatMods() && s) team.SetStatMods(s->StatMods());
  if (!team._gearSlots && s) team._gearSlots = s->_gearSlots;
  // From here on StoredTeam yields the sent team, which the parts after this one write into.
  if (auto* own = OwnTeam(a)) own->Set(sent);
  a.Call(kTeamTagsHook, team);
  if (auto* settings = a.settings()) settings->SetInt(model::Team::LastKnownTeamIdKey, team.teamId);
}

}  // namespace

const StatePart<Ptr<model::Team>> kTeamPart{
    "team",
    OfTheTeam({"teamStats", "gearSlots"},
              {Receives<IntGlobalVariable>("PickPresetId"), Receives<BrandingGlobalVariable>("OwnBranding")}),
    MergeTeam};

const StatePart<RefArray<model::Player>> kPlayersPart{"players", OfTheTeam({"team"}), [](auto& players, StateApply& a) {
                                                        // Contract ends join this state's deadlines; null
                                                        // entries in the list are skipped.
                                                        for (auto& p : *players)
                                                          if (p) a.DueAtTimestamp(p->contractExpireAt);
                                                        if (auto s = StoredTeam(a)) s->players = players, NotifyTeam(a);
                                                      }};

}  // namespace tolva::backend
