// The bundled server's inbox: a message's rewards are granted once, by collecting or deleting it, a resend gets
// its first answer, ids are never used again, read marks persist, what happens to the club is posted, and unknown
// ids, another team's session and hostile bodies change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

constexpr int64_t kDayMs = 86'400'000;

class InboxTest : public ServerTest {
 protected:
  static int64_t Hc(const bj::object& state) { return IntOf(state.at("team").as_object(), "hc"); }
  static const bj::array& Messages(const bj::object& state) { return state.at("inbox").as_array(); }
  static std::vector<int64_t> Ids(const bj::object& state) {
    std::vector<int64_t> ids;
    for (auto& m : Messages(state)) ids.push_back(m.at("id").as_int64());
    return ids;
  }
  static std::string Body(int64_t id) { return R"({"messageId":)" + std::to_string(id) + "}"; }
  /// The hard currency a message's payload holds.
  static int64_t HcIn(const bj::value& message) {
    auto data = bj::parse(message.at("data").as_string()).as_object();
    int64_t hc = 0;
    for (auto& r : data.at("rewards").as_array())
      if (r.at("subType") == "HC") hc += r.at("value").as_int64();
    return hc;
  }
  /// Posts one developer's message of the template, with the hard currency given as its reward.
  bj::object Create(Signed& who, std::string templateId, int hc) {
    const std::string data = hc ? R"({\"rewards\":[{\"effectType\":\"CURRENCY\",\"subType\":\"HC\",\"value\":)" +
                                      std::to_string(hc) + R"(}]})"
                                : "{}";
    return Ok("/debug/inbox/create",
              R"({"messages":[{"templateId":")" + templateId + R"(","autopopup":true,"data":")" + data + "\"}]}", who);
  }
};

TEST_F(InboxTest, AMessagesRewardIsGrantedOnceAndAResendGetsItsFirstAnswer) {
  Signed me = Login("inbox-collect");
  auto s = Full(me);
  ASSERT_EQ(Messages(s).size(), 1u);  // the welcome gift
  const auto& gift = Messages(s)[0];
  EXPECT_EQ(gift.at("templateId"), "Reward");
  const int64_t hc = HcIn(gift), id = gift.at("id").as_int64(), before = Hc(s);
  ASSERT_GT(hc, 0);

  const std::string version = me.version;
  Answer first = Post("/inbox/collect", Body(id), me);
  ASSERT_EQ(first.status, 200) << first.body;
  auto got = Json(first);
  EXPECT_TRUE(got.at("inbox").as_array().empty());
  EXPECT_EQ(got.at("lastRewards").at(0).at("value").as_int64(), hc);
  EXPECT_EQ(Hc(Full(me)), before + hc);

  // Resent as it was (the answer was lost): the first answer again, nothing granted twice.
  Answer resent = Post("/inbox/collect", Body(id), me.session, version);
  EXPECT_EQ(resent.status, 200);
  EXPECT_EQ(resent.body, first.body);
  // Tapped again on the new state: the message is gone.
  EXPECT_EQ(Post("/inbox/collect", Body(id), me).status, 400);
  EXPECT_EQ(Post("/inbox/delete", Body(id), me).status, 400);
  EXPECT_EQ(Hc(Full(me)), before + hc);
}

TEST_F(InboxTest, DeletingAMessageGrantsItsRewardsFirstAndNoIdIsUsedTwice) {
  Signed me = Login("inbox-delete");
  auto s = Full(me);
  const int64_t welcome = Ids(s).at(0), before = Hc(s), gift = HcIn(Messages(s)[0]);
  auto made = Create(me, "LevelUp", 7);
  const int64_t levelUp = Ids(made).back();
  EXPECT_GT(levelUp, welcome);

  auto got = Ok("/inbox/delete", Body(welcome), me);
  EXPECT_EQ(Ids(got), std::vector<int64_t>{levelUp});
  EXPECT_EQ(Hc(Full(me)), before + gift);
  Ok("/inbox/delete", Body(levelUp), me);
  EXPECT_EQ(Hc(Full(me)), before + gift + 7);

  // Emptied and filled again: the new message takes a number never given out.
  Ok("/debug/inbox/clean", "", me);
  auto again = Create(me, "LiveOps", 0);
  ASSERT_EQ(Ids(again).size(), 1u);
  EXPECT_GT(Ids(again)[0], levelUp);
}

TEST_F(InboxTest, AReadMarkPersistsAndIsHarmlessTwice) {
  Signed me = Login("inbox-read");
  const int64_t id = Ids(Full(me)).at(0);
  EXPECT_FALSE(Messages(Full(me))[0].as_object().contains("read") && Messages(Full(me))[0].at("read").as_bool());
  auto got = Ok("/inbox/read", Body(id), me);
  EXPECT_TRUE(Messages(got)[0].at("read").as_bool());
  Ok("/inbox/read", Body(id), me);
  // A new session sees it read, and a message gone since is still a harmless read mark.
  Signed again = Login("inbox-read");
  EXPECT_TRUE(Messages(Full(again))[0].at("read").as_bool());
  Ok("/inbox/delete", Body(id), again);
  Ok("/inbox/read", Body(id), again);
}

TEST_F(InboxTest, UnknownIdsHostileBodiesAndAnotherTeamsSessionChangeNothing) {
  Signed me = Login("inbox-me");
  Signed other = Login("inbox-other");
  auto mine = Full(me);
  const int64_t hc = Hc(mine);
  const std::string inbox = bj::serialize(mine.at("inbox"));

  // The other team's ids are its own: collecting "its" first message takes its own gift, never this team's.
  Ok("/inbox/collect", Body(Ids(Full(other)).at(0)), other);
  const std::string huge(1 << 20, '7');
  for (const std::string path : {"/inbox/read", "/inbox/collect", "/inbox/delete"})
    for (const std::string& body :
         {Body(0), Body(-5), Body(9'000'000'000'000'000'000), std::string(R"({"messageId":1e30})"),
          std::string(R"({"messageId":1.5})"), std::string(R"({"messageId":"1"})"), std::string(R"({"messageId":[1]})"),
          std::string("[1]"), std::string("not json"), R"({"messageId":)" + huge + "}"}) {
      Answer a = Post(path, body, me);
      EXPECT_GE(a.status, 400) << path << " " << body.substr(0, 40);
      EXPECT_LT(a.status, 500) << path << " " << body.substr(0, 40);
    }
  EXPECT_EQ(Post("/inbox/collect", Body(1)).status, 401);

  // Sample messages whose payload is no JSON object, or whose rewards the inbox cannot grant, are refused whole.
  for (const std::string data :
       {R"(not json)", R"([1,2])", R"({\"rewards\":[{\"effectType\":\"CURRENCY\",\"subType\":\"HC\",\"value\":-5}]})",
        R"({\"rewards\":[{\"effectType\":\"RANDOM_GEAR\",\"value\":1}]})"}) {
    Answer a = Post("/debug/inbox/create", R"({"messages":[{"templateId":"Reward","data":")" + data + "\"}]}", me);
    EXPECT_EQ(a.status, 400) << data;
  }
  auto now = Full(me);
  EXPECT_EQ(Hc(now), hc);
  EXPECT_EQ(bj::serialize(now.at("inbox")), inbox);
}

TEST_F(InboxTest, WhatHappensToTheClubIsPostedAndTheInboxStaysBoundedWithoutLosingRewards) {
  Signed me = Login("inbox-month");
  Full(me);
  std::set<int64_t> seen;
  int ratings = 0;
  for (int day = 0; day < 30; ++day) {
    clock->Advance(kDayMs);
    auto s = Full(me);
    for (auto& m : Messages(s)) {
      const int64_t id = m.at("id").as_int64();
      if (seen.insert(id).second && m.at("templateId") == "Rating") ++ratings;
    }
  }
  auto s = Full(me);
  std::map<std::string, int> count;
  int64_t withRewards = 0;
  for (auto& m : Messages(s)) {
    ++count[std::string(m.at("templateId").as_string())];
    withRewards += HcIn(m) > 0;
  }
  // A month of league matches: their latest results, seasons ended with their rewards, the welcome gift kept.
  EXPECT_GE(count["MatchReward"], 1);
  EXPECT_LE(count["MatchReward"], 5);
  EXPECT_GE(count["SeasonReward"], 1);
  EXPECT_EQ(count["Reward"], 1);
  EXPECT_GE(withRewards, count["SeasonReward"] + count["LevelUp"] + count["Reward"]);
  EXPECT_LE(ratings, 1);
  std::vector<int64_t> ids = Ids(s);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(std::set<int64_t>(ids.begin(), ids.end()).size(), ids.size());

  // Every reward held is granted by collecting it; the sum comes to what the messages held.
  int64_t held = 0;
  for (auto& m : Messages(s)) held += HcIn(m);
  const int64_t before = Hc(s);
  for (int64_t id : ids)
    if (Post("/inbox/collect", Body(id), me).status == 200)
      me.version = std::string(Full(me)["stateVersion"].as_string());
  EXPECT_EQ(Hc(Full(me)), before + held);
}

// A club back after days away finds what happened meanwhile dated when it happened, not when it looked: each
// match's result when the match was decided, a season's end when the season ended.
TEST_F(InboxTest, WhatHappenedWhileTheClubWasAwayIsDatedWhenItHappened) {
  Signed me = Login("inbox-away");
  Full(me);
  clock->Advance(3 * kDayMs);
  auto s = Full(me);
  const int64_t now = clock->NowMs();
  std::set<int64_t> decided;  // the times at which the own league matches were decided
  auto fixtures = Json(Post("/fixtures/get", "", me.session))["fixtures"].as_array();
  std::vector<int64_t> starts;
  for (auto& f : fixtures)
    if (f.at("state") == "RANKED" && f.at("type") != "SCRIM") starts.push_back(f.at("startTime").as_int64());
  std::set<int64_t> results, seasons;
  for (auto& m : Messages(s)) {
    const int64_t at = m.at("createdAt").as_int64();
    if (m.at("templateId") == "MatchReward") results.insert(at);
    if (m.at("templateId") == "SeasonReward") seasons.insert(at);
  }
  ASSERT_GE(results.size(), 2u) << "each result has its own time";
  ASSERT_GE(seasons.size(), 1u);
  // Every result lies a match's length after the start of a decided match, the same length for each.
  std::set<int64_t> lengths;
  for (int64_t start : starts) lengths.insert(*results.begin() - start);
  for (int64_t at : results) {
    EXPECT_LT(at, now);
    std::erase_if(lengths, [&](int64_t length) { return std::ranges::find(starts, at - length) == starts.end(); });
  }
  EXPECT_FALSE(lengths.empty()) << "no length of a match fits every result";
  for (int64_t at : seasons) EXPECT_LT(at, now);
}

// A league match's result names the club it was played against, as the fixtures do, by name and emblem, and
// the ranking points it added: a win's more than a loss's.
TEST_F(InboxTest, FameCollectedOrDeletedThatReachesALevelTellsItInTheSameAnswer) {
  for (std::string path : {"/inbox/collect", "/inbox/delete"}) {
    Signed me = Login("inbox-fame" + path);
    const int64_t level = IntOf(Full(me).at("team").at("fame").as_object(), "level");
    auto s = Ok("/debug/inbox/create",
                R"({"messages":[{"templateId":"Reward","data":"{\"rewards\":[{\"effectType\":\"CURRENCY\",)"
                R"(\"subType\":\"FAME\",\"value\":150}]}"}]})",
                me);
    auto got = Ok(path, Body(Ids(s).back()), me);
    const int64_t reached = IntOf(got.at("team").at("fame").as_object(), "level");
    ASSERT_GT(reached, level) << path;
    EXPECT_TRUE(std::ranges::any_of(Messages(got),
                                    [&](auto& m) {
                                      return m.at("templateId") == "LevelUp" &&
                                             bj::parse(m.at("data").as_string()).at("level").as_int64() == reached;
                                    }))
        << path << ": the level reached is told in the answer";
    EXPECT_EQ(Messages(Full(me)), Messages(got)) << path << ": and told once";
  }
}

TEST_F(InboxTest, AMatchResultNamesItsOpponentAndTheRankingPointsItAdded) {
  Signed me = Login("inbox-opponents");
  auto first = Full(me);
  const int64_t ownId = IntOf(first.at("team").as_object(), "teamId");
  clock->Advance(2 * kDayMs);
  auto s = Full(me);
  // Who the club played in its decided league matches, and whether it won, by the opponent's id.
  std::multiset<std::pair<int64_t, bool>> played;
  std::map<int64_t, std::string> names;
  auto fixtures = Json(Post("/fixtures/get", "", me.session));
  for (auto& f : fixtures["fixtures"].as_array()) {
    if (f.at("state") != "RANKED" || f.at("type") != "SEASON_GROUP") continue;
    const bool blue = f.at("teamIdBlue").as_int64() == ownId;
    const auto& other = f.at(blue ? "teamRed" : "teamBlue").as_object();
    const int64_t otherId = f.at(blue ? "teamIdRed" : "teamIdBlue").as_int64();
    played.insert({otherId, f.at("teamIdWinner").as_int64() == ownId});
    names[otherId] = std::string(other.at("name").as_string());
  }
  ASSERT_GE(played.size(), 2u);
  std::multiset<std::pair<int64_t, bool>> told;
  for (auto& m : Messages(s)) {
    if (m.at("templateId") != "MatchReward") continue;
    auto data = bj::parse(m.at("data").as_string()).as_object();
    const auto& opponent = data.at("opponent").as_object();
    const int64_t id = IntOf(opponent, "teamId");
    const bool won = data.at("matchOutcome") == "WIN";
    told.insert({id, won});
    const std::string name = names[id];
    EXPECT_EQ(opponent.at("name").as_string(), name);
    EXPECT_EQ(data.at("opponentName").at("text").as_string(), name);
    EXPECT_TRUE(opponent.at("branding").is_object()) << "its emblem";
    EXPECT_FALSE(opponent.contains("players")) << "not its roster";
    EXPECT_EQ(m.at("inboxText").at("text"), won ? "Inbox/Match/RowWonAgainst" : "Inbox/Match/RowLostTo");
    EXPECT_EQ(m.at("locaParams").at("OPPONENT").as_string(), name);
    // The first league level: a win adds 30, a loss 5.
    EXPECT_EQ(IntOf(data, "rankingPointsDelta"), won ? 30 : 5);
  }
  // The latest results are kept, each of a match the club played.
  EXPECT_GE(told.size(), 2u);
  EXPECT_TRUE(std::ranges::includes(played, told));
}

// The look that settles a league match answers with its result, also where the same settling told the inbox
// something else first (the first match's achievement).
TEST_F(InboxTest, TheStateThatSettlesAMatchHoldsItsResult) {
  Signed me = Login("inbox-first-result");
  Full(me);
  clock->Advance(kDayMs / 24);  // the first league match, half an hour after sign-up, is decided
  auto s = Full(me);
  int results = 0, achievements = 0;
  for (auto& m : Messages(s)) {
    results += m.at("templateId") == "MatchReward";
    achievements += m.at("templateId") == "Achievement";
  }
  EXPECT_GE(achievements, 1);
  EXPECT_EQ(results, 1);
}

TEST_F(InboxTest, ARatingRequestComesOnceMoreUnlessTheClubOptedOutOrSawTheReviewDialog) {
  Signed never = Login("inbox-rating-never"), seen = Login("inbox-rating-seen"), later = Login("inbox-rating-later");
  std::vector<Signed*> clubs{&never, &seen, &later};
  // The rating requests each club finds, by id, day by day until the clubs named have found one or the days are
  // over.
  auto requestsOver = [&](int days, std::vector<size_t> until) {
    std::vector<std::set<int64_t>> found(clubs.size());
    for (int day = 0; day < days; ++day) {
      clock->Advance(kDayMs);
      for (size_t i = 0; i < clubs.size(); ++i) {
        const auto state = Full(*clubs[i]);
        for (auto& m : Messages(state))
          if (m.at("templateId") == "Rating") found[i].insert(m.at("id").as_int64());
      }
      if (!until.empty() && std::ranges::all_of(until, [&](size_t i) { return !found[i].empty(); })) break;
    }
    return found;
  };
  for (Signed* c : clubs) Full(*c);
  auto first = requestsOver(40, {0, 1, 2});
  for (size_t i = 0; i < clubs.size(); ++i) ASSERT_EQ(first[i].size(), 1u) << i;
  // Never: opted out; rated through the store's dialog; rated where no dialog was shown. Each answer removes it.
  Ok("/appReview/optOut", "", never);
  Ok("/appReview/popupShown", "", seen);
  for (size_t i = 0; i < clubs.size(); ++i) Ok("/inbox/delete", Body(*first[i].begin()), *clubs[i]);

  auto second = requestsOver(40, {2});
  EXPECT_TRUE(second[0].empty());
  EXPECT_TRUE(second[1].empty());
  ASSERT_EQ(second[2].size(), 1u);
  EXPECT_GT(*second[2].begin(), *first[2].begin());
  // Answered again: that was the last time.
  Ok("/inbox/delete", Body(*second[2].begin()), later);
  EXPECT_TRUE(requestsOver(20, {})[2].empty());
}

}  // namespace
}  // namespace tolva::server::test
