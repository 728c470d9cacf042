#pragma once
// Widget lists over records of the data model: offers (gated by a feature unlock), proficiencies and tactics.
#include <map>
#include <memory>
#include <string>

#include "framework/basic_payloads.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"

namespace tolva {

/// The level a feature needs before its lists show anything. The feature-unlock rules implement it; an id
/// without a rule needs 0.
class IUnlockRules : public Asset {
 public:
  virtual int32_t GetRequiredLevel(const std::string& unlockId) const = 0;
};

/// Unlock rules written in content as a table of feature ids and levels: `{UnlockLevels: {levels: {Shop: 3}}}`.
class UnlockLevels : public IUnlockRules {
 public:
  void Describe(Fields& f) override { f("levels", levels); }
  int32_t GetRequiredLevel(const std::string& unlockId) const override;
  std::map<std::string, int32_t> levels;
};

/// A row list that stays empty while its feature is locked: the own team's fame level is compared with the level
/// the feature's rule asks for, whatever kind of level that rule names.
template <class TItem, class TRowVar>
class UnlockableWidgetsFrom : public WidgetsFrom<TItem, TRowVar> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom<TItem, TRowVar>::Describe(f);
    f("_unlockID", unlockId)("_unlockStates", unlockStates)("_ownTeamFameLevel", ownTeamFameLevel);
  }
  void OnValueChanged() override {
    if (unlockId.Value() && ownTeamFameLevel.Value() && !IsLocked())
      return WidgetsFrom<TItem, TRowVar>::OnValueChanged();
    this->ClearList();
  }

  StringReference unlockId;
  Handle<IUnlockRules> unlockStates;
  IntReference ownTeamFameLevel;

 private:
  bool IsLocked() {
    const IUnlockRules* rules = unlockStates.get();
    int32_t required = rules ? rules->GetRequiredLevel(*unlockId.Value()) : 0;
    return *ownTeamFameLevel.Value() < required;
  }
};

/// The offers of `_list`, one per child row, while the list's feature is unlocked.
class WidgetsFromOfferList : public UnlockableWidgetsFrom<model::Ptr<model::Offer>, OfferSceneVariable> {
 public:
  void Describe(Fields& f) override;
  OfferListReference list;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override { return list.Value(); }
  void SetWidget(OfferSceneVariable& row, const model::Ptr<model::Offer>& item, int) override { row.Set(item); }
};

/// A player's proficiencies, one per child row.
class WidgetsFromPlayerProficiencyList
    : public WidgetsFromList<PlayerProficiencyListPayload, PlayerProficiencyPayload> {
 protected:
  bool InstantiateAsChildren() const override { return true; }
};

/// Tactics, one per child row; with `_limitToOne` holding true, only the first. `_limitToOne` is read at each
/// build but is no source: changing it alone does not rebuild.
class WidgetsFromTacticConfigList : public WidgetsFromList<TacticConfigListPayload, TacticConfigPayload> {
 public:
  void Describe(Fields& f) override;
  BoolReference limitToOne;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override;
};

}  // namespace tolva
