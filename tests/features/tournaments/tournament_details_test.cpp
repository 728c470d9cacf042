// A tournament's details as their template builds them: the bracket's matches are rows of the scrolled column
// itself, after the details' block, so that a step of the scroll looks at the column alone and draws only the rows
// that come into view.
#include <gtest/gtest.h>

#include "engine/content/node.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "features/tournaments/tournament_values.h"
#include "features/tournaments/tournament_vars.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "model/model_vars.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;

namespace {

constexpr int kTeams = 32, kRounds = 5;

Ptr<model::TeamPreview> Team(int32_t id) {
  auto t = std::make_shared<model::TeamPreview>();
  t->teamId = id;
  t->name = "Team " + std::to_string(id);
  return t;
}

/// A tournament of 32 teams half-way: the first two rounds played, the third drawn.
Ptr<model::Tournament> HalfPlayed(DateTime now) {
  auto t = std::make_shared<model::Tournament>();
  t->id = std::string("cup");
  t->schedule = std::make_shared<std::vector<Ptr<model::MatchPreview>>>();
  t->rounds = std::make_shared<std::vector<Ptr<model::Round>>>();
  for (int r = 0, left = kTeams; r < kRounds; ++r, left /= 2) {
    auto round = std::make_shared<model::Round>();
    round->number = r;
    round->startInDateTime = now.ticks + (int64_t{r} - 2) * 4 * kTicksPerHour + kTicksPerMinute;
    t->rounds->push_back(round);
    for (int i = 0; i < left / 2; ++i) {
      auto m = std::make_shared<model::MatchPreview>();
      m->matchId = 1000 + r * 100 + i;
      m->type = std::string("TOURNAMENT");
      m->matchDay = r + 1;
      m->encounterId = i + 1;
      if (r <= 2) {
        m->teamIdBlue = 2 * i + 1;
        m->teamIdRed = 2 * i + 2;
        m->teamBlue = Team(m->teamIdBlue);
        m->teamRed = Team(m->teamIdRed);
      }
      if (r < 2) m->state = std::string("RANKED");
      t->schedule->push_back(m);
    }
  }
  return t;
}

class TournamentDetailsTest : public tolva::testing::GameSceneTest {};

TEST_F(TournamentDetailsTest, AScrollStepOfTheBracketLooksAtTheScrolledColumnAlone) {
  UiSystem::Get().SetViewport({1080, 2160});
  const DateTime now = DateTime::Make(2026, 3, 2, 12, 0, 0, 0, DateKind::Utc);
  game->Get<DateTimeGlobalVariable>("ServerTime").Set(now);
  auto cup = HalfPlayed(now);
  game->Get<TournamentListGlobalVariable>("UpcomingTournaments")
      .Set(std::make_shared<std::vector<Ptr<model::Tournament>>>(1, cup));
  game->Get<TournamentListGlobalVariable>("PastTournaments")
      .Set(std::make_shared<std::vector<Ptr<model::Tournament>>>());
  game->Get<TournamentIdentifierGlobalVariable>("CurrentDetailsModalTournamentIdentifier")
      .Set(std::make_shared<model::TournamentIdentifier>(model::TournamentIdentifier{"cup"}));
  Object& main = game->Library().Build(
      ParseYaml("{name: Main, use: MainCanvas, children: [{use: TournamentDetailsModal}]}", "test.yaml"), *root);
  game->Get<GlobalGameEvent>("OpenTournamentDetailsModal").Invoke();
  for (int i = 0; i < 120; ++i) rt->Frame(1 / 60.f);
  Object* body = main.Find("SafeArea/TournamentDetailsModal/Frame/Panel/Body");
  ASSERT_NE(body, nullptr);
  Object& content = *body->Find("Content");
  // The details' block, a row for each match, and the rewards by place.
  ASSERT_EQ(content.ChildCount(), 1u + 31u + 1u);
  EXPECT_NE(content.Children()[1]->Get<MatchPreviewSceneVariable>(), nullptr) << "a match row";
  auto& scroll = *body->Get<ScrollView>();
  DrawList list;
  UiSystem::Get().BuildDrawList(list, true);
  // Steps of 7 units from the top, past the details' block (which the clip's edge cuts on the way) into the
  // bracket: the column alone is looked at, but in the steps that bring a row into view (1120 units, seven rows of
  // 160), which draw the row besides.
  constexpr int kSteps = 160;
  const float start = scroll.Offset().y;
  const uint64_t arranged = UiSystem::Get().ArrangedCount();
  int alone = 0;
  for (int i = 1; i <= kSteps; ++i) {
    scroll.SetOffset({0, start + 7.f * i});
    const uint64_t visited = UiSystem::Get().VisitedCount();
    rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
    alone += UiSystem::Get().VisitedCount() - visited == 1;
  }
  ASSERT_EQ(scroll.Offset().y, start + 7.f * kSteps) << "the steps scrolled";
  EXPECT_EQ(UiSystem::Get().ArrangedCount(), arranged) << "a step lays nothing out";
  EXPECT_GE(alone, kSteps - 8);
}

}  // namespace
