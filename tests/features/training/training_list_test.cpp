// The training screen's plan list: which unlocked plans a section lists, the order of its cards (by rarity number,
// then by id, three at most for the limited plans) and its count.
#include <gtest/gtest.h>

#include "features/training/training_list.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using model::Ptr;

namespace {

Ptr<model::UnlockedTraining> Unlocked(int32_t id, const char* session, const char* unlock, int32_t usesLeft = -1) {
  auto u = std::make_shared<model::UnlockedTraining>();
  u->configTrainingId = id;
  u->usagesLeft = usesLeft;
  u->config = std::make_shared<model::TrainingConfig>();
  u->config->trainingOptionId = id;
  u->config->sessionType = std::string(session);
  u->config->unlockCondition = std::string(unlock);
  return u;
}

std::vector<int32_t> Ids(const model::RefArray<model::TrainingConfig>& plans) {
  std::vector<int32_t> out;
  if (plans)
    for (auto& p : *plans) out.push_back(p->trainingOptionId);
  return out;
}

/// The card list with its order open to the test.
struct CardOrder : WidgetsFromTraningConfigList {
  using WidgetsFromTraningConfigList::GetItems;
};

class TrainingListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    root = &rt->AddScene("S").Root();
    unlocked = &rt->assets().Create<UnlockedTrainingListGlobalVariable>("Unlocked");
    constants = &rt->assets().Create<backend::TrainingConstants>("Constants");
  }
  TrainingConfigListFromGameConfig& List(const char* session, bool limited, const char* session2 = nullptr) {
    auto& l = root->AddChild("L").Add<TrainingConfigListFromGameConfig>();
    l._unlokcedTrainings.UseGlobal(unlocked);
    l._trainingSessionType = session;
    l._isTwoTypes = session2 != nullptr;
    l._trainingSessionType2 = session2 ? session2 : "";
    l._isLimited = limited;
    return l;
  }
  void Set(std::vector<Ptr<model::UnlockedTraining>> plans) {
    unlocked->Set(std::make_shared<std::vector<Ptr<model::UnlockedTraining>>>(std::move(plans)));
  }
  std::unique_ptr<Runtime> rt;
  Object* root = nullptr;
  UnlockedTrainingListGlobalVariable* unlocked = nullptr;
  backend::TrainingConstants* constants = nullptr;
};

}  // namespace

// A section lists its sessions' plans that are always there, or with `_isLimited` the limited ones with uses
// left; a staff member's plan and a spent limited plan are in neither; no list before the plans arrive.
TEST_F(TrainingListTest, ASectionListsItsSessionsPlansTheLimitedOnesApart) {
  auto& mechanics = List("MECHANICS", false);
  auto& limited = List("MECHANICS", true, "PERSONALITY");
  auto& count = root->AddChild("C").Add<CountFromTrainingConfigList>();
  count._list.UseScene(&mechanics);
  EXPECT_FALSE(mechanics.Value());
  EXPECT_FALSE(count.Value());
  Set({Unlocked(101, "MECHANICS", "ALWAYS"), Unlocked(111, "PERSONALITY", "ALWAYS"),
       Unlocked(121, "MECHANICS", "LIMITED", 3), Unlocked(122, "PERSONALITY", "LIMITED", 1),
       Unlocked(123, "MECHANICS", "LIMITED", 0), Unlocked(151, "MECHANICS", "STAFF", 2),
       Unlocked(102, "MECHANICS", "ALWAYS")});
  EXPECT_EQ(Ids(mechanics.Value()), (std::vector<int32_t>{101, 102}));
  EXPECT_EQ(Ids(limited.Value()), (std::vector<int32_t>{121, 122}));
  EXPECT_EQ(count.Value(), std::optional<int32_t>(2));
}

// Cards come by rarity number from the highest, so a basic plan (5) and a plan the table does not know (basic)
// precede a legendary one (4); equal rarities go by id; a limited list keeps its first three.
TEST_F(TrainingListTest, CardsComeByRarityNumberThenIdAndALimitedListShowsThree) {
  for (auto [id, rarity] : std::vector<std::pair<int32_t, proto::Rarity>>{{1, proto::RARITY_ROOKIE},
                                                                          {12, proto::RARITY_STAR},
                                                                          {7, proto::RARITY_STAR},
                                                                          {4, proto::RARITY_LEGEND},
                                                                          {9, proto::RARITY_BASIC}}) {
    backend::TrainingConstants::Entry e;
    e.trainingConfigId = id;
    e.rarity = rarity;
    constants->_entries.push_back(e);
  }
  auto& global = rt->assets().Create<TrainingConfigListGlobalVariable>("Plans");
  auto order = [&](bool limited, std::vector<int32_t> ids) {
    auto list = std::make_shared<std::vector<Ptr<model::TrainingConfig>>>();
    for (int32_t id : ids) list->push_back(Unlocked(id, "MECHANICS", "LIMITED", 1)->config);
    global.Set(list);
    auto& cards = root->AddChild("Cards").Add<CardOrder>();
    cards.list.UseGlobal(&global);
    cards._isLimited = limited;
    cards._trainingConstants = Handle<backend::TrainingConstants>(constants);
    return Ids(cards.GetItems());
  };
  EXPECT_EQ(order(true, {1, 12, 7, 4}), (std::vector<int32_t>{4, 7, 12}));
  EXPECT_EQ(order(false, {1, 12, 7, 4, 9, 30}), (std::vector<int32_t>{9, 30, 4, 7, 12, 1}));
}
