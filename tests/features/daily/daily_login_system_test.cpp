// The daily login reward's system as content wires it: today's day and the badge follow the streak, and a
// collection raises its event only once the backend has answered.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/runtime.h"
#include "features/daily/daily_login.h"
#include "model/record.h"
#include "shell/cta/cta.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;

namespace {

// The game's own login system runs here with only its sending replaced. The fixture fixes the
// server's time, sets a config of seven days and swaps `send` for a function that counts collect
// requests and can be made to fail. Tests then set a streak and read today's day and the badge, or
// collect and count the raised events.
const DateTime kNow = DateTime::Make(2026, 3, 2, 12);

/// The Unix milliseconds of `kNow` plus `seconds`, whole seconds, as the wire gives them.
int64_t Ms(int seconds) {
  // The epoch in local time minus the epoch itself is the local offset. Taking it off turns the
  // local `kNow` into UTC: an hour ahead of UTC, noon becomes 11:00.
  const Ticks offset = model::TimestampToLocal(0) - kUnixEpochTicks;
  return (kNow.ticks - kUnixEpochTicks - offset) / kTicksPerMillisecond + int64_t{seconds} * 1000;
}

struct Count : IGameEventListener {
  int raised = 0;
  void Invoke() override { ++raised; }
};

class DailyLoginSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<DailyLoginRewardSystem>("DailyLoginRewardSystem");
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      // Counted before the failure is thrown, so a refused request still shows as sent.
      if (dynamic_cast<backend::DailyLoginRewardCollectRequest*>(r.get())) ++sent;
      if (fail) throw std::runtime_error("refused");
      co_return;
    };
    sys->_dailyRewardCollected->Subscribe(&collected);
    game->Get<DateTimeGlobalVariable>("ServerTime").Set(kNow);
    auto config = std::make_shared<model::GameConfigData>();
    config->dailyLogin = std::make_shared<std::vector<Ptr<model::DailyLoginRewardConfig>>>();
    for (int d = 1; d <= 7; ++d) {
      auto day = std::make_shared<model::DailyLoginRewardConfig>();
      day->day = d;
      config->dailyLogin->push_back(day);
    }
    game->Get<GameConfigDataGlobalVariable>("GameConfigData").Set(config);
  }
  void TearDown() override {
    // Has to come before the reset, since the event is reached through the system the assets own.
    sys->_dailyRewardCollected->Unsubscribe(&collected);
    game.reset();
    rt.reset();
  }
  // `next` is the day to collect next, and negative seconds mean it is already due.
  void Streak(int next, int availableInSeconds) {
    game->Get<DailyLoginRewardGlobalVariable>("DailyLoginReward")
        .Set(std::make_shared<model::DailyLoginReward>(
            model::DailyLoginReward{.nextLoginRewardDay = next, .loginRewardAvailableAt = Ms(availableInSeconds)}));
  }
  int Today() {
    auto today = game->Get<DailyLoginRewardConfigGlobalVariable>("DailyLoginRewardConfig").Value();
    // 0 means there is no today; it can't be mistaken for a day, as they run from 1 to 7.
    return today ? today->day : 0;
  }
  bool Badge() { return game->Get<CTAItem>("DailyLoginCTA").isActive; }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  DailyLoginRewardSystem* sys = nullptr;
  Count collected;
  int sent = 0;
  bool fail = false;
};

TEST_F(DailyLoginSystemTest, TodayAndTheBadgeFollowTheStreak) {
  Streak(3, -1);
  EXPECT_EQ(Today(), 3);
  EXPECT_TRUE(Badge());
  Streak(4, 3600);  // collected: the next day waits, still today's
  EXPECT_EQ(Today(), 4);
  EXPECT_FALSE(Badge());
  // No day 8 exists in the config, so today falls back to the first day.
  Streak(8, -1);  // every day collected
  EXPECT_EQ(Today(), 1);
}

TEST_F(DailyLoginSystemTest, ACollectionRaisesItsEventOnlyWhenTheBackendAnswered) {
  Streak(1, -1);
  // No frame runs before the checks: the replaced `send` never waits, so the collection is over
  // when the call returns.
  sys->CollecDailyLoginReward();
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(collected.raised, 1);
  fail = true;
  sys->CollecDailyLoginReward();
  EXPECT_EQ(sent, 2);
  EXPECT_EQ(collected.raised, 1) << "a failed collection raises nothing";
}

}  // namespace
