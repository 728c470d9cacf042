// A frame of the transfer market as the game's content builds it, with the offers a new club finds: the player
// and the staff section, each with its offers (their portraits), reroll row and lock hint, and the bench and staff
// below; its pictures are rasterised once before the timing, as the game's are. The sections' refresh is half an hour
// away, so a second of the server's clock ticks both countdowns (the clock goes back to the half hour before the
// refresh comes, so that every second measured ticks them): the updates, layout and the draw list, without rasterising.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/json.hpp>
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
#include "engine/ui/ui_system.h"
#include "features/market/market_vars.h"
#include "framework/basic_payloads.h"
#include "model/model_vars.h"
#include "model/record.h"
#include "model/vars/house.h"
#include "model/vars/staff.h"
#include "server/server.h"
#include "tests/engine/ui/fake_text.h"
#include "variables/state_rows.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

constexpr const char* kScene = R"(
- name: Main
  use: MainCanvas
  children:
    - {name: Market, use: TransferMarketScreen}
)";

/// The parts of a new club's state that the market shows, as the bundled server answers its login.
struct NewClub {
  std::string market, team, house, staff;
  NewClub() {
    const fs::path dir = fs::temp_directory_path() / ("tolva-bench-market-server-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
      server::Server s(server::ServerOptions{.dataDir = dir});
      server::Answer login = s.Handle({.path = "/1-0/user/login", .body = R"({"authId":"bench-market"})"});
      auto state = boost::json::parse(login.body).as_object();
      market = boost::json::serialize(state.at("transferMarket"));
      team = boost::json::serialize(state.at("team"));
      house = boost::json::serialize(state.at("gamingHouse"));
      staff = boost::json::serialize(state.at("staff"));
    }
    fs::remove_all(dir);
  }
};

struct MarketScene : bench::ContentScene {
  MarketScene() : ContentScene("Market", kScene, Pictures::Rasterised) {
    NewClub club;
    auto market = model::ReadRecord<model::TransferMarketData>(club.market);
    int64_t next = 0;
    for (auto& s : *market->sections) {
      s->reroll->nextDateTime = model::TimestampToLocal(s->reroll->next);
      next = s->reroll->next;
    }
    start = now = DateTime{model::TimestampToLocal(next - 30 * 60'000), DateKind::Utc};
    serverTime = &Asset<DateTimeGlobalVariable>("ServerTime");
    serverTime->Set(now);
    Asset<TeamGlobalVariable>("OwnTeam").Set(model::ReadRecord<model::Team>(club.team));
    Asset<GamingHouseGlobalVariable>("OwnGamingHouse").Set(model::ReadRecord<model::GamingHouse>(club.house));
    auto staff = model::ReadRecord<std::vector<model::Ptr<model::Staff>>>(club.staff);
    Asset<StaffListGlobalVariable>("StaffList").Set(staff);
    Asset<TransferMarketDataGlobalVariable>("TransferMarket").Set(market);
    Populate();
  }
  /// A second of the server's clock: both sections' refresh countdowns show a new time. A minute before the
  /// refresh the clock goes back to the half hour before it: past the refresh the countdowns stand at zero.
  void Tick(DrawList& list) {
    now = DateTime{now.ticks + kTicksPerSecond, DateKind::Utc};
    if (now.ticks - start.ticks >= 29 * 60 * kTicksPerSecond) now = start;
    serverTime->Set(now);
    rt->Frame(1.f);
    UiSystem::Get().BuildDrawList(list);
  }

  DateTimeGlobalVariable* serverTime = nullptr;
  DateTime start, now;
};

void Market(benchmark::State& state) {
  MarketScene scene;
  DrawList list;
  Object& sections = *scene.rt->FindScene("Market")->Root().Find("Main/SafeArea/Market/Market/Content/Sections");
  if (!sections.Find("Section1/Offers/Offer1") || !sections.Find("Section2/Offers/Offer1"))
    state.SkipWithError("a section has no offers");
  const Label* countdown = sections.Find("Section2/Heading/Refresh")->Get<Label>();
  for (int i = 0; i < 3; ++i) {
    const std::string shown = countdown->VisibleText();
    scene.Tick(list);
    if (countdown->VisibleText() == shown) state.SkipWithError("the refresh countdown does not tick");
  }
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
BENCHMARK(Market)->Name("frame/market")->Unit(benchmark::kMicrosecond);

}  // namespace
