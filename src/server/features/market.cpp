// The transfer market: the "transferMarket" part with a section of player offers and one of staff offers, a buy
// ("/transfer/v2/buy"), a section's reroll for soft currency or one of the day's free rerolls
// ("/transfer/v2/reroll", a free one paid by a video whose transaction id is granted once) and a player's sale
// ("/player/sell"; staff are sold in the house). The offers of a section are drawn from the account, the refresh period
// and the rerolls made in it, by the makers of today's teams, so reading the market writes nothing; only what was
// bought and rerolled is stored.
#include <algorithm>
#include <array>
#include <random>

#include "model/house.h"
#include "model/items.h"
#include "model/record.h"
#include "model/team.h"
#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/items_vanity.h"
#include "server/features/videos.h"
#include "server/game/league.h"
#include "server/game/team_maker.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server {

namespace {

constexpr int32_t kPlayerSection = 1, kStaffSection = 2;
constexpr size_t kMaxPlayers = 10, kMinPlayers = 5;
constexpr int kMaxOffers = 15;
constexpr int64_t kHourMs = 3'600'000, kDayMs = 86'400'000;

int RarityStep(proto::Rarity r) {
  switch (r) {
    case proto::RARITY_PRO: return 1;
    case proto::RARITY_STAR: return 2;
    case proto::RARITY_LEGEND: return 3;
    default: return 0;
  }
}

int PlayerVc(const MarketEconomy& e, int mean, int step) {
  return static_cast<int>(
      std::min<int64_t>(1'000'000'000, int64_t{std::max(1, mean)} * std::max(0, e.marketPlayerVcPerMeanPoint) *
                                           (100 + int64_t{step} * std::max(0, e.marketRarityPercentPerStep)) / 100));
}

int MeanOf(const model::Player& p) {
  if (!p.attributes || p.attributes->empty()) return 0;
  int64_t sum = 0;
  for (auto& a : *p.attributes)
    if (a) sum += a->currentValue;
  return static_cast<int>(sum / static_cast<int64_t>(p.attributes->size()));
}

int Percent(int value, int percent) { return static_cast<int>(int64_t{value} * std::max(0, percent) / 100); }

}  // namespace

int32_t MarketSellingPrice(const MarketEconomy& e, const model::Player& player) {
  return Percent(PlayerVc(e, MeanOf(player), RarityStep(player.rarity)), e.marketSellPercent);
}

int MarketPlayerOffers(const Economy& e, int talentLevel) {
  const int room = talentLevel <= 0 ? 0 : e.houseMarketOffersBase + (talentLevel - 1) * e.houseMarketOffersPerLevel;
  return std::clamp(std::max(e.marketPlayerOffersMin, room), 0, kMaxOffers);
}

int MarketStaffOffers(const Economy& e, int officeLevel) {
  return std::clamp(e.marketStaffOffersPerOfficeLevel * std::max(1, officeLevel), 0, kMaxOffers);
}

namespace features {

namespace {

/// A section as stored: the refresh period its offers were drawn in, the rerolls made in it, the offers bought
/// since and the players of the team, or the names of the staff members, they became; the free rerolls used on
/// the day `freeDay`.
struct SectionRow {
  int32_t id = 0;
  int64_t period = -1;
  int32_t rerolls = 0;
  std::vector<int32_t> bought;
  std::vector<int32_t> hired;
  std::vector<std::string> hiredStaff;
  int64_t freeDay = -1;
  int32_t freeUsed = 0;
  void Describe(Fields& f) {
    f("id", id)("period", period)("rerolls", rerolls)("bought", bought)("hired", hired)("freeDay", freeDay);
    f("freeUsed", freeUsed)("hiredStaff", hiredStaff);
  }
};

struct MarketRow {
  std::vector<SectionRow> sections;
  void Describe(Fields& f) { f("sections", sections); }
};

/// A free reroll is paid by a video; its transaction id, when the client sends one, is granted once.
struct RerollBody {
  int32_t sectionId = 0;
  bool useFreeReroll = false;
  std::string transactionId;
  void Describe(Fields& f) {
    f("sectionId", sectionId)("useFreeReroll", useFreeReroll)("transactionId", transactionId);
  }
};
struct OfferBody {
  int32_t offerId = 0;
  void Describe(Fields& f) { f("offerId", offerId); }
};
struct PlayerBody {
  int32_t playerId = 0;
  void Describe(Fields& f) { f("playerId", playerId); }
};

int64_t PeriodMs(const MarketEconomy& e) { return std::max(1, e.marketRefreshHours) * kHourMs; }

/// The stored market, brought to the present: a new period has new offers and no rerolls, a new day its free
/// rerolls again.
MarketRow LoadMarket(Call& call, const MarketEconomy& e) {
  auto& q = call.Database().Prepare("SELECT body FROM transfer_markets WHERE account_id = ?1");
  MarketRow m;
  if (q.Bind(call.session.accountId).Step()) m = *model::ReadRecord<MarketRow>(q.Text(0));
  const int64_t period = call.NowMs() / PeriodMs(e), day = call.NowMs() / kDayMs;
  for (int32_t id : {kPlayerSection, kStaffSection})
    if (std::ranges::none_of(m.sections, [&](const SectionRow& s) { return s.id == id; }))
      m.sections.emplace_back().id = id;
  std::erase_if(m.sections, [](const SectionRow& s) { return s.id != kPlayerSection && s.id != kStaffSection; });
  std::ranges::sort(m.sections, {}, &SectionRow::id);
  for (auto& s : m.sections) {
    if (s.period != period) s.period = period, s.rerolls = 0, s.bought.clear(), s.hired.clear(), s.hiredStaff.clear();
    if (s.freeDay != day) s.freeDay = day, s.freeUsed = 0;
  }
  return m;
}

void SaveMarket(Call& call, const MarketRow& m) {
  call.Database()
      .Prepare("INSERT OR REPLACE INTO transfer_markets (account_id, body) VALUES (?1, ?2)")
      .Bind(call.session.accountId, ToJson(m, {.compact = true}))
      .Run();
}

void RecordPurchase(Call& call, std::string_view what, int64_t target, int vc, int hc) {
  call.Database()
      .Prepare("INSERT INTO market_purchases (account_id, at_ms, what, target, vc, hc) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .Bind(call.session.accountId, call.NowMs(), what, target, vc, hc)
      .Run();
}

uint64_t Seed(int64_t account, const SectionRow& s) {
  uint64_t z =
      static_cast<uint64_t>(account) * 0x9e3779b97f4a7c15ULL ^
      (static_cast<uint64_t>(s.period) << 20 ^ static_cast<uint64_t>(s.rerolls) << 2 ^ static_cast<uint64_t>(s.id));
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

/// Ids stay apart across sections, rerolls and periods (for about a year of periods).
int32_t OfferId(const SectionRow& s, int slot) {
  return static_cast<int32_t>(((s.period % 1000 * 1000 + s.rerolls % 1000) * 2 + (s.id - 1)) * 16 + slot + 1);
}

model::RefArray<model::Effect> Costs(int vc, int hc) {
  auto costs = std::make_shared<std::vector<model::Ptr<model::Effect>>>();
  for (auto [sub, value] : {std::pair{"VC", vc}, std::pair{"HC", hc}}) {
    if (value <= 0) continue;
    auto c = std::make_shared<model::Effect>();
    c->effectType = std::string("CURRENCY");
    c->subType = std::string(sub);
    c->minValue = c->maxValue = -value;
    costs->push_back(c);
  }
  return costs;
}

proto::Rarity DrawRarity(std::mt19937_64& rng) {
  const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
  return roll < 50   ? proto::RARITY_ROOKIE
         : roll < 80 ? proto::RARITY_PRO
         : roll < 95 ? proto::RARITY_STAR
                     : proto::RARITY_LEGEND;
}

struct Levels {
  int league = 1, talent = 0, office = 1;
};

model::Ptr<model::Offer> PlayerOffer(const Economy& e, TeamMaker& maker, std::mt19937_64& rng, const Levels& l,
                                     int32_t offerId) {
  const proto::Rarity rarity = DrawRarity(rng);
  const int step = RarityStep(rarity);
  const int mean =
      game::LevelMean(e, l.league) + e.marketPlayerMeanBonus + e.marketPlayerMeanPerTalentLevel * l.talent + 2 * step;
  const auto& role = kRoles[std::uniform_int_distribution<size_t>(0, kRoles.size() - 1)(rng)];
  auto p = maker.MakePlayer(offerId, role, false, mean, e.attributeSpread / 2);
  p->rarity = rarity;
  p->seen = false;
  p->sellingPrice = MarketSellingPrice(e, *p);
  auto o = std::make_shared<model::Offer>();
  o->offerId = offerId;
  o->offerType = std::string("TALENT");
  o->generationType = std::string("PLAYER");
  o->player = p;
  o->costs = Costs(PlayerVc(e, MeanOf(*p), step), step >= 2 ? e.marketStarHc * (step - 1) : 0);
  return o;
}

model::Ptr<model::Offer> StaffOffer(const Economy& e, const MakerData& data, TeamMaker& maker, std::mt19937_64& rng,
                                    const Levels& l, int32_t offerId, int slot) {
  struct Kind {
    const char* role;
    const char* position;
    bool coach;
  };
  static constexpr std::array<Kind, 6> kKinds = {{{"ACCOUNTANT", "OFFICE", false},
                                                  {"BUSINESS", "OFFICE", false},
                                                  {"STREAMER", "OFFICE", false},
                                                  {"STRATEGIC", "TRAINING", true},
                                                  {"PERSONAL", "TRAINING", true},
                                                  {"POSITION", "TRAINING", true}}};
  // The slots take turns between the office's kinds and the coaches, so that either room's free slot has offers.
  const size_t half = kKinds.size() / 2, first = slot % 2 == 0 ? 0 : half;
  const Kind& k = kKinds[first + std::uniform_int_distribution<size_t>(0, half - 1)(rng)];
  const proto::Rarity rarity = DrawRarity(rng);
  const int step = RarityStep(rarity);
  const auto looks = maker.MakePlayer(offerId, "MID", false, 1, 0);  // for a portrait and a nationality
  auto s = std::make_shared<model::Staff>();
  s->staffId = offerId;
  const auto& names = data.words.coachNames;
  s->name = names.empty() ? *looks->name : names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(rng)];
  s->role = std::string(k.role);
  s->position = std::string(k.position);
  s->rarity = rarity;
  s->picture = looks->profilePicture;
  s->nationality = looks->nationalityId;
  auto reward = std::make_shared<model::Effect>();
  int cooldownMinutes = k.coach ? e.staffStartConditionCooldownMinutes : e.staffStartVcCooldownMinutes;
  if (const CoachPlan* plan = k.coach ? e.PlanOfCoach(k.role) : nullptr) {
    // A coach of this role hands the team uses of a limited plan.
    reward->effectType = std::string("CREATE_TRAINING");
    reward->subType = plan->trainingType;
    reward->minValue = reward->maxValue = std::max(1, e.staffPlanUses + (step >= 2 ? 1 : 0));
    cooldownMinutes = e.staffPlanCooldownMinutes;
  } else {
    reward->effectType = std::string(k.coach ? "CONDITION" : "CURRENCY");
    reward->subType = std::string(k.coach ? "" : "VC");
    const int base = k.coach ? e.staffStartConditionReward : e.staffStartVcReward * l.league;
    reward->minValue = reward->maxValue = base * (100 + step * std::max(0, e.marketRarityPercentPerStep)) / 100;
  }
  s->rewardEffect = reward;
  s->staffPower = 10 * (step + 1) + l.league;
  s->cooldown = std::max(1, cooldownMinutes) * 60;
  s->contractLength = e.staffStartContractDays;
  s->acceleratePriceStart = static_cast<float>(e.staffSkipPriceStart);
  s->acceleratePriceBase = static_cast<float>(e.staffSkipPriceBasePercent) / 100.0f;
  const int vc = (e.marketStaffVc + e.marketStaffVcPerLeagueLevel * (l.league - 1)) *
                 (100 + step * std::max(0, e.marketRarityPercentPerStep)) / 100;
  s->sellingPrice = Percent(vc, e.marketSellPercent);
  auto o = std::make_shared<model::Offer>();
  o->offerId = offerId;
  o->offerType = std::string("STAFF");
  o->generationType = std::string("STAFF");
  o->staff = s;
  o->costs = Costs(vc, step >= 2 ? e.marketStarHc * (step - 1) : 0);
  return o;
}

int OfferCount(const Economy& e, const Levels& l, int32_t section) {
  return section == kStaffSection ? MarketStaffOffers(e, l.office) : MarketPlayerOffers(e, l.talent);
}

/// `drawn`, or where another offer of the section already has it the next name of the list that none has, so that
/// no two staff offers of a section share a name; the draws themselves stay as they were. Keeps it in `used`.
std::string UnusedName(const std::vector<std::string>& names, std::string drawn, std::vector<std::string>& used) {
  auto taken = [&](const std::string& n) { return std::ranges::find(used, n) != used.end(); };
  if (taken(drawn)) {
    const auto at = std::ranges::find(names, drawn);
    const size_t from = at == names.end() ? 0 : static_cast<size_t>(at - names.begin());
    if (const std::string* next = FirstFreeName(names, from + 1, taken)) drawn = *next;
  }
  used.push_back(drawn);
  return drawn;
}

model::TransferMarketData MarketRecord(Call& call, const Economy& e, const MarketRow& m) {
  const Levels l{.league = std::max(1, game::Account(call).leagueLevel),
                 .talent = std::max(0, HouseRoomLevel(call, "TALENT_ACQUISITION")),
                 .office = std::max(1, HouseRoomLevel(call, "OFFICE"))};
  const MakerData& data = game::Maker(call);
  const auto own = game::ViewOwnTeam(call);
  model::TransferMarketData out;
  out.sections = std::make_shared<std::vector<model::Ptr<model::TransferMarketSection>>>();
  for (auto& row : m.sections) {
    TeamMaker maker(data, Seed(call.session.accountId, row));
    // The offers keep clear of the team's names, but not of those their own purchases brought: a bought offer
    // goes on showing the player it was.
    if (own && row.hired.empty()) {
      maker.Avoid(*own);
    } else if (own) {
      model::Team before = *own;
      before.players = std::make_shared<std::vector<model::Ptr<model::Player>>>();
      if (own->players)
        for (const auto& p : *own->players)
          if (p && std::ranges::find(row.hired, p->playerId) == row.hired.end()) before.players->push_back(p);
      maker.Avoid(before);
    }
    std::mt19937_64 rng(Seed(call.session.accountId, row) ^ 0x6d61726b6574ULL);
    auto s = std::make_shared<model::TransferMarketSection>();
    s->id = row.id;
    s->title =
        std::string(row.id == kPlayerSection ? "TRANSFER_MARKET_SECTION_PLAYERS" : "TRANSFER_MARKET_SECTION_STAFF");
    s->offers = std::make_shared<std::vector<model::Ptr<model::Offer>>>();
    // Nor do the staff offers take the name of the club's coach or of a member it employs, but for those their
    // own purchases brought.
    std::vector<std::string> staffNames;
    if (row.id != kPlayerSection) {
      staffNames = features::StaffNames(call);
      for (const std::string& name : row.hiredStaff)
        if (auto at = std::ranges::find(staffNames, name); at != staffNames.end()) staffNames.erase(at);
      if (own && own->coachName) staffNames.push_back(*own->coachName);
    }
    for (int slot = 0, n = OfferCount(e, l, row.id); slot < n; ++slot) {
      const int32_t id = OfferId(row, slot);
      auto o =
          row.id == kPlayerSection ? PlayerOffer(e, maker, rng, l, id) : StaffOffer(e, data, maker, rng, l, id, slot);
      if (o->staff) o->staff->name = UnusedName(data.words.coachNames, o->staff->name.value_or(""), staffNames);
      o->bought = std::ranges::find(row.bought, id) != row.bought.end();
      s->offers->push_back(o);
    }
    s->reroll = std::make_shared<model::RerollConfig>();
    s->reroll->costs = std::make_shared<model::RerollCost>();
    s->reroll->costs->vc = std::max(0, row.id == kPlayerSection ? e.marketRerollPlayersVc : e.marketRerollStaffVc);
    s->reroll->next = (row.period + 1) * PeriodMs(e);
    s->reroll->allowReroll = true;
    s->reroll->freeRerollsAvailable = std::max(0, e.marketFreeRerollsPerDay - row.freeUsed);
    out.sections->push_back(s);
  }
  return out;
}

SectionRow& SectionOf(MarketRow& m, int32_t id) {
  for (auto& s : m.sections)
    if (s.id == id) return s;
  throw Refusal(400, "no such section");
}

bool Fielded(const model::Player& p) {
  return p.currentRole && std::ranges::find(kRoles, *p.currentRole) != kRoles.end();
}

void Done(Call& call, const Economy& e, const MarketRow& m) {
  SaveMarket(call, m);
  call.state.Set("transferMarket", MarketRecord(call, e, m));
  call.Changed();
}

/// Buys an offer of the market as it stands now, at the price it shows; the checks all come before any charge.
Reply Buy(Call& call) {
  auto body = call.Body<OfferBody>();
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  MarketRow m = LoadMarket(call, e);
  const auto market = MarketRecord(call, e, m);
  model::Ptr<model::Offer> offer;
  int32_t sectionId = 0;
  for (auto& s : *market.sections)
    for (auto& o : *s->offers)
      if (o->offerId == body.offerId) offer = o, sectionId = s->id;
  if (!offer) throw Refusal(400, "no such offer");
  if (offer->bought) throw Refusal(409, "the offer is bought already");
  auto own = game::OwnTeam(call);
  const int vc = offer->GetVcCost(), hc = offer->GetHcCost();
  if (own->vc < vc) throw Refusal(400, "not enough soft currency");
  if (own->hc < hc) throw Refusal(400, "not enough hard currency");
  if (offer->player) {
    if (!own->players) own->players = std::make_shared<std::vector<model::Ptr<model::Player>>>();
    if (own->players->size() >= kMaxPlayers) throw Refusal(409, "the roster is full");
    int32_t id = 0;
    for (auto& p : *own->players)
      if (p) id = std::max(id, p->playerId);
    auto p = std::make_shared<model::Player>(*offer->player);
    p->playerId = id + 1;
    p->currentRole = std::string();
    own->players->push_back(p);
    SectionOf(m, sectionId).hired.push_back(p->playerId);
  } else if (!offer->staff || !HireStaff(call, *offer->staff)) {
    throw Refusal(409, "no free staff slot");
  } else {
    SectionOf(m, sectionId).hiredStaff.push_back(offer->staff->name.value_or(""));
  }
  ledger::Charge(call, *own, ledger::Money::Soft, std::max(0, vc), "marketBuy");
  ledger::Charge(call, *own, ledger::Money::Hard, std::max(0, hc), "marketBuy");
  SectionOf(m, sectionId).bought.push_back(offer->offerId);
  RecordPurchase(call, "buy", offer->offerId, vc, hc);
  call.state.SetJson("team", game::SaveOwnTeam(call, *own));
  Done(call, e, m);
  return Reply::State();
}

/// New offers for a section: one of the day's free rerolls, or at the section's reroll price.
Reply Reroll(Call& call) {
  auto body = call.Body<RerollBody>();
  if (body.useFreeReroll) CheckVideoGrant(call, body.transactionId);
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  MarketRow m = LoadMarket(call, e);
  SectionRow& s = SectionOf(m, body.sectionId);
  if (body.useFreeReroll) {
    if (s.freeUsed >= e.marketFreeRerollsPerDay) throw Refusal(409, "no free reroll left today");
    ++s.freeUsed;
    RecordPurchase(call, "freeReroll", s.id, 0, 0);
    RecordVideoGrant(call, "TRANSFER_REROLL", body.transactionId);
  } else {
    const int vc = std::max(0, s.id == kPlayerSection ? e.marketRerollPlayersVc : e.marketRerollStaffVc);
    auto own = game::OwnTeam(call);
    if (own->vc < vc) throw Refusal(400, "not enough soft currency");
    ledger::Charge(call, *own, ledger::Money::Soft, vc, "marketReroll");
    RecordPurchase(call, "reroll", s.id, vc, 0);
    call.state.SetJson("team", game::SaveOwnTeam(call, *own));
  }
  ++s.rerolls;
  s.bought.clear();
  s.hired.clear();
  s.hiredStaff.clear();
  Done(call, e, m);
  if (body.useFreeReroll) SetVideoLimits(call, game::Account(call), call.state);
  return Reply::State();
}

/// Sells an own player who is not fielded, while more than five remain, for the price its record quotes.
Reply SellPlayer(Call& call) {
  auto body = call.Body<PlayerBody>();
  game::Sync(call, true);
  auto own = game::OwnTeam(call);
  if (!own->players) throw Refusal(400, "no such player");
  auto it = std::ranges::find_if(*own->players, [&](auto& p) { return p && p->playerId == body.playerId; });
  if (it == own->players->end()) throw Refusal(400, "no such player");
  if (own->players->size() <= kMinPlayers) throw Refusal(409, "a team keeps five players at least");
  if (Fielded(**it)) throw Refusal(409, "the player is in the lineup");
  const int price = std::max(0, (*it)->sellingPrice);
  ledger::Grant(call, *own, ledger::Money::Soft, price, "playerSale");
  own->players->erase(it);
  RecordPurchase(call, "sell", body.playerId, -price, 0);
  call.state.SetJson("team", game::SaveOwnTeam(call, *own));
  // The items the player wore stay the club's, worn by nobody now.
  WriteVanityItems(call, *own);
  call.Changed();
  return Reply::State();
}

}  // namespace

}  // namespace features

int32_t MarketVideoWatchesLeft(Call& call) {
  const Economy& e = EconomyOf(call);
  int32_t left = 0;
  for (auto& s : features::LoadMarket(call, e).sections) left += std::max(0, e.marketFreeRerollsPerDay - s.freeUsed);
  return left;
}

namespace features {

namespace {

void PartMarket(Call& call, GameState& s) {
  const Economy& e = EconomyOf(call);
  s.Set("transferMarket", MarketRecord(call, e, LoadMarket(call, e)));
}

// What each account bought and rerolled in the market, and every charge and sale.
constexpr Sql kMarketTables = R"sql(
CREATE TABLE transfer_markets (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  body TEXT NOT NULL
);
CREATE TABLE market_purchases (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  at_ms INTEGER NOT NULL,
  what TEXT NOT NULL,
  target INTEGER NOT NULL,
  vc INTEGER NOT NULL,
  hc INTEGER NOT NULL
);
CREATE INDEX market_purchases_by_account ON market_purchases(account_id, at_ms);
)sql";

void RegisterMarket(Routes& routes) {
  routes.Post("transfer/v2/buy", Buy, {.once = true});
  routes.Post("transfer/v2/reroll", Reroll, {.once = true});
  routes.Post("player/sell", SellPlayer, {.once = true});
  routes.Part("transferMarket", PartMarket);
  routes.Migration(10, kMarketTables);
}

const Feature kFeature{"market", {.after = {"house"}}, RegisterMarket};

}  // namespace

}  // namespace features

}  // namespace tolva::server
