// The bundled server's gear and merging: a new club's starting gear, equipping with its capacity and fame checks
// and the power the equipped gear adds, seen and scrapped items, drops after matches, combining exactly the items
// sent into one loot box, and the refusals that change nothing, also for another club's session.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/build_paths.h"
#include "model/record.h"
#include "model/team.h"
#include "server/config.h"
#include "server/db.h"
#include "server/match/league_runner.h"
#include "server_fixture.h"
#include "tests/rules/shipped_rules.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

// Drives the gear routes over the fixture's Post and judges each by the club's full state, read
// back afterwards. Signed holds the session and the state version a request carries. Ok refreshes
// that version after a success, so changes are chained through it, while Full sends the session
// alone and leaves the version as it was. Equip and Ids build request bodies from items as the
// state lists them, and Kept folds the state into one string to compare around a refusal.
class GearTest : public ServerTest {
 protected:
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
  /// Posts and expects 200; takes the answer's state version.
  bj::object Ok(std::string path, std::string body, Signed& who) {
    Answer a = Post(path, body, who);
    // EXPECT rather than ASSERT, since ASSERT only works in functions returning void. After a
    // failure the caller gets an empty object, and its next at() throws.
    EXPECT_EQ(a.status, 200) << path << " " << body << ": " << a.body;
    if (a.status != 200) return {};
    auto o = Json(a);
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  // The items are deep copies, so they outlive a temporary state, as in Items(Full(me)). They keep
  // the inventory's order, which tests rely on when they compare by index.
  static std::vector<bj::object> Items(const bj::object& state) {
    std::vector<bj::object> items;
    for (auto& g : state.at("inventory").as_array()) items.push_back(g.as_object());
    return items;
  }
  // Takes the slot in upper case, as an item carries it ("PC"). The keys of gearSlots are lower
  // case ("pc").
  static std::vector<bj::object> OfSlot(const bj::object& state, std::string_view slot) {
    std::vector<bj::object> items;
    for (auto& g : Items(state))
      if (g.at("slot").as_string() == slot) items.push_back(g);
    return items;
  }
  static std::string Id(const bj::object& g) { return std::to_string(g.at("id").as_int64()); }
  // The slot comes from the item itself, so the two agree: item 7 in slot PC gives
  // {"gearId":7,"slot":"PC"}. A mismatch has to be written by hand.
  static std::string Equip(const bj::object& g) {
    return R"({"gearId":)" + Id(g) + R"(,"slot":")" + std::string(g.at("slot").as_string()) + "\"}";
  }
  // Pastes the ids in unchecked: "4" and "7" give {"gearIds":[4,7]}. Repeated or unknown ids pass
  // through as well, which the refusal cases use.
  static std::string Ids(const std::vector<std::string>& ids) {
    std::string s = R"({"gearIds":[)";
    for (size_t i = 0; i < ids.size(); ++i) s += (i ? "," : "") + ids[i];
    return s + "]}";
  }
  /// The team's power with its stat mods, as the client's set-up hub shows it, less its power without them.
  static int32_t GearPower(const bj::object& state) {
    // ReadRecord takes text, so the team is serialised again. Both figures then come from the same
    // team, and only the mods can make them differ.
    auto team = model::ReadRecord<model::Team>(bj::serialize(state.at("team")));
    return team->TeamPower() - team->BaseTeamPower();
  }
  /// What a refused request must leave as it was.
  static std::string Kept(const bj::object& s) {
    // The whole inventory is compared, so a changed seen or equipped flag shows up as well as a
    // lost item. The state version is left out.
    return bj::serialize(s.at("inventory")) + bj::serialize(s.at("gearSlots")) + bj::serialize(s.at("teamStats")) +
           std::to_string(s.at("team").at("vc").as_int64());
  }
  // Writes to the database directly, past the server, and without a WHERE clause, so every stored
  // team gets the level.
  void SetFame(int level) {
    Db(dir.path / "data" / "server.db")
        .Prepare("UPDATE game_teams SET body = json_set(body, '$.fame.level', ?1)")
        .Bind(level)
        .Run();
  }
};

TEST_F(GearTest, ANewClubStartsWithUnseenCommonGearNothingEquippedAndThresholdsToMergeInto) {
  Signed me = Login("gear-new");
  auto s = Full(me);
  auto items = Items(s);
  ASSERT_GE(items.size(), 5u);
  std::set<std::string> slots, ids;
  for (auto& g : items) {
    slots.insert(std::string(g.at("slot").as_string()));
    ids.insert(Id(g));
    EXPECT_EQ(g.at("rarity").as_string(), "Rookie");
    // Asserted because the at() on the next line throws when the member is missing.
    ASSERT_TRUE(g.contains("seen")) << "a new item writes seen false";
    EXPECT_FALSE(g.at("seen").as_bool());
    // An item not equipped may leave the member out, so absence counts as false.
    EXPECT_FALSE(g.contains("equipped") && g.at("equipped").as_bool());
    EXPECT_GT(g.at("mergeValue").as_int64(), 0);
  }
  EXPECT_EQ(slots.size(), 5u) << "one item at least for every slot";
  // A repeated id would collapse in the set and make it smaller than the list.
  EXPECT_EQ(ids.size(), items.size());
  EXPECT_EQ(GearPower(s), 0);
  auto thresholds = s.at("gearMergingThresholds").as_array();
  ASSERT_FALSE(thresholds.empty());
  // Starts at the largest value so that the first threshold replaces it; the list need not be
  // sorted.
  int64_t lowest = INT64_MAX;
  for (auto& t : thresholds) {
    EXPECT_GT(t.at("threshold").as_int64(), 0);
    EXPECT_EQ(t.at("lootBox").at("effectType").as_string(), "RANDOM_GEAR");
    lowest = std::min(lowest, t.at("threshold").as_int64());
  }
  // The first item's value stands for all three: if it were 10, the lowest threshold could be 30
  // at most.
  EXPECT_LE(lowest, 3 * items.front().at("mergeValue").as_int64()) << "three starting items reach a box";
}

TEST_F(GearTest, EquippingAnItemAnswersTheSlotsAndStatsAndRaisesTheTeamsPowerInTheStoredTeam) {
  Signed me = Login("gear-equip");
  auto pcs = OfSlot(Full(me), "PC");
  // The replacement further down needs a second PC.
  ASSERT_GE(pcs.size(), 2u);
  auto answer = Ok("/gear/equip", Equip(pcs[0]), me);
  ASSERT_TRUE(answer.contains("gearSlots"));
  EXPECT_EQ(Id(answer.at("gearSlots").at("pc").as_object()), Id(pcs[0]));
  ASSERT_FALSE(answer.at("teamStats").as_array().empty());
  auto s = Full(me);
  const int32_t once = GearPower(s);
  EXPECT_GT(once, 0);
  // A second item in the slot replaces the first: the power stays, one item is equipped.
  Ok("/gear/equip", Equip(pcs[1]), me);
  s = Full(me);
  // Equal power means the first item's mods went when the second's came; had both stayed, the
  // figure would have grown.
  EXPECT_EQ(GearPower(s), once);
  int equipped = 0;
  for (auto& g : OfSlot(s, "PC")) equipped += g.contains("equipped") && g.at("equipped").as_bool();
  EXPECT_EQ(equipped, 1);
  EXPECT_EQ(Id(s.at("gearSlots").at("pc").as_object()), Id(pcs[1]));
  // Another slot adds to it.
  Ok("/gear/equip", Equip(OfSlot(s, "MOUSE")[0]), me);
  EXPECT_GT(GearPower(Full(me)), once);
}

// The match is calculated from the stored team: its input carries the equipped gear's mods for the own side.
TEST_F(GearTest, AMatchOfTheTeamCarriesItsEquippedGearsStatMods) {
  Signed me = Login("gear-match");
  // Builds the match input from a state without playing a match. The same team stands on both
  // sides, so the sum has to pick out one of them.
  auto input = [&](const bj::object& state) {
    auto own = model::ReadRecord<model::Team>(bj::serialize(state.at("team")));
    const auto config = ServerConfig::Load(build_paths::SourceDir() / "content/server/config.json");
    return match::LeagueMatchInput(tolva::testing::ShippedCatalogue(), 1, 1, *own, *own,
                                   match::ReadPickOrders(config.clientDocument));
  };
  // Adds up the flat mods of the blue side only, across all its entries.
  auto flatOfBlue = [](const proto::matchcalc::MatchInput& in) {
    float flat = 0;
    for (auto& side : in.statmods())
      if (side.side() == proto::SIDE_BLUE)
        for (auto& m : side.statmods()) flat += m.flat();
    return flat;
  };
  // The zero before equipping shows that the later sum comes from the gear alone.
  EXPECT_EQ(flatOfBlue(input(Full(me))), 0);
  Ok("/gear/equip", Equip(OfSlot(Full(me), "PC")[0]), me);
  // One common PC: one point on two attributes of each of the five roles.
  EXPECT_EQ(flatOfBlue(input(Full(me))), 10);
}

TEST_F(GearTest, EquipIsRefusedOverTheSlotsCapacityAndBelowTheItemsFameLevel) {
  Signed me = Login("gear-checks");
  // Pro gear asks for more fame than a new club has.
  Ok("/debug/gear/drop", R"({"slot":"HEADSET","rarity":"Pro"})", me);
  auto s = Full(me);
  bj::object pro;
  // Starting gear is all Rookie, so the dropped item is the only Pro one here.
  for (auto& g : OfSlot(s, "HEADSET"))
    if (g.at("rarity").as_string() == "Pro") pro = g;
  ASSERT_FALSE(pro.empty());
  const std::string kept = Kept(s);
  EXPECT_EQ(Post("/gear/equip", Equip(pro), me).status, 409);
  EXPECT_EQ(Kept(Full(me)), kept);
  // The same body is sent again after this, so fame is the only thing that changed between the
  // refusal and the success.
  SetFame(9);
  Ok("/gear/equip", Equip(pro), me);
  // A slot holding exactly the capacity still equips; one item more refuses.
  auto keyboards = OfSlot(Full(me), "KEYBOARD");
  // Each drop adds one item and the list is read again, so the loop stops at twelve. A club
  // starting with more would skip it and fail the exact check below.
  while (keyboards.size() < 12) {
    Ok("/debug/gear/drop", R"({"slot":"KEYBOARD","rarity":"Rookie"})", me);
    keyboards = OfSlot(Full(me), "KEYBOARD");
  }
  ASSERT_EQ(keyboards.size(), 12u);
  Ok("/gear/equip", Equip(keyboards[0]), me);
  Ok("/debug/gear/drop", R"({"slot":"KEYBOARD","rarity":"Rookie"})", me);
  // Read after the thirteenth keyboard arrives, so the comparison below spans the refused request
  // alone.
  s = Full(me);
  // Item 1 is not the one equipped, and a Rookie item is no obstacle at fame 9, which leaves the
  // count of thirteen as the reason.
  EXPECT_EQ(Post("/gear/equip", Equip(OfSlot(s, "KEYBOARD")[1]), me).status, 409);
  EXPECT_EQ(Kept(Full(me)), Kept(s));
}

TEST_F(GearTest, SeenMarksOneItemAndScrapPaysOnceForAnItemNotEquipped) {
  Signed me = Login("gear-seen");
  auto items = Items(Full(me));
  Ok("/gear/seen", R"({"gearId":)" + Id(items[0]) + "}", me);
  auto s = Full(me);
  auto after = Items(s);
  // Once seen, an item may drop the member, so absence counts as seen here, whereas a new item
  // must write false.
  EXPECT_TRUE(!after[0].contains("seen") || after[0].at("seen").as_bool());
  EXPECT_FALSE(after[1].at("seen").as_bool());
  const int64_t vc = s.at("team").at("vc").as_int64();
  Ok("/gear/equip", Equip(items[0]), me);
  // An equipped item exists but is in use, which answers 409; the scrapped item at the end no
  // longer exists, which answers 400.
  EXPECT_EQ(Post("/gear/scrap", R"({"gearId":)" + Id(items[0]) + "}", me).status, 409);
  Ok("/gear/scrap", R"({"gearId":)" + Id(items[1]) + "}", me);
  s = Full(me);
  EXPECT_EQ(Items(s).size(), items.size() - 1);
  EXPECT_GT(s.at("team").at("vc").as_int64(), vc);
  EXPECT_EQ(Post("/gear/scrap", R"({"gearId":)" + Id(items[1]) + "}", me).status, 400);
}

TEST_F(GearTest, ACombineConsumesExactlyTheItemsSentAndGrantsTheBoxOfTheirSumOnce) {
  Signed me = Login("gear-combine");
  auto items = Items(Full(me));
  ASSERT_GE(items.size(), 5u);
  // Below the lowest threshold nothing is combined.
  EXPECT_EQ(Post("/gear/combine", Ids({Id(items[0])}), me).status, 400);
  auto answer = Ok("/gear/combine", Ids({Id(items[0]), Id(items[1]), Id(items[2])}), me);
  ASSERT_TRUE(answer.contains("lastRewards"));
  ASSERT_EQ(answer.at("lastRewards").as_array().size(), 1u);
  EXPECT_EQ(answer.at("lastRewards").at(0).at("effectType").as_string(), "RANDOM_GEAR");
  EXPECT_EQ(answer.at("lastRewards").at(0).at("subType").as_string(), "GEAR_ROOKIE");
  auto after = Items(Full(me));
  EXPECT_EQ(after.size(), items.size() - 3 + 1) << "three taken, one given";
  std::set<std::string> left;
  for (auto& g : after) left.insert(Id(g));
  // Checks by id, not by count alone: the first three must be gone and each other item kept. The
  // granted item may not reuse a consumed id either.
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(left.count(Id(items[i])), i < 3 ? 0u : 1u) << i;
  // Five common items reach the next box.
  Ok("/debug/gear/drop", R"({"rarity":"Rookie"})", me);
  Ok("/debug/gear/drop", R"({"rarity":"Rookie"})", me);
  // From the minimum of five items, three go and one comes, leaving three; the two drops make five
  // again, provided the box gave a Rookie item.
  std::vector<std::string> five;
  for (auto& g : Items(Full(me)))
    if (five.size() < 5 && g.at("rarity").as_string() == "Rookie") five.push_back(Id(g));
  ASSERT_EQ(five.size(), 5u);
  answer = Ok("/gear/combine", Ids(five), me);
  EXPECT_EQ(answer.at("lastRewards").at(0).at("subType").as_string(), "GEAR_PRO");
}

TEST_F(GearTest, CombiningAnEquippedItemUnequipsItAndTakesItsPowerAway) {
  Signed me = Login("gear-combine-equipped");
  auto items = Items(Full(me));
  Ok("/gear/equip", Equip(items[0]), me);
  // Without power to begin with, the zero after the combine would prove nothing.
  ASSERT_GT(GearPower(Full(me)), 0);
  Ok("/gear/combine", Ids({Id(items[0]), Id(items[1]), Id(items[2])}), me);
  auto s = Full(me);
  EXPECT_EQ(GearPower(s), 0);
  auto& slots = s.at("gearSlots").as_object();
  // An empty slot may be null or left out. The power of 0 above covers the other slots too.
  EXPECT_TRUE(!slots.contains("pc") || slots.at("pc").is_null());
}

TEST_F(GearTest, DecidedMatchesDropGearIntoTheInventory) {
  Signed me = Login("gear-drops");
  const size_t start = Items(Full(me)).size();
  // A week of the server's clock settles the season's matches and its end.
  for (int day = 0; day < 8; ++day) {
    // One day in milliseconds: 24 * 3600 * 1000. Eight steps pass a full week by a day.
    clock->Advance(86'400'000);
    Full(me);
  }
  EXPECT_GT(Items(Full(me)).size(), start);
}

TEST_F(GearTest, HostileBodiesAreRefusedAndChangeNothing) {
  Signed me = Login("gear-hostile");
  auto before = Full(me);
  // Full does not store the version, so it is taken here from the very state the refusals are
  // compared with.
  me.version = std::string(before["stateVersion"].as_string());
  auto items = Items(before);
  const std::string id = Id(items[0]), id2 = Id(items[1]), id3 = Id(items[2]);
  // A single number of 1,048,576 digits, so the body is just over 1 MiB.
  const std::string huge = "{\"gearIds\":[" + std::string(1 << 20, '1') + "]}";
  const std::string hugeSlot = R"({"gearId":)" + id + R"(,"slot":")" + std::string(1 << 20, 'P') + "\"}";
  // Shared by equip, seen and scrap, so no entry may be valid for any of them. 9223372036854775807
  // still fits a signed 64-bit integer but names no item; the twenty nines fit no 64-bit type.
  const std::vector<std::string> idBodies = {"{}",
                                             R"({"gearId":"1"})",
                                             R"({"gearId":-1})",
                                             R"({"gearId":0})",
                                             R"({"gearId":1e300})",
                                             R"({"gearId":1.5})",
                                             R"({"gearId":true})",
                                             R"({"gearId":null})",
                                             R"({"gearId":99999999999999999999})",
                                             R"({"gearId":9223372036854775807})",
                                             R"({"gearId":[)" + id + "]}",
                                             "[]",
                                             "not json",
                                             hugeSlot};
  std::vector<std::string> equipBodies = idBodies;
  // The id is real in each of these, so only the slot can be at fault. MOUSE is a true slot, but
  // not this item's.
  for (const char* slot : {"", "pc", "MOUSE", "Unknown", "KITCHEN", "5"})
    equipBodies.push_back(R"({"gearId":)" + id + R"(,"slot":")" + slot + "\"}");
  equipBodies.push_back(R"({"gearId":)" + id + R"(,"slot":1})");
  // Three times the same id would reach the lowest box if repeats were counted. The list with id2
  // twice holds three good items and must still be refused whole, as must the one with a single
  // unknown id.
  const std::vector<std::string> combineBodies = {"{}",
                                                  R"({"gearIds":[]})",
                                                  R"({"gearIds":null})",
                                                  R"({"gearIds":")" + id + "\"}",
                                                  R"({"gearIds":[")" + id + "\"]}",
                                                  R"({"gearIds":[-1,-2,-3]})",
                                                  R"({"gearIds":[1e300]})",
                                                  R"({"gearIds":[1.5,2.5,3.5]})",
                                                  Ids({id, id, id}),
                                                  Ids({id, id2, id2, id3}),
                                                  Ids({id, id2, "424242"}),
                                                  R"({"vanityIds":[)" + id + "," + id2 + "," + id3 + "]}",
                                                  "[]",
                                                  huge};
  std::map<std::string, std::vector<std::string>> cases = {
      {"/gear/equip", equipBodies},
      {"/gear/seen", idBodies},
      {"/gear/scrap", idBodies},
      {"/gear/combine", combineBodies},
      {"/debug/gear/drop",
       {R"({"slot":"KITCHEN"})", R"({"rarity":"Mythic"})", R"({"slot":5})", R"({"rarity":["Pro"]})", "[]", huge}},
  };
  const std::string kept = Kept(before);
  // The state is read after every body and compared with the first one, so a change is reported at
  // the request that caused it. The 60-character cut keeps the huge bodies out of the messages.
  for (auto& [path, bodies] : cases)
    for (auto& body : bodies) {
      Answer a = Post(path, body, me);
      EXPECT_GE(a.status, 400) << path << " " << body.substr(0, 60);
      EXPECT_LT(a.status, 500) << path << " " << body.substr(0, 60);
      EXPECT_EQ(Kept(Full(me)), kept) << path << " " << body.substr(0, 60);
    }
}

TEST_F(GearTest, AnotherClubsSessionChangesNothingOfThisClubsGear) {
  Signed mine = Login("gear-mine"), theirs = Login("gear-theirs");
  auto before = Full(mine);
  auto items = Items(before);
  // Each body would be good from the owner's session, so the refusal has to come from whose
  // session it is.
  const std::vector<std::pair<std::string, std::string>> foreign = {
      {"/gear/equip", Equip(items[0])},
      {"/gear/seen", R"({"gearId":)" + Id(items[0]) + "}"},
      {"/gear/scrap", R"({"gearId":)" + Id(items[1]) + "}"},
      {"/gear/combine", Ids({Id(items[0]), Id(items[1]), Id(items[2])})}};
  for (auto& [path, body] : foreign)
    for (const std::string* version : {&theirs.version, &mine.version}) {
      Answer a = Post(path, body, theirs.session, *version);
      // This holds only while item ids are not shared between clubs. An id that also named an item
      // of the other club would act on that item and answer 200.
      EXPECT_GE(a.status, 400) << path;
      EXPECT_EQ(Kept(Full(mine)), Kept(before)) << "another club's " << path << " " << body;
    }
}

}  // namespace
}  // namespace tolva::server::test
