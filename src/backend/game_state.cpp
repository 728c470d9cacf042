#include "backend/game_state.h"

#include <algorithm>
#include <exception>

#include "backend/endpoints_match.h"
#include "engine/core/log.h"

namespace tolva::backend {

void FullGameState::Describe(Fields& f) {
  f("user", user)("session", session)("team", team)("banSetup", banSetup)("tacticSetup", tacticSetup)(
      "priorityLane", priorityLane)("dailyIncome", dailyIncome)("tasks", tasks)("dailyLoginReward", dailyLoginReward)(
      "emblemInventory", emblemInventory)("gamingHouse", gamingHouse)("inbox", inbox)("players", players)(
      "scrimOpponents", scrimOpponents)("staff", staff)("tactics", tactics)("balance", balance)(
      "trainingPlans", trainingPlans)("transferMarket", transferMarket)("tutorialCheckpoints", tutorialCheckpoints)(
      "unlocks", unlocks)("videoLimits", videoLimits)("league", league)("conditionGain", conditionGain)(
      "currentMatchId", currentMatchId)("stateVersion", stateVersion)("lastRewards", lastRewards)("tickets", tickets)(
      "gearSlots", gearSlots)("teamStats", teamStats)("inventory", inventory)("cdn", cdn)("shopItems", shopItems)(
      "vanityItems", vanityItems)("allVanityItems", allVanityItems)("vanityMergingThresholds", vanityMergingThresholds)(
      "gearMergingThresholds", gearMergingThresholds)("appReview", appReview)("achievements", achievements)(
      "achievementProgresses", achievementProgresses)("showcase", showcase)("showcaseInventory", showcaseInventory)(
      "showcaseMergingThresholds", showcaseMergingThresholds)("features", features);
}

const Ptr<FullGameState>& FullGameState::Empty() {
  static const Ptr<FullGameState> empty = std::make_shared<FullGameState>();
  return empty;
}

namespace {

template <class V, class T>
void SetIf(V* target, const T& value) {
  if (target && value) target->Set(value);
}
template <class E, class T>
void RaiseIf(E* event, const T& value) {
  if (event && value) event->Invoke(value);
}

/// A lane by its wire name; none (and a warning) for a name outside the enumeration.
std::optional<proto::matchcalc::Lane> LaneFromWire(const std::string& name) {
  using proto::matchcalc::Lane;
  for (Lane lane : {proto::matchcalc::LANE_UNSPECIFIED, proto::matchcalc::LANE_TOP, proto::matchcalc::LANE_MID,
                    proto::matchcalc::LANE_BOT})
    if (UpperCaseName(lane) == name) return lane;
  log::Warn("game state: unknown priority lane " + name);
  return std::nullopt;
}

Ticks Now(const GameStateTargets& t) {
  if (t.now)
    if (auto v = t.now->Value()) return v->ticks;
  return DateTime::Now().ticks;
}

Ptr<model::Team> StoredTeam(const GameStateTargets& t) { return t.ownTeam ? t.ownTeam->Value() : nullptr; }
void NotifyTeam(GameStateTargets& t) {
  if (t.ownTeam) t.ownTeam->OnChange.Invoke();
}

void MergeTeam(FullGameState& gs, GameStateTargets& t) {
  auto& team = *gs.team;
  Ptr<model::Team> s = StoredTeam(t);
  if (t.pickPresetId) t.pickPresetId->Set(team.pickPresetId);
  if (t.ownBranding) t.ownBranding->Set(team.branding);  // an absent branding clears it
  if (!team.knownBaseTactics) team.knownBaseTactics = gs.tactics ? gs.tactics : (s ? s->knownBaseTactics : nullptr);
  if (!team.activeMatchSetup) {
    auto setup = std::make_shared<model::TeamMatchSetup>();
    auto stored = s ? s->activeMatchSetup : nullptr;
    setup->pickAndBanSetup = gs.banSetup ? gs.banSetup : (stored ? stored->pickAndBanSetup : nullptr);
    setup->tacticSetup = gs.tacticSetup ? gs.tacticSetup : (stored ? stored->tacticSetup : nullptr);
    team.activeMatchSetup = setup;
  }
  if (!team.players) team.players = gs.players ? gs.players : (s ? s->players : nullptr);
  if (!team.StatMods() && s) team.SetStatMods(s->StatMods());
  if (!team._gearSlots && s) team._gearSlots = s->_gearSlots;
  if (t.ownTeam) t.ownTeam->Set(gs.team);
  if (t.updatePushTags) t.updatePushTags(team);
  if (t.settings) t.settings->SetInt(model::Team::LastKnownTeamIdKey, team.teamId);
}

/// Steps 5 to 21: everything that touches the own team, while its listeners wait.
void ApplyTeamParts(FullGameState& gs, GameStateTargets& t) {
  if (gs.teamStats) {
    auto map = std::make_shared<model::StatModMap>(gs.teamStats);
    if (t.ownTeamStatMods) t.ownTeamStatMods->Set(map);
    if (!gs.team) gs.team = StoredTeam(t);
    if (gs.team) gs.team->SetStatMods(map);
  }
  if (gs.gearSlots) {
    SetIf(t.teamGearSlots, gs.gearSlots);
    if (!gs.team) gs.team = StoredTeam(t);
    if (gs.team) gs.team->_gearSlots = gs.gearSlots;
  }
  if (gs.team) MergeTeam(gs, t);
  auto setup = [&] {
    auto s = StoredTeam(t);
    return s ? s->activeMatchSetup : nullptr;
  };
  if (gs.banSetup) {
    SetIf(t.banSetup, gs.banSetup);
    if (auto m = setup()) m->pickAndBanSetup = gs.banSetup, NotifyTeam(t);
  }
  if (gs.tacticSetup) {
    SetIf(t.tacticSetup, gs.tacticSetup);
    if (auto m = setup()) m->tacticSetup = gs.tacticSetup, NotifyTeam(t);
  }
  if (gs.priorityLane && t.priorityLane) {
    if (auto lane = LaneFromWire(*gs.priorityLane)) t.priorityLane->Set(*lane);
  }
  if (gs.dailyIncome) {
    gs.dailyIncome->FillLastCollected(Now(t));  // a rate of 0 or none gives now
    SetIf(t.dailyIncome, gs.dailyIncome);
  }
  SetIf(t.dailyTasks, gs.tasks);
  SetIf(t.dailyLoginReward, gs.dailyLoginReward);
  SetIf(t.emblemInventory, gs.emblemInventory);
  if (gs.gamingHouse) {
    if (gs.gamingHouse->rooms)
      for (auto& room : *gs.gamingHouse->rooms)
        if (room) room->upgradeInDate = Now(t) + room->upgradeIn.ticks;
    SetIf(t.gamingHouse, gs.gamingHouse);
  }
  RaiseIf(t.remoteInboxChanged, gs.inbox);
  if (gs.players)
    if (auto s = StoredTeam(t)) s->players = gs.players, NotifyTeam(t);
  SetIf(t.tickets, gs.tickets);
  if (gs.scrimOpponents) {
    auto& list = *gs.scrimOpponents;
    if (list.opponents)
      for (auto& o : *list.opponents)
        if (o && o->scrimTeam) o->scrimTeam->SetStatMods(std::make_shared<model::StatModMap>(o->scrimTeamStats));
    SetIf(t.scrimOpponents, list.opponents);
    if (t.scrimRerollCost) {
      auto price = std::make_shared<model::Price>();
      price->hc = list.hcCost;
      t.scrimRerollCost->Set(price);
    }
    if (t.scrimFreeRerolls) t.scrimFreeRerolls->Set(list.freeRerollsLeft);
  }
  RaiseIf(t.staffChanged, gs.staff);
  if (gs.tactics)
    if (auto s = StoredTeam(t)) s->knownBaseTactics = gs.tactics, NotifyTeam(t);
}

void ApplyMarket(FullGameState& gs, GameStateTargets& t) {
  auto& sections = gs.transferMarket->sections;
  if (sections && !sections->empty() && sections->front() && sections->front()->offers &&
      !sections->front()->offers->empty()) {
    auto& offer = sections->front()->offers->front();
    if (offer && offer->player && t.seedSharedRandom) t.seedSharedRandom(offer->player->playerId);
  }
  if (sections)
    for (auto& s : *sections)
      if (s && s->reroll) s->reroll->nextDateTime = model::TimestampToLocal(s->reroll->next);
  SetIf(t.transferMarket, gs.transferMarket);
}

void ApplyRest(FullGameState& gs, GameStateTargets& t) {
  SetIf(t.teamBalances, gs.balance);
  if (gs.trainingPlans) {
    for (auto& p : *gs.trainingPlans)
      if (p && p->config) p->config->usesLeft = p->usagesLeft;
    SetIf(t.unlockedTraining, gs.trainingPlans);
  }
  if (gs.transferMarket) ApplyMarket(gs, t);
  SetIf(t.checkpointsCompleted, gs.tutorialCheckpoints);
  RaiseIf(t.remoteTutorialCheckpointsComplete, gs.tutorialCheckpoints);
  SetIf(t.unlockableFeatures, gs.unlocks);
  RaiseIf(t.remoteUnlockablesChanged, gs.unlocks);
  SetIf(t.videoLimits, gs.videoLimits);
  if (gs.conditionGain) {
    if (t.nextConditionGainAmount) t.nextConditionGainAmount->Set(gs.conditionGain->value);
    if (t.nextConditionGainTime)
      t.nextConditionGainTime->Set(DateTime{model::TimestampToLocal(gs.conditionGain->nextExecutionTime)});
  }
  if (gs.currentMatchId && t.matchIdChanged) t.matchIdChanged->Invoke(gs.currentMatchId);
  RaiseIf(t.remoteInventoryChanged, gs.inventory);
  if (gs.lastRewards && t.showRewardAnimation) {
    auto rewards = std::make_shared<std::vector<Ptr<model::Reward>>>();
    for (auto& r : *gs.lastRewards) rewards->push_back(model::Reward::FromEffectResult(r));
    t.showRewardAnimation(rewards);
  }
  RaiseIf(t.remoteVanityInventoryChanged, gs.vanityItems);
  SetIf(t.vanityMergingThresholds, gs.vanityMergingThresholds);
  SetIf(t.gearMergingThresholds, gs.gearMergingThresholds);
  if (gs.appReview && t.hasSeenReviewPopup) t.hasSeenReviewPopup->Set(gs.appReview->hasSeenReviewPopup);
  SetIf(t.achievements, gs.achievements);
  SetIf(t.achievementsProgress, gs.achievementProgresses);
  RaiseIf(t.showcaseChanged, gs.showcase);
  RaiseIf(t.showcaseItemsChanged, gs.showcaseInventory);
  SetIf(t.showcaseMergingThresholds, gs.showcaseMergingThresholds);
  if (t.timerApply) t.timerApply(gs);
  if (gs.features) {
    for (auto& name : *gs.features)
      if (t.enableFeature) t.enableFeature(name);
    bool kvr = std::find(gs.features->begin(), gs.features->end(), "KVR") != gs.features->end();
    if (t.settings) t.settings->SetInt("KVR-Splash", kvr ? 1 : 0);
  }
  if (gs.cdn && t.updateCdnUrls) t.updateCdnUrls(gs.cdn);
}

void ApplyAll(FullGameState& gs, GameStateTargets& t) {
  if (gs.user) {
    SetIf(t.user, gs.user);
    if (t.settings) t.settings->SetInt(model::User::LastKnownUserIdKey, gs.user->userId);
  }
  if (gs.session) {
    SetIf(t.session, gs.session);
    if (t.sessionId) t.sessionId->Set(gs.session->id);
  }
  SetIf(t.mainShopItems, gs.shopItems);
  {
    std::optional<ValueChangedEvent::Suppressor> hold;
    if (t.ownTeam) hold.emplace(t.ownTeam->OnChange.Suppress());
    ApplyTeamParts(gs, t);
    if (hold) hold->Release();  // listeners may throw; not from the guard's destructor
  }
  ApplyRest(gs, t);
}

}  // namespace

void ApplyGameState(FullGameState& gs, GameStateTargets& t, std::optional<std::string>& stateVersion) {
  if (gs.stateVersion) stateVersion = gs.stateVersion;
  try {
    ApplyAll(gs, t);
  } catch (...) {
    // Parts after the failure were dropped: ask for the whole state next time.
    stateVersion.reset();
    throw;
  }
}

}  // namespace tolva::backend
