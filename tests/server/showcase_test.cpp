// The bundled server's showcase: the eight places of a club's cabinet filled with its own items of the place's
// type and emptied again, the achievements that count matches, wins, seasons and house upgrades and grant items,
// the items that drop on the way, a scouted team's showcase, merging items into a box of another, and the refusals
// that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "server/league_matches.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

/// Every match of the own team goes its way.
struct OwnTeamWins : MatchRunner {
  int64_t own = 0;
  MatchResult Run(Db&, int64_t, const model::Team& blue, const model::Team& red, uint64_t) override {
    return {blue.teamId == own ? blue.teamId : red.teamId, "{}"};
  }
};

class ShowcaseTest : public ServerTest {
 protected:
  void TearDown() override { InstallMatchRunner(nullptr); }
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
  bj::object Ok(std::string path, std::string body, Signed& who) {
    Answer a = Post(path, body, who);
    EXPECT_EQ(a.status, 200) << path << " " << body << ": " << a.body;
    if (a.status != 200) return {};
    auto o = Json(a);
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  /// The item id in each place of a showcase, in order, 0 for none.
  static std::vector<int64_t> Placed(const bj::object& showcase) {
    std::vector<int64_t> ids;
    for (auto& slot : showcase.at("slots").as_array()) {
      auto& s = slot.as_object();
      auto* item = s.if_contains("item");
      ids.push_back(item && item->is_object() ? item->at("id").as_int64() : 0);
    }
    return ids;
  }
  static std::vector<int64_t> Places(const bj::object& state) { return Placed(state.at("showcase").as_object()); }
  static bj::object ItemOf(const bj::object& state, std::string_view templateId) {
    for (auto& i : state.at("showcaseInventory").as_array())
      if (i.at("templateId").as_string() == templateId) return i.as_object();
    ADD_FAILURE() << "no item " << templateId;
    return {};
  }
  static bool Has(const bj::object& state, std::string_view templateId) {
    for (auto& i : state.at("showcaseInventory").as_array())
      if (i.at("templateId").as_string() == templateId) return true;
    return false;
  }
  static int64_t CountOf(const bj::object& state, std::string_view taskType) {
    for (auto& p : state.at("achievementProgresses").as_array())
      if (p.at("taskType").as_string() == taskType) return p.at("currentValue").as_int64();
    ADD_FAILURE() << "no progress " << taskType;
    return -1;
  }
  static std::string Equip(int64_t id, std::string_view slot) {
    return R"({"id":)" + std::to_string(id) + R"(,"slot":")" + std::string(slot) + "\"}";
  }
  static std::string Ids(const std::vector<int64_t>& ids) {
    std::string out = R"({"showcaseIds":[)";
    for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
    return out + "]}";
  }
  static std::set<int64_t> Owned(const bj::object& state) {
    std::set<int64_t> ids;
    for (auto& i : state.at("showcaseInventory").as_array()) ids.insert(i.at("id").as_int64());
    return ids;
  }
  /// A club after its first match, won: the starter Loft and Plant (Basic, 10 each), the lamp of the first match
  /// (Rookie, 15) and the medal of the first win, which may not be merged.
  bj::object AfterFirstWin(Signed& me, std::shared_ptr<OwnTeamWins> runner) {
    InstallMatchRunner(runner);
    runner->own = Full(me)["team"].at("teamId").as_int64();
    clock->Advance(4LL * 3'600'000);
    auto s = Full(me);
    me.version = std::string(s["stateVersion"].as_string());
    EXPECT_TRUE(Has(s, "Showcase_Deco_Lamp") && Has(s, "Showcase_Medal_FirstWin"));
    return s;
  }
  static int64_t IdOf(const bj::object& state, std::string_view templateId) {
    return ItemOf(state, templateId).at("id").as_int64();
  }
  /// What a refused request must leave as it was.
  static std::string Kept(const bj::object& s) {
    return bj::serialize(s.at("showcase")) + bj::serialize(s.at("showcaseInventory")) +
           bj::serialize(s.at("achievementProgresses"));
  }
};

TEST_F(ShowcaseTest, ANewClubHasEightEmptyPlacesItsStarterItemsUnseenAndACountForEveryAchievement) {
  Signed me = Login("showcase-new");
  auto s = Full(me);
  const char* types[] = {"BACKGROUND", "TROPHY", "TROPHY", "TROPHY", "TROPHY", "TROPHY", "DECORATION", "DECORATION"};
  const char* ids[] = {"BACKGROUND", "TROPHY_1", "TROPHY_2",        "TROPHY_3",
                       "TROPHY_4",   "TROPHY_5", "DECORATION_LEFT", "DECORATION_RIGHT"};
  auto& slots = s["showcase"].at("slots").as_array();
  ASSERT_EQ(slots.size(), 8u);
  for (size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i].at("slotId").as_string(), ids[i]);
    EXPECT_EQ(slots[i].at("slotType").as_string(), types[i]);
  }
  EXPECT_EQ(Places(s), std::vector<int64_t>(8, 0));
  auto& items = s["showcaseInventory"].as_array();
  ASSERT_EQ(items.size(), 2u);
  for (auto& i : items) {
    EXPECT_FALSE(i.at("seen").as_bool()) << "an unseen item says so";
    EXPECT_FALSE(i.at("equipped").as_bool());
    EXPECT_TRUE(i.at("image").is_object());
  }
  std::set<std::string> kinds;
  for (auto& a : s["achievements"].as_array()) {
    EXPECT_GT(a.at("targetValue").as_int64(), 0) << a;
    EXPECT_EQ(a.at("rewards").as_array()[0].at("effectType").as_string(), "SHOWCASE_ITEM");
    kinds.emplace(a.at("taskType").as_string());
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"MATCHES_PLAYED", "LEAGUE_WINS", "SEASONS_FINISHED", "HOUSE_UPGRADES"}));
  for (auto& k : kinds) EXPECT_EQ(CountOf(s, k), 0) << k;
}

// An item goes only into a place of its type; placed again elsewhere it moves; the place it left is empty and
// unequipping empties a place. Everything is as stored on the next look.
TEST_F(ShowcaseTest, AnItemFillsAPlaceOfItsTypeMovesBetweenPlacesAndIsTakenOutAgain) {
  Signed me = Login("showcase-equip");
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  const int64_t loft = ItemOf(s, "Showcase_Background_Loft").at("id").as_int64();
  const int64_t plant = ItemOf(s, "Showcase_Deco_Plant").at("id").as_int64();

  auto placed = Ok("/showcase/equip", Equip(loft, "BACKGROUND"), me);
  EXPECT_EQ(Places(placed), (std::vector<int64_t>{loft, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(ItemOf(placed, "Showcase_Background_Loft").at("equipped").as_bool());
  EXPECT_TRUE(ItemOf(placed, "Showcase_Background_Loft").at("seen").as_bool());
  EXPECT_FALSE(ItemOf(placed, "Showcase_Deco_Plant").at("equipped").as_bool());

  Ok("/showcase/equip", Equip(plant, "DECORATION_LEFT"), me);
  auto moved = Ok("/showcase/equip", Equip(plant, "DECORATION_RIGHT"), me);
  EXPECT_EQ(Places(moved), (std::vector<int64_t>{loft, 0, 0, 0, 0, 0, 0, plant}));

  auto emptied = Ok("/showcase/unequip", R"({"slot":"BACKGROUND"})", me);
  EXPECT_EQ(Places(emptied), (std::vector<int64_t>{0, 0, 0, 0, 0, 0, 0, plant}));
  EXPECT_FALSE(ItemOf(emptied, "Showcase_Background_Loft").at("equipped").as_bool());
  EXPECT_EQ(Places(Full(me)), Places(emptied));

  auto seen = Ok("/showcase/seen", R"({"id":)" + std::to_string(plant) + "}", me);
  EXPECT_TRUE(ItemOf(seen, "Showcase_Deco_Plant").at("seen").as_bool());
}

TEST_F(ShowcaseTest, HostileBodiesAreRefusedWithoutAChange) {
  Signed me = Login("showcase-hostile");
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  const std::string loft = std::to_string(ItemOf(s, "Showcase_Background_Loft").at("id").as_int64());
  const std::string huge(1 << 20, 'x');
  struct Case {
    const char* path;
    std::string body;
  };
  const Case cases[] = {
      {"/showcase/equip", R"({"id":"one","slot":"BACKGROUND"})"},
      {"/showcase/equip", R"({"id":)" + loft + R"(,"slot":"TROPHY_1"})"},  // a background is no trophy
      {"/showcase/equip", R"({"id":)" + loft + R"(,"slot":"NOWHERE"})"},
      {"/showcase/equip", R"({"id":)" + loft + R"(,"slot":99})"},
      {"/showcase/equip", R"({"id":)" + loft + R"(,"slot":-1})"},
      {"/showcase/equip", R"({"id":-5,"slot":"BACKGROUND"})"},
      {"/showcase/equip", R"({"id":99999999999999,"slot":"BACKGROUND"})"},
      {"/showcase/equip", R"({"id":1.5,"slot":"BACKGROUND"})"},
      {"/showcase/equip", R"({"id":100,"slot":"BACKGROUND"})"},  // a catalogue id the club does not own
      {"/showcase/equip", R"([1,2])"},
      {"/showcase/equip", R"({"id":)" + loft + R"(,"slot":"BACKGROUND","pad":")" + huge + "\"}"},
      {"/showcase/unequip", R"({"slot":{"a":1}})"},
      {"/showcase/unequip", R"({"slot":12})"},
      {"/showcase/seen", R"({"id":0})"},
      {"/showcase/seen", R"({"id":"x"})"},
      {"/showcase/seen", R"({"id":-9223372036854775808})"},
  };
  for (const Case& c : cases) {
    Answer a = Post(c.path, c.body, me);
    EXPECT_GE(a.status, 400) << c.path << " " << c.body.substr(0, 80);
    EXPECT_LT(a.status, 500) << c.path << " " << c.body.substr(0, 80);
  }
  EXPECT_EQ(Kept(Full(me)), Kept(s));
}

// Each club's items carry ids of its own, so another session naming the same ids places and sees only its own.
TEST_F(ShowcaseTest, AnotherTeamsSessionChangesNothingOfThisTeamsShowcase) {
  Signed mine = Login("showcase-mine");
  auto before = Full(mine);
  Signed other = Login("showcase-other");
  auto theirs = Full(other);
  other.version = std::string(theirs["stateVersion"].as_string());
  for (auto& i : before["showcaseInventory"].as_array()) {
    const int64_t id = i.at("id").as_int64();
    Post("/showcase/equip", Equip(id, "BACKGROUND"), other);
    Post("/showcase/equip", Equip(id, "DECORATION_LEFT"), other);
    Post("/showcase/seen", R"({"id":)" + std::to_string(id) + "}", other);
  }
  Post("/showcase/unequip", R"({"slot":"BACKGROUND"})", other);
  EXPECT_EQ(Kept(Full(mine)), Kept(before));
  EXPECT_NE(Kept(Full(other)), Kept(theirs)) << "the other session did change its own";
}

// Won league matches count as matches and as wins, a finished season as a season, a finished room upgrade as an
// upgrade; each first achievement grants its item, unseen, and the matches on the way drop more.
TEST_F(ShowcaseTest, AchievementsCountWhatTheTeamDoesAndGrantTheirItems) {
  auto runner = std::make_shared<OwnTeamWins>();
  InstallMatchRunner(runner);
  Signed me = Login("showcase-deeds");
  auto start = Full(me);
  runner->own = start["team"].at("teamId").as_int64();
  clock->Advance(2LL * 4 * 3'600'000);
  auto two = Full(me);
  EXPECT_EQ(CountOf(two, "MATCHES_PLAYED"), 2);
  EXPECT_EQ(CountOf(two, "LEAGUE_WINS"), 2);
  EXPECT_EQ(CountOf(two, "SEASONS_FINISHED"), 0);
  EXPECT_FALSE(ItemOf(two, "Showcase_Deco_Lamp").at("seen").as_bool());
  EXPECT_FALSE(ItemOf(two, "Showcase_Medal_FirstWin").at("seen").as_bool());
  EXPECT_FALSE(Has(two, "Showcase_Medal_Season"));
  // Each achievement reached is told once in the inbox, dated when its match ended, with nothing to collect: its
  // item is in the inventory already.
  auto told = [](const bj::object& state) {
    std::map<std::string, bj::object> out;
    for (auto& m : state.at("inbox").as_array())
      if (m.at("templateId") == "Achievement") {
        auto data = bj::parse(m.at("data").as_string()).as_object();
        EXPECT_TRUE(out.emplace(std::string(data.at("achievementId").as_string()), m.as_object()).second)
            << data.at("achievementId") << " told twice";
      }
    return out;
  };
  auto firsts = told(two);
  ASSERT_EQ(firsts.size(), 2u);
  for (const char* id : {"Matches_1", "Wins_1"}) {
    ASSERT_TRUE(firsts.contains(id)) << id;
    const bj::object& m = firsts[id];
    EXPECT_FALSE(m.contains("hasRewards") && m.at("hasRewards").as_bool()) << id;
    EXPECT_FALSE(m.contains("autopopup") && m.at("autopopup").as_bool()) << id;
    EXPECT_LT(m.at("createdAt").as_int64(), clock->NowMs()) << id << ": dated when the first match ended";
  }
  me.version = std::string(two["stateVersion"].as_string());
  Ok("/inbox/collect", R"({"messageId":)" + std::to_string(firsts["Wins_1"].at("id").as_int64()) + "}", me);
  auto after = Full(me);
  EXPECT_EQ(after["team"].at("vc"), two["team"].at("vc")) << "nothing granted again";
  EXPECT_EQ(after["team"].at("hc"), two["team"].at("hc"));

  clock->Advance(4LL * 86'400'000);
  EXPECT_TRUE(told(Full(me)).contains("Matches_25")) << "25 matches in four days";
  clock->Advance(26LL * 86'400'000);
  auto month = Full(me);
  const int64_t matches = CountOf(month, "MATCHES_PLAYED"), wins = CountOf(month, "LEAGUE_WINS");
  EXPECT_GT(matches, 25);
  EXPECT_EQ(wins, matches) << "every match was a league match the runner gave the team";
  EXPECT_GE(CountOf(month, "SEASONS_FINISHED"), 1);
  EXPECT_TRUE(Has(month, "Showcase_Medal_Season"));
  EXPECT_TRUE(Has(month, "Showcase_Trophy_Shield")) << "25 matches";
  EXPECT_FALSE(told(month).contains("Wins_1")) << "collected, and not told again";
  // The starter items and one item per achievement reached, and the drops beside them.
  int64_t granted = 2;
  for (auto& a : month["achievements"].as_array()) {
    const int64_t count = CountOf(month, a.at("taskType").as_string());
    if (count >= a.at("targetValue").as_int64()) ++granted;
  }
  EXPECT_GT(static_cast<int64_t>(month["showcaseInventory"].as_array().size()), granted);

  me.version = std::string(month["stateVersion"].as_string());
  Ok("/gaminghouse/upgrade", R"({"type":"OFFICE"})", me);
  Ok("/gaminghouse/upgrade/skip", R"({"type":"OFFICE"})", me);
  auto upgraded = Ok("/gaminghouse/upgrade/collect", R"({"type":"OFFICE"})", me);
  EXPECT_EQ(CountOf(upgraded, "HOUSE_UPGRADES"), 1);
  EXPECT_TRUE(Has(upgraded, "Showcase_Background_Mountains"));
}

// The own team scouted shows what it placed; a bot shows a showcase that its strength makes plausible, the same
// on every look; a team the account never met is unknown.
TEST_F(ShowcaseTest, AScoutedTeamShowsItsRealShowcase) {
  Signed me = Login("showcase-scout");
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  const int64_t own = s["team"].at("teamId").as_int64();
  const int64_t plant = ItemOf(s, "Showcase_Deco_Plant").at("id").as_int64();
  Ok("/showcase/equip", Equip(plant, "DECORATION_LEFT"), me);
  Answer ownAnswer = Post("/showcase/scout", R"({"teamId":)" + std::to_string(own) + "}", me);
  ASSERT_EQ(ownAnswer.status, 200) << ownAnswer.body;
  auto ownScout = Json(ownAnswer);
  EXPECT_EQ(Placed(ownScout), (std::vector<int64_t>{0, 0, 0, 0, 0, 0, plant, 0}));

  int bots = 0, filled = 0;
  ASSERT_TRUE(s.contains("league"));
  for (auto& r : s["league"].at("rankings").as_array()) {
    if (r.at("teamId").as_int64() == own) continue;
    const std::string body = R"({"teamId":)" + std::to_string(r.at("teamId").as_int64()) + R"(,"botId":")" +
                             std::string(r.at("botId").as_string()) + "\"}";
    auto first = Json(Post("/showcase/scout", body, me));
    ASSERT_EQ(first["slots"].as_array().size(), 8u);
    EXPECT_EQ(bj::serialize(first), bj::serialize(Json(Post("/showcase/scout", body, me))));
    ++bots;
    for (int64_t id : Placed(first)) filled += id != 0;
  }
  EXPECT_EQ(bots, 7);
  EXPECT_GE(filled, bots) << "every bot shows at least a trophy";
  EXPECT_EQ(Post("/showcase/scout", R"({"teamId":987654})", me).status, 404);
}

// The thresholds come with the showcase's parts. Items below the lowest combine into nothing; items that reach it
// are taken, exactly those, a placed one out of its place too, and one item of the box's rarity comes in their
// stead, unseen, once. The stored showcase says the same.
TEST_F(ShowcaseTest, ACombineTakesExactlyTheItemsSentAPlacedOneWithItsPlaceAndGivesTheBoxsItemOnce) {
  Signed me = Login("showcase-combine");
  auto s = AfterFirstWin(me, std::make_shared<OwnTeamWins>());
  std::vector<std::pair<int64_t, std::string>> thresholds;
  for (auto& t : s["showcaseMergingThresholds"].as_array()) {
    EXPECT_EQ(t.at("lootBox").at("effectType").as_string(), "RANDOM_SHOWCASE_ITEM");
    thresholds.emplace_back(t.at("threshold").as_int64(), std::string(t.at("lootBox").at("subType").as_string()));
  }
  EXPECT_EQ(thresholds,
            (std::vector<std::pair<int64_t, std::string>>{
                {30, "SHOWCASE_ROOKIE"}, {60, "SHOWCASE_PRO"}, {120, "SHOWCASE_STAR"}, {240, "SHOWCASE_LEGEND"}}));
  const int64_t loft = IdOf(s, "Showcase_Background_Loft"), plant = IdOf(s, "Showcase_Deco_Plant"),
                lamp = IdOf(s, "Showcase_Deco_Lamp");
  EXPECT_EQ(ItemOf(s, "Showcase_Deco_Lamp").at("mergeValue").as_int64(), 15);
  Ok("/showcase/equip", Equip(loft, "BACKGROUND"), me);
  auto placed = Ok("/showcase/equip", Equip(plant, "DECORATION_RIGHT"), me);

  EXPECT_EQ(Post("/showcase/combine", Ids({loft, plant}), me).status, 400) << "20 is below 30";
  EXPECT_EQ(Kept(Full(me)), Kept(placed));

  auto combined = Ok("/showcase/combine", Ids({loft, plant, lamp}), me);
  ASSERT_TRUE(combined.contains("lastRewards"));
  auto& rewards = combined.at("lastRewards").as_array();
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0].at("effectType").as_string(), "RANDOM_SHOWCASE_ITEM");
  EXPECT_EQ(rewards[0].at("subType").as_string(), "SHOWCASE_ROOKIE");
  EXPECT_EQ(Places(combined), std::vector<int64_t>(8, 0)) << "the placed items left their places";
  std::set<int64_t> expected = Owned(s);
  for (int64_t id : {loft, plant, lamp}) expected.erase(id);
  std::set<int64_t> now = Owned(combined), added;
  std::ranges::set_difference(now, expected, std::inserter(added, added.end()));
  EXPECT_TRUE(std::ranges::includes(now, expected)) << "nothing else was taken";
  ASSERT_EQ(added.size(), 1u) << "three taken, one given";
  int given = 0;
  for (auto& i : combined.at("showcaseInventory").as_array())
    if (i.at("id").as_int64() == *added.begin()) {
      ++given;
      EXPECT_EQ(i.at("rarity").as_string(), "Rookie");
      EXPECT_FALSE(i.at("seen").as_bool());
    }
  EXPECT_EQ(given, 1);
  EXPECT_EQ(Kept(Full(me)), Kept(combined)) << "as stored";
  EXPECT_EQ(Post("/showcase/combine", Ids({loft, plant, lamp}), me).status, 400) << "the items are gone";
}

// Refused combines change nothing: an id twice, one the club does not own, an item that may not be merged though
// the others alone would reach a threshold, another club's ids, and bodies of the wrong shape.
TEST_F(ShowcaseTest, RefusedCombinesChangeNothing) {
  Signed me = Login("showcase-combine-refused");
  auto s = AfterFirstWin(me, std::make_shared<OwnTeamWins>());
  const int64_t loft = IdOf(s, "Showcase_Background_Loft"), plant = IdOf(s, "Showcase_Deco_Plant"),
                lamp = IdOf(s, "Showcase_Deco_Lamp"), medal = IdOf(s, "Showcase_Medal_FirstWin");
  const int64_t unknown = *Owned(s).rbegin() + 1000;
  const std::string huge = R"({"showcaseIds":[)" + std::string(1 << 20, '1') + "]}";
  const std::vector<std::string> bodies = {
      Ids({loft, plant, lamp, lamp}),
      Ids({loft, loft, plant, lamp}),
      Ids({loft, plant, lamp, unknown}),
      Ids({loft, plant, lamp, medal}),
      Ids({}),
      Ids({-1, -2, -3}),
      "{}",
      R"({"showcaseIds":null})",
      R"({"showcaseIds":")" + std::to_string(loft) + "\"}",
      R"({"showcaseIds":[1.5,2.5,3.5]})",
      R"({"showcaseIds":[1e300]})",
      R"({"gearIds":[)" + std::to_string(loft) + "," + std::to_string(plant) + "," + std::to_string(lamp) + "]}",
      "[]",
      "not json",
      huge,
  };
  for (auto& body : bodies) {
    Answer a = Post("/showcase/combine", body, me);
    EXPECT_GE(a.status, 400) << body.substr(0, 80);
    EXPECT_LT(a.status, 500) << body.substr(0, 80);
    EXPECT_EQ(Kept(Full(me)), Kept(s)) << body.substr(0, 80);
  }
  // Another club's session naming these ids combines none of this club's items.
  Signed other = Login("showcase-combine-other");
  for (const std::string* version : {&other.version, &me.version})
    Post("/showcase/combine", Ids({loft, plant, lamp}), other.session, *version);
  EXPECT_EQ(Kept(Full(me)), Kept(s));
  // The same items without the medal do combine.
  Ok("/showcase/combine", Ids({loft, plant, lamp}), me);
}

}  // namespace
}  // namespace tolva::server::test
