// The bundled server's transfer market: the two sections and their offers, a buy, a section's reroll for soft
// currency or a free one, a player's sale, the roster's bounds, and the refusals that change nothing.
#include <gtest/gtest.h>

#include <map>

#include "server/db.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

// Helpers that read a state's JSON, build request bodies and change balances behind the server's
// back. Requests sent with a Signed carry its state version, which Ok moves on after each success;
// Full leaves it alone, so tests that need the newest version copy it from the state they fetched.
class MarketTest : public ServerTest {
 protected:
  // Sends the session without a version, so the server answers with the whole state and not a
  // delta.
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
  // The reference points into the given state, which must outlive it. A missing section fails the
  // test and gives an empty object, on which a later at() throws.
  static const bj::object& Section(const bj::object& state, int64_t id) {
    for (auto& s : state.at("transferMarket").at("sections").as_array())
      if (s.at("id").as_int64() == id) return s.as_object();
    ADD_FAILURE() << "no section " << id;
    static const bj::object none;
    return none;
  }
  static const bj::array& Offers(const bj::object& state, int64_t section) {
    return Section(state, section).at("offers").as_array();
  }
  // Costs are stored as negative effects, so the sign is turned: a minValue of -300 in VC gives
  // 300. A currency the offer doesn't list costs 0.
  static int64_t Cost(const bj::object& offer, std::string_view currency) {
    for (auto& c : offer.at("costs").as_array())
      if (c.at("subType").as_string() == currency) return -c.at("minValue").as_int64();
    return 0;
  }
  static std::string OfferBody(const bj::value& offer) {
    return R"({"offerId":)" + std::to_string(offer.at("offerId").as_int64()) + "}";
  }
  static std::string PlayerBody(int64_t id) { return R"({"playerId":)" + std::to_string(id) + "}"; }
  static std::string Reroll(int section, bool free) {
    return R"({"sectionId":)" + std::to_string(section) + R"(,"useFreeReroll":)" + (free ? "true" : "false") + "}";
  }
  /// A free reroll paid by the video of that transaction.
  static std::string VideoReroll(int section, const std::string& transactionId) {
    return R"({"sectionId":)" + std::to_string(section) + R"(,"useFreeReroll":true,"transactionId":")" + transactionId +
           "\"}";
  }
  /// The market's watches left in the state's "videoLimits", or -1 when it has none.
  static int64_t MarketWatches(const bj::object& state) {
    // An entry without "currentValue" counts as zero watches left, which differs from having no
    // entry at all.
    for (auto& l : state.at("videoLimits").as_array())
      if (l.at("type").as_string() == "TRANSFER_REROLL")
        return l.as_object().contains("currentValue") ? l.at("currentValue").as_int64() : 0;
    return -1;
  }
  // Posts a request that must succeed and takes over the new version, so the next post is a fresh
  // request from an up-to-date client. On a refusal the test fails, the version stays and the
  // returned object is empty.
  bj::object Ok(std::string path, std::string body, Signed& who) {
    Answer a = Post(path, body, who);
    EXPECT_EQ(a.status, 200) << path << " " << body << ": " << a.body;
    if (a.status != 200) return {};
    auto o = Json(a);
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  // Counts the recorded purchases of all teams in the database, so a test with two clubs would see
  // both.
  int64_t Purchases() {
    Db reader(dir.path / "data" / "server.db");
    auto& q = reader.Prepare("SELECT count(*) FROM market_purchases");
    q.Step();
    return q.Int(0);
  }
  // Writes through a connection of its own and has no WHERE clause: every team gets this VC, and
  // 1000 HC with it. Call it after the logins whose teams need the money, and fetch the state
  // again before comparing balances.
  void SetVc(int vc) {
    Db(dir.path / "data" / "server.db")
        .Prepare("UPDATE game_teams SET body = json_set(body, '$.vc', ?1, '$.hc', 1000)")
        .Bind(vc)
        .Run();
  }
  /// What a refused request must leave as it was: the market, the roster, the staff and the balances.
  static std::string Kept(const bj::object& s) {
    // The slash keeps the two balances apart; without it 1 and 23 would read the same as 12 and 3.
    return bj::serialize(s.at("transferMarket")) + bj::serialize(s.at("team").at("players")) +
           bj::serialize(s.at("staff")) + std::to_string(s.at("team").at("vc").as_int64()) + "/" +
           std::to_string(s.at("team").at("hc").as_int64());
  }
  // An empty "currentRole" marks a player who isn't fielded, and so one that may be sold while the
  // roster is large enough.
  static std::vector<int64_t> Bench(const bj::object& s) {
    std::vector<int64_t> ids;
    for (auto& p : s.at("team").at("players").as_array())
      if (p.at("currentRole").as_string().empty()) ids.push_back(p.at("playerId").as_int64());
    return ids;
  }
};

TEST_F(MarketTest, TheMarketHasAPlayerAndAStaffSectionWithPricedOffersAndARefreshAhead) {
  Signed me = Login("market-new");
  auto s = Full(me);
  auto& sections = s.at("transferMarket").at("sections").as_array();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(Section(s, 1).at("title").as_string(), "TRANSFER_MARKET_SECTION_PLAYERS");
  EXPECT_EQ(Section(s, 2).at("title").as_string(), "TRANSFER_MARKET_SECTION_STAFF");
  std::set<int64_t> ids;
  for (int section : {1, 2}) {
    auto& reroll = Section(s, section).at("reroll").as_object();
    EXPECT_GT(reroll.at("next").as_int64(), clock->NowMs()) << section;
    EXPECT_GT(reroll.at("costs").at("vc").as_int64(), 0) << section;
    EXPECT_GT(reroll.at("freeRerollsAvailable").as_int64(), 0) << section;
    ASSERT_FALSE(Offers(s, section).empty()) << section;
    for (auto& o : Offers(s, section)) {
      // Ids of both sections go into one set, so a repeat within a section or across the two makes
      // the set smaller than the sum of the offers checked below.
      ids.insert(o.at("offerId").as_int64());
      EXPECT_GT(Cost(o.as_object(), "VC"), 0);
      EXPECT_FALSE(o.at("bought").as_bool());
      // The two kinds of offer name their subject and its picture differently: "player" with
      // "profilePicture", "staff" with "picture".
      auto& who = o.at(section == 1 ? "player" : "staff").as_object();
      EXPECT_FALSE(who.at("name").as_string().empty());
      EXPECT_TRUE(who.contains(section == 1 ? "profilePicture" : "picture"));
      EXPECT_GT(who.at("sellingPrice").as_int64(), 0);
    }
  }
  EXPECT_EQ(ids.size(), Offers(s, 1).size() + Offers(s, 2).size()) << "offer ids are all different";
  for (auto& p : s.at("team").at("players").as_array()) EXPECT_GT(p.at("sellingPrice").as_int64(), 0);
  EXPECT_EQ(bj::serialize(Full(me).at("transferMarket")), bj::serialize(s.at("transferMarket")))
      << "reading the market draws the same offers";
  // What the sections' lock hints read: the offers' unlock rules and the rooms that open more offers.
  std::set<std::string> rules, rooms;
  for (auto& u : s.at("unlocks").as_array())
    if (u.at("condition").at("fameLevel").as_int64() > 0) rules.insert(std::string(u.at("feature").as_string()));
  for (auto& r : s.at("gamingHouse").at("rooms").as_array()) rooms.insert(std::string(r.at("type").as_string()));
  EXPECT_TRUE(rules.contains("PLAYER_OFFERS") && rules.contains("STAFF_OFFERS"));
  EXPECT_TRUE(rooms.contains("TALENT_ACQUISITION") && rooms.contains("TEAM_MANAGEMENT"));
}

// No two staff offers of a section share a name, in any club's market or after a reroll.
// Nor does one take the name of the club's coach or of a staff member the club employs.
TEST_F(MarketTest, NoTwoStaffOffersOfASectionShareAName) {
  int sections = 0;
  for (int club = 0; club < 12; ++club) {
    Signed me = Login("market-names-" + std::to_string(club));
    for (int reroll = 0; reroll < 3; ++reroll) {
      auto s = Full(me);
      // The set starts with the names already taken in the club, so one failed insert catches both
      // a clash with them and a repeat among the offers.
      std::set<std::string> names{std::string(s.at("team").at("coachName").as_string())};
      for (auto& member : s.at("staff").as_array()) names.insert(std::string(member.at("name").as_string()));
      for (auto& o : Offers(s, 2)) {
        std::string name(o.at("staff").at("name").as_string());
        EXPECT_TRUE(names.insert(name).second) << "club " << club << ", reroll " << reroll << ": " << name << " twice";
      }
      ++sections;
      // Nobody tops up the balance here, so a new club's own VC must cover three paid rerolls; the
      // last one is paid though its offers aren't looked at.
      Ok("/transfer/v2/reroll", Reroll(2, false), me);
    }
  }
  // Twelve clubs with three looks each make 36, which shows that no round was skipped.
  EXPECT_EQ(sections, 36);
}

// A coach offered hands the team a training plan or restores its condition: one of the roles that hand a plan
// names the type of one of the club's limited plans, which trains attributes the players have.
TEST_F(MarketTest, ACoachsRewardIsALimitedPlanThatTrainsRealAttributesOrCondition) {
  std::map<std::string, int> roles;
  for (int club = 0; club < 8; ++club) {
    Signed me = Login("market-coaches-" + std::to_string(club));
    for (int reroll = 0; reroll < 3; ++reroll) {
      auto s = Full(me);
      // Gathered from the club's own players, so a plan that trains an attribute none of them has
      // fails below.
      std::set<std::string> attributes;
      for (auto& p : s.at("team").at("players").as_array())
        for (auto& a : p.at("attributes").as_array()) attributes.insert(std::string(a.at("type").as_string()));
      for (auto& o : Offers(s, 2)) {
        auto& staff = o.at("staff").as_object();
        if (staff.at("position").as_string() != "TRAINING") continue;
        const std::string role(staff.at("role").as_string());
        auto& reward = staff.at("rewardEffect").as_object();
        ++roles[role];
        // This role restores condition directly and names no plan, so the search for a plan is
        // skipped.
        if (role == "STRATEGIC") {
          EXPECT_EQ(reward.at("effectType").as_string(), "CONDITION");
          continue;
        }
        ASSERT_EQ(reward.at("effectType").as_string(), "CREATE_TRAINING") << role;
        EXPECT_GE(reward.at("minValue").as_int64(), 1) << role;
        int plans = 0;
        for (auto& p : s.at("trainingPlans").as_array()) {
          auto& config = p.at("config").as_object();
          // The reward's "subType" must match the "trainingType" of exactly one plan: none would
          // leave the coach's reward empty, and two would make it ambiguous.
          if (config.at("trainingType") != reward.at("subType")) continue;
          ++plans;
          EXPECT_EQ(config.at("unlockCondition").as_string(), "LIMITED") << reward.at("subType");
          for (auto& e : config.at("effects").as_array()) {
            EXPECT_EQ(e.at("effectType").as_string(), "ATTRIBUTE");
            EXPECT_TRUE(attributes.contains(std::string(e.at("subType").as_string()))) << e.at("subType");
          }
        }
        EXPECT_EQ(plans, 1) << role << " hands " << reward.at("subType");
      }
      Ok("/transfer/v2/reroll", Reroll(2, false), me);
    }
  }
  // Offers are drawn, so a role might not turn up at all. Each must have been seen at least once
  // in the 24 sections, or the checks above would have proved nothing about it.
  EXPECT_GT(roles["STRATEGIC"], 0);
  EXPECT_GT(roles["PERSONAL"], 0);
  EXPECT_GT(roles["POSITION"], 0);
}

// A player and a staff member bought at the prices shown and charged once on a resend; a player sold for the
// quoted price; a paid reroll and a free one bring new offers; each charge recorded once.
TEST_F(MarketTest, BuysSalesAndRerollsChargeThePricesShownOnce) {
  Signed me = Login("market-order");
  // Done before the state is read, so that the balances noted below already include it.
  SetVc(50000);
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  const int64_t vc = s["team"].at("vc").as_int64(), hc = s["team"].at("hc").as_int64();
  const size_t players = s["team"].at("players").as_array().size();
  const auto& offer = Offers(s, 1)[0].as_object();
  // The version from before the buy is kept, because Ok replaces the one in me and the resend
  // below has to repeat the first request exactly.
  const std::string body = OfferBody(offer), version = me.version;
  auto bought = Ok("/transfer/v2/buy", body, me);
  EXPECT_EQ(bought["team"].at("vc").as_int64(), vc - Cost(offer, "VC"));
  EXPECT_EQ(bought["team"].at("hc").as_int64(), hc - Cost(offer, "HC"));
  EXPECT_EQ(bought["team"].at("players").as_array().size(), players + 1);
  EXPECT_EQ(bought["team"].at("players").as_array().back().at("name"), offer.at("player").at("name"));
  EXPECT_TRUE(Offers(bought, 1)[0].at("bought").as_bool());
  EXPECT_EQ(Offers(bought, 1)[0].at("player").at("name"), offer.at("player").at("name"))
      << "a bought offer goes on showing the player bought, though the team now has that name";
  Answer resent = Post("/transfer/v2/buy", body, me.session, version);
  EXPECT_EQ(resent.status, 200) << "a resend is answered as the first";
  EXPECT_EQ(Full(me)["team"].at("vc").as_int64(), vc - Cost(offer, "VC")) << "and charged once";
  // The same body without the old version isn't taken for a resend, so it is judged anew and meets
  // an offer already bought.
  EXPECT_EQ(Post("/transfer/v2/buy", body, me.session, "").status, 409) << "a new buy of a bought offer";

  auto withStaff = Full(me);
  me.version = std::string(withStaff["stateVersion"].as_string());
  const size_t staff = withStaff["staff"].as_array().size();
  // The first staff fill the one open slot of each room: a sale of the one in the offer's room opens it.
  const auto& staffOffer = Offers(withStaff, 2)[0].as_object();
  // Walks the snapshot taken before the sale, so selling inside the loop doesn't disturb it. The
  // refused buy comes first, to show that the slot is what stood in the way.
  for (auto& member : withStaff["staff"].as_array())
    if (member.at("position") == staffOffer.at("staff").at("position")) {
      EXPECT_EQ(Post("/transfer/v2/buy", OfferBody(staffOffer), me).status, 409) << "no free slot";
      Ok("/staff/sell",
         R"({"staffId":)" + std::to_string(member.at("staffId").as_int64()) + R"(,"position":")" +
             std::string(member.at("position").as_string()) + "\"}",
         me);
    }
  auto hired = Ok("/transfer/v2/buy", OfferBody(staffOffer), me);
  // One member sold and one hired leave the count where it was, with the new one at the end of the
  // list.
  EXPECT_EQ(hired["staff"].as_array().size(), staff);
  EXPECT_EQ(hired["staff"].as_array().back().at("name"), staffOffer.at("staff").at("name"));
  EXPECT_EQ(bj::serialize(Offers(hired, 2)[0].at("staff").at("name")), bj::serialize(staffOffer.at("staff").at("name")))
      << "a bought offer goes on showing the member bought";
  // The hired name now belongs to the club's staff, so the section's other offers may not carry
  // it.
  for (size_t i = 1; i < Offers(hired, 2).size(); ++i)
    EXPECT_NE(Offers(hired, 2)[i].at("staff").at("name"), staffOffer.at("staff").at("name")) << i;

  // A benched player is picked because a fielded one can't be sold. The quote is read from the
  // state before the sale, and the sale must pay exactly that.
  const int64_t bench = Bench(hired).front();
  int64_t quoted = 0;
  for (auto& p : hired["team"].at("players").as_array())
    if (p.at("playerId").as_int64() == bench) quoted = p.at("sellingPrice").as_int64();
  const int64_t before = Full(me)["team"].at("vc").as_int64();
  auto sold = Ok("/player/sell", PlayerBody(bench), me);
  EXPECT_EQ(sold["team"].at("vc").as_int64(), before + quoted);
  // One bought and one sold bring the roster back to its first size.
  EXPECT_EQ(sold["team"].at("players").as_array().size(), players);

  auto ahead = Full(me);
  me.version = std::string(ahead["stateVersion"].as_string());
  const int64_t price = Section(ahead, 1).at("reroll").at("costs").at("vc").as_int64();
  // Noted before the paid reroll and compared after the free one, which must have lowered it by
  // one: the paid reroll in between may not use up a free one.
  const int64_t free = Section(ahead, 1).at("reroll").at("freeRerollsAvailable").as_int64();
  auto paid = Ok("/transfer/v2/reroll", Reroll(1, false), me);
  EXPECT_EQ(paid["team"].at("vc").as_int64(), ahead["team"].at("vc").as_int64() - price);
  EXPECT_NE(bj::serialize(Offers(paid, 1)), bj::serialize(Offers(ahead, 1)));
  EXPECT_FALSE(Offers(paid, 1)[0].at("bought").as_bool());
  EXPECT_EQ(bj::serialize(Offers(paid, 2)), bj::serialize(Offers(ahead, 2))) << "the other section stays";
  auto freeOne = Ok("/transfer/v2/reroll", Reroll(1, true), me);
  EXPECT_FALSE(freeOne.contains("team")) << "a free reroll charges nothing";
  EXPECT_EQ(Section(freeOne, 1).at("reroll").at("freeRerollsAvailable").as_int64(), free - 1);
  // The resend, the refused buys and the staff sale add no row here.
  EXPECT_EQ(Purchases(), 5) << "two buys, a sale and two rerolls";
}

// The roster stays between five and ten: a buy beyond ten, a sale below six and a fielded player's sale are
// refused; an offer rerolled away cannot be bought; a free reroll with none left is refused.
TEST_F(MarketTest, TheRosterStaysBetweenFiveAndTenAndStaleOffersAndSpentRerollsAreRefused) {
  Signed me = Login("market-bounds");
  // Enough VC that money can't be the reason for a refusal below; what remains is the roster, the
  // lineup or the offer itself.
  SetVc(1000000);
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  int64_t fielded = 0;
  for (auto& p : s["team"].at("players").as_array())
    if (!p.at("currentRole").as_string().empty()) fielded = p.at("playerId").as_int64();
  EXPECT_EQ(Post("/player/sell", PlayerBody(fielded), me).status, 409);
  // Buys one open offer per turn until ten are held. Each turn reads the state anew, since a buy
  // changes the offers and the version; when everything in the section is bought, a paid reroll
  // brings new ones.
  while (Full(me)["team"].at("players").as_array().size() < 10) {
    auto now = Full(me);
    me.version = std::string(now["stateVersion"].as_string());
    const bj::value* open = nullptr;
    for (auto& o : Offers(now, 1))
      if (!o.at("bought").as_bool()) open = &o;
    if (!open) {
      Ok("/transfer/v2/reroll", Reroll(1, false), me);
      continue;
    }
    Ok("/transfer/v2/buy", OfferBody(*open), me);
  }
  // Rerolled once more so that the first offer is unbought: a bought one would also answer 409 and
  // hide whether the roster's bound works.
  auto full = Ok("/transfer/v2/reroll", Reroll(1, false), me);
  auto held = Full(me);
  EXPECT_EQ(Post("/transfer/v2/buy", OfferBody(Offers(full, 1)[0]), me).status, 409) << "ten players";
  EXPECT_EQ(Kept(Full(me)), Kept(held));

  auto stale = Offers(full, 1)[0];
  Ok("/transfer/v2/reroll", Reroll(1, false), me);
  held = Full(me);
  // The roster is still full here, so 400 in place of 409 shows that an unknown offer is told
  // before the roster's bound.
  EXPECT_EQ(Post("/transfer/v2/buy", OfferBody(stale), me).status, 400) << "rerolled away";
  while (Section(Full(me), 1).at("reroll").at("freeRerollsAvailable").as_int64() > 0)
    Ok("/transfer/v2/reroll", Reroll(1, true), me);
  held = Full(me);
  // The loop above used up the free rerolls, and the large balance doesn't help: a free reroll
  // isn't turned into a paid one.
  EXPECT_EQ(Post("/transfer/v2/reroll", Reroll(1, true), me).status, 409);
  EXPECT_EQ(Kept(Full(me)), Kept(held));

  // Ten players less the five on the bench leave five. The last of these sales starts from six,
  // the smallest roster that may still sell.
  for (int64_t id : Bench(held)) Ok("/player/sell", PlayerBody(id), me);
  auto five = Full(me);
  ASSERT_EQ(five["team"].at("players").as_array().size(), 5u);
  // Five are left, all fielded: the roster's bound is told before the lineup.
  Answer last = Post("/player/sell", PlayerBody(fielded), me);
  EXPECT_EQ(last.status, 409);
  // A fielded player's sale and a roster of five both answer 409, so the text must tell which rule
  // refused it.
  EXPECT_NE(last.body.find("five players"), std::string::npos) << last.body;
  EXPECT_EQ(Kept(Full(me)), Kept(five));
}

// Every route refuses hostile bodies and prices the team cannot pay with a 4xx and changes nothing.
TEST_F(MarketTest, HostileBodiesAndUnpaidPricesAreRefusedAndChangeNothing) {
  Signed me = Login("market-hostile");
  auto before = Full(me);
  // One mebibyte of digits in quotes: both far too long and of the wrong type.
  const std::string huge = "{\"offerId\":\"" + std::string(1 << 20, '1') + "\"}";
  const std::vector<std::string> common = {"{}", "[]", "not json", "null", huge};
  // Takes the list by value and appends the bodies that are wrong on any route, so each route gets
  // its own cases and the common ones.
  auto with = [&](std::vector<std::string> bodies) {
    bodies.insert(bodies.end(), common.begin(), common.end());
    return bodies;
  };
  std::map<std::string, std::vector<std::string>> cases = {
      {"/transfer/v2/buy", with({R"({"offerId":"1"})", R"({"offerId":-1})", R"({"offerId":99999999999})",
                                 R"({"offerId":1.5})", R"({"offerId":424242})", R"({"offerId":null})"})},
      {"/transfer/v2/reroll",
       with({R"({"sectionId":3,"useFreeReroll":false})", R"({"sectionId":-1,"useFreeReroll":true})",
             R"({"sectionId":"1","useFreeReroll":false})", R"({"sectionId":1,"useFreeReroll":"yes"})",
             R"({"sectionId":99999999999,"useFreeReroll":false})", R"({"sectionId":0})",
             R"({"sectionId":1,"useFreeReroll":true,"transactionId":"1 2; DROP TABLE video_grants"})",
             R"({"sectionId":2,"useFreeReroll":true,"transactionId":")" + std::string(1 << 20, '7') + "\"}",
             R"({"sectionId":1,"useFreeReroll":true,"transactionId":42})"})},
      {"/player/sell", with({R"({"playerId":"1"})", R"({"playerId":-1})", R"({"playerId":99999999999})",
                             R"({"playerId":424242})", R"({"playerId":[1]})"})},
  };
  for (auto& [path, bodies] : cases)
    for (auto& body : bodies) {
      Answer a = Post(path, body, me);
      // The status must be a 4xx: a 5xx would mean that the body got as far as an unexpected
      // error.
      EXPECT_GE(a.status, 400) << path << " " << body.substr(0, 60);
      EXPECT_LT(a.status, 500) << path << " " << body.substr(0, 60);
    }
  EXPECT_EQ(Kept(Full(me)), Kept(before));
  // Ten VC is less than an offer or a reroll costs, so these well-formed requests fail on the
  // price alone.
  SetVc(10);
  auto poor = Full(me);
  EXPECT_EQ(Post("/transfer/v2/buy", OfferBody(Offers(poor, 1)[0]), me).status, 400);
  EXPECT_EQ(Post("/transfer/v2/reroll", Reroll(2, false), me).status, 400);
  EXPECT_EQ(Kept(Full(me)), Kept(poor));
  // Neither the malformed nor the unpaid requests may leave a recorded purchase behind.
  EXPECT_EQ(Purchases(), 0);
}

// Another club's session reaches only its own market and roster, whatever ids it names.
TEST_F(MarketTest, AnotherClubsSessionChangesNothingOfThisMarketOrRoster) {
  Signed mine = Login("market-mine"), theirs = Login("market-theirs");
  // Both clubs get the money, so the other club's requests can't fail merely for lack of it.
  SetVc(50000);
  auto before = Full(mine);
  Post("/transfer/v2/buy", OfferBody(Offers(before, 1)[0]), theirs);  // their own offer of that id, if any
  Post("/transfer/v2/buy", OfferBody(Offers(before, 2)[0]), theirs);
  // The id belongs to a player of the first club, and the seller's own roster doesn't hold it.
  EXPECT_EQ(Post("/player/sell", PlayerBody(Bench(before).front()), theirs).status, 400);
  Ok("/transfer/v2/reroll", Reroll(1, false), theirs);
  Ok("/transfer/v2/reroll", VideoReroll(2, "5_1"), theirs);
  // Compared after the other club's rerolls too, one paid and one by video, which must have
  // changed that club's market alone.
  EXPECT_EQ(Kept(Full(mine)), Kept(before));
  EXPECT_EQ(MarketWatches(Full(mine)), MarketWatches(before));
  EXPECT_EQ(Post("/transfer/v2/reroll", VideoReroll(2, "5_1"), mine).status, 200) << "a video id is the club's own";
}

// A reroll by video spends one of its section's free rerolls and one of the market's watches, each video once:
// the same transaction again, or a video once the section has none left, is refused and grants nothing.
TEST_F(MarketTest, ARerollByVideoSpendsAWatchOnceAndNoneWhenNoneAreLeft) {
  Signed me = Login("market-video");
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  const int64_t watches = MarketWatches(s), free = Section(s, 2).at("reroll").at("freeRerollsAvailable").as_int64();
  // The market's watches are the free rerolls of both sections together, so one video lowers the
  // sum and its own section's count.
  EXPECT_EQ(watches, free + Section(s, 1).at("reroll").at("freeRerollsAvailable").as_int64());
  auto rerolled = Ok("/transfer/v2/reroll", VideoReroll(2, "7_1"), me);
  EXPECT_EQ(MarketWatches(rerolled), watches - 1) << "the answer carries the watches left";
  EXPECT_EQ(Section(rerolled, 2).at("reroll").at("freeRerollsAvailable").as_int64(), free - 1);
  EXPECT_NE(bj::serialize(Offers(rerolled, 2)), bj::serialize(Offers(s, 2)));
  auto held = Full(me);
  // Ok has moved the version on, so this is a new request that names a used video, not a resend
  // answered from the first.
  Answer replayed = Post("/transfer/v2/reroll", VideoReroll(2, "7_1"), me);
  EXPECT_EQ(replayed.status, 409) << replayed.body;
  EXPECT_EQ(Kept(Full(me)), Kept(held));
  EXPECT_EQ(MarketWatches(Full(me)), watches - 1);

  // Starts at 2 because 7_1 is spent, and gives each reroll a new transaction, until the staff
  // section has no free reroll left.
  for (int i = 2; Section(Full(me), 2).at("reroll").at("freeRerollsAvailable").as_int64() > 0; ++i)
    Ok("/transfer/v2/reroll", VideoReroll(2, "7_" + std::to_string(i)), me);
  held = Full(me);
  Answer spent = Post("/transfer/v2/reroll", VideoReroll(2, "7_99"), me);
  EXPECT_EQ(spent.status, 409) << spent.body;
  EXPECT_EQ(Kept(Full(me)), Kept(held));
  EXPECT_EQ(MarketWatches(Full(me)), MarketWatches(held));
  // With the staff section at zero, the watches left must equal the players' free rerolls.
  EXPECT_EQ(MarketWatches(held), Section(held, 1).at("reroll").at("freeRerollsAvailable").as_int64())
      << "the players' rerolls are still there";
  EXPECT_EQ(MarketWatches(Ok("/transfer/v2/reroll", VideoReroll(1, "7_99"), me)), MarketWatches(held) - 1)
      << "the refused video was granted nothing, and may pay another section";
}

// The offers are replaced when the period turns, with its rerolls and purchases forgotten.
TEST_F(MarketTest, TheOffersRefreshWhenThePeriodTurns) {
  Signed me = Login("market-refresh");
  SetVc(50000);
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  // The first offer is bought so that the turn has a purchase to forget.
  Ok("/transfer/v2/buy", OfferBody(Offers(s, 1)[0]), me);
  const int64_t next = Section(s, 1).at("reroll").at("next").as_int64();
  // Lands one millisecond before the announced time: with the turn at 1000 and the clock at 400 it
  // advances by 599, and the single step below reaches 1000 exactly.
  clock->Advance(next - clock->NowMs() - 1);
  EXPECT_TRUE(Offers(Full(me), 1)[0].at("bought").as_bool()) << "a millisecond before the turn";
  clock->Advance(1);
  auto fresh = Full(me);
  EXPECT_FALSE(Offers(fresh, 1)[0].at("bought").as_bool());
  // The new offer must have another id too, so that a request naming last period's offer can't buy
  // this one.
  EXPECT_NE(Offers(fresh, 1)[0].at("offerId"), Offers(s, 1)[0].at("offerId"));
  EXPECT_GT(Section(fresh, 1).at("reroll").at("next").as_int64(), next);
}

}  // namespace
}  // namespace tolva::server::test
