// The bundled server's gaming house and staff: a room's upgrade, its finish for hard currency and its
// collection into the next level and its slots; staff rewards on their cooldown, paid skips and sales; and the
// refusals that change nothing.
#include <gtest/gtest.h>

#include <map>

#include "server/db.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

class HouseTest : public ServerTest {
 protected:
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
  static bj::object RoomOf(const bj::object& state, std::string_view type) {
    for (auto& r : state.at("gamingHouse").at("rooms").as_array())
      if (r.at("type").as_string() == type) return r.as_object();
    ADD_FAILURE() << "no room " << type;
    return {};
  }
  static bj::object StaffOf(const bj::object& state, std::string_view role) {
    for (auto& s : state.at("staff").as_array())
      if (s.at("role").as_string() == role) return s.as_object();
    ADD_FAILURE() << "no staff member " << role;
    return {};
  }
  static bj::object UnlockOf(const bj::object& state, std::string_view feature) {
    for (auto& u : state.at("unlocks").as_array())
      if (u.at("feature").as_string() == feature) return u.as_object();
    ADD_FAILURE() << "no unlock " << feature;
    return {};
  }
  /// A number of a record as the wire has it: 0 when left out.
  static int64_t IntOf(const bj::object& o, std::string_view key) { return o.contains(key) ? o.at(key).as_int64() : 0; }
  /// Whether the client shows the room locked: not yet opened, and its unlock asks for more fame or a higher
  /// office than the club has.
  static bool Locked(const bj::object& state, const bj::object& room) {
    if (room.at("level").as_int64() > 0 || room.at("unlock").as_string().empty()) return false;
    const auto c = UnlockOf(state, room.at("unlock").as_string()).at("condition").as_object();
    return c.at("fameLevel").as_int64() > state.at("team").at("fame").at("level").as_int64() ||
           c.at("gamingHouseLevel").as_int64() > RoomOf(state, "OFFICE").at("level").as_int64();
  }
  static std::string Room(std::string_view type) { return R"({"type":")" + std::string(type) + "\"}"; }
  static std::string StaffBody(const bj::object& s) {
    return R"({"staffId":)" + std::to_string(s.at("staffId").as_int64()) + R"(,"position":")" +
           std::string(s.at("position").as_string()) + "\"}";
  }
  /// Posts and expects 200; takes the answer's state version.
  bj::object Ok(std::string path, std::string body, Signed& who) {
    Answer a = Post(path, body, who);
    EXPECT_EQ(a.status, 200) << path << " " << body << ": " << a.body;
    if (a.status != 200) return {};
    auto o = Json(a);
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  int64_t Purchases(std::string_view what) {
    Db reader(dir.path / "data" / "server.db");
    auto& q = reader.Prepare("SELECT count(*) FROM house_purchases WHERE what = ?1");
    q.Bind(what).Step();
    return q.Int(0);
  }
  /// What a refused request must leave as it was: the house, the staff and the balances.
  static std::string Kept(const bj::object& s) {
    return bj::serialize(s.at("gamingHouse")) + bj::serialize(s.at("staff")) +
           std::to_string(s.at("team").at("vc").as_int64()) + "/" + std::to_string(s.at("team").at("hc").as_int64());
  }
};

TEST_F(HouseTest, ANewClubHasFiveRoomsOneOpenSlotInEachStaffRoomAndItsFirstStaff) {
  Signed me = Login("house-new");
  auto s = Full(me);
  auto& rooms = s["gamingHouse"].at("rooms").as_array();
  std::vector<std::string> types;
  for (auto& r : rooms) types.emplace_back(r.at("type").as_string());
  EXPECT_EQ(types,
            (std::vector<std::string>{"OFFICE", "TRAINING", "TEAM_MANAGEMENT", "TALENT_ACQUISITION", "ANALYSTS"}));
  EXPECT_EQ(RoomOf(s, "OFFICE").at("upgradeState").as_string(), "READY_TO_UPGRADE");
  EXPECT_EQ(s["gamingHouse"].at("officeSlots").as_int64(), 1);
  EXPECT_EQ(s["gamingHouse"].at("trainingSlots").as_int64(), 1);
  auto accountant = StaffOf(s, "ACCOUNTANT"), coach = StaffOf(s, "STRATEGIC");
  EXPECT_EQ(accountant.at("position").as_string(), "OFFICE");
  EXPECT_EQ(coach.at("position").as_string(), "TRAINING");
  EXPECT_GT(accountant.at("cooldown").as_int64(), 0);
  EXPECT_GT(coach.at("cooldown").as_int64(), 0);
}

// The talent room opens at a fame level and the analysts' at an office level. Until then its upgrade is refused and
// its unlock cannot be confirmed, and neither changes anything; once the club has what it asks for, both go through.
TEST_F(HouseTest, ALockedRoomIsRefusedItsUpgradeUntilTheClubMeetsItsCondition) {
  Signed me = Login("house-locked");
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  struct Lock {
    const char* room;
    const char* feature;
    const char* condition;
  };
  const Lock locks[] = {{"TALENT_ACQUISITION", "TALENT_ACQUISITION_ROOM", "fameLevel"},
                        {"ANALYSTS", "ANALYSTS_ROOM", "gamingHouseLevel"}};
  const auto feature = [](const char* f) { return R"({"feature":")" + std::string(f) + "\"}"; };
  for (const Lock& l : locks) {
    auto room = RoomOf(s, l.room);
    EXPECT_EQ(room.at("level").as_int64(), 0) << l.room;
    EXPECT_EQ(room.at("unlock").as_string(), l.feature) << l.room;
    auto unlock = UnlockOf(s, l.feature);
    EXPECT_FALSE(unlock.at("state").as_bool()) << l.room;
    EXPECT_EQ(unlock.at("condition").at(l.condition).as_int64(), 2) << l.room;
    EXPECT_TRUE(Locked(s, room)) << l.room;
    EXPECT_EQ(Post("/gaminghouse/upgrade", Room(l.room), me).status, 409) << l.room;
    EXPECT_EQ(Post("/unlocks/confirm", feature(l.feature), me).status, 400) << l.room;
  }
  EXPECT_EQ(Kept(Full(me)), Kept(s));
  EXPECT_EQ(Purchases("upgrade"), 0);
  EXPECT_FALSE(UnlockOf(Full(me), "ANALYSTS_ROOM").at("state").as_bool());

  // The office's first upgrade opens the analysts' room; the talent room still waits for fame.
  Ok("/gaminghouse/upgrade", Room("OFFICE"), me);
  Ok("/gaminghouse/upgrade/skip", Room("OFFICE"), me);
  Ok("/gaminghouse/upgrade/collect", Room("OFFICE"), me);
  auto office = Full(me);
  EXPECT_FALSE(Locked(office, RoomOf(office, "ANALYSTS")));
  EXPECT_TRUE(UnlockOf(Ok("/unlocks/confirm", feature("ANALYSTS_ROOM"), me), "ANALYSTS_ROOM").at("state").as_bool());
  Ok("/gaminghouse/upgrade", Room("ANALYSTS"), me);
  Ok("/gaminghouse/upgrade/skip", Room("ANALYSTS"), me);
  EXPECT_EQ(RoomOf(Ok("/gaminghouse/upgrade/collect", Room("ANALYSTS"), me), "ANALYSTS").at("level").as_int64(), 1);
  auto waiting = Full(me);
  EXPECT_EQ(Post("/gaminghouse/upgrade", Room("TALENT_ACQUISITION"), me).status, 409);
  EXPECT_EQ(Kept(Full(me)), Kept(waiting));

  Db(dir.path / "data" / "server.db")
      .Prepare("UPDATE game_teams SET body = json_set(body, '$.fame.level', 2, '$.vc', 5000)")
      .Run();
  EXPECT_FALSE(Locked(Full(me), RoomOf(waiting, "TALENT_ACQUISITION")));
  auto up = Ok("/gaminghouse/upgrade", Room("TALENT_ACQUISITION"), me);
  EXPECT_EQ(RoomOf(up, "TALENT_ACQUISITION").at("upgradeState").as_string(), "UPGRADING");
}

// The first staff are dressed and come from a country, as a generated team's players do; a member stored without
// either keeps earning.
TEST_F(HouseTest, TheFirstStaffHaveAPortraitAndANationalityAndStoredStaffWithoutThemStillEarn) {
  Signed me = Login("house-looks");
  auto s = Full(me);
  for (const char* role : {"ACCOUNTANT", "STRATEGIC"}) {
    auto member = StaffOf(s, role);
    ASSERT_TRUE(member.at("picture").is_object()) << role;
    EXPECT_FALSE(member.at("picture").as_object().empty()) << role;
    ASSERT_TRUE(member.at("nationality").is_string()) << role;
    EXPECT_FALSE(member.at("nationality").as_string().empty()) << role;
  }
  EXPECT_NE(bj::serialize(StaffOf(s, "ACCOUNTANT").at("picture")),
            bj::serialize(StaffOf(s, "STRATEGIC").at("picture")));

  Db(dir.path / "data" / "server.db")
      .Prepare("UPDATE gaming_houses SET body = json_remove(body, '$.staff[0].picture', '$.staff[0].nationality')")
      .Run();
  auto stored = Full(me);
  me.version = std::string(stored["stateVersion"].as_string());
  auto bare = StaffOf(stored, "ACCOUNTANT");
  EXPECT_TRUE(bare.at("picture").is_null());
  EXPECT_TRUE(bare.at("nationality").is_null());
  const int64_t vc = stored["team"].at("vc").as_int64();
  auto paid = Ok("/staff/collect", StaffBody(bare), me);
  EXPECT_GT(paid["team"].at("vc").as_int64(), vc);
}

// The order of a room's upgrade: paid and running, refused to collect early and to a second room, finished for
// hard currency at the price of the time left, refused a second finish, collected into the next level, which opens
// an office slot; each charge recorded once.
TEST_F(HouseTest, AnUpgradeRunsIsFinishedForGemsAndIsCollectedIntoTheNextLevelAndItsSlot) {
  Signed me = Login("house-order");
  auto before = Full(me);
  const int64_t vc = before["team"].at("vc").as_int64(), hc = before["team"].at("hc").as_int64();
  const int64_t price = RoomOf(before, "TEAM_MANAGEMENT").at("upgradeCost").at("vc").as_int64();
  ASSERT_GT(price, 0);

  auto up = Ok("/gaminghouse/upgrade", Room("TEAM_MANAGEMENT"), me);
  EXPECT_EQ(up["team"].at("vc").as_int64(), vc - price);
  auto running = RoomOf(up, "TEAM_MANAGEMENT");
  EXPECT_EQ(running.at("upgradeState").as_string(), "UPGRADING");
  EXPECT_EQ(running.at("upgradeIn").as_string(), "PT1H30M") << "the second level's upgrade takes an hour and a half";

  auto held = Full(me);
  EXPECT_EQ(Post("/gaminghouse/upgrade/collect", Room("TEAM_MANAGEMENT"), me).status, 409);
  EXPECT_EQ(Post("/gaminghouse/upgrade", Room("OFFICE"), me).status, 409) << "one room upgrades at a time";
  EXPECT_EQ(Post("/gaminghouse/upgrade", Room("TEAM_MANAGEMENT"), me).status, 409);
  EXPECT_EQ(Kept(Full(me)), Kept(held));

  // The whole 5400 s left: ceiling((1350 + 3 sin(6.28)) / 90) = 15.
  auto skipped = Ok("/gaminghouse/upgrade/skip", Room("TEAM_MANAGEMENT"), me);
  EXPECT_EQ(skipped["team"].at("hc").as_int64(), hc - 15);
  EXPECT_EQ(RoomOf(skipped, "TEAM_MANAGEMENT").at("upgradeState").as_string(), "UPGRADE_FINISHED");
  EXPECT_EQ(skipped["gamingHouse"].at("officeSlots").as_int64(), 1) << "opened only when collected";
  EXPECT_EQ(Post("/gaminghouse/upgrade/skip", Room("TEAM_MANAGEMENT"), me).status, 409) << "finished already";

  auto collected = Ok("/gaminghouse/upgrade/collect", Room("TEAM_MANAGEMENT"), me);
  auto room = RoomOf(collected, "TEAM_MANAGEMENT");
  EXPECT_EQ(room.at("level").as_int64(), 2);
  EXPECT_EQ(room.at("upgradeState").as_string(), "READY_TO_UPGRADE");
  EXPECT_GT(room.at("upgradeCost").at("vc").as_int64(), price) << "the next level costs more";
  EXPECT_EQ(collected["gamingHouse"].at("officeSlots").as_int64(), 2);
  EXPECT_EQ(Full(me)["team"].at("hc").as_int64(), hc - 15) << "a collection is free";
  EXPECT_EQ(Post("/gaminghouse/upgrade/collect", Room("TEAM_MANAGEMENT"), me).status, 409);
  EXPECT_EQ(Purchases("upgrade"), 1);
  EXPECT_EQ(Purchases("upgradeSkip"), 1);
}

// Only the server's clock finishes an upgrade: a second before its end it is still running; a finish that arrives
// after the end (the request was on its way) costs nothing, and the price never goes below zero.
TEST_F(HouseTest, AnUpgradeFinishesOnTheServersClockAndAFinishAfterItsEndCostsNothing) {
  Signed me = Login("house-clock");
  Ok("/gaminghouse/upgrade", Room("OFFICE"), me);
  clock->Advance(90 * 60'000 - 1000);
  EXPECT_EQ(Post("/gaminghouse/upgrade/collect", Room("OFFICE"), me).status, 409);
  auto late = Full(me);
  EXPECT_EQ(RoomOf(late, "OFFICE").at("upgradeState").as_string(), "UPGRADING");
  EXPECT_EQ(RoomOf(late, "OFFICE").at("upgradeIn").as_string(), "PT1S");
  clock->Advance(60'000);
  const int64_t hc = Full(me)["team"].at("hc").as_int64();
  auto skipped = Ok("/gaminghouse/upgrade/skip", Room("OFFICE"), me);
  EXPECT_EQ(skipped["team"].at("hc").as_int64(), hc);
  EXPECT_EQ(Purchases("upgradeSkip"), 0);
  EXPECT_EQ(RoomOf(Ok("/gaminghouse/upgrade/collect", Room("OFFICE"), me), "OFFICE").at("level").as_int64(), 2);
}

TEST_F(HouseTest, AResentPayingRequestGetsItsFirstAnswerAndPaysOnce) {
  Signed me = Login("house-resend");
  const std::string version = me.version;
  Answer first = Post("/gaminghouse/upgrade", Room("OFFICE"), me);
  ASSERT_EQ(first.status, 200) << first.body;
  Answer again = Post("/gaminghouse/upgrade", Room("OFFICE"), me.session, version);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, first.body);
  me.version = std::string(Json(first)["stateVersion"].as_string());
  const std::string skipVersion = me.version;
  Answer skip = Post("/gaminghouse/upgrade/skip", Room("OFFICE"), me);
  ASSERT_EQ(skip.status, 200);
  EXPECT_EQ(Post("/gaminghouse/upgrade/skip", Room("OFFICE"), me.session, skipVersion).body, skip.body);
  EXPECT_EQ(Purchases("upgrade"), 1);
  EXPECT_EQ(Purchases("upgradeSkip"), 1);
  auto s = Full(me);
  EXPECT_EQ(s["team"].at("hc").as_int64(), Json(skip)["team"].at("hc").as_int64());
}

// Each paying or collecting route, resent with the request it answered (the same body and state version), gets its
// first answer again and pays, charges and collects nothing twice.
TEST_F(HouseTest, EveryPayingAndCollectingRouteResentIsAnsweredOnceAndChargedOnce) {
  Signed me = Login("house-resend-all");
  auto s = Full(me);
  const std::string accountant = StaffBody(StaffOf(s, "ACCOUNTANT")), coach = StaffBody(StaffOf(s, "STRATEGIC"));
  const std::vector<std::pair<std::string, std::string>> requests = {{"/gaminghouse/upgrade", Room("OFFICE")},
                                                                     {"/gaminghouse/upgrade/skip", Room("OFFICE")},
                                                                     {"/gaminghouse/upgrade/collect", Room("OFFICE")},
                                                                     {"/staff/collect", accountant},
                                                                     {"/staff/skip", accountant},
                                                                     {"/staff/collect", accountant},
                                                                     {"/staff/sell", coach}};
  for (auto& [path, body] : requests) {
    const std::string version = me.version;
    Answer first = Post(path, body, me);
    ASSERT_EQ(first.status, 200) << path << ": " << first.body;
    me.version = std::string(Json(first)["stateVersion"].as_string());
    const std::string after = Kept(Full(me));
    Answer again = Post(path, body, me.session, version);
    EXPECT_EQ(again.status, 200) << path;
    EXPECT_EQ(again.body, first.body) << path;
    EXPECT_EQ(Kept(Full(me)), after) << path;
  }
  EXPECT_EQ(Purchases("upgrade"), 1);
  EXPECT_EQ(Purchases("upgradeSkip"), 1);
  EXPECT_EQ(Purchases("staffSkip"), 1);
}

// A reward is collected when its cooldown has run out and starts the next; a skip is paid at the share of the
// cooldown left, each paid skip making the next dearer; the developer path sets what is left.
TEST_F(HouseTest, StaffRewardsFollowTheirCooldownAndSkipsArePaidAtTheShareLeft) {
  Signed me = Login("house-staff");
  auto s = Full(me);
  auto accountant = StaffOf(s, "ACCOUNTANT");
  const int64_t vc = s["team"].at("vc").as_int64(), hc = s["team"].at("hc").as_int64();
  const int64_t reward = accountant.at("rewardEffect").at("minValue").as_int64();

  auto collected = Ok("/staff/collect", StaffBody(accountant), me);
  EXPECT_EQ(collected["team"].at("vc").as_int64(), vc + reward);
  EXPECT_EQ(Post("/staff/collect", StaffBody(accountant), me).status, 409) << "the next reward is not ready";

  // The whole cooldown left, no skips before: ceiling((1 + 0.1 sin(6.28)) (6 + 1.25^0)) = ceiling(6.998) = 7;
  // after one: ceiling(0.99968 * 7.25) = 8.
  auto skipped = Ok("/staff/skip", StaffBody(accountant), me);
  EXPECT_EQ(skipped["team"].at("hc").as_int64(), hc - 7);
  EXPECT_EQ(skipped["team"].at("staffAccelerationCount").as_int64(), 1);
  EXPECT_EQ(Post("/staff/skip", StaffBody(accountant), me).status, 409) << "ready: nothing to skip";
  Ok("/staff/collect", StaffBody(accountant), me);
  EXPECT_EQ(Ok("/staff/skip", StaffBody(accountant), me)["team"].at("hc").as_int64(), hc - 15);
  EXPECT_EQ(Purchases("staffSkip"), 2);

  Ok("/staff/collect", StaffBody(accountant), me);
  const std::string id = std::to_string(accountant.at("staffId").as_int64());
  Ok("/debug/staff/cooldown", R"({"staffId":)" + id + R"(,"secondsLeft":0})", me);
  auto last = Ok("/staff/collect", StaffBody(accountant), me);
  EXPECT_EQ(last["team"].at("vc").as_int64(), vc + 4 * reward);
}

// Each of a staff room's first levels opens one more slot, up to three: the slot that the screen shows opening
// while the room upgrades does open when the upgrade is collected.
TEST_F(HouseTest, EachLevelOfAStaffRoomOpensTheNextSlotUpToThree) {
  Signed me = Login("house-slots");
  for (auto [room, slots] : {std::pair{"TRAINING", "trainingSlots"}, std::pair{"TEAM_MANAGEMENT", "officeSlots"}}) {
    for (int64_t level = 1; level <= 4; ++level) {
      auto s = Full(me);
      ASSERT_EQ(RoomOf(s, room).at("level").as_int64(), level) << room;
      EXPECT_EQ(s["gamingHouse"].at(slots).as_int64(), std::min<int64_t>(level, 3)) << room << " at level " << level;
      if (level == 4) break;
      const int64_t cost = RoomOf(s, room).at("upgradeCost").at("vc").as_int64();
      for (int day = 0; day < 30 && Full(me)["team"].at("vc").as_int64() < cost; ++day)
        clock->Advance(86'400'000);  // the matches pay for the next level
      Ok("/gaminghouse/upgrade", Room(room), me);
      clock->Advance(86'400'000);
      Ok("/gaminghouse/upgrade/collect", Room(room), me);
    }
  }
}

// A staff member's reward is sent as a collection pays it: the office's next level raises the accountant's coins,
// the training room's the coach's condition, once, and collecting does not raise it again.
TEST_F(HouseTest, AStaffMembersRewardIsSentAtWhatItsCollectionPays) {
  for (auto [room, role] : {std::pair{"OFFICE", "ACCOUNTANT"}, std::pair{"TRAINING", "STRATEGIC"}}) {
    Signed me = Login(std::string("house-raised-") + room);
    const int64_t base = StaffOf(Full(me), role).at("rewardEffect").at("minValue").as_int64();
    Ok("/gaminghouse/upgrade", Room(room), me);
    Ok("/gaminghouse/upgrade/skip", Room(room), me);
    auto up = Ok("/gaminghouse/upgrade/collect", Room(room), me);
    auto member = StaffOf(up, role);
    const int64_t shown = member.at("rewardEffect").at("minValue").as_int64();
    EXPECT_EQ(shown, base * 110 / 100) << room << ": the second level adds a tenth";
    EXPECT_EQ(member.at("rewardEffect").at("maxValue").as_int64(), shown) << room;
    EXPECT_EQ(StaffOf(Full(me), role).at("rewardEffect").at("minValue").as_int64(), shown) << room;
    const int64_t vc = Full(me)["team"].at("vc").as_int64();
    auto paid = Ok("/staff/collect", StaffBody(member), me);
    if (std::string_view(role) == "ACCOUNTANT") EXPECT_EQ(paid["team"].at("vc").as_int64(), vc + shown);
    EXPECT_EQ(StaffOf(paid, role).at("rewardEffect").at("minValue").as_int64(), shown) << room;
  }
}

// A room lists what its level does against its next: the staff the office brings to the market, the players the
// talent room brings there, the tactic level the analysts open; each figure the one the market and the trainings
// go by, before and after an upgrade.
TEST_F(HouseTest, ARoomsFiguresAreThoseTheMarketAndTheTrainingsGoBy) {
  Signed me = Login("house-figures");
  auto figure = [](const bj::object& state, std::string_view room, std::string_view stat) {
    const bj::object r = RoomOf(state, room);
    for (auto& st : r.at("upgrades").as_array())
      if (st.at("loca").as_string() == "Screen/GamingHouse/Stat/" + std::string(stat))
        return std::pair{std::string(st.at("current").as_string()), std::string(st.at("next").as_string())};
    ADD_FAILURE() << room << " lists no " << stat;
    return std::pair<std::string, std::string>{};
  };
  auto offers = [](const bj::object& state, int64_t section) {
    for (auto& s : state.at("transferMarket").at("sections").as_array())
      if (s.at("id").as_int64() == section) return std::to_string(s.at("offers").as_array().size());
    return std::string("none");
  };
  auto tactics = [](const bj::object& state) {
    return std::to_string(state.at("team").at("tacticMaxLevel").as_int64());
  };
  auto s = Full(me);
  const auto staff = figure(s, "OFFICE", "StaffOffers"), players = figure(s, "TALENT_ACQUISITION", "MarketOffers"),
             tactic = figure(s, "ANALYSTS", "TacticLevel");
  EXPECT_EQ(staff.first, offers(s, 2));
  EXPECT_EQ(players.first, offers(s, 1)) << "a closed talent room still leaves the market its fewest players";
  EXPECT_EQ(tactic.first, tactics(s));
  for (const char* room : {"OFFICE", "ANALYSTS"}) {  // the office's second level opens the analysts' room
    Ok("/gaminghouse/upgrade", Room(room), me);
    Ok("/gaminghouse/upgrade/skip", Room(room), me);
    Ok("/gaminghouse/upgrade/collect", Room(room), me);
  }
  auto after = Full(me);
  EXPECT_EQ(staff.second, offers(after, 2));
  EXPECT_EQ(tactic.second, tactics(after));
  EXPECT_NE(tactic.second, tactic.first);
}

// A coach hired from the market who hands the team a training plan: each collection adds the reward's uses to that
// limited plan, answered with the plans and kept; early, it adds nothing.
TEST_F(HouseTest, ACoachsTrainingPlanRewardAddsUsesToItsLimitedPlan) {
  Signed me = Login("house-coach-plan");
  Db(dir.path / "data" / "server.db").Prepare("UPDATE game_teams SET body = json_set(body, '$.vc', 100000)").Run();
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  bj::object offer;
  for (int reroll = 0; offer.empty() && reroll < 20; ++reroll) {
    for (auto& o : s.at("transferMarket").at("sections").as_array()[1].at("offers").as_array())
      if (o.at("staff").at("rewardEffect").at("effectType") == "CREATE_TRAINING") offer = o.as_object();
    if (offer.empty()) s = Ok("/transfer/v2/reroll", R"({"sectionId":2,"useFreeReroll":false})", me);
  }
  ASSERT_FALSE(offer.empty()) << "no coach with a plan in twenty rerolls";
  const auto& reward = offer.at("staff").at("rewardEffect").as_object();
  const int64_t uses = reward.at("minValue").as_int64();
  auto planOf = [&](const bj::object& state) {
    for (auto& p : state.at("trainingPlans").as_array())
      if (p.at("config").at("trainingType") == reward.at("subType")) return p.as_object();
    ADD_FAILURE() << "no plan " << reward.at("subType");
    return bj::object{};
  };
  const int64_t before = planOf(s).at("usagesLeft").as_int64();

  Ok("/staff/sell", StaffBody(StaffOf(s, "STRATEGIC")), me);  // the training room's one open slot
  auto hired = Ok("/transfer/v2/buy", R"({"offerId":)" + std::to_string(offer.at("offerId").as_int64()) + "}", me);
  auto coach = StaffOf(hired, std::string(offer.at("staff").at("role").as_string()));
  if (IntOf(coach, "cooldownExpireAt") > clock->NowMs())
    Ok("/debug/staff/cooldown",
       R"({"staffId":)" + std::to_string(coach.at("staffId").as_int64()) + R"(,"secondsLeft":0})", me);
  auto collected = Ok("/staff/collect", StaffBody(coach), me);
  ASSERT_TRUE(collected.contains("trainingPlans")) << "the answer carries the plans";
  EXPECT_EQ(planOf(collected).at("usagesLeft").as_int64(), before + uses);
  EXPECT_EQ(Post("/staff/collect", StaffBody(coach), me).status, 409) << "the next plan is not ready";
  EXPECT_EQ(planOf(Full(me)).at("usagesLeft").as_int64(), before + uses) << "kept";

  Ok("/debug/staff/cooldown",
     R"({"staffId":)" + std::to_string(coach.at("staffId").as_int64()) + R"(,"secondsLeft":0})", me);
  EXPECT_EQ(planOf(Ok("/staff/collect", StaffBody(coach), me)).at("usagesLeft").as_int64(), before + 2 * uses);
}

TEST_F(HouseTest, ASoldStaffMemberPaysItsPriceOnceAndLeaves) {
  Signed me = Login("house-sell");
  auto s = Full(me);
  auto coach = StaffOf(s, "STRATEGIC");
  auto sold = Ok("/staff/sell", StaffBody(coach), me);
  EXPECT_EQ(sold["team"].at("vc").as_int64(), s["team"].at("vc").as_int64() + coach.at("sellingPrice").as_int64());
  EXPECT_EQ(sold["staff"].as_array().size(), 1u);
  EXPECT_EQ(Post("/staff/sell", StaffBody(coach), me).status, 400);
}

// Every route refuses hostile bodies with a 4xx and changes nothing: after each request the house, the staff, the
// balances and the charges are as they were. The house has something for every route to act on (an upgrade to
// finish, a reward to collect, a cooldown to skip), and a third office member stands in a slot still locked.
TEST_F(HouseTest, HostileBodiesAreRefusedAndChangeNothing) {
  Signed me = Login("house-hostile");
  Ok("/gaminghouse/upgrade", Room("OFFICE"), me);
  Ok("/staff/collect", StaffBody(StaffOf(Full(me), "STRATEGIC")), me);
  Db(dir.path / "data" / "server.db")
      .Prepare("UPDATE gaming_houses SET body = json_insert(body, '$.staff[#]', json(?1))")
      .Bind(R"({"staffId":9,"name":"Staff/Name/FirstAccountant","role":"ACCOUNTANT","position":"OFFICE",)"
            R"("cooldown":60,"contractExpireAt":9000000000000})")
      .Run();
  auto before = Full(me);
  me.version = std::string(before["stateVersion"].as_string());
  ASSERT_EQ(before["staff"].as_array().size(), 3u) << "the member in the locked slot";
  const std::string id = std::to_string(StaffOf(before, "ACCOUNTANT").at("staffId").as_int64());
  const std::string huge = "{\"type\":\"" + std::string(1 << 20, 'A') + "\"}";
  const std::vector<std::string> roomBodies = {"{}",
                                               R"({"type":5})",
                                               R"({"type":-1})",
                                               R"({"type":null})",
                                               R"({"type":true})",
                                               R"({"type":["OFFICE"]})",
                                               R"({"type":{"type":"OFFICE"}})",
                                               R"({"type":"KITCHEN"})",
                                               R"({"type":""})",
                                               R"({"type":"office"})",
                                               R"({"type":" OFFICE"})",
                                               "[]",
                                               "5",
                                               "not json",
                                               std::string(64, '[') + std::string(64, ']'),
                                               huge};
  const std::vector<std::string> staffBodies = {"{}",
                                                R"({"staffId":"1","position":"OFFICE"})",
                                                R"({"staffId":-1,"position":"OFFICE"})",
                                                R"({"staffId":0,"position":"OFFICE"})",
                                                R"({"staffId":99999999999,"position":"OFFICE"})",
                                                R"({"staffId":4294967297,"position":"OFFICE"})",
                                                R"({"staffId":-4294967295,"position":"OFFICE"})",
                                                R"({"staffId":1e300,"position":"OFFICE"})",
                                                R"({"staffId":1.5,"position":"OFFICE"})",
                                                R"({"staffId":true,"position":"OFFICE"})",
                                                R"({"staffId":424242,"position":"OFFICE"})",
                                                R"({"staffId":9,"position":"OFFICE"})",
                                                R"({"staffId":)" + id + R"(,"position":"TRAINING"})",
                                                R"({"staffId":)" + id + R"(,"position":"KITCHEN"})",
                                                R"({"staffId":)" + id + R"(,"position":7})",
                                                R"({"staffId":)" + id + R"(})",
                                                "[]",
                                                huge};
  std::map<std::string, std::vector<std::string>> cases = {
      {"/gaminghouse/upgrade", roomBodies},
      {"/gaminghouse/upgrade/skip", roomBodies},
      {"/gaminghouse/upgrade/collect", roomBodies},
      {"/staff/collect", staffBodies},
      {"/staff/skip", staffBodies},
      {"/staff/sell", staffBodies},
      {"/debug/staff/cooldown",
       {"{}", R"({"staffId":)" + id + R"(,"secondsLeft":-1})", R"({"staffId":)" + id + R"(,"secondsLeft":99999999})",
        R"({"staffId":)" + id + R"(,"secondsLeft":4294967296})", R"({"staffId":)" + id + R"(,"secondsLeft":"0"})",
        R"({"staffId":424242,"secondsLeft":0})", huge}},
  };
  // Good bodies with nothing to act on: another room while one upgrades, a collection before the end, a reward
  // collected already.
  cases["/gaminghouse/upgrade"].push_back(Room("TRAINING"));
  cases["/gaminghouse/upgrade"].push_back(Room("OFFICE"));
  cases["/gaminghouse/upgrade/collect"].push_back(Room("OFFICE"));
  cases["/gaminghouse/upgrade/skip"].push_back(Room("TRAINING"));
  cases["/staff/collect"].push_back(StaffBody(StaffOf(before, "STRATEGIC")));
  cases["/staff/skip"].push_back(StaffBody(StaffOf(before, "ACCOUNTANT")));
  const std::string kept = Kept(before);
  const int64_t charges = Purchases("upgrade") + Purchases("upgradeSkip") + Purchases("staffSkip");
  for (auto& [path, bodies] : cases)
    for (auto& body : bodies) {
      Answer a = Post(path, body, me);
      EXPECT_GE(a.status, 400) << path << " " << body.substr(0, 60);
      EXPECT_LT(a.status, 500) << path << " " << body.substr(0, 60);
      EXPECT_EQ(Kept(Full(me)), kept) << path << " " << body.substr(0, 60);
    }
  EXPECT_EQ(Purchases("upgrade") + Purchases("upgradeSkip") + Purchases("staffSkip"), charges);
  // Another club's session, with good bodies naming this club's rooms and staff, also with this club's state
  // version: whatever it does to its own house, this one stays as it was.
  Signed theirs = Login("house-hostile-theirs");
  const std::string accountant = StaffBody(StaffOf(before, "ACCOUNTANT"));
  const std::vector<std::pair<std::string, std::string>> foreign = {
      {"/gaminghouse/upgrade", Room("OFFICE")},
      {"/gaminghouse/upgrade/skip", Room("OFFICE")},
      {"/gaminghouse/upgrade/collect", Room("OFFICE")},
      {"/staff/collect", accountant},
      {"/staff/skip", accountant},
      {"/debug/staff/cooldown", R"({"staffId":)" + id + R"(,"secondsLeft":0})"},
      {"/staff/collect", StaffBody(StaffOf(before, "STRATEGIC"))},
      {"/staff/sell", R"({"staffId":9,"position":"OFFICE"})"},
      {"/staff/sell", accountant}};
  for (auto& [path, body] : foreign)
    for (const std::string* version : {&theirs.version, &me.version}) {
      Post(path, body, theirs.session, *version);
      EXPECT_EQ(Kept(Full(me)), kept) << "another club's " << path << " " << body;
    }
  // A price the team cannot pay.
  Ok("/gaminghouse/upgrade/skip", Room("OFFICE"), me);
  Ok("/gaminghouse/upgrade/collect", Room("OFFICE"), me);
  Db(dir.path / "data" / "server.db").Prepare("UPDATE game_teams SET body = json_set(body, '$.vc', 10)").Run();
  auto poor = Full(me);
  EXPECT_EQ(Post("/gaminghouse/upgrade", Room("TRAINING"), me).status, 400);
  EXPECT_EQ(Kept(Full(me)), Kept(poor));
}

// Another club's session reaches only its own house, whatever ids and rooms it names.
TEST_F(HouseTest, AnotherClubsSessionChangesNothingOfThisHouse) {
  Signed mine = Login("house-mine"), theirs = Login("house-theirs");
  auto before = Full(mine);
  const std::string accountant = StaffBody(StaffOf(before, "ACCOUNTANT"));
  Ok("/gaminghouse/upgrade", Room("OFFICE"), theirs);
  Ok("/gaminghouse/upgrade/skip", Room("OFFICE"), theirs);
  Ok("/gaminghouse/upgrade/collect", Room("OFFICE"), theirs);
  Ok("/staff/collect", accountant, theirs);
  Ok("/staff/skip", accountant, theirs);
  Ok("/staff/sell", accountant, theirs);
  EXPECT_EQ(Kept(Full(mine)), Kept(before));
}

// A month of daily play on the server's clock: every staff reward collected when ready, every finished upgrade
// collected, and the cheapest affordable room upgraded whenever none runs. No balance goes below zero, no room
// above its highest level, something is upgraded every few days, and every charge is recorded exactly once.
TEST_F(HouseTest, AMonthOfDailyPlayKeepsBalancesAndLevelsInBoundsAndChargesEachPurchaseOnce) {
  Signed me = Login("house-month");
  int upgrades = 0, collections = 0;
  int64_t charged = 0;
  std::vector<int> upgradeDays;
  for (int step = 0; step < 30 * 4; ++step) {
    clock->Advance(6 * 3'600'000LL);
    auto s = Full(me);
    me.version = std::string(s["stateVersion"].as_string());
    ASSERT_GE(s["team"].at("vc").as_int64(), 0) << step;
    ASSERT_GE(s["team"].at("hc").as_int64(), 0) << step;
    for (auto& st : s["staff"].as_array())
      if (st.at("cooldownExpireAt").as_int64() <= clock->NowMs())
        Ok("/staff/collect", StaffBody(st.as_object()), me), ++collections;
    bool running = false;
    const bj::object* cheapest = nullptr;
    int64_t vc = Full(me)["team"].at("vc").as_int64();
    for (auto& r : s["gamingHouse"].at("rooms").as_array()) {
      auto& room = r.as_object();
      ASSERT_LE(room.at("level").as_int64(), room.at("maxLevel").as_int64());
      if (room.at("upgradeState").as_string() == "UPGRADE_FINISHED")
        Ok("/gaminghouse/upgrade/collect", Room(room.at("type").as_string()), me);
      running |= room.at("upgradeState").as_string() == "UPGRADING";
      if (Locked(s, room)) {
        EXPECT_LT(step, 7 * 4) << room.at("type").as_string() << " is still locked after a week";
        continue;
      }
      if (room.at("upgradeState").as_string() == "READY_TO_UPGRADE" &&
          room.at("upgradeCost").at("vc").as_int64() <= vc &&
          (!cheapest || room.at("upgradeCost").at("vc").as_int64() < cheapest->at("upgradeCost").at("vc").as_int64()))
        cheapest = &room;
    }
    if (running || !cheapest) continue;
    Ok("/gaminghouse/upgrade", Room(cheapest->at("type").as_string()), me);
    charged += cheapest->at("upgradeCost").at("vc").as_int64();
    ++upgrades;
    upgradeDays.push_back(step / 4);
  }
  EXPECT_EQ(Purchases("upgrade"), upgrades);
  Db reader(dir.path / "data" / "server.db");
  auto& q = reader.Prepare("SELECT sum(vc) FROM house_purchases");
  q.Step();
  EXPECT_EQ(q.Int(0), charged);
  EXPECT_GT(collections, 30 * 4);
  ASSERT_GE(upgrades, 10) << "about one upgrade every day or two";
  for (size_t i = 1; i < upgradeDays.size(); ++i) EXPECT_LE(upgradeDays[i] - upgradeDays[i - 1], 4) << i;
}

}  // namespace
}  // namespace tolva::server::test
