/*
 * Counts pending things for badges and connects those counts to scene components. A change enters
 * through an item or a runtime set, fires its OnChange, and travels up through each subscribed
 * group to the toggles and counters, which then ask for the state again. The event carries no
 * number: readers pull it with Count or IsActive, and a group recomputes its sum on each call. The
 * Add components work the other way and write conditions into badges.
 */
#include "shell/cta/cta.h"

#include <algorithm>

#include "framework/loca_converters.h"
#include "framework/toggles.h"
#include "model/vars/shop.h"

namespace tolva {

void CTAItem::Describe(Fields& f) {
  f("isActive", isActive);
  f.Op("SetActive", &CTAItem::SetActive);
}

void CTAItem::SetActive(bool active) {
  if (active == isActive) return;
  isActive = active;
  OnChange.Invoke();
}

void RuntimeCTA::Describe(Fields& f) {
  f.Op("Add", &RuntimeCTA::Add);
  f.Op("Remove", &RuntimeCTA::Remove);
  f.Op("Clear", &RuntimeCTA::Clear);
}

bool RuntimeCTA::IsActive(const std::optional<std::string>& itemId) {
  // No id asks about the whole set, while an empty string is looked up like an ordinary id.
  if (!itemId) return Count() > 0;
  return activeItems.contains(*itemId);
}

void RuntimeCTA::Add(const std::string& itemId) {
  // A duplicate id leaves the set as it was, so only a real insertion notifies; Remove follows the
  // same rule for an id that is not there.
  if (activeItems.insert(itemId).second) OnChange.Invoke();
}

void RuntimeCTA::Remove(const std::string& itemId) {
  if (activeItems.erase(itemId) > 0) OnChange.Invoke();
}

void RuntimeCTA::Clear() {
  activeItems.clear();
  OnChange.Invoke();
}

void CTAGroup::Describe(Fields& f) {
  f("checkUnlock", checkUnlock).Required("unlockableStates", unlockableStates)("unlockID", unlockID)("items", items);
}

int32_t CTAGroup::Count() {
  std::vector<const CTA*> path;
  return CountVisiting(path);
}

int32_t CTAGroup::CountVisiting(std::vector<const CTA*>& path) {
  // Tested before the group enters the path, so this early return needs no matching pop. The
  // unlock states are consulted only when checkUnlock is set.
  if (checkUnlock && !unlockableStates->IsUnlockedOrUnlockable(unlockID)) return 0;
  // The path holds just the groups from the starting one down to here, not everything visited.
  // With A holding X and B, and B holding X too, an active X adds 1 under A and 1 under B, so A
  // counts 2; only a link back to A or B is skipped.
  path.push_back(this);
  int32_t sum = 0;
  for (auto& item : items) {
    CTA* cta = item.get();
    if (!cta || std::ranges::find(path, cta) != path.end()) continue;  // missing, or a cycle back up
    auto* group = dynamic_cast<CTAGroup*>(cta);
    sum += group ? group->CountVisiting(path) : cta->Count();
  }
  path.pop_back();
  return sum;
}

void CTAGroup::OnValueChanged() {
  // A change that arrives while this group is still notifying is dropped rather than queued. The
  // flag is also reset on an exception, as the group would otherwise stay silent from then on.
  if (notifying_) return;
  notifying_ = true;
  try {
    OnChange.Invoke();
  } catch (...) {
    notifying_ = false;
    throw;
  }
  notifying_ = false;
}

void CTAGroup::Subscribe(IValueChangedListener* l) {
  // Each listener is added, but the wiring below runs once. Until the first call the items do not
  // know the group, so their changes are not passed on, though Count works regardless.
  OnChange.Subscribe(l);
  if (isSubscribed) return;
  isSubscribed = true;  // set first, so that a cycle of groups stops here
  for (auto& item : items)
    if (CTA* cta = item.get()) cta->Subscribe(this);
}

namespace {

/// On while its badge is active for the item id.
class ToggleIfCTA : public ToggleBase {
 public:
  void Describe(Fields& f) override {
    ToggleBase::Describe(f);
    f("cta", cta)("itemId", itemId);
  }
  Handle<CTA> cta;
  StringReference itemId;

 protected:
  Sources EventSources() override { return {cta.get(), itemId}; }
  // A missing badge reads as off. An item id without a value asks whether anything is pending.
  bool GetValue() override { return cta && cta->IsActive(itemId.Value()); }
};

/// The same with an integer item id, compared as its decimal text.
class ToggleIfIntCTA : public ToggleBase {
 public:
  void Describe(Fields& f) override {
    ToggleBase::Describe(f);
    f("cta", cta)("itemId", itemId);
  }
  Handle<CTA> cta;
  IntReference itemId;

 protected:
  Sources EventSources() override { return {cta.get(), itemId}; }
  bool GetValue() override {
    // An id of 42 is looked up as "42"; a reference without a value stays empty and asks for
    // anything pending, not for "0".
    auto id = itemId.Value();
    return cta && cta->IsActive(id ? std::optional<std::string>(std::to_string(*id)) : std::nullopt);
  }
};

class CountFromCTA : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f.Required("cta", cta); }
  Handle<CTA> cta;

 protected:
  Sources EventSources() override { return {cta.get()}; }
  std::optional<int32_t> Compute() override { return cta->Count(); }
};

/// Sets its badge from a condition that has a value.
class AddCTACountFromBool : public Binding {
 public:
  void Describe(Fields& f) override { f.Required("cta", cta)("condition", condition); }
  void OnValueChanged() override {
    auto on = condition.Value();
    // A condition without a value leaves the badge in its last state instead of switching it off.
    if (on) cta->SetActive(*on);
  }
  Handle<CTAItem> cta;
  BoolReference condition;
};

/// Adds its name to a runtime badge while the condition holds.
class AddCTARuntimeCountFromBool : public Binding {
 public:
  void Describe(Fields& f) override { f.Required("cta", cta)("name", name)("condition", condition); }
  void OnValueChanged() override {
    auto id = name.Value();
    if (!id) return;
    // Here a condition without a value counts as false and removes the name. Repeated calls with
    // the same result are harmless because the badge ignores duplicates and absent ids.
    if (condition.Value().value_or(false))
      cta->Add(*id);
    else
      cta->Remove(*id);
  }
  Handle<RuntimeCTA> cta;
  StringReference name;
  BoolReference condition;
};

/// The call-to-action label key of a shop item, with slashes for backslashes.
class LocaKeyFromShopItemCTA : public LocaFromStringBase {
 public:
  void Describe(Fields& f) override {
    LocaFromStringBase::Describe(f);
    f("shopItem", shopItem);
  }
  void OnEnable() override {
    // Value is polled each frame while enabled, and the forced update gives a result at once
    // instead of waiting for a change.
    WantUpdates(true);
    ForceUpdate();
  }
  void OnDisable() override { WantUpdates(false); }
  void Update(float) override { UpdateIfChanged(); }
  std::optional<std::string> Value() override {
    auto item = shopItem.Value();
    if (!item || !item->ctaKey) return std::nullopt;
    // Works on a copy, so the shop item keeps its own key. A key of Shop\Buy comes out as
    // Shop/Buy.
    std::string key = *item->ctaKey;
    std::ranges::replace(key, '\\', '/');
    return key;
  }
  ShopItemConfigReference shopItem;
};

}  // namespace

TOLVA_ASSET(CTAItem);
TOLVA_ASSET(RuntimeCTA);
TOLVA_ASSET(CTAGroup);
TOLVA_COMPONENT(ToggleIfCTA);
TOLVA_COMPONENT(ToggleIfIntCTA);
TOLVA_COMPONENT(CountFromCTA);
TOLVA_COMPONENT(AddCTACountFromBool);
TOLVA_COMPONENT(AddCTARuntimeCountFromBool);
TOLVA_COMPONENT(LocaKeyFromShopItemCTA);

}  // namespace tolva
