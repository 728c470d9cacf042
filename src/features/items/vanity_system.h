#pragma once
// Vanity items on the players' portraits. The customisation modal picks a player and a slot; the slot's inventory
// lists the team's items of that slot, and with the wardrobe the catalogue's items too, to try on a preview of the
// portrait; equip sends the item tried on (or takes the slot off) and the answer's game state repaints every
// portrait of the player. Closing the inventory drops what was tried on. New items carry a badge per slot until
// they are clicked.
#include <memory>
#include <optional>

#include "backend/api.h"
#include "engine/core/task.h"
#include "features/items/vanity_vars.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "model/vars/items.h"

namespace tolva {

class RuntimeCTA;

namespace vanity {
/// A copy of a portrait that shares nothing the inventory writes: its layers and its worn items are copies.
model::Ptr<model::ProfilePictureSetup> CopyPortrait(const model::Ptr<model::ProfilePictureSetup>& p);
/// The item a portrait wears in a slot; none without the portrait or its worn items.
model::Ptr<model::VanityItem> WornIn(const model::ProfilePictureSetup* p, model::VanitySlot slot);
/// The same item: the same id and the same template.
bool SameItem(const model::MergeableItem* a, const model::MergeableItem* b);
}  // namespace vanity

class VanitySystem : public Asset {
 public:
  void Describe(Fields& f) override;

  void SetLocalInventory(model::RefArray<model::VanityItem> inventory);
  /// The catalogue's items as the wardrobe; a catalogue that could not be had is an empty wardrobe.
  void SetLocalWardrobe(model::RefArray<model::VanityItem> inventory);
  void UpdateSlotCTA(RuntimeCTA* runtimeCTA, model::VanitySlot slot);
  /// Customises the player chosen last, or the team's first player: the club hub's way in.
  void CustomizeTeam();
  void PrepareCustomization(model::Ptr<model::Player> player);
  void SelectPlayerToCustomize(model::Ptr<model::Player> player);
  void PrepareAndOpenInventoryModal(std::optional<model::VanitySlot> slot);
  void PrepareInventory(std::optional<model::VanitySlot> slot);
  void InventoryItemClicked(model::Ptr<model::VanityItem> vanityItem);
  Task<void> InventoryItemClickedAsync(model::Ptr<model::VanityItem> vanityItem);
  void ResetProfilePreview();
  void ToggleWardrobe();
  void EquipVanityItem();
  Task<void> EquipVanityItemAsync();
  void SetDataAfterEquip();
  static model::Ptr<model::VanityItem> UpdateVanitySlotItem(const model::Ptr<model::VanityItem>& vanityItemToUpdate,
                                                            const model::Ptr<model::VanityItem>& currentEquipped);

  Handle<backend::TolvaAPI> _api;
  Handle<MergeableItemGlobalVariable> _currentSelectedPreviewItem;
  Handle<VanityItemListGlobalVariable> _ownedVanityItems;
  Handle<VanityItemListGlobalVariable> _allVanityItems;
  Handle<ProfilePictureSetupGlobalVariable> _vanityItemsPreview;
  Handle<ProfilePictureSetupGlobalVariable> _vanityItemsPreviewLiveState;
  Handle<BoolGlobalVariable> _toggleWardrobe;
  Handle<TeamGlobalVariable> _ownTeam;
  Handle<BrandingGlobalVariable> _ownBranding;
  Handle<PlayerGlobalVariable> _currentSelectedPlayer;
  Handle<PlayerEvent> _openCustomizationModalEvent;
  Handle<VanitySlotEvent> _openInventoryModalEvent;
  Handle<VanitySlotEvent> _openInventoryEvent;
  Handle<GlobalGameEvent> _closeInventory;
  Handle<RuntimeCTA> _headCTA, _eyeCTA, _beardCTA, _neckCTA;
  /// The slot whose inventory is open, for the inventory's title and list to read.
  Handle<VanitySlotGlobalVariable> _openSlot;

  model::VanitySlot _currentSlot = model::VanitySlot::HEAD;
  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  Task<void> running_, seen_;
};

/// The inventory of a slot: the worn item first, the team's items of the slot, and with the wardrobe the catalogue's
/// items the team has none of, equipped first, then by rarity, template and id, all descending.
class WidgetsFromVanityItems : public WidgetsFrom<model::Ptr<model::VanityItem>, VanityItemSceneVariable> {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  /// The list as it is built, for its readers and tests.
  Items GetItems() override;

  PlayerReference _player;
  VanityItemListReference _ownedItemsList, _wardrobeItemsList;
  ProfilePictureSetupReference _profilePictureSetup;
  VanitySlotReference _slot;
  BoolReference _includeWardrobe;
  std::vector<Handle<Object>> emptyCells;

 protected:
  Sources EventSources() override { return {_slot, _includeWardrobe, _ownedItemsList, _player}; }
  bool InstantiateAsChildren() const override { return true; }
  bool UsePresetInventoryLogic() const override { return true; }
  void SetWidget(VanityItemSceneVariable& widget, const model::Ptr<model::VanityItem>& item, int index) override;
};

}  // namespace tolva
