#pragma once
// The showcase's actions. The backend owns the showcase: the player edits one slot at a time on a preview copy of
// the live state, tries owned items in it (or, with the wardrobe on, catalogue items too), and sends the slot's
// edit with one request. It also keeps the badges of unseen items per slot type, and fetches the showcase of the
// opponent on display for scouting.
#include <optional>
#include <string>

#include "backend/api.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/notify.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "model/vars/items.h"
#include "variables/rarity.h"

namespace tolva {

class RuntimeCTA;

class ShowcaseSystem : public Asset, public IValueChangedListener {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override { Initialize(); }
  void OnDisable() override;
  /// Follows the displayed opponent and hears the showcase's events; once.
  void Initialize();
  /// The displayed opponent changed: its showcase is loaded.
  void OnValueChanged() override;

  void SetLocalShowcase(model::Ptr<model::Showcase> showcase);
  void SetLocalInventory(model::RefArray<model::ShowcaseItem> inventory);
  /// Takes the catalogue, every item marked a wardrobe item; a catalogue that did not come counts as empty.
  void SetLocalWardrobe(model::RefArray<model::ShowcaseItem> inventory);
  /// Starts editing a slot on a fresh copy of the live state and opens the inventory for it.
  void PrepareInventory(std::optional<model::ShowcaseSlotId> slot);
  void InventoryItemClicked(model::Ptr<model::ShowcaseItem> item);
  /// Tries the item in the slot being edited (the same item again empties it); an unseen item is reported seen.
  Task<void> InventoryItemClickedAsync(model::Ptr<model::ShowcaseItem> item);
  void RarityFilterChanged(std::optional<proto::Rarity> rarity);
  void ToggleWardrobe();
  void ResetShowcasePreview();
  void SetCurrentShowcaseItem(model::Ptr<model::ShowcaseItem> item);
  void EquipShowcaseItem();
  /// Sends the slot's edit: an unequip when nothing, or the worn item, is previewed; else an equip. A catalogue
  /// item, only tried on, sends nothing.
  Task<void> EquipShowcaseItemAsync();
  /// Loads the opponent's showcase into `_enemyShowcase`: the tutorial's own until its match is done.
  Task<void> CheckEnemyShowcase(model::Ptr<model::Team> opponent);

  /// A copy of the showcase whose slots and items are copies too, so that edits leave the original.
  static model::Ptr<model::Showcase> DeepCopy(const model::Ptr<model::Showcase>& showcase);

  Handle<backend::TolvaAPI> _api;
  Handle<MergeableItemGlobalVariable> _currentSelectedPreviewItem;
  Handle<ShowcaseItemListGlobalVariable> _ownedShowcaseItems, _allShowcaseItems;
  Handle<ShowcaseItemGlobalVariable> _currentSelectedShowcaseItem;
  Handle<ShowcaseGlobalVariable> _showcasePreview, _showcasePreviewLiveState;
  Handle<RarityGlobalVariable> _rarityFilter;
  Handle<BoolGlobalVariable> _toggleWardrobe;
  Handle<ShowcaseSlotIdGlobalVariable> _currentSlotId;
  /// Optional: the opponent on show, whose showcase is then loaded at each change.
  TeamReference _currentOpponent;
  Handle<ShowcaseGlobalVariable> _enemyShowcase;
  /// The content file (under the content folder) of the tutorial opponent's showcase, as the JSON of a showcase.
  std::string _tutorialEnemyShowcase;
  Handle<IntListGlobalVariable> _checkpointsCompleted;
  Handle<ShowcaseSlotIdEvent> _openInventoryModalEvent;
  Handle<RuntimeCTA> _showcaseBackgroundCTA, _showcaseDecorationCTA, _showcaseTrophyCTA;
  /// The game state's showcase and items, and the content cache's catalogue, which the system hears itself.
  Handle<ShowcaseEvent> _showcaseChanged;
  Handle<ShowcaseItemListEvent> _showcaseItemsChanged, _catalogueChanged;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  void RefreshBadge(RuntimeCTA& badge, model::ShowcaseSlotType type);
  model::Ptr<model::Showcase> TutorialShowcase() const;
  bool following_ = false;
  InternalGameEventListenerOf<model::Ptr<model::Showcase>> onShowcase_{
      [this](const model::Ptr<model::Showcase>& s) { SetLocalShowcase(s); }};
  InternalGameEventListenerOf<model::RefArray<model::ShowcaseItem>> onItems_{
      [this](const model::RefArray<model::ShowcaseItem>& i) { SetLocalInventory(i); }};
  InternalGameEventListenerOf<model::RefArray<model::ShowcaseItem>> onCatalogue_{
      [this](const model::RefArray<model::ShowcaseItem>& i) { SetLocalWardrobe(i); }};
  Task<void> running_, scouting_;
};

}  // namespace tolva
