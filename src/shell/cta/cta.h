#pragma once
// Call-to-action badges: run-long counters of what waits for the player, grouped so that one badge can stand for
// several. Features feed them; toggles and counters read them.
#include <set>
#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "framework/notify.h"
#include "shell/unlocks/unlocks.h"

namespace tolva {

/// A badge: a count of pending things and a change event.
class CTA : public Asset, public IValueChangedEventProvider {
 public:
  void Subscribe(IValueChangedListener* l) override { OnChange.Subscribe(l); }
  void Unsubscribe(IValueChangedListener* l) override { OnChange.Unsubscribe(l); }
  virtual int32_t Count() = 0;
  /// Whatever the item id: whether anything is pending.
  virtual bool IsActive(const std::optional<std::string>&) { return Count() > 0; }
  ValueChangedEvent OnChange;
};

/// One pending thing, on or off.
class CTAItem : public CTA {
 public:
  void Describe(Fields& f) override;
  int32_t Count() override { return isActive ? 1 : 0; }
  bool IsActive(const std::optional<std::string>&) override { return isActive; }
  /// Stores and notifies only on a change.
  void SetActive(bool active);
  bool isActive = false;
};

/// A set of pending item ids.
class RuntimeCTA : public CTA {
 public:
  void Describe(Fields& f) override;
  int32_t Count() override { return static_cast<int32_t>(activeItems.size()); }
  /// No id: anything pending; else whether the id is pending.
  bool IsActive(const std::optional<std::string>& itemId) override;
  void Add(const std::string& itemId);
  void Remove(const std::string& itemId);
  /// Empties the set and notifies, always.
  void Clear();
  /// While held, changes notify once, when the last guard goes.
  [[nodiscard]] ValueChangedEvent::Suppressor BatchEdit() { return OnChange.Suppress(); }
  std::set<std::string> activeItems;
};

/// The sum of its items, or 0 while its feature is locked and cannot be unlocked now.
class CTAGroup : public CTA, public IValueChangedListener {
 public:
  void Describe(Fields& f) override;
  void OnAfterLoad() override { isSubscribed = false; }
  int32_t Count() override;
  /// The first subscriber also subscribes the group to its items, once per load of the asset.
  void Subscribe(IValueChangedListener* l) override;
  /// Passes an item's change on; a change that comes back round a cycle of groups stops here.
  void OnValueChanged() override;

  bool checkUnlock = false;
  Handle<UnlockableStates> unlockableStates;
  std::string unlockID;
  std::vector<Handle<CTA>> items;
  bool isSubscribed = false;

 private:
  /// Items below this group, each once, itself excluded: a cycle in the content counts nothing twice.
  int32_t CountVisiting(std::vector<const CTA*>& path);
  bool notifying_ = false;
};

}  // namespace tolva
