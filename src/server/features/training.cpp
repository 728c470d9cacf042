// Trainings: the "trainingPlans" part (every plan of the game configuration's `trainings` the club has unlocked,
// with the uses a limited one has left) and "/training/start", which charges the plan's cost, writes its gains into
// the players and tactics the match calculator reads, and answers them once as "lastRewards".
#include <algorithm>
#include <charconv>
#include <mutex>
#include <random>
#include <set>

#include "model/config.h"
#include "model/house.h"
#include "model/record.h"
#include "model/team.h"
#include "server/call.h"
#include "server/config.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/house.h"
#include "server/features/tasks.h"
#include "server/features/videos.h"
#include "server/game/league.h"
#include "server/league_matches.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

constexpr int kFullCondition = 100;
constexpr int kWholeRoster = 5;  // `playersNeeded` of a plan that every rostered player takes

struct PlanRow {
  int32_t configTrainingId = 0;
  int32_t usagesLeft = -1;  // -1: no limit
  void Describe(Fields& f) { f("configTrainingId", configTrainingId)("usagesLeft", usagesLeft); }
};

/// The club's plans as stored, and how many trainings it has held (which draws its gains).
struct TrainingRow {
  std::vector<PlanRow> plans;
  int64_t held = 0;
  void Describe(Fields& f) { f("plans", plans)("held", held); }
};

struct StartBody {
  int32_t configTrainingId = 0;
  model::Array<int32_t> playerIds{};
  model::Str videoType{};
  model::Str transactionId{};
  void Describe(Fields& f) {
    f("configTrainingId", configTrainingId)("playerIds", playerIds)("videoType", videoType);
    f("transactionId", transactionId);
  }
};

using Catalogue = std::vector<model::Ptr<model::TrainingConfig>>;

/// The plans of the configuration document, read once per document.
std::shared_ptr<const Catalogue> CatalogueOf(const std::string& clientDocument) {
  static std::mutex mutex;
  static std::string lastDocument;
  static std::shared_ptr<const Catalogue> last;
  std::lock_guard lock(mutex);
  if (!last || lastDocument != clientDocument) {
    auto config = model::ReadRecord<model::GameConfigData>(clientDocument);
    auto plans = std::make_shared<Catalogue>();
    if (config->trainings)
      for (auto& t : *config->trainings)
        if (t) plans->push_back(t);
    last = std::move(plans);
    lastDocument = clientDocument;
  }
  return last;
}

model::Ptr<model::TrainingConfig> PlanOf(const Catalogue& catalogue, int32_t id) {
  for (auto& t : catalogue)
    if (t->trainingOptionId == id) return t;
  return nullptr;
}

std::string AttributeName(model::PlayerAttributeType type) {
  return std::string(TypeOf<model::PlayerAttributeType>().enumInfo->Name(static_cast<int64_t>(type)));
}

template <class T>
model::RefArray<T> NewArray() {
  return std::make_shared<std::vector<model::Ptr<T>>>();
}

bool IsLimited(const model::TrainingConfig& t) { return t.unlockCondition == std::string("LIMITED"); }

/// The club's plans; a plan the configuration has and the club has not yet is unlocked with its uses, and one the
/// configuration no longer has is dropped.
TrainingRow LoadTraining(Call& call, const Catalogue& catalogue) {
  auto& q = call.Database().Prepare("SELECT body FROM training_plans WHERE account_id = ?1");
  TrainingRow row;
  if (q.Bind(call.session.accountId).Step()) row = *model::ReadRecord<TrainingRow>(q.Text(0));
  std::erase_if(row.plans, [&](const PlanRow& p) { return !PlanOf(catalogue, p.configTrainingId); });
  for (auto& t : catalogue) {
    bool known = false;
    for (auto& p : row.plans) known |= p.configTrainingId == t->trainingOptionId;
    if (!known)
      row.plans.push_back(
          {.configTrainingId = t->trainingOptionId, .usagesLeft = IsLimited(*t) ? std::max(0, t->usesLeft) : -1});
  }
  return row;
}

void SaveTraining(Call& call, const TrainingRow& row) {
  call.Database()
      .Prepare(
          "INSERT INTO training_plans (account_id, body) VALUES (?1, ?2) "
          "ON CONFLICT (account_id) DO UPDATE SET body = excluded.body")
      .Bind(call.session.accountId, ToJson(row, {.compact = true}))
      .Run();
}

std::vector<model::UnlockedTraining> PlansPart(const Catalogue& catalogue, const TrainingRow& row) {
  std::vector<model::UnlockedTraining> out;
  for (auto& p : row.plans) {
    model::UnlockedTraining u;
    u.configTrainingId = p.configTrainingId;
    u.usagesLeft = p.usagesLeft;
    u.config = PlanOf(catalogue, p.configTrainingId);
    out.push_back(std::move(u));
  }
  return out;
}

/// Whether the fielded players of the team are playing now: a scrim once made, a league match once started.
bool AMatchRuns(Call& call) {
  const Economy& e = EconomyOf(call);
  const int64_t id = CurrentMatchId(call.Database(), call.session.accountId, call.NowMs(), e.MatchDurationMs());
  if (id == 0) return false;
  auto current = FindMatch(call.Database(), id);
  return current && (current->kind == MatchKind::Scrim || current->startMs <= call.NowMs());
}

/// The tactic id an effect names, or none for a subtype that is not a decimal number.
std::optional<int32_t> TacticIdOf(const model::Effect& effect) {
  if (!effect.subType || effect.subType->empty()) return std::nullopt;
  const std::string& s = *effect.subType;
  int32_t id = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
  if (ec != std::errc() || end != s.data() + s.size() || id <= 0) return std::nullopt;
  return id;
}

model::Ptr<model::EffectResult> Result(std::string type, std::string subType, int32_t value, int32_t playerId) {
  auto r = std::make_shared<model::EffectResult>();
  r->effectType = std::move(type);
  r->subType = std::move(subType);
  r->value = value;
  r->playerId = playerId;
  return r;
}

/// A draw from an effect's range, both ends included; an inverted or negative range gives its larger end, never
/// below 0.
int32_t Draw(std::mt19937_64& rng, const model::Effect& effect) {
  const int32_t lo = std::max(0, std::min(effect.minValue, effect.maxValue));
  const int32_t hi = std::max({0, effect.minValue, effect.maxValue});
  return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
}

/// Raises the player's attribute by up to `gain`, neither beyond `max` nor past the player's power potential;
/// the raise made.
int32_t RaiseAttribute(model::Player& p, model::PlayerAttributeType type, int32_t gain, int max) {
  if (!p.attributes) return 0;
  for (auto& a : *p.attributes) {
    if (!a || a->type != AttributeName(type)) continue;
    int32_t raise = std::clamp(std::min(gain, max - a->currentValue), 0, gain);
    const int32_t was = a->currentValue;
    for (; raise > 0; --raise) {
      a->currentValue = was + raise;
      if (p.GetPowerLevel(nullptr, true) <= p.powerPotential) break;
    }
    a->currentValue = was + raise;
    return raise;
  }
  return 0;
}

/// The selected players, each once, all on the roster; as many as the plan needs (the whole roster for
/// `kWholeRoster`), or more.
std::vector<model::Ptr<model::Player>> Selected(const model::Team& own, const model::TrainingConfig& plan,
                                                const StartBody& body) {
  if (!body.playerIds || body.playerIds->empty()) throw Refusal(400, "no players named");
  std::set<int32_t> seen;
  std::vector<model::Ptr<model::Player>> out;
  for (int32_t id : *body.playerIds) {
    if (!seen.insert(id).second) throw Refusal(400, "a player named twice");
    auto p = own.GetPlayerByPlayerId(id);
    if (!p) throw Refusal(400, "no such player");
    out.push_back(p);
  }
  const size_t roster = own.players ? own.players->size() : 0;
  const size_t needed =
      plan.playersNeeded >= kWholeRoster ? roster : static_cast<size_t>(std::max(1, plan.playersNeeded));
  if (out.size() < needed) throw Refusal(400, "not enough players for the plan");
  return out;
}

bool IsFielded(const model::Team& own, int32_t playerId) {
  for (auto& p : own.ActivePlayers())
    if (p->playerId == playerId) return true;
  return false;
}

bool AtFullPotential(const model::Player& p) { return p.GetPowerLevel(nullptr, true) >= p.powerPotential; }

/// Takes the plan's cost: player condition from each selected player, or hard currency from the team unless a
/// video paid it.
void Charge(Call& call, const model::TrainingConfig& plan, model::Team& own,
            const std::vector<model::Ptr<model::Player>>& players, bool paidByVideo) {
  if (!plan.cost) return;
  const int32_t cost = std::max(0, plan.cost->GetValue());
  if (plan.cost->effectType == std::string("CONDITION")) {
    for (auto& p : players)
      if (p->condition < cost) throw Refusal(400, "a player lacks the condition");
    for (auto& p : players) p->condition -= cost;
  } else if (plan.cost->effectType == std::string("CURRENCY") && plan.cost->subType == std::string("HC") &&
             !paidByVideo) {
    ledger::Charge(call, own, ledger::Money::Hard, cost, "training");
  }
}

model::TacticTrainingLevel& TacticLevel(model::Team& own, int32_t tacticId) {
  if (!own.knownBaseTactics) own.knownBaseTactics = NewArray<model::TacticTrainingLevel>();
  for (auto& k : *own.knownBaseTactics)
    if (k && k->tacticId == tacticId) return *k;
  auto level = std::make_shared<model::TacticTrainingLevel>();
  level->tacticId = tacticId;
  level->trainingLevel = 0;
  own.knownBaseTactics->push_back(level);
  return *level;
}

/// Applies every effect of the plan (one whose `chance` is below 1 by lot) to the selected players and the
/// team's tactics; what was applied, in the plan's order.
model::RefArray<model::EffectResult> Apply(Call& call, const Economy& e, const model::TrainingConfig& plan,
                                           model::Team& own, const std::vector<model::Ptr<model::Player>>& players,
                                           std::mt19937_64& rng) {
  auto results = NewArray<model::EffectResult>();
  // The team answered with the training tells the client the cap applied here, also where it was saved before the
  // room last changed.
  const int tacticCap = own.tacticMaxLevel = TacticLevelCap(e, HouseRoomLevel(call, "ANALYSTS"));
  bool tacticGained = false, tacticPlan = false;
  auto all = [&](const model::RefArray<model::Effect>& list, bool bonus) {
    if (!list) return;
    for (auto& effect : *list) {
      if (!effect) continue;
      if (effect->chance < 1 && std::uniform_real_distribution<float>(0, 1)(rng) >= effect->chance) continue;
      const std::string type = effect->effectType.value_or("");
      if (type == "ATTRIBUTE") {
        auto attribute = model::PlayerAttributeExtensions::Parse(effect->subType.value_or(""));
        if (!attribute) continue;
        for (auto& p : players) {
          const int32_t gain = RaiseAttribute(*p, *attribute, Draw(rng, *effect), e.trainingAttributeMax);
          results->push_back(Result(type, AttributeName(*attribute), gain, p->playerId));
        }
      } else if (type == "CONDITION") {
        for (auto& p : players) {
          const int32_t restored = std::clamp(Draw(rng, *effect), 0, std::max(0, kFullCondition - p->condition));
          p->condition += restored;
          results->push_back(Result(type, "", restored, p->playerId));
        }
      } else if (type == "GAIN_TACTIC") {
        auto id = TacticIdOf(*effect);
        if (!id) continue;
        tacticPlan |= !bonus;
        auto& level = TacticLevel(own, *id);
        const int32_t gain = std::clamp(Draw(rng, *effect), 0, std::max(0, tacticCap - level.trainingLevel));
        level.trainingLevel += gain;
        tacticGained |= gain > 0;
        results->push_back(Result(type, std::to_string(*id), gain, 0));
      }
    }
  };
  all(plan.effects, false);
  all(plan.bonusEffects, true);
  if (tacticPlan && !tacticGained) throw Refusal(409, "every tactic of the plan is at its highest level");
  return results;
}

Reply Start(Call& call) {
  auto body = call.Body<StartBody>();
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  auto catalogue = CatalogueOf(call.Config().clientDocument);
  TrainingRow row = LoadTraining(call, *catalogue);
  auto plan = PlanOf(*catalogue, body.configTrainingId);
  PlanRow* unlocked = nullptr;
  for (auto& p : row.plans)
    if (p.configTrainingId == body.configTrainingId) unlocked = &p;
  if (!plan || !unlocked) throw Refusal(400, "no such training plan");
  if (unlocked->usagesLeft == 0) throw Refusal(409, "the plan has no uses left");
  // A video pays a recreation's gems only, while the day has watches left, once per transaction.
  const bool byVideo = body.videoType && !body.videoType->empty();
  if (byVideo) {
    if (*body.videoType != "RECREATION_COST" || plan->sessionType != std::string("RECREATION") ||
        plan->boostType != std::string("COST"))
      throw Refusal(409, "no video pays for this plan");
    if (!body.transactionId || body.transactionId->empty()) throw Refusal(400, "a video start names its transaction");
    CheckVideoGrant(call, *body.transactionId);
    if (VideosGrantedToday(call, "RECREATION_COST") >= e.trainingRecreationVideosPerDay)
      throw Refusal(409, "no recreation videos left today");
  }

  auto own = game::OwnTeam(call);
  auto players = Selected(*own, *plan, body);
  const bool aMatchRuns = AMatchRuns(call);
  for (auto& p : players) {
    if (aMatchRuns && IsFielded(*own, p->playerId)) throw Refusal(409, "a player is in a match");
    if (plan->playersNeeded < kWholeRoster && AtFullPotential(*p)) throw Refusal(409, "a player is at full potential");
  }
  if (plan->sessionType == std::string("RECREATION") &&
      std::all_of(players.begin(), players.end(), [](auto& p) { return p->condition >= kFullCondition; }))
    throw Refusal(409, "the team is in full condition");

  Charge(call, *plan, *own, players, byVideo);
  std::mt19937_64 rng(static_cast<uint64_t>(call.session.accountId) * 0x9e3779b97f4a7c15ull ^
                      static_cast<uint64_t>(row.held) * 0xbf58476d1ce4e5b9ull);
  auto results = Apply(call, e, *plan, *own, players, rng);
  CountTask(call, TaskEvent::Training);
  ++row.held;
  if (unlocked->usagesLeft > 0) --unlocked->usagesLeft;

  call.state.SetJson("team", game::SaveOwnTeam(call, *own));
  call.state.Set("players", own->players);
  call.state.Set("tactics", own->knownBaseTactics);
  SaveTraining(call, row);
  if (byVideo) {
    RecordVideoGrant(call, "RECREATION_COST", *body.transactionId);
    SetVideoLimits(call, game::Account(call), call.state);
  }
  call.state.Set("trainingPlans", PlansPart(*catalogue, row));
  call.state.Set("lastRewards", results);
  call.Changed();
  return Reply::State();
}

}  // namespace

int GrantPlanUses(Call& call, std::string_view trainingType, int uses) {
  if (uses <= 0 || trainingType.empty()) return 0;
  auto catalogue = CatalogueOf(call.Config().clientDocument);
  TrainingRow row = LoadTraining(call, *catalogue);
  int granted = 0;
  for (auto& p : row.plans) {
    auto plan = PlanOf(*catalogue, p.configTrainingId);
    if (!plan || !IsLimited(*plan) || plan->trainingType != trainingType || p.usagesLeft < 0) continue;
    p.usagesLeft += uses;
    ++granted;
  }
  if (granted == 0) return 0;
  SaveTraining(call, row);
  call.state.Set("trainingPlans", PlansPart(*catalogue, row));
  return granted;
}

namespace {

void PartPlans(Call& call, GameState& s) {
  auto catalogue = CatalogueOf(call.Config().clientDocument);
  s.Set("trainingPlans", PlansPart(*catalogue, LoadTraining(call, *catalogue)));
}

// The plans of each account as one document: their uses left and the count of trainings held.
constexpr Sql kTrainingTables = R"sql(
CREATE TABLE training_plans (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  body TEXT NOT NULL
);
)sql";

void RegisterTraining(Routes& routes) {
  routes.Post("training/start", Start, {.once = true});
  routes.Part("trainingPlans", PartPlans);
  routes.Migration(9, kTrainingTables);
}

const Feature kFeature{"training", {.after = {"house"}}, RegisterTraining};

}  // namespace

}  // namespace tolva::server::features
