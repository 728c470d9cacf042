// The server's rewarded videos: the watches left per purpose, a video's reward paid once per transaction id and
// only while its purpose has watches left, and bodies that no client sends.
#include <gtest/gtest.h>

#include "../../server/server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

class VideoServerTest : public ServerTest {
 protected:
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
  /// The watches left of a purpose in the state's "videoLimits", or -1 when it has none.
  static int64_t WatchesLeft(const bj::object& state, const char* type) {
    for (auto& l : state.at("videoLimits").as_array())
      if (l.at("type").as_string() == type)
        return l.as_object().contains("currentValue") ? l.at("currentValue").as_int64() : 0;
    return -1;
  }
  static std::string Offers(const bj::object& state) { return bj::serialize(state.at("scrimOpponents")); }
};

TEST_F(VideoServerTest, TheScrimWatchesLeftStartAtTheDaysFreeRerollsAndEachVideoRerollSpendsOne) {
  Signed me = Login("video-count");
  EXPECT_EQ(WatchesLeft(Full(me), "SCRIMREROLL"), 3);
  Answer rerolled = Post("/match/scrim/reroll", R"({"free":true,"transactionId":"1_7"})", me);
  ASSERT_EQ(rerolled.status, 200) << rerolled.body;
  EXPECT_EQ(WatchesLeft(Json(rerolled), "SCRIMREROLL"), 2);
  EXPECT_EQ(WatchesLeft(Full(me), "SCRIMREROLL"), 2);
}

TEST_F(VideoServerTest, AReplayedOrHostileVideoGrantIsRefusedAndChangesNothing) {
  Signed me = Login("video-replay");
  Answer granted = Post("/match/scrim/reroll", R"({"free":true,"transactionId":"2_9"})", me);
  ASSERT_EQ(granted.status, 200) << granted.body;
  // A resend of the same request gets the same answer; a repeat, made after it, is refused.
  EXPECT_EQ(Post("/match/scrim/reroll", R"({"free":true,"transactionId":"2_9"})", me).body, granted.body);
  me.version = std::string(Json(granted)["stateVersion"].as_string());
  const bj::object before = Full(me);
  const std::string huge(1 << 20, '7');
  const std::string bodies[] = {
      R"({"free":true,"transactionId":"2_9"})",                           // the same video again
      R"({"free":true,"transactionId":"2 9; DROP TABLE video_grants"})",  // not an id
      R"({"free":true,"transactionId":")" + huge + R"("})",               // a megabyte of id
      R"({"free":true,"transactionId":42})",                              // a number
      R"({"free":"yes","transactionId":"3_9"})",                          // a string for the flag
  };
  for (const auto& body : bodies) {
    Answer a = Post("/match/scrim/reroll", body, me);
    EXPECT_GE(a.status, 400) << body.substr(0, 60);
    EXPECT_LT(a.status, 500) << body.substr(0, 60);
  }
  const bj::object after = Full(me);
  EXPECT_EQ(WatchesLeft(after, "SCRIMREROLL"), WatchesLeft(before, "SCRIMREROLL"));
  EXPECT_EQ(Offers(after), Offers(before));
}

TEST_F(VideoServerTest, AVideoForAPurposeWithNoWatchesLeftGrantsNothing) {
  Signed me = Login("video-limit");
  for (int i = 0; i < 3; ++i) {
    Answer a = Post("/match/scrim/reroll", R"({"free":true,"transactionId":"4_)" + std::to_string(i) + "\"}", me);
    ASSERT_EQ(a.status, 200) << a.body;
  }
  const bj::object spent = Full(me);
  EXPECT_EQ(WatchesLeft(spent, "SCRIMREROLL"), 0);
  Answer refused = Post("/match/scrim/reroll", R"({"free":true,"transactionId":"4_3"})", me);
  EXPECT_EQ(refused.status, 400) << refused.body;
  EXPECT_EQ(Offers(Full(me)), Offers(spent));
  // The refused id was not spent: nothing was granted for it.
  EXPECT_EQ(WatchesLeft(Full(me), "SCRIMREROLL"), 0);
}

}  // namespace
}  // namespace tolva::server::test
