// The bundled server's vanity items: the items a new club owns, an item worn on one player's portrait at a time,
// taken off and seen; drops after matches and seasons; merging into a loot box; and the refusals that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

const std::set<std::string> kLayers = {
    "Background", "HairBack",      "Body", "Head",   "Face",          "HairMid", "Shirt",     "Jersey",
    "Forearms",   "NeckAccessory", "Vest", "Jacket", "FaceAccessory", "Glasses", "HairFront", "Hat"};

class VanityTest : public ServerTest {
 protected:
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
  bj::object Ok(std::string path, std::string body, Signed& who) {
    Answer a = Post(path, body, who);
    EXPECT_EQ(a.status, 200) << path << " " << body << ": " << a.body;
    if (a.status != 200) return {};
    auto o = Json(a);
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  static const bj::array& Items(const bj::object& s) { return s.at("vanityItems").as_array(); }
  static bj::object ItemOf(const bj::object& s, int64_t id) {
    for (auto& i : Items(s))
      if (i.at("id").as_int64() == id) return i.as_object();
    ADD_FAILURE() << "no item " << id;
    return {};
  }
  static bool Seen(const bj::object& item) { return !item.contains("seen") || item.at("seen").as_bool(); }
  static bool Equipped(const bj::object& item) { return item.contains("equipped") && item.at("equipped").as_bool(); }
  static int64_t PlayerId(const bj::object& s, size_t i) {
    return s.at("team").at("players").as_array().at(i).at("playerId").as_int64();
  }
  /// What the player wears in a slot ("head"), or null.
  static bj::value WornBy(const bj::object& s, int64_t playerId, const char* slot) {
    for (auto& p : s.at("team").at("players").as_array()) {
      if (p.at("playerId").as_int64() != playerId) continue;
      const auto& v = p.at("profilePicture").at("vanityitems").as_object();
      return v.contains(slot) ? v.at(slot) : bj::value();
    }
    ADD_FAILURE() << "no player " << playerId;
    return {};
  }
  static std::string Equip(int64_t item, int64_t player) {
    return R"({"vanityId":)" + std::to_string(item) + R"(,"playerId":)" + std::to_string(player) + "}";
  }
  static std::string Unequip(const char* slot, int64_t player) {
    return R"({"slot":")" + std::string(slot) + R"(","playerId":)" + std::to_string(player) + "}";
  }
  static std::string Ids(const std::vector<int64_t>& ids) {
    std::string out = R"({"vanityIds":[)";
    for (size_t n = 0; n < ids.size(); ++n) out += (n ? "," : "") + std::to_string(ids[n]);
    return out + "]}";
  }
  static std::set<int64_t> Owned(const bj::object& s) {
    std::set<int64_t> ids;
    for (auto& i : Items(s)) ids.insert(i.at("id").as_int64());
    return ids;
  }
  /// A club after three days of league play: its two start items and what the matches and the season dropped.
  bj::object WithDrops(Signed& me) {
    clock->Advance(3 * 86'400'000LL);
    auto s = Full(me);
    me.version = std::string(s["stateVersion"].as_string());
    EXPECT_GE(Items(s).size(), 4u);
    return s;
  }
  /// What a refused request must leave as it was: the items and every portrait's worn items.
  static std::string Kept(const bj::object& s) {
    std::string out = bj::serialize(s.at("vanityItems"));
    for (auto& p : s.at("team").at("players").as_array())
      out += bj::serialize(p.at("profilePicture").at("vanityitems"));
    return out;
  }
};

// A new club owns a head and an eye item, not yet seen (written false), each complete from the catalogue: its slot,
// its rarity and the portrait layers it replaces, each a layer of the portrait with a sprite, a palette and a mode.
TEST_F(VanityTest, ANewClubOwnsTwoUnseenItemsCompletedFromTheCatalogue) {
  Signed me = Login("vanity-new");
  auto s = Full(me);
  ASSERT_EQ(Items(s).size(), 2u);
  std::set<std::string> slots;
  for (auto& v : Items(s)) {
    const auto& i = v.as_object();
    ASSERT_TRUE(i.contains("seen")) << "an unseen item says so";
    EXPECT_FALSE(i.at("seen").as_bool());
    EXPECT_FALSE(Equipped(i));
    slots.insert(std::string(i.at("slot").as_string()));
    EXPECT_TRUE(i.contains("rarity"));
    const auto& assets = i.at("assets").as_array();
    ASSERT_FALSE(assets.empty());
    for (auto& a : assets) {
      EXPECT_TRUE(kLayers.contains(std::string(a.at("layer").as_string()))) << a;
      const auto& d = a.at("definition").as_object();
      EXPECT_FALSE(d.at("sprite").as_string().empty());
      EXPECT_FALSE(d.at("palette").as_string().empty());
      EXPECT_EQ(d.at("mode").as_string(), "PORTRAIT");
    }
  }
  EXPECT_EQ(slots, (std::set<std::string>{"HEAD", "EYE"}));
  // The part stays the same until something changes it.
  EXPECT_EQ(bj::serialize(Full(me).at("vanityItems")), bj::serialize(s.at("vanityItems")));
}

// An item is worn by one player at a time: equipped on a second player it leaves the first; a slot taken off stays
// empty, and what was equipped is as it was after the server starts again.
TEST_F(VanityTest, AnItemIsWornByOnePlayerAtATimeAndKeptAcrossARestart) {
  Signed me = Login("vanity-equip");
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  const int64_t a = PlayerId(s, 0), b = PlayerId(s, 1);
  int64_t head = 0, eye = 0;
  for (auto& i : Items(s)) (i.at("slot").as_string() == "HEAD" ? head : eye) = i.at("id").as_int64();

  auto on = Ok("/vanity/equip", Equip(head, a), me);
  ASSERT_TRUE(on.contains("team"));
  auto worn = WornBy(on, a, "head");
  ASSERT_TRUE(worn.is_object());
  EXPECT_EQ(worn.at("id").as_int64(), head);
  EXPECT_FALSE(worn.at("assets").as_array().empty()) << "the portrait carries the item's layers";
  EXPECT_TRUE(Equipped(ItemOf(on, head)));
  EXPECT_TRUE(Seen(ItemOf(on, head)));

  auto moved = Ok("/vanity/equip", Equip(head, b), me);
  EXPECT_TRUE(WornBy(moved, a, "head").is_null());
  EXPECT_EQ(WornBy(moved, b, "head").at("id").as_int64(), head);
  Ok("/vanity/equip", Equip(eye, b), me);

  auto off = Ok("/vanity/unequip", Unequip("HEAD", b), me);
  EXPECT_TRUE(WornBy(off, b, "head").is_null());
  EXPECT_EQ(WornBy(off, b, "eye").at("id").as_int64(), eye);
  EXPECT_FALSE(Equipped(ItemOf(off, head)));
  EXPECT_TRUE(Equipped(ItemOf(off, eye)));
  Ok("/vanity/unequip", Unequip("NECK", b), me);  // an empty slot stays empty

  const std::string kept = Kept(Full(me));
  server.reset();
  server = std::make_unique<Server>(Options());
  EXPECT_EQ(Kept(Full(me)), kept);
}

// A player sold with an item on leaves it to the club, and the answer says it is worn no more.
TEST_F(VanityTest, APlayerSoldWithAnItemOnLeavesItUnworn) {
  Signed me = Login("vanity-sold");
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  int64_t bench = 0;
  for (auto& p : s.at("team").at("players").as_array())
    if (p.at("currentRole").as_string().empty()) bench = p.at("playerId").as_int64();
  ASSERT_NE(bench, 0) << "a new club has a player on the bench";
  const int64_t item = Items(s).at(0).at("id").as_int64();
  EXPECT_TRUE(Equipped(ItemOf(Ok("/vanity/equip", Equip(item, bench), me), item)));
  auto sold = Ok("/player/sell", R"({"playerId":)" + std::to_string(bench) + "}", me);
  ASSERT_TRUE(sold.contains("vanityItems")) << "the club's items follow the sale";
  EXPECT_FALSE(Equipped(ItemOf(sold, item)));
}

// A seen item is written seen (or left out, which means seen); the other keeps its explicit false.
TEST_F(VanityTest, ASeenItemStaysSeenAndTheOtherStaysUnseen) {
  Signed me = Login("vanity-seen");
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  const int64_t first = Items(s).at(0).at("id").as_int64(), second = Items(s).at(1).at("id").as_int64();
  auto after = Ok("/vanity/seen", R"({"vanityId":)" + std::to_string(first) + "}", me);
  EXPECT_TRUE(Seen(ItemOf(after, first)));
  ASSERT_TRUE(ItemOf(after, second).contains("seen"));
  EXPECT_FALSE(ItemOf(after, second).at("seen").as_bool());
  EXPECT_TRUE(Seen(ItemOf(Full(me), first)));
}

// Every route refuses hostile bodies with a 4xx and changes nothing; a player or an item of another club is
// unknown here, and another club's session, even with this club's state version, changes nothing of this club.
TEST_F(VanityTest, HostileBodiesAndOtherClubsAreRefusedAndChangeNothing) {
  Signed me = Login("vanity-hostile"), theirs = Login("vanity-hostile-theirs");
  auto mine = Full(me), other = Full(theirs);
  me.version = std::string(mine["stateVersion"].as_string());
  const int64_t player = PlayerId(mine, 0), theirPlayer = PlayerId(other, 0);
  const int64_t item = Items(mine).at(0).at("id").as_int64();
  Ok("/vanity/equip", Equip(item, player), me);
  mine = Full(me);
  me.version = std::string(mine["stateVersion"].as_string());
  const std::string kept = Kept(mine);
  const std::string huge = R"({"vanityId":1,"playerId":1,"pad":")" + std::string(1 << 20, 'A') + "\"}";
  const std::string p = std::to_string(player), i = std::to_string(item);
  const std::vector<std::string> equipBodies = {"{}",
                                                R"({"vanityId":)" + i + "}",
                                                R"({"playerId":)" + p + "}",
                                                R"({"vanityId":")" + i + R"(","playerId":)" + p + "}",
                                                R"({"vanityId":)" + i + R"(,"playerId":")" + p + "\"}",
                                                R"({"vanityId":-1,"playerId":)" + p + "}",
                                                R"({"vanityId":0,"playerId":)" + p + "}",
                                                R"({"vanityId":99999999999999,"playerId":)" + p + "}",
                                                R"({"vanityId":1e300,"playerId":)" + p + "}",
                                                R"({"vanityId":1.5,"playerId":)" + p + "}",
                                                R"({"vanityId":true,"playerId":)" + p + "}",
                                                R"({"vanityId":[1],"playerId":)" + p + "}",
                                                R"({"vanityId":null,"playerId":)" + p + "}",
                                                R"({"vanityId":)" + i + R"(,"playerId":-1})",
                                                R"({"vanityId":)" + i + R"(,"playerId":4294967297})",
                                                R"({"vanityId":)" + i + R"(,"playerId":424242})",
                                                Equip(item, theirPlayer),
                                                Equip(1000, player),
                                                "[]",
                                                "5",
                                                "not json",
                                                huge};
  const std::vector<std::string> unequipBodies = {"{}",
                                                  R"({"slot":"HEAD"})",
                                                  R"({"playerId":)" + p + "}",
                                                  R"({"slot":"head","playerId":)" + p + "}",
                                                  R"({"slot":"HAT","playerId":)" + p + "}",
                                                  R"({"slot":"","playerId":)" + p + "}",
                                                  R"({"slot":0,"playerId":)" + p + "}",
                                                  R"({"slot":null,"playerId":)" + p + "}",
                                                  R"({"slot":["HEAD"],"playerId":)" + p + "}",
                                                  R"({"slot":"HEAD","playerId":-5})",
                                                  R"({"slot":"HEAD","playerId":"1"})",
                                                  Unequip("HEAD", theirPlayer),
                                                  "[]",
                                                  huge};
  const std::vector<std::string> seenBodies = {
      "{}", R"({"vanityId":"1"})", R"({"vanityId":-1})", R"({"vanityId":424242})", R"({"vanityId":2.5})", "[]", huge};
  const std::vector<std::pair<std::string, const std::vector<std::string>*>> cases = {
      {"/vanity/equip", &equipBodies}, {"/vanity/unequip", &unequipBodies}, {"/vanity/seen", &seenBodies}};
  for (auto& [path, bodies] : cases)
    for (auto& body : *bodies) {
      Answer a = Post(path, body, me);
      EXPECT_GE(a.status, 400) << path << " " << body.substr(0, 60);
      EXPECT_LT(a.status, 500) << path << " " << body.substr(0, 60);
      EXPECT_EQ(Kept(Full(me)), kept) << path << " " << body.substr(0, 60);
    }
  // Another club's session naming this club's player and items, also with this club's state version.
  const std::vector<std::pair<std::string, std::string>> foreign = {{"/vanity/equip", Equip(item, player)},
                                                                    {"/vanity/unequip", Unequip("HEAD", player)},
                                                                    {"/vanity/seen", R"({"vanityId":)" + i + "}"}};
  for (auto& [path, body] : foreign)
    for (const std::string* version : {&theirs.version, &me.version}) {
      Post(path, body, theirs.session, *version);
      EXPECT_EQ(Kept(Full(me)), kept) << "another club's " << path << " " << body;
    }
}

// Matches and a season's end drop items: after three days of league play the club owns more than its start items,
// each new one of a catalogue template and unseen.
TEST_F(VanityTest, MatchesAndASeasonsEndDropUnseenItems) {
  Signed me = Login("vanity-drops");
  const size_t start = Items(Full(me)).size();
  clock->Advance(3 * 86'400'000LL);
  auto s = Full(me);
  ASSERT_GE(Items(s).size(), start + 2) << "a season's end drops two";
  std::set<int64_t> ids;
  for (size_t n = start; n < Items(s).size(); ++n) {
    const auto& i = Items(s).at(n).as_object();
    EXPECT_FALSE(Seen(i));
    EXPECT_FALSE(i.at("assets").as_array().empty());
    EXPECT_TRUE(ids.insert(i.at("id").as_int64()).second) << "ids are the club's own, once each";
  }
}

// The thresholds come with the items' parts. Two items below the lowest combine into nothing; three that reach it are
// taken, exactly those, a worn one off its player's portrait too, and one item of the box's rarity comes in their
// stead, unseen, once: a resent copy gets the first answer, a repeat finds the items gone. The stored items say
// the same, also after the server starts again.
TEST_F(VanityTest, ACombineTakesExactlyTheItemsSentAWornOneOffItsPlayerAndGivesTheBoxsItemOnce) {
  Signed me = Login("vanity-combine");
  auto s = WithDrops(me);
  std::vector<std::pair<int64_t, std::string>> thresholds;
  for (auto& t : s.at("vanityMergingThresholds").as_array()) {
    EXPECT_EQ(t.at("lootBox").at("effectType").as_string(), "RANDOM_PLAYER_VANITY");
    thresholds.emplace_back(t.at("threshold").as_int64(), std::string(t.at("lootBox").at("subType").as_string()));
  }
  EXPECT_EQ(thresholds, (std::vector<std::pair<int64_t, std::string>>{
                            {3, "VANITY_ROOKIE"}, {9, "VANITY_PRO"}, {24, "VANITY_STAR"}, {60, "VANITY_LEGEND"}}));
  // The start items are worth one each; the third is the first that dropped.
  const int64_t cap = Items(s).at(0).at("id").as_int64(), shades = Items(s).at(1).at("id").as_int64(),
                third = Items(s).at(2).at("id").as_int64();
  EXPECT_EQ(ItemOf(s, cap).at("mergeValue").as_int64(), 1);
  EXPECT_EQ(ItemOf(s, shades).at("mergeValue").as_int64(), 1);
  const int64_t sum = 2 + ItemOf(s, third).at("mergeValue").as_int64();
  std::string box;
  for (auto& [threshold, b] : thresholds)
    if (threshold <= sum) box = b;
  const int64_t player = PlayerId(s, 0);
  auto worn = Ok("/vanity/equip", Equip(cap, player), me);

  EXPECT_EQ(Post("/vanity/combine", Ids({cap, shades}), me).status, 400) << "2 is below 3";
  EXPECT_EQ(Kept(Full(me)), Kept(worn));

  const std::string before = me.version;
  Answer first = Post("/vanity/combine", Ids({cap, shades, third}), me);
  ASSERT_EQ(first.status, 200) << first.body;
  auto combined = Json(first);
  me.version = std::string(combined.at("stateVersion").as_string());
  auto& rewards = combined.at("lastRewards").as_array();
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0].at("effectType").as_string(), "RANDOM_PLAYER_VANITY");
  EXPECT_EQ(rewards[0].at("subType").as_string(), box);
  EXPECT_TRUE(WornBy(combined, player, "head").is_null()) << "the worn cap left the portrait";
  std::set<int64_t> expected = Owned(s), now = Owned(combined), added;
  for (int64_t id : {cap, shades, third}) expected.erase(id);
  std::ranges::set_difference(now, expected, std::inserter(added, added.end()));
  EXPECT_TRUE(std::ranges::includes(now, expected)) << "nothing else was taken";
  ASSERT_EQ(added.size(), 1u) << "three taken, one given";
  const auto given = ItemOf(combined, *added.begin());
  const char* rarities[] = {"Rookie", "Pro", "Star", "Legend"};
  const char* boxes[] = {"VANITY_ROOKIE", "VANITY_PRO", "VANITY_STAR", "VANITY_LEGEND"};
  for (size_t n = 0; n < 4; ++n)
    if (box == boxes[n]) EXPECT_EQ(given.at("rarity").as_string(), rarities[n]);
  EXPECT_FALSE(Seen(given));

  Answer resent = Post("/vanity/combine", Ids({cap, shades, third}), me.session, before);
  EXPECT_EQ(resent.status, 200);
  EXPECT_EQ(resent.body, first.body) << "a resent copy is answered as the first was";
  EXPECT_EQ(Kept(Full(me)), Kept(combined));
  EXPECT_EQ(Post("/vanity/combine", Ids({cap, shades, third}), me).status, 400) << "the items are gone";
  EXPECT_EQ(Kept(Full(me)), Kept(combined)) << "as stored";
  server.reset();
  server = std::make_unique<Server>(Options());
  EXPECT_EQ(Kept(Full(me)), Kept(combined)) << "after a restart";
}

// Refused combines change nothing: an id twice, one the club does not own, bodies of the wrong shape; another
// club's session naming these ids, also with this club's state version, combines none of this club's items.
TEST_F(VanityTest, RefusedCombinesChangeNothing) {
  Signed me = Login("vanity-combine-refused");
  auto s = WithDrops(me);
  const int64_t a = Items(s).at(0).at("id").as_int64(), b = Items(s).at(1).at("id").as_int64(),
                c = Items(s).at(2).at("id").as_int64();
  const int64_t unknown = *Owned(s).rbegin() + 1000;
  const std::string huge = R"({"vanityIds":[)" + std::string(1 << 20, '1') + "]}";
  const std::vector<std::string> bodies = {
      Ids({a, b, c, c}),
      Ids({a, a, b}),
      Ids({a, b, c, unknown}),
      Ids({}),
      Ids({-1, -2, -3}),
      "{}",
      R"({"vanityIds":null})",
      R"({"vanityIds":")" + std::to_string(a) + "\"}",
      R"({"vanityIds":[1.5,2.5,3.5]})",
      R"({"vanityIds":[1e300]})",
      R"({"vanityIds":{"a":1}})",
      R"({"showcaseIds":[)" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "]}",
      "[]",
      "not json",
      huge,
  };
  for (auto& body : bodies) {
    Answer r = Post("/vanity/combine", body, me);
    EXPECT_GE(r.status, 400) << body.substr(0, 80);
    EXPECT_LT(r.status, 500) << body.substr(0, 80);
    EXPECT_EQ(Kept(Full(me)), Kept(s)) << body.substr(0, 80);
  }
  Signed other = Login("vanity-combine-other");
  for (const std::string* version : {&other.version, &me.version})
    Post("/vanity/combine", Ids({a, b, c}), other.session, *version);
  EXPECT_EQ(Kept(Full(me)), Kept(s));
  // The same three do combine.
  Ok("/vanity/combine", Ids({a, b, c}), me);
}

}  // namespace
}  // namespace tolva::server::test
