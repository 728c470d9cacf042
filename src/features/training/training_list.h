#pragma once
// The training screen's plan list: which plans a section lists, their cards in order, and how many there are.
#include <string>

#include "features/training/training_values.h"
#include "framework/widget_list.h"
#include "model/vars/training.h"
#include "variables/state_rows.h"

namespace tolva {

/// The unlocked plans of one session (or two), in the unlocked list's order: with `_isLimited` the limited
/// plans with uses left, else the plans that are always there.
class TrainingConfigListFromGameConfig : public SceneTrainingConfigListViewBase {
 public:
  void Describe(Fields& f) override {
    f("_unlokcedTrainings", _unlokcedTrainings)("_trainingSessionType", _trainingSessionType);
    f("_isTwoTypes", _isTwoTypes)("_trainingSessionType2", _trainingSessionType2)("_isLimited", _isLimited);
  }
  Val Compute() override;
  UnlockedTrainingListReference _unlokcedTrainings;
  std::string _trainingSessionType;
  bool _isTwoTypes = false;
  std::string _trainingSessionType2;
  bool _isLimited = false;
};

/// A card per plan, the highest rarity number first, then by id; a limited list shows its first three. Rows are
/// its children, named by place ("Plan1").
class WidgetsFromTraningConfigList : public WidgetsFromList<TrainingConfigListPayload, TrainingConfigPayload> {
 public:
  static constexpr size_t kLimitedShown = 3;
  void Describe(Fields& f) override {
    WidgetsFromList::Describe(f);
    f("_isLimited", _isLimited).Required("_trainingConstants", _trainingConstants);
  }
  bool _isLimited = false;
  Handle<backend::TrainingConstants> _trainingConstants;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override;
  void SetWidget(StoredVariable<TrainingConfigPayload, Component>& row, const model::Ptr<model::TrainingConfig>& plan,
                 int index) override;
};

/// How many plans the list holds; none without a list.
class CountFromTrainingConfigList : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_list", _list); }
  Val Compute() override {
    auto l = _list.Value();
    if (!l) return std::nullopt;
    return static_cast<int32_t>(l->size());
  }
  TrainingConfigListReference _list;
};

}  // namespace tolva
