// A frame of the gaming-house screen as the game's content builds it: five room cards and the office's and the
// training room's three staff slots each, all six filled, scrolled down to the last room and the staff. One room
// upgrades and one staff member's reward cools down, so a second of the server's clock ticks two countdowns: the
// updates, layout and the draw list, without rasterising.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "bench/allocations.h"
#include "bench/content_scene.h"
#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "framework/basic_payloads.h"
#include "model/record.h"
#include "model/vars/house.h"
#include "model/vars/staff.h"
#include "tests/engine/ui/fake_text.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

constexpr const char* kScene = R"(
- name: Main
  use: MainCanvas
  children:
    - {name: GamingHouse, use: GamingHouseScreen}
)";

constexpr int64_t kStartMs = 1'798'675'200'000;  // a midnight, UTC

/// The house as the server answers it: the analysts' upgrade runs for another 50 minutes, the others wait.
constexpr const char* kHouse = R"({"officeSlots":3,"trainingSlots":3,"rooms":[
  {"type":"OFFICE","orderIndex":0,"level":3,"maxLevel":10,"upgradeState":"READY_TO_UPGRADE","upgradeCost":{"vc":7000},
   "upgradeDuration":"PT4H"},
  {"type":"TRAINING","orderIndex":1,"level":4,"maxLevel":10,"upgradeState":"READY_TO_UPGRADE","upgradeCost":{"vc":9000},
   "upgradeDuration":"PT6H"},
  {"type":"TEAM_MANAGEMENT","orderIndex":2,"level":4,"maxLevel":10,"upgradeState":"READY_TO_UPGRADE",
   "upgradeCost":{"vc":9000},"upgradeDuration":"PT6H"},
  {"type":"TALENT_ACQUISITION","orderIndex":3,"level":2,"maxLevel":10,"upgradeState":"READY_TO_UPGRADE",
   "upgradeCost":{"vc":5000},"upgradeDuration":"PT3H"},
  {"type":"ANALYSTS","orderIndex":4,"level":2,"maxLevel":10,"upgradeState":"UPGRADING","upgradeCost":{"vc":5000},
   "upgradeIn":"PT50M","upgradeDuration":"PT3H","upgradeAt":1798678200000}]})";

model::Ptr<model::Staff> Member(int32_t id, const char* role, const char* position, int64_t cooldownExpireAt) {
  auto s = std::make_shared<model::Staff>();
  s->staffId = id;
  s->name = std::string("Staff/Name/FirstAccountant");
  s->role = std::string(role);
  s->position = std::string(position);
  s->rarity = proto::RARITY_BASIC;
  s->rewardEffect = std::make_shared<model::Effect>();
  s->rewardEffect->effectType = std::string("CURRENCY");
  s->rewardEffect->subType = std::string("VC");
  s->rewardEffect->minValue = s->rewardEffect->maxValue = 250;
  s->cooldown = 4 * 3600;
  s->cooldownExpireAt = cooldownExpireAt;
  s->contractExpireAt = kStartMs + 30LL * 86'400'000;
  s->acceleratePriceStart = 6;
  s->acceleratePriceBase = 1.25f;
  return s;
}

struct HouseScene : bench::ContentScene {
  HouseScene() : ContentScene("House", kScene, Pictures::Rasterised) {
    now = start = DateTime{model::TimestampToLocal(kStartMs), DateKind::Utc};
    serverTime = &Asset<DateTimeGlobalVariable>("ServerTime");
    serverTime->Set(now);
    auto house = model::ReadRecord<model::GamingHouse>(kHouse);
    for (auto& room : *house->rooms) room->upgradeInDate = now.ticks + room->upgradeIn.ticks;
    Asset<GamingHouseGlobalVariable>("OwnGamingHouse").Set(house);
    auto staff = std::make_shared<std::vector<model::Ptr<model::Staff>>>();
    const int64_t coolsDown = kStartMs + 45 * 60'000;  // under an hour: its countdown shows seconds
    for (int i = 0; i < 3; ++i) {
      staff->push_back(Member(1 + i, "ACCOUNTANT", "OFFICE", i == 1 ? coolsDown : 0));
      staff->push_back(Member(4 + i, "STRATEGIC", "TRAINING", 0));
    }
    Asset<StaffListGlobalVariable>("StaffList").Set(staff);
    Populate();
    auto* scroll = rt->FindScene("House")->Root().Find("Main/SafeArea/GamingHouse/Rooms")->Get<ScrollView>();
    scroll->SetOffset(scroll->MaxOffset());
    for (int i = 0; i < 3; ++i) rt->Frame(1 / 60.f);
  }
  /// A second of the server's clock: the running upgrade and the cooling reward each show a new time. The clock
  /// keeps within the first 40 minutes, which both outlast (50 and 45 minutes), so that every second
  /// measured, however many the run takes, has them counting down; a run past the end of the upgrade and the
  /// cooldown would mostly measure seconds in which nothing moves.
  void Tick(DrawList& list) {
    now = DateTime{now.ticks + kTicksPerSecond, DateKind::Utc};
    if (now.ticks - start.ticks >= kHeldSeconds * kTicksPerSecond) now = start;
    serverTime->Set(now);
    rt->Frame(1.f);
    UiSystem::Get().BuildDrawList(list);
  }

  /// The countdown that shows under `path`: that of the one slot whose reward cools down.
  const Label* ShownCountdown(std::string_view path) {
    const Label* found = nullptr;
    auto look = [&](auto& self, const Object& o) -> void {
      if (o.name == "Countdown" && o.ActiveInHierarchy()) found = o.Get<Label>();
      for (auto& c : o.Children()) self(self, *c);
    };
    look(look, *rt->FindScene("House")->Root().Find(path));
    if (!found) throw std::runtime_error("no countdown shows under " + std::string(path));
    return found;
  }

  DateTimeGlobalVariable* serverTime = nullptr;
  DateTime start, now;
  static constexpr int64_t kHeldSeconds = 40 * 60;
};

void House(benchmark::State& state) {
  HouseScene scene;
  DrawList list;
  const Label* countdown = scene.rt->FindScene("House")
                               ->Root()
                               .Find("Main/SafeArea/GamingHouse/Rooms/Content/Analysts/Countdown")
                               ->Get<Label>();
  const Label* cooldown = scene.ShownCountdown("Main/SafeArea/GamingHouse/Rooms/Content/OfficeStaff");
  const std::string shown = countdown->VisibleText(), cooling = cooldown->VisibleText();
  scene.Tick(list);
  if (countdown->VisibleText() == shown) state.SkipWithError("the upgrade's countdown does not tick");
  if (cooldown->VisibleText() == cooling) state.SkipWithError("the reward's countdown does not tick");
  uint64_t before = bench::Allocations(), changes = Object::Changes(), visited = UiSystem::Get().VisitedCount();
  for (auto _ : state) {
    scene.Tick(list);
    benchmark::DoNotOptimize(list.Size());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
  // Changes marked a second, each of which draws the screen anew, and the objects a second's build looks at.
  state.counters["changes"] =
      benchmark::Counter(static_cast<double>(Object::Changes() - changes), benchmark::Counter::kAvgIterations);
  state.counters["visited"] = benchmark::Counter(static_cast<double>(UiSystem::Get().VisitedCount() - visited),
                                                 benchmark::Counter::kAvgIterations);
  state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(House)->Name("frame/house")->Unit(benchmark::kMicrosecond);

}  // namespace
