// The store's shared readings of teams stay within their memory limit, the least lately viewed dropped first.
#include <gtest/gtest.h>

#include "../../engine/services/temp_dir.h"
#include "server/db.h"
#include "server/game/store.h"
#include "server/schema.h"

namespace tolva::server {
namespace {

TEST(ViewedTeams, StayWithinTheirMemoryLimitAndKeepTheLatestViewed) {
  tolva::test::TempDir dir;
  Db db(dir.path / "t.db");
  Migrate(db);
  db.Prepare(
        "INSERT INTO accounts (id, uuid, username, auth_type, created_ms, state_tag) VALUES (7, 'u', 'n', 'd', 0, 't')")
      .Run();
  constexpr size_t kLimit = 64u << 10;
  store::LimitViewedTeams(kLimit);
  model::Team team;
  team.name = std::string(1000, 'n');
  for (int32_t id = 1; id <= 200; ++id) {
    team.teamId = id;
    store::SaveTeam(db, 7, team, store::kLeague, 1);
  }
  for (int32_t id = 1; id <= 200; ++id) {
    auto viewed = store::ViewTeam(db, 7, id);
    ASSERT_TRUE(viewed);
    EXPECT_EQ(viewed->teamId, id);
    EXPECT_LE(store::ViewedTeamBytes(), kLimit) << "after " << id << " teams";
  }
  EXPECT_GT(store::ViewedTeamBytes(), kLimit / 2) << "the limit is used, not emptied";

  // A team viewed again and again stays shared while the others push each other out.
  auto kept = store::ViewTeam(db, 7, 1);
  for (int32_t id = 100; id <= 200; ++id) {
    store::ViewTeam(db, 7, id);
    ASSERT_EQ(store::ViewTeam(db, 7, 1).get(), kept.get()) << "after team " << id;
  }

  // A changed document is read anew; a team larger than the whole limit is read but not kept.
  team.teamId = 1;
  team.tag = "NEW";
  store::SaveTeam(db, 7, team, store::kLeague, 1);
  EXPECT_EQ(store::ViewTeam(db, 7, 1)->tag, std::optional<std::string>("NEW"));
  team.teamId = 2;
  team.name = std::string(kLimit, 'x');
  store::SaveTeam(db, 7, team, store::kLeague, 1);
  EXPECT_EQ(store::ViewTeam(db, 7, 2)->name->size(), kLimit);
  EXPECT_LE(store::ViewedTeamBytes(), kLimit);
  store::LimitViewedTeams(256u << 20);
}

}  // namespace
}  // namespace tolva::server
