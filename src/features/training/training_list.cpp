// The training screen's plan list: the plans of one or two sessions, the limited ones apart; their cards by
// rarity; and their count, which shows or hides a section.
#include <algorithm>

#include "backend/content/reward_icons.h"
#include "engine/ui/scroll_view.h"
#include "features/training/training_list.h"
#include "features/training/training_system.h"
#include "model/string_enums.h"

namespace tolva {

model::RefArray<model::TrainingConfig> TrainingConfigListFromGameConfig::Compute() {
  auto unlocked = _unlokcedTrainings.Value();
  if (!unlocked) return nullptr;
  auto out = std::make_shared<std::vector<model::Ptr<model::TrainingConfig>>>();
  auto inSession = [&](const model::TrainingConfig& c) {
    return c.sessionType == _trainingSessionType || (_isTwoTypes && c.sessionType == _trainingSessionType2);
  };
  for (auto& u : *unlocked) {
    if (!u || !u->config || !inSession(*u->config)) continue;
    const auto* unlock = u->config->GetUnlockConditionType();
    // A plan a staff member hands out is in neither list.
    const bool listed = _isLimited ? unlock == &model::UnlockConditionType::LIMITED && u->usagesLeft > 0
                                   : unlock == &model::UnlockConditionType::ALWAYS;
    if (listed) out->push_back(u->config);
  }
  return out;
}

WidgetsFromTraningConfigList::Items WidgetsFromTraningConfigList::GetItems() {
  auto plans = list.Value();
  if (!plans) return nullptr;
  auto out = std::make_shared<std::vector<model::Ptr<model::TrainingConfig>>>(*plans);
  std::erase(*out, nullptr);
  auto rarity = [&](const model::TrainingConfig& c) {
    return static_cast<int>(training_values::Rarity(*_trainingConstants, c.trainingOptionId));
  };
  // The rarity's number orders the cards, so a basic plan (5) comes before a legendary one (4).
  std::sort(out->begin(), out->end(), [&](const auto& a, const auto& b) {
    if (rarity(*a) != rarity(*b)) return rarity(*a) > rarity(*b);
    return a->trainingOptionId < b->trainingOptionId;
  });
  if (_isLimited && out->size() > kLimitedShown) out->resize(kLimitedShown);
  return out;
}

void WidgetsFromTraningConfigList::SetWidget(StoredVariable<TrainingConfigPayload, Component>& row,
                                             const model::Ptr<model::TrainingConfig>& plan, int index) {
  WidgetsFromList::SetWidget(row, plan, index);
  row.object().name = "Plan" + std::to_string(index);
}

/// A plan card's tap: the plan's player selection, with every player who may take it selected.
class TrainingPlanActions : public Component {
 public:
  void Describe(Fields& f) override {
    f.Required("_system", _system)("_trainingConfig", _trainingConfig);
    f.Op("Prepare", &TrainingPlanActions::Prepare);
  }
  void Prepare() {
    if (auto plan = _trainingConfig.Value()) _system->PrepareNewPlayerTraining(plan);
  }
  Handle<TrainingSystem> _system;
  TrainingConfigReference _trainingConfig;
};

/// Brings a section of the plan list into view when the training system asks for it, and keeps it there while the
/// list's first cards are still being made (a few a frame), which moves the sections below them down.
class TrainingScrollToSection : public Component {
 public:
  static constexpr int kFramesKept = 6;
  void Describe(Fields& f) override {
    f.Required("_scrollView", _scrollView).Required("_section", _section).Required("_system", _system);
    f.Op("Show", &TrainingScrollToSection::Show);
  }
  // The request is taken as the screen shows, or at once while it shows; the scroll is then held for a few frames
  // (the list may still be laying out its sections), and nothing is updated after.
  void OnEnable() override {
    _system->ListenForTacticsPlans([this] { TakeRequest(); });
    TakeRequest();
  }
  void OnDisable() override {
    if (TrainingSystem* system = _system.get()) system->ListenForTacticsPlans({});
    framesLeft_ = 0;
    WantUpdates(false);
  }
  void Show() {
    framesLeft_ = kFramesKept;
    WantUpdates(true);
    _scrollView->ScrollTo(*_section);
  }
  void Update(float) override {
    if (framesLeft_ <= 0) return WantUpdates(false);
    --framesLeft_;
    _scrollView->ScrollTo(*_section);
  }
  Handle<ScrollView> _scrollView;
  Handle<Object> _section;
  Handle<TrainingSystem> _system;

 private:
  void TakeRequest() {
    if (_system->TakeTacticsPlansRequest()) Show();
  }
  int framesLeft_ = 0;
};

TOLVA_COMPONENT(TrainingPlanActions);
TOLVA_COMPONENT(TrainingScrollToSection);
TOLVA_COMPONENT(TrainingConfigListFromGameConfig);
TOLVA_COMPONENT(WidgetsFromTraningConfigList);
TOLVA_COMPONENT(CountFromTrainingConfigList);

}  // namespace tolva
