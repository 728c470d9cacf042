// A frame of a 32-team tournament's match tree as the game's content draws it: the details' facts (the next round,
// the rounds left) above the five rounds' 31 matches, each with both teams' emblems and names, the matches rows of
// the scrolled column after the facts' block, scrolled 7 units a frame: the updates, layout and the draw list,
// without rasterising. `frame/list` in the same run is the bar.
#include <benchmark/benchmark.h>

#include "bench/allocations.h"
#include "bench/content_scene.h"
#include "engine/scene/object.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "features/tournaments/tournament_vars.h"
#include "framework/basic_payloads.h"
#include "model/model_vars.h"

using namespace tolva;

namespace {

constexpr const char* kScene = R"(
- name: Main
  use: MainCanvas
  children:
    - name: Bracket
      anchor: fill
      TournamentSceneVariable: {}
      scroll: {content: "@./Content"}
      children:
        - name: Content
          anchor: top
          column: {gap: 12, pad: [0, 40], fit: true}
          children:
            - name: Head
              column: {gap: 12, fit: true}
              WidgetsFromTournamentMatches: {_tournament: "@Main/SafeArea/Bracket", _template: LeagueBracketRow}
              children:
                - name: Next
                  use: FactRow
                  term: Tournament/NextRound
                  children:
                    - name: Round
                      label: {style: strong, wrap: false}
                      TextFromInt: {_source: {NextRoundFromTournament: {_tournament: "@Main/SafeArea/Bracket", _now: $ServerTime}}, _textField: "@."}
                - name: Left
                  use: FactRow
                  term: Tournament/RoundsLeft
                  children:
                    - name: Count
                      label: {style: strong, wrap: false}
                      TextFromInt: {_source: {RoundsLeftFromTournament: {_tournament: "@Main/SafeArea/Bracket", _now: $ServerTime}}, _textField: "@."}
)";

constexpr int kTeams = 32, kRounds = 5;

model::Ptr<model::TeamPreview> Team(int32_t id) {
  auto t = std::make_shared<model::TeamPreview>();
  t->teamId = id;
  t->name = "Team " + std::to_string(id);
  return t;
}

/// A tournament of 32 teams half-way: the first two rounds played, the third about to start.
model::Ptr<model::Tournament> Bracket(DateTime now) {
  auto t = std::make_shared<model::Tournament>();
  t->id = std::string("bench");
  t->schedule = std::make_shared<std::vector<model::Ptr<model::MatchPreview>>>();
  t->rounds = std::make_shared<std::vector<model::Ptr<model::Round>>>();
  std::vector<int32_t> alive;
  for (int i = 1; i <= kTeams; ++i) alive.push_back(i);
  for (int r = 0; r < kRounds; ++r) {
    auto round = std::make_shared<model::Round>();
    round->number = r;
    round->startInDateTime = now.ticks + (int64_t{r} - 2) * 4 * kTicksPerHour + kTicksPerMinute;
    t->rounds->push_back(round);
    std::vector<int32_t> next;
    const int matches = kTeams >> (r + 1);
    for (int i = 0; i < matches; ++i) {
      auto m = std::make_shared<model::MatchPreview>();
      m->matchId = 1000 + r * 100 + i;
      m->type = std::string("TOURNAMENT");
      m->matchDay = r + 1;
      m->encounterId = i + 1;
      const bool known = r <= 2;
      const bool played = r < 2;
      if (known) {
        m->teamIdBlue = alive[static_cast<size_t>(2 * i)];
        m->teamIdRed = alive[static_cast<size_t>(2 * i + 1)];
        m->teamBlue = Team(m->teamIdBlue);
        m->teamRed = Team(m->teamIdRed);
      }
      if (played) {
        m->state = std::string("RANKED");
        m->teamIdWinner = i % 2 ? m->teamIdRed : m->teamIdBlue;
        next.push_back(m->teamIdWinner);
      }
      t->schedule->push_back(m);
    }
    if (!next.empty()) alive = next;
  }
  return t;
}

struct BracketScene : bench::ContentScene {
  BracketScene() : ContentScene("Bracket", kScene) {
    now = DateTime::Make(2026, 3, 2, 12, 0, 0, 0, DateKind::Utc);
    Asset<DateTimeGlobalVariable>("ServerTime").Set(now);
    Object& root = Populate();
    Object* bracket = root.Find("Main/SafeArea/Bracket");
    if (!bracket) throw std::runtime_error("no bracket");
    bracket->Get<TournamentSceneVariable>()->Set(Bracket(now));
    for (int i = 0; i < 20; ++i) rt->Frame(1 / 60.f);
    scroll = bracket->Get<ScrollView>();
    content = bracket->Find("Content");
  }
  /// Scrolls 7 units further (back to the top at the end), runs a frame and builds the draw list.
  void Step(DrawList& list) {
    float y = scroll->Offset().y + 7;
    scroll->SetOffset({0, y > scroll->MaxOffset().y ? 0 : y});
    rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
  }
  DateTime now;
  ScrollView* scroll = nullptr;
  Object* content = nullptr;
};

void BracketFrame(benchmark::State& state) {
  BracketScene scene;
  DrawList list;
  // The facts' block, then a row for each match.
  if (!scene.content || scene.content->Children().size() != 32)
    state.SkipWithError("the tree does not hold 31 matches");
  do scene.Step(list);
  while (scene.scroll->Offset().y != 0);
  uint64_t before = bench::Allocations(), visited = UiSystem::Get().VisitedCount();
  for (auto _ : state) {
    scene.Step(list);
    benchmark::DoNotOptimize(list.Size());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
  state.counters["visited"] = benchmark::Counter(static_cast<double>(UiSystem::Get().VisitedCount() - visited),
                                                 benchmark::Counter::kAvgIterations);
  state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(BracketFrame)->Name("frame/bracket")->Unit(benchmark::kMicrosecond);

}  // namespace
