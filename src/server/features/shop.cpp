// The shop: the "shopItems" part, the packs of the shop built from the shop's economy numbers (gems, coins and
// basic tickets), each with the purchases the account has left of it; "/shop/ondemand", the smallest pack that
// covers a shortfall; and "/shop/purchase", the store's grant of one pack. The store names only the pack: what it
// grants is the server's own table, never an amount the client sends, and every purchase is written to the ledger
// `shop_purchases`. From the club's second day its first decided match brings the starter offer to the inbox,
// once, as a message of the offer popup that waits there unread; buying from it is the same "/shop/purchase". Once
// the starter offer can no longer be bought, however it was bought, its message goes from the inbox.
#include <algorithm>
#include <boost/json.hpp>
#include <climits>
#include <optional>

#include "model/effects.h"
#include "model/record.h"
#include "model/team.h"
#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/inbox.h"
#include "server/features/tournaments.h"
#include "server/game/league.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

/// One pack as the server sells it.
struct Pack {
  int32_t itemId = 0;
  const char* picture = "";
  const char* tab = "";
  bool wide = false;
  int hc = 0, vc = 0, tickets = 0;
  int limit = 0;  // 0: no limit
};

constexpr int32_t kHcPackIds = 1001, kVcPackIds = 2001, kStarterId = 3001, kTicketPackId = 4001;
constexpr const char* kHcPictures[] = {"HcPack1", "HcPack2", "HcPack3"};
constexpr const char* kVcPictures[] = {"VcPack1", "VcPack2", "VcPack3"};

/// The packs in the order the shop lists them: the starter offer, then the hard and the soft currency's, then the
/// tickets'.
std::vector<Pack> PacksOf(const ShopEconomy& e) {
  std::vector<Pack> out;
  if (e.shopStarterLimit > 0 && (e.shopStarterHc > 0 || e.shopStarterVc > 0))
    out.push_back({kStarterId, "Starter", "Premium", true, std::max(0, e.shopStarterHc), std::max(0, e.shopStarterVc),
                   0, e.shopStarterLimit});
  auto add = [&](const std::vector<int>& amounts, int32_t firstId, const char* const* pictures, const char* tab,
                 bool hc) {
    for (size_t i = 0; i < amounts.size(); ++i) {
      if (amounts[i] <= 0) continue;
      Pack p{firstId + static_cast<int32_t>(i), i < 3 ? pictures[i] : pictures[2], tab};
      (hc ? p.hc : p.vc) = amounts[i];
      out.push_back(p);
    }
  };
  add(e.shopHcPacks, kHcPackIds, kHcPictures, "Premium", true);
  add(e.shopVcPacks, kVcPackIds, kVcPictures, "Coins", false);
  if (e.shopTicketPack > 0) {
    Pack p{kTicketPackId, "TicketPack", "Tickets"};
    p.tickets = e.shopTicketPack;
    out.push_back(p);
  }
  return out;
}

int Purchases(Call& call, int32_t itemId) {
  auto& q = call.Database().Prepare("SELECT count(*) FROM shop_purchases WHERE account_id = ?1 AND item_id = ?2");
  q.Bind(call.session.accountId, itemId).Step();
  return static_cast<int>(q.Int(0));
}

int Left(Call& call, const Pack& p) { return p.limit > 0 ? std::max(0, p.limit - Purchases(call, p.itemId)) : 0; }
bool SoldOut(Call& call, const Pack& p) { return p.limit > 0 && Left(call, p) == 0; }

model::Ptr<model::Effect> AmountEffect(const char* type, const char* subType, int amount) {
  auto e = std::make_shared<model::Effect>();
  e->effectType = std::string(type);
  e->subType = std::string(subType);
  e->minValue = e->maxValue = e->value = amount;
  e->chance = 1;
  return e;
}

model::ShopItemConfig ItemOf(Call& call, const Pack& p) {
  model::ShopItemConfig item;
  item.itemId = p.itemId;
  item.picture = std::string(p.picture);
  item.isWide = p.wide;
  item.shopTab = std::string(p.tab);
  item.nameKey = "Shop/Item/" + std::string(p.picture);
  item.effects = std::make_shared<std::vector<model::Ptr<model::Effect>>>();
  item.amountStrings = std::make_shared<std::vector<model::Ptr<model::ShopAmountString>>>();
  // Currencies by the reward's own names: tickets are an effect of their own type, as every reward of them.
  struct Grant {
    const char *type, *subType, *amountKey;
    int amount;
  };
  for (const Grant& g : {Grant{"CURRENCY", "HC", "HC", p.hc}, Grant{"CURRENCY", "VC", "VC", p.vc},
                         Grant{"TICKET", kBasicTicket, "Tickets", p.tickets}}) {
    if (g.amount <= 0) continue;
    item.effects->push_back(AmountEffect(g.type, g.subType, g.amount));
    auto s = std::make_shared<model::ShopAmountString>();
    s->locaKey = "Shop/Amount/" + std::string(g.amountKey);
    s->value = std::to_string(g.amount);
    item.amountStrings->push_back(s);
  }
  item.purchaseLimit = p.limit;
  item.purchasesRemaining = Left(call, p);
  return item;
}

model::RefArray<model::ShopItemConfig> ItemsOf(Call& call, const Economy& e) {
  auto out = std::make_shared<std::vector<model::Ptr<model::ShopItemConfig>>>();
  for (const Pack& p : PacksOf(e))
    if (!SoldOut(call, p)) out->push_back(std::make_shared<model::ShopItemConfig>(ItemOf(call, p)));
  return out;
}

struct ShortfallBody {
  int32_t hc = 0, vc = 0, tickets = 0;
  void Describe(Fields& f) { f("hc", hc)("vc", vc)("tickets", tickets); }
};

/// The smallest pack that grants strictly more of the one missing currency (gems, coins or tickets) than is
/// missing; none when nothing or more than one currency is missing.
std::optional<Pack> OfferFor(Call& call, const Economy& e, const ShortfallBody& need) {
  const int missing = (need.hc > 0) + (need.vc > 0) + (need.tickets > 0);
  if (missing != 1) return std::nullopt;
  const auto sought = need.hc > 0 ? &Pack::hc : need.vc > 0 ? &Pack::vc : &Pack::tickets;
  const int short_ = need.hc > 0 ? need.hc : need.vc > 0 ? need.vc : need.tickets;
  std::optional<Pack> best;
  for (const Pack& p : PacksOf(e)) {
    if (p.*sought <= short_ || SoldOut(call, p)) continue;
    if (!best || p.*sought < (*best).*sought) best = p;
  }
  return best;
}

Reply OnDemand(Call& call) {
  const auto need = call.Body<ShortfallBody>();
  if (need.hc < 0 || need.vc < 0 || need.tickets < 0) throw Refusal(400, "a shortfall is never negative");
  const Economy& e = EconomyOf(call);
  auto offer = OfferFor(call, e, need);
  if (!offer) throw Refusal(404, "no offer covers the shortfall");
  return Reply::Json(ToJson(ItemOf(call, *offer), {.compact = true}));
}

void WithdrawSoldOutOffer(Call& call);

struct PurchaseBody {
  int32_t itemId = 0;
  void Describe(Fields& f) { f("itemId", itemId); }
};

Reply Purchase(Call& call) {
  const auto body = call.Body<PurchaseBody>();
  const Economy& e = EconomyOf(call);
  const auto packs = PacksOf(e);
  auto pack = std::ranges::find_if(packs, [&](const Pack& p) { return p.itemId == body.itemId; });
  if (pack == packs.end()) throw Refusal(400, "no such shop item");
  if (SoldOut(call, *pack)) throw Refusal(409, "the offer is sold out");
  game::Sync(call, true);
  auto own = game::OwnTeam(call);
  ledger::Grant(call, *own, ledger::Money::Hard, pack->hc, "shopPurchase");
  ledger::Grant(call, *own, ledger::Money::Soft, pack->vc, "shopPurchase");
  ledger::Grant(call, *own, ledger::Money::Tickets, pack->tickets, "shopPurchase");
  // A ticket pack's row holds no currency: its tickets are in the ledger, as every grant of them.
  call.Database()
      .Prepare("INSERT INTO shop_purchases (account_id, at_ms, item_id, hc, vc) VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(call.session.accountId, call.NowMs(), pack->itemId, pack->hc, pack->vc)
      .Run();
  call.state.SetJson("team", game::SaveOwnTeam(call, *own));
  if (pack->tickets > 0) call.state.Set("tickets", TicketsRecord(own->tournamentTickets));
  call.state.Set("shopItems", ItemsOf(call, e));
  WithdrawSoldOutOffer(call);
  call.Changed();
  return Reply::State();
}

/// Whether the account's offer message was posted; the mark is one of the database's named documents.
std::string OfferKeyOf(int64_t accountId) { return "shopOffer:" + std::to_string(accountId); }

bool OfferPosted(Call& call) {
  auto& q = call.Database().Prepare("SELECT 1 FROM meta WHERE key = ?1");
  return q.Bind(OfferKeyOf(call.session.accountId)).Step();
}

int64_t CreatedMs(Call& call) {
  auto& q = call.Database().Prepare("SELECT created_ms FROM accounts WHERE id = ?1");
  return q.Bind(call.session.accountId).Step() ? q.Int(0) : call.NowMs();
}

/// Posts the starter offer once the club is old enough, unless it was posted before or can no longer be bought.
void OfferOnReward(Call& call, const Economy& e, model::Team&, const game::RewardMoment&) {
  constexpr int64_t kDayMs = 86'400'000;
  if (e.shopOfferAfterDays < 0 || OfferPosted(call)) return;
  if (call.NowMs() - CreatedMs(call) < int64_t{e.shopOfferAfterDays} * kDayMs) return;
  const auto packs = PacksOf(e);
  auto starter = std::ranges::find_if(packs, [](const Pack& p) { return p.itemId == kStarterId; });
  if (starter == packs.end() || SoldOut(call, *starter)) return;
  inbox::Message m;
  m.templateId = "OfferPopupShop";
  m.data = R"({"offer":)" + ToJson(ItemOf(call, *starter), {.compact = true}) + "}";
  m.inboxTextKey = "Inbox/Offer/Row";
  m.icon = "offer";
  // It waits in the inbox, unread, and never covers what the player is doing.
  m.autopopup = false;
  inbox::Post(call, call.session.accountId, m);
  call.Database()
      .Prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)")
      .Bind(OfferKeyOf(call.session.accountId), std::to_string(call.NowMs()))
      .Run();
}

/// The offer message's mark once its message went: the offer is not posted again, nor looked for in the inbox.
constexpr std::string_view kOfferWithdrawn = "withdrawn";

/// The pack an offer message's payload offers; 0 for a payload without one.
int64_t OfferedItem(std::string_view data) {
  boost::system::error_code ec;
  const boost::json::value v = boost::json::parse(data, ec);
  if (ec || !v.is_object()) return 0;
  const auto* offer = v.as_object().if_contains("offer");
  const auto* id = offer && offer->is_object() ? offer->as_object().if_contains("itemId") : nullptr;
  return id && id->is_int64() ? id->as_int64() : 0;
}

/// Takes the starter offer's message from the inbox once the offer can no longer be bought: bought through the
/// message, in the shop, or before an inbox was looked at this way (a stored one, at its next look).
void WithdrawSoldOutOffer(Call& call) {
  auto& q = call.Database().Prepare("SELECT value FROM meta WHERE key = ?1");
  if (!q.Bind(OfferKeyOf(call.session.accountId)).Step() || q.Text(0) == kOfferWithdrawn) return;
  const auto packs = PacksOf(EconomyOf(call));
  auto starter = std::ranges::find_if(packs, [](const Pack& p) { return p.itemId == kStarterId; });
  if (starter != packs.end() && !SoldOut(call, *starter)) return;
  inbox::Withdraw(call, "OfferPopupShop", [](std::string_view data) { return OfferedItem(data) == kStarterId; });
  call.Database()
      .Prepare("UPDATE meta SET value = ?2 WHERE key = ?1")
      .Bind(OfferKeyOf(call.session.accountId), std::string(kOfferWithdrawn))
      .Run();
}

void PartShopItems(Call& call, GameState& s) { s.Set("shopItems", ItemsOf(call, EconomyOf(call))); }

// Every purchase of each account, with the currencies it granted (tickets are the ledger's alone).
constexpr Sql kShopTables = R"sql(
CREATE TABLE shop_purchases (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  at_ms INTEGER NOT NULL,
  item_id INTEGER NOT NULL,
  hc INTEGER NOT NULL,
  vc INTEGER NOT NULL
);
CREATE INDEX shop_purchases_by_account ON shop_purchases(account_id, item_id);
)sql";

void RegisterShop(Routes& routes) {
  routes.Post("shop/ondemand", OnDemand, {.reads = true});
  routes.Post("shop/purchase", Purchase, {.once = true});
  routes.Part("shopItems", PartShopItems);
  routes.Migration(16, kShopTables);
  game::OnReward(OfferOnReward);
  inbox::OnLook(WithdrawSoldOutOffer);
}

const Feature kFeature{"shop", {.after = {"team"}}, RegisterShop};

}  // namespace

}  // namespace tolva::server::features
