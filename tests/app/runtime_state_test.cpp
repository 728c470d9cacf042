// State that lives as long as the game: each runtime owns its own, so a new runtime (a restarted game, the next
// test) starts as the program does, whatever the one before it left behind.
#include <gtest/gtest.h>

#include "backend/content/reward_icons.h"
#include "engine/scene/runtime.h"
#include "framework/feature_flags.h"
#include "framework/log_utils.h"
#include "framework/time_types.h"
#include "model/string_enums.h"
#include "shell/facade/facade.h"

using namespace tolva;

namespace {

struct Reporter : ICrashReporter {
  void Log(std::string_view) override {}
  void RecordException(const std::exception&) override {}
};

struct Probe : AppProxy<Probe> {
  static constexpr const char* kName = "Probe";
};

std::optional<std::string> GearIcon() {
  model::Reward r;
  r.rewardItem = &model::EffectType::RANDOM_GEAR;
  r.subType = "GEAR_PRO";
  auto d = backend::RewardIconAddressUtil::GetSpriteDefinition(r, false, nullptr);
  return d ? d->sprite : std::nullopt;
}

}  // namespace

TEST(RuntimeState, ANewRuntimeStartsWithNothingTheLastOneSet) {
  Reporter reporter;
  const Ticks systemZone = LocalOffsetSource()(0);
  {
    Runtime first(std::make_unique<ManualClock>());
    SettingsStore().SetString("Music", "0");
    LocalOffsetSource() = [systemZone](Ticks) { return systemZone + 3 * kTicksPerHour; };
    LogUtils::SetCrashReporter(&reporter);
    LogUtils::SetCrashReportReady();
    AppFacade::Instance().RegisterProxy(std::make_shared<Probe>());
    auto table = std::make_shared<backend::LootboxConfig>();
    table->lootboxes = std::make_shared<std::map<std::string, std::string>>(
        std::map<std::string, std::string>{{"GEAR_PRO", "Lootboxes/Atlas[Gear_Pro]"}});
    backend::RewardIconAddressUtil::SetGearLootboxes(table);
    ASSERT_EQ(GearIcon(), "Lootboxes/Atlas[Gear_Pro]");
  }
  Runtime second(std::make_unique<ManualClock>());
  EXPECT_EQ(SettingsStore().GetString("Music"), "") << "the settings store";
  EXPECT_EQ(LocalOffsetSource()(0), systemZone) << "the time zone";
  EXPECT_FALSE(LogUtils::CrashReportReady()) << "the crash-report trail";
  EXPECT_FALSE(AppFacade::Instance().HasProxy<Probe>()) << "the facade";
  EXPECT_EQ(GearIcon(), std::nullopt) << "the reward-icon tables";
}
