// The own team: its parts of the state, the match set-up paths ("/setup/..."), "/player/seen", "/team/get" and
// "/showcase/scout" for any team the account meets, and the feature unlocks with "/unlocks/confirm".
#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/game/league.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

using model::Ptr;

struct BansBody {
  std::vector<int32_t> bans;
  void Describe(Fields& f) { f("bans", bans); }
};
struct PresetBody {
  int32_t presetId = 0;
  void Describe(Fields& f) { f("presetId", presetId); }
};
struct LaneBody {
  std::string priorityLane;
  void Describe(Fields& f) { f("priorityLane", priorityLane); }
};
struct SwapBody {
  int32_t playerId1 = 0;
  void Describe(Fields& f) { f("playerId1", playerId1); }
};
struct TacticBody {
  int32_t tacticId = 0;
  std::string phase;
  void Describe(Fields& f) { f("tacticId", tacticId)("phase", phase); }
};
struct PlayerBody {
  int32_t playerId = 0;
  void Describe(Fields& f) { f("playerId", playerId); }
};
struct TeamRefBody {
  int32_t teamId = 0;
  std::string botId;
  void Describe(Fields& f) { f("teamId", teamId)("botId", botId); }
};
struct FeatureBody {
  std::string feature;
  void Describe(Fields& f) { f("feature", feature); }
};
struct TeamAnswer {
  Ptr<model::Team> team;
  model::TeamGearSlots gearSlots;
  std::vector<model::StatMod> teamStats;
  void Describe(Fields& f) { f("team", team)("gearSlots", gearSlots)("teamStats", teamStats); }
};

std::string Json(const model::Team& t) { return ToJson(t, {.compact = true}); }

void PartTeam(Call& call, GameState& s) {
  game::CatchUp(call);
  s.Set("team", *game::ViewOwnTeam(call));
}
void PartPlayers(Call& call, GameState& s) {
  game::CatchUp(call);
  s.Set("players", game::ViewOwnTeam(call)->players);
}
void PartTactics(Call& call, GameState& s) {
  game::CatchUp(call);
  s.Set("tactics", game::ViewOwnTeam(call)->knownBaseTactics);
}
void PartSetups(Call& call, GameState& s) {
  game::CatchUp(call);
  auto setup = game::ViewOwnTeam(call)->activeMatchSetup;
  s.Set("banSetup", setup->pickAndBanSetup);
  s.Set("tacticSetup", setup->tacticSetup);
}
void PartLane(Call& call, GameState& s) {
  game::CatchUp(call);
  s.Set("priorityLane", game::Account(call).priorityLane);
}

/// What the equipped gear gives the fielded players, kept in the stored team, and what is equipped per slot.
void PartStats(Call& call, GameState& s) {
  if (!s.Has("teamStats")) GearStatsPart(call, s);
  if (!s.Has("gearSlots")) GearSlotsPart(call, s);
}

/// The unlock list: the game's features, then the rooms of the house that open by a condition.
std::vector<FeatureRule> Rules(const Economy& e) {
  std::vector<FeatureRule> rules = e.features;
  for (auto& room : e.houseRoomUnlocks) rules.push_back(room.Rule());
  return rules;
}

model::Ptr<model::UnlockableFeature> Unlock(const FeatureRule& rule, bool state) {
  auto u = std::make_shared<model::UnlockableFeature>();
  u->feature = rule.feature;
  u->condition = std::make_shared<model::UnlockableFeatureConditions>();
  u->condition->fameLevel = rule.fameLevel;
  u->condition->gamingHouseLevel = rule.gamingHouseLevel;
  u->state = state;
  return u;
}

bool UnlockState(Call& call, const std::string& feature) {
  auto& q = call.Database().Prepare("SELECT state FROM game_unlocks WHERE account_id = ?1 AND feature = ?2");
  return q.Bind(call.session.accountId, feature).Step() && q.Int(0) != 0;
}

void PartUnlocks(Call& call, GameState& s) {
  game::CatchUp(call);
  std::vector<model::Ptr<model::UnlockableFeature>> list;
  for (auto& rule : Rules(EconomyOf(call))) list.push_back(Unlock(rule, UnlockState(call, rule.feature)));
  s.Set("unlocks", list);
}

/// Saves the team and answers its parts when it differs from what was stored; a repeat changes nothing.
Reply Commit(Call& call, const model::Team& before, const model::Team& after) {
  if (Json(before) == Json(after)) return Reply::State();
  game::SaveOwnTeam(call, after);
  call.state.Set("team", after);
  call.Changed();
  return Reply::State();
}

/// The own team after catching up, and a copy to change.
std::pair<Ptr<model::Team>, Ptr<model::Team>> Editable(Call& call) {
  game::Sync(call, true);
  auto before = game::OwnTeam(call);
  return {before, model::ReadRecord<model::Team>(Json(*before))};
}

Reply SetupBans(Call& call) {
  auto body = call.Body<BansBody>();
  if (body.bans.size() != 5) throw Refusal(400, "five ban slots");
  std::vector<int32_t> seen;
  for (int32_t id : body.bans) {
    if (id == 0) continue;
    if (!game::Maker(call).KnowsChampion(id) || std::count(seen.begin(), seen.end(), id))
      throw Refusal(400, "unknown or repeated champion");
    seen.push_back(id);
  }
  auto [before, team] = Editable(call);
  *team->activeMatchSetup->pickAndBanSetup->bans = body.bans;
  call.state.Set("banSetup", team->activeMatchSetup->pickAndBanSetup);
  return Commit(call, *before, *team);
}

Reply SetupPicks(Call& call) {
  auto body = call.Body<PresetBody>();
  const auto& presets = game::Maker(call).pickPresets;
  if (std::find(presets.begin(), presets.end(), body.presetId) == presets.end())
    throw Refusal(400, "unknown pick preset");
  auto [before, team] = Editable(call);
  team->pickPresetId = body.presetId;
  return Commit(call, *before, *team);
}

Reply SetupLane(Call& call) {
  auto body = call.Body<LaneBody>();
  // A lane left unset goes by its name too: the match then plays the default lane.
  static const std::string kLanes[] = {"TOP", "MID", "BOT", "UNSPECIFIED"};
  if (std::find(std::begin(kLanes), std::end(kLanes), body.priorityLane) == std::end(kLanes))
    throw Refusal(400, "unknown lane");
  game::Sync(call, true);
  GameAccount a = game::Account(call);
  if (a.priorityLane == body.priorityLane) return Reply::State();
  a.priorityLane = body.priorityLane;
  store::SaveAccount(call.Database(), a);
  call.state.Set("priorityLane", a.priorityLane);
  call.Changed();
  return Reply::State();
}

Ptr<model::Player> OwnPlayer(const model::Team& team, int32_t id) {
  auto p = team.GetPlayerByPlayerId(id);
  if (!p) throw Refusal(400, "no such player in the team");
  return p;
}

/// A reserve moves into the role of its first role proficiency; the player there becomes a reserve.
Reply SetupSwap(Call& call) {
  auto body = call.Body<SwapBody>();
  auto [before, team] = Editable(call);
  auto player = OwnPlayer(*team, body.playerId1);
  if (player->currentRole && !player->currentRole->empty()) return Reply::State();
  std::string role = kRoles[0];
  if (player->proficiencies)
    for (auto& p : *player->proficiencies)
      if (p && p->type == "ROLE" && p->specifier &&
          std::find(kRoles.begin(), kRoles.end(), *p->specifier) != kRoles.end()) {
        role = *p->specifier;
        break;
      }
  for (auto& p : *team->players)
    if (p->currentRole == role) p->currentRole = std::string("");
  player->currentRole = role;
  call.state.Set("players", team->players);
  return Commit(call, *before, *team);
}

Reply SetupTactic(Call& call) {
  auto body = call.Body<TacticBody>();
  if (body.phase != "EARLY1" && body.phase != "MID1" && body.phase != "LATE1") throw Refusal(400, "unknown phase");
  if (!game::Maker(call).KnowsTactic(body.tacticId, body.phase)) throw Refusal(400, "no such tactic in this phase");
  auto [before, team] = Editable(call);
  bool known = false;
  for (auto& k : *team->knownBaseTactics) known |= k->tacticId == body.tacticId && k->trainingLevel >= 1;
  if (!known) throw Refusal(400, "the team does not know the tactic");
  for (auto& s : *team->activeMatchSetup->tacticSetup->tacticPhaseSetups)
    if (s->phase == body.phase) s->tacticId = body.tacticId;
  call.state.Set("tacticSetup", team->activeMatchSetup->tacticSetup);
  return Commit(call, *before, *team);
}

/// A player seen already changes nothing: that is answered from the team as stored, without a copy to compare, and
/// on a reading connection (the route reads first), so that the writer sees only the first sighting.
Reply PlayerSeen(Call& call) {
  auto body = call.Body<PlayerBody>();
  game::Sync(call, true);
  auto stored = game::ViewOwnTeam(call);
  if (OwnPlayer(*stored, body.playerId)->seen) {
    call.state.Set("players", stored->players);
    return Reply::State();
  }
  auto team = game::OwnTeam(call);
  OwnPlayer(*team, body.playerId)->seen = true;
  call.state.Set("players", team->players);
  game::SaveOwnTeam(call, *team);
  call.state.Set("team", *team);
  call.Changed();
  return Reply::State();
}

/// A team the account has met or meets: its own, its league's of every season, its scrim offers and scrim
/// opponents; else one that a feature shows it (`game::FoundTeam`: the rankings' teams). A bot is named by its id
/// (league bots have ids below 0) and bot id, or by its bot id alone with an id of 0 or below. None for any other.
Ptr<model::Team> MetTeam(Call& call, const TeamRefBody& body) {
  int32_t id = body.teamId;
  if (id <= 0 && !body.botId.empty()) {
    auto found = store::BotTeamId(call.Database(), call.session.accountId, body.botId);
    if (!found) return game::FoundTeam(call, body.teamId, body.botId);
    id = *found;
  }
  auto team = id != 0 ? store::LoadTeam(call.Database(), call.session.accountId, id) : nullptr;
  if (!team || (!body.botId.empty() && team->botId != body.botId))
    return game::FoundTeam(call, body.teamId, body.botId);
  return team;
}

Reply TeamGet(Call& call) {
  auto body = call.Body<TeamRefBody>();
  game::Sync(call, false);
  auto team = MetTeam(call, body);
  if (!team) throw Refusal(400, "no such team");
  std::vector<model::StatMod> stats;
  if (team->statMods)
    for (const auto& m : *team->statMods)
      if (m) stats.push_back(*m);
  return Reply::Json(ToJson(TeamAnswer{team, {}, stats}, {.compact = true}));
}

/// The trophy showcase of a team the account meets, to scout it.
Reply ShowcaseScout(Call& call) {
  auto body = call.Body<TeamRefBody>();
  game::Sync(call, false);
  auto team = MetTeam(call, body);
  if (!team) throw Refusal(404, "no such team");
  return Reply::Json(ToJson(*ScoutedShowcase(call, *team), {.compact = true}));
}

Reply UnlocksConfirm(Call& call) {
  auto body = call.Body<FeatureBody>();
  game::Sync(call, true);
  const std::vector<FeatureRule> rules = Rules(EconomyOf(call));
  auto rule = std::find_if(rules.begin(), rules.end(), [&](auto& r) { return r.feature == body.feature; });
  if (rule == rules.end()) throw Refusal(400, "unknown feature");
  if (UnlockState(call, body.feature)) return Reply::State();
  if (game::OwnTeam(call)->fame->level < rule->fameLevel ||
      (rule->gamingHouseLevel > 0 && HouseRoomLevel(call, "OFFICE") < rule->gamingHouseLevel))
    throw Refusal(400, "the condition is not met");
  call.Database()
      .Prepare("INSERT OR REPLACE INTO game_unlocks (account_id, feature, state) VALUES (?1, ?2, 1)")
      .Bind(call.session.accountId, body.feature)
      .Run();
  PartUnlocks(call, call.state);
  call.Changed();
  return Reply::State();
}

constexpr Sql kBotIds = R"sql(
-- A bot team is found by its bot id without reading every team of the account.
ALTER TABLE game_teams ADD COLUMN bot_id TEXT;
UPDATE game_teams SET bot_id = NULLIF(json_extract(body, '$.botId'), '');
CREATE INDEX game_teams_by_bot ON game_teams(account_id, bot_id) WHERE bot_id IS NOT NULL;
)sql";

void RegisterTeam(Routes& routes) {
  routes.Post("setup/bans", SetupBans);
  routes.Post("setup/picks", SetupPicks);
  routes.Post("setup/priorityLane", SetupLane);
  routes.Post("setup/swap", SetupSwap);
  routes.Post("setup/tactic", SetupTactic);
  routes.Post("player/seen", PlayerSeen, {.reads = true});
  routes.Post("team/get", TeamGet, {.reads = true});
  routes.Post("showcase/scout", ShowcaseScout, {.reads = true});
  routes.Post("unlocks/confirm", UnlocksConfirm);
  routes.Part("team", PartTeam);
  routes.Part("players", PartPlayers);
  routes.Part("tactics", PartTactics);
  routes.Part("banSetup", [](Call& c, GameState& s) { PartSetups(c, s); });
  routes.Part("tacticSetup", [](Call& c, GameState& s) {
    if (!s.Has("tacticSetup")) PartSetups(c, s);
  });
  routes.Part("priorityLane", PartLane);
  routes.Part("teamStats", PartStats);
  routes.Part("gearSlots", PartStats);
  routes.Part("unlocks", PartUnlocks);
  routes.Migration(6, kBotIds);
}

const Feature kFeature{"team", {.after = {"state"}}, RegisterTeam};

}  // namespace

}  // namespace tolva::server::features
