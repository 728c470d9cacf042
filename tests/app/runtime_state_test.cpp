// State that lives as long as the game: each runtime owns its own, so a new runtime (a restarted game, the next
// test) starts as the program does, whatever the one before it left behind.
#include <gtest/gtest.h>

#include "backend/content/reward_icons.h"
#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "engine/services/files.h"
#include "engine/services/loca.h"
#include "framework/feature_flags.h"
#include "framework/loca.h"
#include "framework/log_utils.h"
#include "framework/time_types.h"
#include "match/replay/scene/match_scene.h"
#include "model/record.h"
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

// Asks for the icon of one fixed reward. No definition and a definition without a sprite both come
// back as nothing, so the caller can't tell them apart.
std::optional<std::string> GearIcon() {
  model::Reward r;
  r.rewardItem = &model::EffectType::RANDOM_GEAR;
  r.subType = "GEAR_PRO";
  auto d = backend::RewardIconAddressUtil::GetSpriteDefinition(r, false, nullptr);
  return d ? d->sprite : std::nullopt;
}

}  // namespace

TEST(RuntimeState, ANewRuntimeStartsWithNothingTheLastOneSet) {
  // These objects stand outside the inner block because the first runtime's state is given their
  // bare addresses: they have to outlive that runtime and still be there while the second one is
  // checked.
  Reporter reporter;
  // Read before any runtime of this test exists, as the value the second one must come back to.
  const Ticks systemZone = LocalOffsetSource()(0);
  LocaTables installedTerms;
  Localization recordTexts;
  files::Path dataDir;
  {
    Runtime first(std::make_unique<ManualClock>());
    dataDir = files::DataDir();
    files::SetDataDirOverride(dataDir / "elsewhere");
    log::SetConsoleLevel(LogLevel::Exception);
    log::Error("a failure of the first run");
    Loca::BuiltIn().SetTerm("en", "Probe/Term", "probe");
    Loca::Install(&installedTerms);
    model::SetLocalization(&recordTexts);
    MatchTimelineConverterFactory() = [] { return std::unique_ptr<IMatchTimelineConverter>(); };
    SettingsStore().SetString("Music", "0");
    // Three hours off the measured zone, so the override differs from the baseline whatever zone
    // the machine is in.
    LocalOffsetSource() = [systemZone](Ticks) { return systemZone + 3 * kTicksPerHour; };
    LogUtils::SetCrashReporter(&reporter);
    LogUtils::SetCrashReportReady();
    AppFacade::Instance().RegisterProxy(std::make_shared<Probe>());
    auto table = std::make_shared<backend::LootboxConfig>();
    table->lootboxes = std::make_shared<std::map<std::string, std::string>>(
        std::map<std::string, std::string>{{"GEAR_PRO", "Lootboxes/Atlas[Gear_Pro]"}});
    backend::RewardIconAddressUtil::SetGearLootboxes(table);
    // Shows that the table took effect. Without this the check for no icon further down would also
    // pass if the table had never been installed.
    ASSERT_EQ(GearIcon(), "Lootboxes/Atlas[Gear_Pro]");
  }
  Runtime second(std::make_unique<ManualClock>());
  EXPECT_EQ(SettingsStore().GetString("Music"), "") << "the settings store";
  EXPECT_EQ(LocalOffsetSource()(0), systemZone) << "the time zone";
  EXPECT_FALSE(LogUtils::CrashReportReady()) << "the crash-report trail";
  EXPECT_FALSE(AppFacade::Instance().HasProxy<Probe>()) << "the facade";
  EXPECT_EQ(GearIcon(), std::nullopt) << "the reward-icon tables";
  EXPECT_EQ(files::DataDir(), dataDir) << "the data folder";
  EXPECT_EQ(log::ErrorCount(), 0) << "the log's error count";
  // The error logged under the first runtime counts here too. Other tests in the same process may
  // have logged more, so the check asks for more than zero and not for an exact number.
  EXPECT_GT(log::ProgramErrorCount(), 0) << "the program's count, which the exit status reads, keeps it";
  EXPECT_EQ(&Loca::Current(), &Loca::BuiltIn()) << "the installed terms";
  EXPECT_FALSE(Loca::BuiltIn().HasTerm("Probe/Term")) << "the built-in terms";
  EXPECT_EQ(model::CurrentLocalization(), nullptr) << "the records' texts";
  EXPECT_FALSE(MatchTimelineConverterFactory()) << "the match's conversion";
}
