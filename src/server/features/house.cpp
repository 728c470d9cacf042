// The gaming house and its staff: the "gamingHouse" and "staff" parts, a room's upgrade for soft currency, its skip
// for hard currency and its collection ("/gaminghouse/upgrade", ".../skip", ".../collect"), and a staff member's
// reward, skip and sale ("/staff/collect", "/staff/skip", "/staff/sell"). Prices are the server's own, computed at
// the moment the request is handled: no request names one. Developer "/debug/staff/cooldown" sets a cooldown.
#include <algorithm>
#include <array>
#include <cmath>

#include "model/house.h"
#include "model/items.h"
#include "model/record.h"
#include "model/team.h"
#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/market.h"
#include "server/features/tasks.h"
#include "server/features/training.h"
#include "server/game/league.h"
#include "server/game/team_maker.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

constexpr int kMaxSlots = 3;
constexpr int64_t kMinuteMs = 60'000, kDayMs = 86'400'000;

struct RoomStart {
  const char* type;
  int level;
};
// The rooms in the order the house shows them, and the level a new club finds them at.
constexpr std::array<RoomStart, 5> kRooms = {
    {{"OFFICE", 1}, {"TRAINING", 1}, {"TEAM_MANAGEMENT", 1}, {"TALENT_ACQUISITION", 0}, {"ANALYSTS", 0}}};

/// A room as stored: an upgrade to the next level runs while `upgradeEndMs` is set, until then or until skipped.
struct RoomRow {
  std::string type;
  int32_t level = 0;
  int64_t upgradeEndMs = 0;
  int64_t upgradeDurationMs = 0;
  bool skipped = false;
  void Describe(Fields& f) {
    f("type", type)("level", level)("upgradeEndMs", upgradeEndMs)("upgradeDurationMs", upgradeDurationMs)("skipped",
                                                                                                          skipped);
  }
};

struct HouseRow {
  std::vector<RoomRow> rooms;
  std::vector<model::Staff> staff;
  int32_t nextStaffId = 1;
  void Describe(Fields& f) { f("rooms", rooms)("staff", staff)("nextStaffId", nextStaffId); }
  RoomRow* Room(std::string_view type) {
    for (auto& r : rooms)
      if (r.type == type) return &r;
    return nullptr;
  }
  int Level(std::string_view type) {
    RoomRow* r = Room(type);
    return r ? r->level : 0;
  }
};

struct RoomBody {
  std::string type;
  void Describe(Fields& f) { f("type", type); }
};
struct StaffBody {
  int32_t staffId = 0;
  std::string position;
  void Describe(Fields& f) { f("staffId", staffId)("position", position); }
};
struct CooldownBody {
  int32_t staffId = 0;
  int32_t secondsLeft = 0;
  void Describe(Fields& f) { f("staffId", staffId)("secondsLeft", secondsLeft); }
};

const char* StateOf(const RoomRow& r, const HouseEconomy& e, int64_t nowMs) {
  if (r.upgradeEndMs != 0) return r.skipped || nowMs >= r.upgradeEndMs ? "UPGRADE_FINISHED" : "UPGRADING";
  return r.level >= e.houseMaxLevel ? "MAX_LEVEL" : "READY_TO_UPGRADE";
}

int64_t UpgradeMs(const HouseEconomy& e, int level) {
  return std::max<int64_t>(1, HouseEconomy::AtLevel(e.houseUpgradeMinutes, level)) * kMinuteMs;
}

int SlotsOf(const HouseEconomy& e, int level) {
  return std::clamp(HouseEconomy::AtLevel(e.houseSlotsAtLevel, level), 0, kMaxSlots);
}

/// The room whose level opens the staff slots of a position.
std::string_view SlotRoomOf(std::string_view position) {
  return position == "OFFICE" ? std::string_view("TEAM_MANAGEMENT") : std::string_view("TRAINING");
}

model::Staff StartStaff(const HouseEconomy& e, TeamMaker& maker, int32_t id, bool coach, int64_t nowMs) {
  model::Staff s;
  s.staffId = id;
  s.name = std::string(coach ? "Staff/Name/FirstCoach" : "Staff/Name/FirstAccountant");
  s.role = std::string(coach ? "STRATEGIC" : "ACCOUNTANT");
  s.position = std::string(coach ? "TRAINING" : "OFFICE");
  s.rarity = proto::RARITY_BASIC;
  // Dressed and from a country as a generated player is.
  const auto looks = maker.MakePlayer(id, "MID", false, 1, 0);
  s.picture = looks->profilePicture;
  s.nationality = looks->nationalityId;
  auto reward = std::make_shared<model::Effect>();
  reward->effectType = std::string(coach ? "CONDITION" : "CURRENCY");
  reward->subType = std::string(coach ? "" : "VC");
  reward->minValue = reward->maxValue = coach ? e.staffStartConditionReward : e.staffStartVcReward;
  s.rewardEffect = reward;
  s.cooldown = std::max(1, coach ? e.staffStartConditionCooldownMinutes : e.staffStartVcCooldownMinutes) * 60;
  s.contractLength = e.staffStartContractDays;
  s.sellingPrice = e.staffStartSellingVc;
  s.acceleratePriceStart = static_cast<float>(e.staffSkipPriceStart);
  s.acceleratePriceBase = static_cast<float>(e.staffSkipPriceBasePercent) / 100.0f;
  s.cooldownExpireAt = 0;  // ready from the start, and no deadline for the client's timers to wake for
  s.contractExpireAt = nowMs + int64_t{e.staffStartContractDays} * kDayMs;
  return s;
}

HouseRow NewHouse(Call& call, const HouseEconomy& e) {
  HouseRow h;
  for (auto& r : kRooms) h.rooms.push_back({.type = r.type, .level = r.level});
  TeamMaker maker(game::Maker(call),
                  static_cast<uint64_t>(call.session.accountId) * 0x9e3779b97f4a7c15ULL ^ 0x7374616666ULL);
  h.staff.push_back(StartStaff(e, maker, h.nextStaffId++, false, call.NowMs()));
  h.staff.push_back(StartStaff(e, maker, h.nextStaffId++, true, call.NowMs()));
  return h;
}

/// The account's house; a club that has none yet gets its rooms and first staff. Staff whose contract has run
/// out have left.
HouseRow LoadHouse(Call& call, const HouseEconomy& e) {
  auto& q = call.Database().Prepare("SELECT body FROM gaming_houses WHERE account_id = ?1");
  HouseRow h;
  if (q.Bind(call.session.accountId).Step()) {
    h = *model::ReadRecord<HouseRow>(q.Text(0));
  } else {
    h = NewHouse(call, e);
    call.Database()
        .Prepare("INSERT INTO gaming_houses (account_id, body) VALUES (?1, ?2)")
        .Bind(call.session.accountId, ToJson(h, {.compact = true}))
        .Run();
  }
  std::erase_if(h.staff, [&](const model::Staff& s) { return s.contractExpireAt <= call.NowMs(); });
  return h;
}

void SaveHouse(Call& call, const HouseRow& h) {
  call.Database()
      .Prepare("UPDATE gaming_houses SET body = ?2 WHERE account_id = ?1")
      .Bind(call.session.accountId, ToJson(h, {.compact = true}))
      .Run();
}

/// Every charge, for the player's support and for checks that nothing was paid twice.
void RecordPurchase(Call& call, std::string_view what, std::string_view target, int vc, int hc) {
  call.Database()
      .Prepare("INSERT INTO house_purchases (account_id, at_ms, what, target, vc, hc) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .Bind(call.session.accountId, call.NowMs(), what, target, vc, hc)
      .Run();
}

model::Ptr<model::GamingHouseRoomUpgradeStat> Stat(std::string loca, int current, int next, bool percent = false) {
  auto s = std::make_shared<model::GamingHouseRoomUpgradeStat>();
  s->loca = "Screen/GamingHouse/Stat/" + loca;
  s->current = std::to_string(current) + (percent ? "%" : "");
  s->next = std::to_string(next) + (percent ? "%" : "");
  return s;
}

/// What a level of a room opens or raises, as the house screen lists it against the next level: the figures the
/// staff, the market and the trainings work with.
model::RefArray<model::GamingHouseRoomUpgradeStat> StatsOf(const Economy& e, const RoomRow& r) {
  auto stats = std::make_shared<std::vector<model::Ptr<model::GamingHouseRoomUpgradeStat>>>();
  const int now = r.level, next = std::min(r.level + 1, e.houseMaxLevel);
  auto bonus = [](int level, int perLevel) { return std::max(0, level - 1) * perLevel; };
  if (r.type == "OFFICE") {
    stats->push_back(Stat("OfficeReward", bonus(now, e.houseOfficeRewardPercentPerLevel),
                          bonus(next, e.houseOfficeRewardPercentPerLevel), true));
    stats->push_back(Stat("StaffOffers", MarketStaffOffers(e, now), MarketStaffOffers(e, next)));
  }
  if (r.type == "TRAINING") {
    stats->push_back(Stat("TrainingSlots", SlotsOf(e, now), SlotsOf(e, next)));
    stats->push_back(Stat("ConditionBonus", bonus(now, e.houseTrainingRewardPercentPerLevel),
                          bonus(next, e.houseTrainingRewardPercentPerLevel), true));
  }
  if (r.type == "TEAM_MANAGEMENT") stats->push_back(Stat("OfficeSlots", SlotsOf(e, now), SlotsOf(e, next)));
  if (r.type == "TALENT_ACQUISITION")
    stats->push_back(Stat("MarketOffers", MarketPlayerOffers(e, now), MarketPlayerOffers(e, next)));
  if (r.type == "ANALYSTS") stats->push_back(Stat("TacticLevel", TacticLevelCap(e, now), TacticLevelCap(e, next)));
  return stats;
}

/// The share by which the house's rooms raise a reward of this kind, in percent: every office level beyond the
/// first raises soft currency, every training-room level beyond the first the condition a coach restores.
int RewardBonusPercent(const HouseEconomy& e, HouseRow& h, const model::Effect& r) {
  if (r.effectType == "CURRENCY" && r.subType == "VC")
    return std::max(0, h.Level("OFFICE") - 1) * e.houseOfficeRewardPercentPerLevel;
  if (r.effectType == "CONDITION") return std::max(0, h.Level("TRAINING") - 1) * e.houseTrainingRewardPercentPerLevel;
  return 0;
}

int RaisedReward(int value, int percent) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{value} * (100 + percent) / 100, INT32_MIN, INT32_MAX));
}

/// The staff as the client shows them: each reward at what a collection pays now, raised by the rooms' levels. The
/// stored records keep the reward they were hired with.
std::vector<model::Staff> StaffRecords(const HouseEconomy& e, HouseRow& h) {
  std::vector<model::Staff> out = h.staff;
  for (model::Staff& s : out) {
    if (!s.rewardEffect) continue;
    const int percent = RewardBonusPercent(e, h, *s.rewardEffect);
    if (percent == 0) continue;
    auto raised = std::make_shared<model::Effect>(*s.rewardEffect);
    raised->minValue = RaisedReward(raised->minValue, percent);
    raised->maxValue = RaisedReward(raised->maxValue, percent);
    if (raised->value != 0) raised->value = RaisedReward(raised->value, percent);
    s.rewardEffect = raised;
  }
  return out;
}

model::GamingHouse HouseRecord(const Economy& e, HouseRow& h, int64_t nowMs) {
  model::GamingHouse out;
  out.rooms = std::make_shared<std::vector<model::Ptr<model::GamingHouseRooms>>>();
  int32_t order = 0;
  for (auto& r : h.rooms) {
    auto room = std::make_shared<model::GamingHouseRooms>();
    room->type = r.type;
    room->orderIndex = order++;
    room->level = r.level;
    room->maxLevel = e.houseMaxLevel;
    room->upgradeState = std::string(StateOf(r, e, nowMs));
    const bool running = *room->upgradeState == "UPGRADING";
    room->upgradeAt = running ? r.upgradeEndMs : 0;
    room->upgradeIn.ticks = running ? (r.upgradeEndMs - nowMs) * (kTicksPerSecond / 1000) : 0;
    room->upgradeDuration.ticks =
        (r.upgradeEndMs != 0 ? r.upgradeDurationMs : UpgradeMs(e, r.level)) * (kTicksPerSecond / 1000);
    room->upgradeCost = std::make_shared<model::Price>();
    room->upgradeCost->vc = r.level >= e.houseMaxLevel ? 0 : HouseEconomy::AtLevel(e.houseUpgradeVc, r.level);
    room->upgrades = StatsOf(e, r);
    const RoomUnlock* lock = e.UnlockOf(r.type);
    room->unlock = lock ? lock->feature : std::string();
    out.rooms->push_back(room);
  }
  out.officeSlots = SlotsOf(e, h.Level("TEAM_MANAGEMENT"));
  out.trainingSlots = SlotsOf(e, h.Level("TRAINING"));
  return out;
}

/// A turn of a house route, opened after its body was read: the game caught up to now, the numbers and the
/// account's house; the own team is read when first changed. `Answer` stores what the turn changed and answers the
/// house's parts (and the team's, when it changed) in a new state version.
struct HouseTurn {
  explicit HouseTurn(Call& c) : call(c), e(CaughtUp(c)), h(LoadHouse(c, e)) {}

  /// The own team, to change: it is saved and answered with the house.
  model::Team& Own() {
    if (!own) own = game::OwnTeam(call);
    return *own;
  }
  /// Takes a price from the team's balances, refused when they cannot pay it, and records it; a free one is
  /// neither taken nor recorded.
  void Charge(std::string_view what, std::string_view target, int vc, int hc) {
    if (vc <= 0 && hc <= 0) return;
    model::Team& team = Own();
    if (team.vc < vc) throw Refusal(400, "not enough soft currency");
    if (team.hc < hc) throw Refusal(400, "not enough hard currency");
    const std::string reason = "house." + std::string(what);
    ledger::Charge(call, team, ledger::Money::Soft, std::max(0, vc), reason);
    ledger::Charge(call, team, ledger::Money::Hard, std::max(0, hc), reason);
    RecordPurchase(call, what, target, std::max(0, vc), std::max(0, hc));
  }
  Reply Answer() {
    if (own) call.state.SetJson("team", game::SaveOwnTeam(call, *own));
    SaveHouse(call, h);
    call.state.Set("gamingHouse", HouseRecord(e, h, call.NowMs()));
    call.state.Set("staff", StaffRecords(e, h));
    call.Changed();
    return Reply::State();
  }

  Call& call;
  const Economy& e;
  HouseRow h;

 private:
  static const Economy& CaughtUp(Call& c) {
    game::Sync(c, true);
    return EconomyOf(c);
  }
  model::Ptr<model::Team> own;
};

/// The hard-currency price of finishing an upgrade with `leftMs` to run of `durationMs`: ceiling((t / 4 +
/// 3 sin(6.28 t / D)) / 90) for t and D in seconds, in single precision; never below 0.
int SkipUpgradeHc(int64_t leftMs, int64_t durationMs) {
  if (durationMs <= 0 || leftMs <= 0) return 0;
  const float t = static_cast<float>(leftMs) / 1000.0f, d = static_cast<float>(durationMs) / 1000.0f;
  const float price = std::ceil((t * 0.25f + 3.0f * std::sin(t * 6.28f / d)) / 90.0f);
  return std::isfinite(price) ? static_cast<int>(std::clamp(price, 0.0f, 1e9f)) : 0;
}

/// The hard-currency price of skipping the rest of a cooldown: with a the share still to run, ceiling((a +
/// 0.1 sin(6.28 a)) (start + base ^ skips so far)), in single precision; never below 0.
int SkipStaffHc(const model::Staff& s, int64_t nowMs, int32_t skipsSoFar) {
  if (s.cooldown <= 0 || s.cooldownExpireAt <= nowMs) return 0;
  const float a = static_cast<float>(s.cooldownExpireAt - nowMs) / 1000.0f / static_cast<float>(s.cooldown);
  const float wave = static_cast<float>(std::sin(static_cast<double>(a * 6.28f)));
  const float power = static_cast<float>(
      std::pow(static_cast<double>(s.acceleratePriceBase), static_cast<double>(std::max(skipsSoFar, 0))));
  const float price = std::ceil((a + wave * 0.1f) * (s.acceleratePriceStart + power));
  return std::isfinite(price) ? static_cast<int>(std::clamp(price, 0.0f, 1e9f)) : 0;
}

RoomRow& RoomOf(HouseRow& h, const std::string& type) {
  RoomRow* r = h.Room(type);
  if (!r) throw Refusal(400, "no such room");
  return *r;
}

/// The turn of a route whose body, read before the turn opens, names a room: the room, in the turn's house.
struct RoomTurn : HouseTurn {
  RoomTurn(Call& c, const RoomBody& body) : HouseTurn(c), room(RoomOf(h, body.type)) {}
  RoomRow& room;
};

/// Whether a room not yet opened is still locked: its rule asks for more fame or a higher office than the club has.
/// An opened room stays open.
bool Locked(const HouseEconomy& e, HouseRow& h, const RoomRow& r, const model::Team& own) {
  const RoomUnlock* lock = e.UnlockOf(r.type);
  if (!lock || r.level > 0) return false;
  const int fame = own.fame ? own.fame->level : 0;
  return (lock->fameLevel > 0 && fame < lock->fameLevel) ||
         (lock->gamingHouseLevel > 0 && h.Level("OFFICE") < lock->gamingHouseLevel);
}

Reply Upgrade(Call& call) {
  RoomTurn t(call, call.Body<RoomBody>());
  RoomRow& room = t.room;
  if (Locked(t.e, t.h, room, t.Own())) throw Refusal(409, "the room is locked");
  for (auto& other : t.h.rooms)
    if (std::string_view(StateOf(other, t.e, call.NowMs())) == "UPGRADING")
      throw Refusal(409, &other == &room ? "the room is upgrading" : "another room is upgrading");
  if (room.upgradeEndMs != 0) throw Refusal(409, "the finished upgrade is to be collected first");
  if (room.level >= t.e.houseMaxLevel) throw Refusal(409, "the room is at its highest level");
  t.Charge("upgrade", room.type, HouseEconomy::AtLevel(t.e.houseUpgradeVc, room.level), 0);
  room.upgradeDurationMs = UpgradeMs(t.e, room.level);
  room.upgradeEndMs = call.NowMs() + room.upgradeDurationMs;
  room.skipped = false;
  CountTask(call, TaskEvent::Upgrade);
  return t.Answer();
}

/// Finishes the running upgrade at the price of the time it still has to run now; one whose time ran out while
/// the request was on its way costs nothing. Collecting follows.
Reply SkipUpgrade(Call& call) {
  RoomTurn t(call, call.Body<RoomBody>());
  RoomRow& room = t.room;
  if (room.upgradeEndMs == 0 || room.skipped) throw Refusal(409, "no upgrade runs in the room");
  t.Charge("upgradeSkip", room.type, 0, SkipUpgradeHc(room.upgradeEndMs - call.NowMs(), room.upgradeDurationMs));
  room.skipped = true;
  return t.Answer();
}

Reply CollectUpgrade(Call& call) {
  RoomTurn t(call, call.Body<RoomBody>());
  RoomRow& room = t.room;
  if (std::string_view(StateOf(room, t.e, call.NowMs())) != "UPGRADE_FINISHED")
    throw Refusal(409, "no finished upgrade to collect");
  room.level = std::min(room.level + 1, t.e.houseMaxLevel);
  if (room.type == "ANALYSTS") t.Own().tacticMaxLevel = TacticLevelCap(t.e, room.level);
  room.upgradeEndMs = room.upgradeDurationMs = 0;
  room.skipped = false;
  ShowcaseAfterHouseUpgrade(call);
  return t.Answer();
}

/// The named staff member, at the position the request names, in a slot its room has opened.
model::Staff& StaffOf(const HouseEconomy& e, HouseRow& h, const StaffBody& body) {
  int place = 0;
  for (auto& s : h.staff) {
    if (s.position != body.position) continue;
    ++place;
    if (s.staffId != body.staffId) continue;
    if (place > SlotsOf(e, h.Level(SlotRoomOf(*s.position)))) throw Refusal(409, "the staff member's slot is locked");
    return s;
  }
  throw Refusal(400, "no such staff member");
}

void PayReward(Call& call, const HouseEconomy& e, HouseRow& h, const model::Staff& s, model::Team& own) {
  const auto& r = s.rewardEffect;
  if (!r) return;
  const int value = RaisedReward(std::max(0, r->GetValue()), RewardBonusPercent(e, h, *r));
  if (r->effectType == "CURRENCY" && r->subType == "VC")
    ledger::Grant(call, own, ledger::Money::Soft, value, "staffReward");
  else if (r->effectType == "CURRENCY" && r->subType == "HC")
    ledger::Grant(call, own, ledger::Money::Hard, value, "staffReward");
  else if (r->effectType == "CREATE_TRAINING")
    GrantPlanUses(call, r->subType.value_or(""), value);
  else if (r->effectType == "CONDITION") {
    if (own.players)
      for (auto& p : *own.players)
        if (p) p->condition = std::min(100, p->condition + value);
  }
}

/// The turn of a route whose body, read before the turn opens, names a staff member: the member, in the turn's
/// house.
struct StaffTurn : HouseTurn {
  StaffTurn(Call& c, const StaffBody& body) : HouseTurn(c), staff(StaffOf(e, h, body)) {}
  model::Staff& staff;
};

Reply CollectStaff(Call& call) {
  StaffTurn t(call, call.Body<StaffBody>());
  model::Staff& s = t.staff;
  if (s.cooldownExpireAt > call.NowMs()) throw Refusal(409, "the staff member's reward is not ready");
  PayReward(call, t.e, t.h, s, t.Own());
  s.cooldownExpireAt = call.NowMs() + int64_t{std::max(1, s.cooldown)} * 1000;
  return t.Answer();
}

/// Ends the cooldown at the price of the share still to run now; each paid skip makes the next dearer.
Reply SkipStaff(Call& call) {
  StaffTurn t(call, call.Body<StaffBody>());
  model::Staff& s = t.staff;
  if (s.cooldownExpireAt <= call.NowMs()) throw Refusal(409, "the staff member's reward is ready");
  model::Team& own = t.Own();
  t.Charge("staffSkip", std::to_string(s.staffId), 0, SkipStaffHc(s, call.NowMs(), own.staffAccelerationCount));
  ++own.staffAccelerationCount;
  s.cooldownExpireAt = call.NowMs();
  return t.Answer();
}

Reply SellStaff(Call& call) {
  StaffTurn t(call, call.Body<StaffBody>());
  model::Staff& s = t.staff;
  model::Team& own = t.Own();
  ledger::Grant(call, own, ledger::Money::Soft, s.sellingPrice, "staffSale");
  const int32_t sold = s.staffId;
  std::erase_if(t.h.staff, [&](const model::Staff& x) { return x.staffId == sold; });
  return t.Answer();
}

Reply DebugCooldown(Call& call) {
  auto body = call.Body<CooldownBody>();
  HouseTurn t(call);
  for (auto& s : t.h.staff) {
    if (s.staffId != body.staffId) continue;
    if (body.secondsLeft < 0 || body.secondsLeft > s.cooldown) throw Refusal(400, "not within the cooldown");
    s.cooldownExpireAt = call.NowMs() + int64_t{body.secondsLeft} * 1000;
    return t.Answer();
  }
  throw Refusal(400, "no such staff member");
}

}  // namespace

int HouseRoomLevel(Call& call, std::string_view type) {
  const Economy& e = EconomyOf(call);
  return LoadHouse(call, e).Level(type);
}

std::vector<std::string> StaffNames(Call& call) {
  std::vector<std::string> names;
  for (const model::Staff& s : LoadHouse(call, EconomyOf(call)).staff)
    if (s.name) names.push_back(*s.name);
  return names;
}

bool HireStaff(Call& call, model::Staff staff) {
  const Economy& e = EconomyOf(call);
  HouseRow h = LoadHouse(call, e);
  if (!staff.position || (*staff.position != "OFFICE" && *staff.position != "TRAINING")) return false;
  const auto taken =
      std::ranges::count_if(h.staff, [&](const model::Staff& s) { return s.position == staff.position; });
  if (taken >= SlotsOf(e, h.Level(SlotRoomOf(*staff.position)))) return false;
  staff.staffId = h.nextStaffId++;
  staff.cooldownExpireAt = 0;
  staff.contractExpireAt = call.NowMs() + int64_t{std::max(1, staff.contractLength)} * kDayMs;
  h.staff.push_back(std::move(staff));
  SaveHouse(call, h);
  call.state.Set("gamingHouse", HouseRecord(e, h, call.NowMs()));
  call.state.Set("staff", StaffRecords(e, h));
  return true;
}

namespace {

void PartHouse(Call& call, GameState& s) {
  const Economy& e = EconomyOf(call);
  HouseRow h = LoadHouse(call, e);
  s.Set("gamingHouse", HouseRecord(e, h, call.NowMs()));
  s.Set("staff", StaffRecords(e, h));
}

// The house of each account as one document, and every charge of the house and its staff.
constexpr Sql kHouseTables = R"sql(
CREATE TABLE gaming_houses (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  body TEXT NOT NULL
);
CREATE TABLE house_purchases (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  at_ms INTEGER NOT NULL,
  what TEXT NOT NULL,
  target TEXT NOT NULL,
  vc INTEGER NOT NULL,
  hc INTEGER NOT NULL
);
CREATE INDEX house_purchases_by_account ON house_purchases(account_id, at_ms);
)sql";

void RegisterHouse(Routes& routes) {
  routes.Post("gaminghouse/upgrade", Upgrade, {.once = true});
  routes.Post("gaminghouse/upgrade/skip", SkipUpgrade, {.once = true});
  routes.Post("gaminghouse/upgrade/collect", CollectUpgrade, {.once = true});
  routes.Post("staff/collect", CollectStaff, {.once = true});
  routes.Post("staff/skip", SkipStaff, {.once = true});
  routes.Post("staff/sell", SellStaff, {.once = true});
  routes.Post("debug/staff/cooldown", DebugCooldown, {.developer = true});
  routes.Part("gamingHouse", PartHouse);
  routes.Part("staff", [](Call& c, GameState& s) {
    if (!s.Has("staff")) PartHouse(c, s);
  });
  routes.Migration(7, kHouseTables);
}

const Feature kFeature{"house", {.after = {"scrims"}}, RegisterHouse};

}  // namespace

}  // namespace tolva::server::features
