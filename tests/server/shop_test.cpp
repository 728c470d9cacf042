// The bundled server's shop: the packs of the "shopItems" part, the on-demand offer that covers a shortfall of
// gems, coins or tickets strictly, and the store's grant of a pack, made from the server's own table once per purchase;
// resends, limits, unknown items, another team's session and hostile bodies change nothing. The starter offer comes to
// the inbox once, from the club's second day, while it can be bought.
#include <gtest/gtest.h>

#include <map>

#include "server/db.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

class ShopTest : public ServerTest {
 protected:
  bj::object Full(Signed& who) {
    auto o = Json(Post("/state/get", "", who.session));
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  static int64_t IntOf(const bj::object& o, std::string_view key) { return o.contains(key) ? o.at(key).as_int64() : 0; }
  static std::pair<int64_t, int64_t> Balances(const bj::object& state) {
    auto& t = state.at("team").as_object();
    return {IntOf(t, "hc"), IntOf(t, "vc")};
  }
  /// What an item grants of a currency ("HC", "VC", or "TICKET" for the effects of tickets), read from its effects.
  static int64_t Grants(const bj::object& item, std::string_view currency) {
    int64_t sum = 0;
    for (auto& e : item.at("effects").as_array())
      if (currency == "TICKET"
              ? e.at("effectType").as_string() == "TICKET"
              : e.at("effectType").as_string() == "CURRENCY" && e.at("subType").as_string() == currency)
        sum += IntOf(e.as_object(), "minValue");
    return sum;
  }
  /// The basic tickets of a state: the team's balance and the "tickets" part, which the sign-ups read.
  static std::pair<int64_t, int64_t> Tickets(const bj::object& state) {
    int64_t part = -1;
    for (auto& t : state.at("tickets").as_array())
      if (t.at("ticketType").as_string() == "BASIC_TICKET") part = IntOf(t.as_object(), "amount");
    return {IntOf(state.at("team").as_object(), "tournamentTickets"), part};
  }
  static std::vector<bj::object> Items(const bj::object& state) {
    std::vector<bj::object> out;
    for (auto& i : state.at("shopItems").as_array()) out.push_back(i.as_object());
    return out;
  }
  /// The purchases the ledger holds for the account, and what they granted.
  std::tuple<int64_t, int64_t, int64_t> Ledger(const Signed& who) {
    Db reader(dir.path / "data" / "server.db");
    auto& q = reader.Prepare(
        "SELECT count(*), coalesce(sum(hc), 0), coalesce(sum(vc), 0) FROM shop_purchases WHERE account_id = ?1");
    q.Bind(who.userId).Step();
    return {q.Int(0), q.Int(1), q.Int(2)};
  }
  /// The offer messages of the state's inbox.
  static std::vector<bj::object> Offers(const bj::object& state) {
    std::vector<bj::object> out;
    for (auto& m : state.at("inbox").as_array())
      if (m.at("templateId") == "OfferPopupShop") out.push_back(m.as_object());
    return out;
  }
  /// Lets days pass a quarter of a day at a time, fetching the state at each step, and gives the ids of every
  /// offer message seen on the way, with the step it was first seen at.
  std::map<int64_t, int> OffersOver(Signed& who, int days, int firstStep = 0) {
    std::map<int64_t, int> seen;
    for (int step = firstStep; step < firstStep + days * 4; ++step) {
      clock->Advance(kDayMs / 4);
      for (auto& m : Offers(Full(who))) seen.emplace(m.at("id").as_int64(), step);
    }
    return seen;
  }
  static constexpr int64_t kDayMs = 86'400'000;
};

TEST_F(ShopTest, TheOnDemandOfferIsTheSmallestPackGrantingStrictlyMoreThanTheOneMissingCurrency) {
  Signed me = Login("shop-offer");
  const auto items = Items(Full(me));
  ASSERT_FALSE(items.empty());
  // The smallest pack of a currency above `missing`, from the part itself; 0 for none.
  auto smallestAbove = [&](std::string_view currency, int64_t missing) {
    int64_t best = 0;
    for (auto& i : items)
      if (int64_t g = Grants(i, currency); g > missing && (best == 0 || g < best)) best = g;
    return best;
  };
  const int64_t smallestHc = smallestAbove("HC", 0), smallestVc = smallestAbove("VC", 0);
  const int64_t smallestTickets = smallestAbove("TICKET", 0);
  ASSERT_GT(smallestHc, 0);
  ASSERT_GT(smallestVc, 0);
  ASSERT_GT(smallestTickets, 0);

  struct Case {
    std::string body;
    std::string currency;
    int64_t missing;  // -1: no offer
  };
  const std::vector<Case> cases = {
      {R"({"hc":1})", "HC", 1},
      {"{\"hc\":" + std::to_string(smallestHc) + "}", "HC", smallestHc},  // exactly covered is not enough
      {"{\"vc\":" + std::to_string(smallestVc - 1) + "}", "VC", smallestVc - 1},
      {R"({"vc":1000000000})", "VC", -1},
      {R"({"hc":5,"vc":5})", "", -1},
      {R"({"tickets":1})", "TICKET", 1},
      {"{\"tickets\":" + std::to_string(smallestTickets - 1) + "}", "TICKET", smallestTickets - 1},
      {"{\"tickets\":" + std::to_string(smallestTickets) + "}", "TICKET",
       smallestAbove("TICKET", smallestTickets) > 0 ? smallestTickets : -1},
      {R"({"vc":5,"tickets":1})", "", -1},
      {"{}", "", -1},
  };
  for (const Case& c : cases) {
    Answer a = Post("/shop/ondemand", c.body, me);
    if (c.missing < 0) {
      EXPECT_EQ(a.status, 404) << c.body;
      continue;
    }
    ASSERT_EQ(a.status, 200) << c.body << ": " << a.body;
    const auto offer = Json(a);
    EXPECT_FALSE(offer.contains("stateVersion")) << c.body;
    EXPECT_EQ(Grants(offer, c.currency), smallestAbove(c.currency, c.missing)) << c.body;
    EXPECT_GT(Grants(offer, c.currency), c.missing) << c.body;
  }
}

TEST_F(ShopTest, APurchaseGrantsThePacksOwnAmountsOnceAResendIsGrantedOnceAndALimitHolds) {
  Signed me = Login("shop-buy");
  auto s = Full(me);
  const auto before = Balances(s);
  // The pack whose purchases are limited, and any other.
  std::optional<bj::object> limited, pack;
  for (auto& i : Items(s)) (IntOf(i, "purchaseLimit") > 0 ? limited : pack) = i;
  ASSERT_TRUE(limited && pack);
  ASSERT_EQ(IntOf(*limited, "purchasesRemaining"), IntOf(*limited, "purchaseLimit"));

  // The body may claim what it likes: the pack's own amounts are granted.
  const std::string body =
      "{\"itemId\":" + std::to_string(IntOf(*pack, "itemId")) + R"(,"vc":999999999,"hc":999999999})";
  Answer first = Post("/shop/purchase", body, me);
  ASSERT_EQ(first.status, 200) << first.body;
  const std::pair want{before.first + Grants(*pack, "HC"), before.second + Grants(*pack, "VC")};
  EXPECT_EQ(Balances(Json(first)), want);

  // The answer was lost and the same request comes again: the first answer, nothing more.
  Answer resent = Post("/shop/purchase", body, me);
  EXPECT_EQ(resent.status, 200);
  EXPECT_EQ(Balances(Json(resent)), want);
  EXPECT_EQ(Balances(Full(me)), want);
  EXPECT_EQ(Ledger(me), std::tuple(int64_t{1}, Grants(*pack, "HC"), Grants(*pack, "VC")));

  // A second purchase is a new one; the limited pack goes once its purchases are used up.
  const std::string limitedBody = "{\"itemId\":" + std::to_string(IntOf(*limited, "itemId")) + "}";
  for (int64_t n = IntOf(*limited, "purchaseLimit"); n > 0; --n) {
    Answer a = Post("/shop/purchase", limitedBody, me);
    ASSERT_EQ(a.status, 200) << a.body;
    me.version = std::string(Json(a)["stateVersion"].as_string());
  }
  s = Full(me);
  for (auto& i : Items(s)) EXPECT_NE(IntOf(i, "itemId"), IntOf(*limited, "itemId"));
  const auto spent = Balances(s);
  EXPECT_EQ(Post("/shop/purchase", limitedBody, me).status, 409);
  EXPECT_EQ(Balances(Full(me)), spent);
}

TEST_F(ShopTest, TheTicketPackGrantsItsTicketsOncePerPurchaseAndAResendIsAnsweredAsTheFirst) {
  Signed me = Login("shop-tickets");
  auto s = Full(me);
  const auto [hc, vc] = Balances(s);
  const auto [start, startPart] = Tickets(s);
  ASSERT_EQ(startPart, start);
  std::optional<bj::object> pack;
  for (auto& i : Items(s))
    if (Grants(i, "TICKET") > 0) pack = i;
  ASSERT_TRUE(pack);
  const int64_t n = Grants(*pack, "TICKET");
  EXPECT_EQ(Grants(*pack, "HC") + Grants(*pack, "VC"), 0);
  EXPECT_EQ(IntOf(*pack, "purchaseLimit"), 0);
  // It is the on-demand offer for a sign-up one ticket short.
  EXPECT_EQ(IntOf(Json(Post("/shop/ondemand", R"({"tickets":1})", me)), "itemId"), IntOf(*pack, "itemId"));

  const std::string body = R"({"itemId":)" + std::to_string(IntOf(*pack, "itemId")) + R"(,"tickets":999999})";
  const std::string version = me.version;
  Answer bought = Post("/shop/purchase", body, me);
  ASSERT_EQ(bought.status, 200) << bought.body;
  // The answer carries the tickets the sign-ups read, and nothing else changed.
  EXPECT_EQ(Tickets(Json(bought)), std::pair(start + n, start + n));
  EXPECT_EQ(Balances(Json(bought)), std::pair(hc, vc));
  Answer resent = Post("/shop/purchase", body, me.session, version);
  EXPECT_EQ(resent.body, bought.body);
  EXPECT_EQ(Tickets(Full(me)), std::pair(start + n, start + n));
  EXPECT_EQ(Ledger(me), std::tuple(int64_t{1}, int64_t{0}, int64_t{0}));

  // Another purchase is a new one, granted again; the pack stays in the shop.
  me.version = std::string(Json(bought)["stateVersion"].as_string());
  s = Ok("/shop/purchase", body, me);
  EXPECT_EQ(Tickets(s), std::pair(start + 2 * n, start + 2 * n));
  EXPECT_TRUE(std::ranges::any_of(Items(s), [&](auto& i) { return IntOf(i, "itemId") == IntOf(*pack, "itemId"); }));
  EXPECT_EQ(std::get<0>(Ledger(me)), 2);
}

TEST_F(ShopTest, UnknownItemsAnotherTeamsSessionAndHostileBodiesChangeNothing) {
  Signed me = Login("shop-me");
  Signed other = Login("shop-other");
  auto s = Full(me);
  const auto mine = Balances(s);
  const int64_t anyId = IntOf(Items(s).front(), "itemId");

  // Another team buys: its balance moves, this team's does not.
  Full(other);
  ASSERT_EQ(Post("/shop/purchase", "{\"itemId\":" + std::to_string(anyId) + "}", other).status, 200);
  EXPECT_EQ(Balances(Full(me)), mine);

  const std::string huge(1 << 20, 'x');
  for (const std::string& body :
       {std::string(R"({"itemId":0})"), std::string(R"({"itemId":-1001})"), std::string(R"({"itemId":99999999999})"),
        std::string(R"({"itemId":"1001"})"), std::string(R"({"itemId":1.5e300})"), std::string("[1001]"),
        std::string("not json"), R"({"itemId":)" + std::to_string(anyId) + R"(,"pad":")" + huge + "\"}"}) {
    Answer a = Post("/shop/purchase", body, me);
    EXPECT_GE(a.status, 400) << body.substr(0, 40);
    EXPECT_LT(a.status, 500) << body.substr(0, 40);
  }
  for (const std::string& body : {std::string(R"({"hc":-5})"), std::string(R"({"vc":"lots"})"),
                                  std::string(R"({"hc":4294967296})"), R"({"pad":")" + huge + "\"}"}) {
    Answer a = Post("/shop/ondemand", body, me);
    EXPECT_GE(a.status, 400) << body.substr(0, 40);
    EXPECT_LT(a.status, 500) << body.substr(0, 40);
    EXPECT_NE(a.status, 404) << body.substr(0, 40);
  }
  EXPECT_EQ(Balances(Full(me)), mine);
  EXPECT_EQ(std::get<0>(Ledger(me)), 0);
  EXPECT_EQ(Post("/shop/purchase", "{\"itemId\":" + std::to_string(anyId) + "}").status, 401);
  EXPECT_EQ(Post("/shop/ondemand", R"({"hc":1})").status, 401);
}

TEST_F(ShopTest, TheStarterOfferComesToTheInboxOnceFromTheSecondDayAndIsBoughtThroughItOnce) {
  Signed me = Login("shop-offer-message");
  auto s = Full(me);
  EXPECT_TRUE(Offers(s).empty());
  std::optional<bj::object> starter;
  for (auto& i : Items(s))
    if (i.contains("isWide") && i.at("isWide").as_bool()) starter = i;
  ASSERT_TRUE(starter);

  auto seen = OffersOver(me, 12);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_GE(seen.begin()->second, 3);  // not before the club's second day
  s = Full(me);
  ASSERT_EQ(Offers(s).size(), 1u);
  const bj::object offer = Offers(s).front();
  // It waits in the inbox, unread, and pops up over nothing.
  EXPECT_FALSE(offer.contains("read") && offer.at("read").as_bool());
  EXPECT_FALSE(offer.contains("autopopup") && offer.at("autopopup").as_bool());
  EXPECT_FALSE(offer.contains("hasRewards") && offer.at("hasRewards").as_bool());
  const auto payload = bj::parse(offer.at("data").as_string()).as_object();
  EXPECT_EQ(IntOf(payload.at("offer").as_object(), "itemId"), IntOf(*starter, "itemId"));
  EXPECT_EQ(Grants(payload.at("offer").as_object(), "HC"), Grants(*starter, "HC"));

  // Another team's session deletes by the same id in its own inbox: this team's offer stays.
  Signed other = Login("shop-offer-other");
  Full(other);
  Post("/inbox/delete", R"({"messageId":)" + std::to_string(offer.at("id").as_int64()) + "}", other);
  EXPECT_EQ(Offers(Full(me)).size(), 1u);

  // Bought from the popup: the pack's own amounts once, a resend answered as the first, then the message goes.
  const auto before = Balances(Full(me));
  const std::string body = "{\"itemId\":" + std::to_string(IntOf(*starter, "itemId")) + "}";
  const std::string version = me.version;
  Answer bought = Post("/shop/purchase", body, me);
  ASSERT_EQ(bought.status, 200) << bought.body;
  Answer resent = Post("/shop/purchase", body, me.session, version);
  EXPECT_EQ(resent.body, bought.body);
  const std::pair want{before.first + Grants(*starter, "HC"), before.second + Grants(*starter, "VC")};
  EXPECT_EQ(Balances(Full(me)), want);
  EXPECT_EQ(std::get<0>(Ledger(me)), 1);
  // Sold out, the offer goes from the inbox with the purchase's answer, before the popup asks to delete it.
  EXPECT_TRUE(Offers(Json(bought)).empty());
  EXPECT_TRUE(Offers(Full(me)).empty());
  EXPECT_EQ(Balances(Full(me)), want);

  // Later matches bring no second offer.
  EXPECT_TRUE(OffersOver(me, 6).empty());
}

TEST_F(ShopTest, AClubThatBoughtTheStarterOfferIsNotOfferedItInTheInbox) {
  Signed me = Login("shop-offer-bought");
  auto s = Full(me);
  for (auto& i : Items(s))
    if (i.contains("isWide") && i.at("isWide").as_bool())
      for (int64_t n = IntOf(i, "purchaseLimit"); n > 0; --n)
        Ok("/shop/purchase", "{\"itemId\":" + std::to_string(IntOf(i, "itemId")) + "}", me);
  EXPECT_TRUE(OffersOver(me, 12).empty());
}

TEST_F(ShopTest, TheOfferMessageGoesOnceTheStarterIsSoldOutInTheShopOrBeforeTheInboxLookedThisWay) {
  for (bool stored : {false, true}) {
    Signed me = Login(stored ? "shop-offer-stored" : "shop-offer-in-shop");
    ASSERT_EQ(OffersOver(me, 12).size(), 1u);
    auto s = Full(me);
    ASSERT_EQ(Offers(s).size(), 1u);
    const auto item = IntOf(bj::parse(Offers(s).front().at("data").as_string()).at("offer").as_object(), "itemId");
    if (stored) {
      // Bought by an earlier version, which left the message in the inbox: it goes at the next look.
      Db writer(dir.path / "data" / "server.db");
      writer.Prepare("INSERT INTO shop_purchases (account_id, at_ms, item_id, hc, vc) VALUES (?1, 0, ?2, 0, 0)")
          .Bind(me.userId, item)
          .Run();
    } else {
      // Bought in the shop: the answer already holds the inbox without it.
      auto got = Ok("/shop/purchase", "{\"itemId\":" + std::to_string(item) + "}", me);
      EXPECT_TRUE(Offers(got).empty());
    }
    EXPECT_TRUE(Offers(Full(me)).empty()) << stored;
    EXPECT_TRUE(OffersOver(me, 3).empty()) << stored << ": nor does it come again";
  }
}

}  // namespace
}  // namespace tolva::server::test
